// korvallo-cli frequencies: Pack "Determine Frequencies" on a set and an area given on the
// command line: packs N times, prints how many of the packings used each piece, and can save
// the counts as a frequency file (File "Save Frequencies"). Ctrl+C (or SIGTERM) acts as the
// "Stop" box.

#include "solution/frequencies.h"

#include "app/frequency_commands.h"
#include "cli/commands.h"
#include "cli/output.h"
#include "cli/search_inputs.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>

namespace korvallo::cli {

namespace {

struct FrequencyOptions {
    int runs = 0;
    int jobs = 0; // 0: the runs share one generator, one after another
    std::string output;
};

int determine(const SearchInputs& given, const FrequencyOptions& o) {
    const SearchInputs in = withDrawnSeed(given);
    refuseOverwritingInputs({{"--output", o.output}}, inputFiles(in));
    auto ws = prepareWorkspace(in);
    TerminalHost host(in.yes);
    int signal = 0;
    {
        InterruptGuard guard;
        if (o.jobs > 0) {
            // On threads every run is seeded from the seed and its number; a thread makes at
            // least one run, and the counts are the same for any number.
            determineFrequencies(*ws, host, o.runs, threadsFor(std::min(o.jobs, o.runs), "threads"),
                                 in.seed);
        } else {
            determineFrequencies(*ws, host, o.runs);
        }
        signal = InterruptGuard::signal();
    }
    host.clearProgress();
    // Every run refuses to start for the same reason, so the last one tells: the counts
    // would be zeros that no search produced.
    if (!ws->board.report.runStarted && signal == 0) {
        const std::string& reason = host.lastNotice();
        printError(reason.empty() ? "No search was run." : "No search was run: " + reason);
        return exitNoPacking;
    }
    if (signal != 0) std::cout << "Stopped.\n";
    for (int i = 1; i <= ws->set.piececount; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "Piece %4d: %d\n", i, ws->set.piece(i).frequency);
        std::cout << line;
    }
    std::cout << "Seed: " << in.seed << "\n";
    if (!o.output.empty()) {
        saveFrequencies(o.output, ws->set);
        std::cout << "Frequencies written to " << o.output << "\n";
    }
    return signal != 0 ? exitStoppedBy(signal) : exitSuccess;
}

} // namespace

void registerFrequencies(CLI::App& app, int& exitCode) {
    auto in = std::make_shared<SearchInputs>();
    auto o = std::make_shared<FrequencyOptions>();
    CLI::App* cmd =
        app.add_subcommand("frequencies", "Pack N times and count how often each piece was used "
                                          "(Pack > Determine Frequencies)");
    addSearchInputs(cmd, in);
    cmd->add_option("--runs", o->runs, "how many packings to make")
        ->required()
        ->type_name("1..1000000")
        ->transform(integerIn(1, 1000000));
    cmd->add_option("--jobs", o->jobs,
                    "make the runs on as many threads, each run seeded from the seed and its "
                    "number, so the counts for a seed are the same for any number of threads "
                    "(the seed is printed; at most 4 threads per core are started); without it "
                    "the runs share one generator, one after the other, as the window's "
                    "Determine Frequencies does")
        ->type_name("1..1024")
        ->transform(integerIn(1, 1024));
    cmd->add_option("-o,--output", o->output, "write the counts to this frequency file (.fqs)")
        ->check(pathGiven());
    cmd->footer(cmd->get_footer() + "\n\n" +
                exitCodeHelp("every run was made",
                             {{exitNoPacking, "no search was run (too few free pieces, or No to "
                                              "the area question): nothing is written"},
                              {exitStoppedBy(SIGINT), "stopped by Ctrl+C (SIGINT): the counts "
                                                      "of the runs made are printed and written"},
                              {exitStoppedBy(SIGTERM), "stopped by SIGTERM: likewise"}}));
    cmd->callback([in, o, &exitCode] { runCli(exitCode, [in, o] { return determine(*in, *o); }); });
}

} // namespace korvallo::cli
