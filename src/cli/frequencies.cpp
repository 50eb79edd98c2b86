// korvallo-cli frequencies: Pack "Determine Frequencies" on a set and an area given on the
// command line: packs N times, prints how many of the packings used each piece, and can save
// the counts as a frequency file (File "Save Frequencies"). Ctrl+C acts as the "Stop" box.

#include "solution/frequencies.h"

#include "app/frequency_commands.h"
#include "cli/commands.h"
#include "cli/search_inputs.h"

#include <cstdio>
#include <iostream>
#include <memory>

namespace korvallo::cli {

namespace {

struct FrequencyOptions {
    int runs = 0;
    std::string output;
};

void determine(const SearchInputs& in, const FrequencyOptions& o) {
    auto ws = prepareWorkspace(in);
    TerminalHost host(in.yes);
    bool stopped = false;
    {
        InterruptGuard guard;
        determineFrequencies(*ws, host, o.runs);
        stopped = InterruptGuard::interrupted();
    }
    host.clearProgress();
    if (stopped) std::cout << "Stopped.\n";
    for (int i = 1; i <= ws->set.piececount; ++i)
        std::printf("Piece %4d: %d\n", i, ws->set.piece(i).frequency);
    std::fflush(stdout);
    if (!o.output.empty()) {
        saveFrequencies(o.output, ws->set);
        std::cout << "Frequencies written to " << o.output << "\n";
    }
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
        ->check(CLI::Range(1, 1000000));
    cmd->add_option("-o,--output", o->output, "write the counts to this frequency file (.fqs)");
    cmd->callback([in, o, &exitCode] { runCli(exitCode, [in, o] { determine(*in, *o); }); });
}

} // namespace korvallo::cli
