// korvallo-cli frequencies: Pack "Determine Frequencies" on a set and an area given on the
// command line: packs N times, prints how many of the packings used each piece, and can save
// the counts as a frequency file (File "Save Frequencies"). Ctrl+C acts as the "Stop" box.

#include "solution/frequencies.h"

#include "app/frequency_commands.h"
#include "app/search_options.h"
#include "app/workspace.h"
#include "cli/commands.h"
#include "pattern/patternfile.h"
#include "pieces/errors.h"
#include "set/generate.h"
#include "set/setfile.h"

#include <csignal>
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>

namespace korvallo::cli {

namespace {

volatile std::sig_atomic_t interrupted = 0;

extern "C" void onFrequenciesInterrupt(int) {
    interrupted = 1;
}

// Messages go to standard output; the one question of the search is answered by --yes.
class PlainHost : public Host {
  public:
    explicit PlainHost(bool answerYes) : answerYes_(answerYes) {}
    void message(const std::string& text) override { std::cout << text << "\n"; }
    bool askYesNo(const std::string& text) override {
        std::cout << text << (answerYes_ ? " Yes" : " No (give --yes to go on)") << "\n";
        return answerYes_;
    }
    void processEvents() override {}
    bool stopRequested() override { return interrupted != 0; }
    void showStatus(const SearchStatus&) override {}
    void showStatusPanel() override {}
    void showSolution() override {}

  private:
    bool answerYes_;
};

const std::map<std::string, int> familySizes = {
    {"hexagon", 1}, {"dohex", 2}, {"trihexes", 3}, {"tetrahexes", 4}, {"pentahexes", 5}};

struct FrequencyOptions {
    std::string setFile;
    std::string family;
    std::string patternFile;
    std::vector<int> parallelogram;
    std::string breadth;
    std::string maxPlacements;
    bool voidCheck = false;
    bool noKeepOnTrying = false;
    std::uint32_t seed = 0;
    bool seeded = false;
    bool yes = false;
    int runs = 0;
    std::string output;
};

void determine(const FrequencyOptions& o) {
    Workspace ws(o.seeded ? std::optional<std::uint32_t>(o.seed) : std::nullopt);
    if (!o.setFile.empty()) loadSet(o.setFile, ws.set, ws.setAttributes);
    if (!o.family.empty()) generateFamily(ws.set, ws.setAttributes, familySizes.at(o.family));
    if (!o.patternFile.empty()) loadPattern(o.patternFile, ws.area);
    if (!o.parallelogram.empty()) ws.area.parallelogram(o.parallelogram[0], o.parallelogram[1]);
    if (!o.breadth.empty()) setBreadth(ws, o.breadth);
    if (!o.maxPlacements.empty()) setMaxPlacements(ws, o.maxPlacements);
    ws.searchOptions.voidCheck = o.voidCheck;
    if (o.noKeepOnTrying) ws.searchOptions.keepOnTrying = false;

    PlainHost host(o.yes);
    interrupted = 0;
    auto previous = std::signal(SIGINT, onFrequenciesInterrupt);
    try {
        determineFrequencies(ws, host, o.runs);
    } catch (...) {
        std::signal(SIGINT, previous);
        throw;
    }
    std::signal(SIGINT, previous);
    if (interrupted) std::cout << "Stopped.\n";
    for (int i = 1; i <= ws.set.piececount; ++i)
        std::printf("Piece %4d: %d\n", i, ws.set.piece(i).frequency);
    std::fflush(stdout);
    if (!o.output.empty()) {
        saveFrequencies(o.output, ws.set);
        std::cout << "Frequencies written to " << o.output << "\n";
    }
}

} // namespace

void registerFrequencies(CLI::App& app, int& exitCode) {
    auto o = std::make_shared<FrequencyOptions>();
    CLI::App* cmd =
        app.add_subcommand("frequencies", "Pack N times and count how often each piece was used "
                                          "(Pack > Determine Frequencies)");
    auto* set = cmd->add_option("--set", o->setFile, "the piece set file (.set)");
    auto* family =
        cmd->add_option("--family", o->family,
                        "a polyhex family: hexagon, dohex, trihexes, tetrahexes, "
                        "pentahexes")
            ->check(CLI::IsMember({"hexagon", "dohex", "trihexes", "tetrahexes", "pentahexes"}));
    set->excludes(family);
    auto* pattern =
        cmd->add_option("--pattern", o->patternFile, "the area as a pattern file (.pat)");
    auto* para = cmd->add_option("--parallelogram", o->parallelogram,
                                 "the area as a parallelogram of A by B")
                     ->expected(2);
    pattern->excludes(para);
    cmd->add_option("--runs", o->runs, "how many packings to make")
        ->required()
        ->check(CLI::Range(1, 1000000));
    cmd->add_option("-o,--output", o->output, "write the counts to this frequency file (.fqs)");
    cmd->add_option("--breadth", o->breadth, "pieces tried at each stage (35)");
    cmd->add_option("--max-placements", o->maxPlacements,
                    "placements to fill half the area before a run gives up (500)");
    cmd->add_flag("--void-check", o->voidCheck, "prune areas the free pieces cannot fill");
    cmd->add_flag("--no-keep-on-trying", o->noKeepOnTrying,
                  "end a pack after a run that exhausted its tree");
    cmd->add_option("--seed", o->seed, "seed of the random generator (default: the clock)")
        ->each([o](const std::string&) { o->seeded = true; });
    cmd->add_flag("--yes", o->yes,
                  "answer Yes to \"Area isn't a multiple of piece size. Go on anyway?\"");
    cmd->footer("Without --set or --family the start-up tetrahexes are used, without --pattern "
                "or --parallelogram the start-up 10 by 5 parallelogram.");
    cmd->callback([o, &exitCode] { runCli(exitCode, [o] { determine(*o); }); });
}

} // namespace korvallo::cli
