#pragma once
// What the search subcommands share: the options that choose the set, the area and the
// search settings, the workspace they make, a host that shows progress on the terminal and
// reads Ctrl+C as the "Stop" box, and a text picture of the packing.

#include "app/workspace.h"
#include "cli/option_checks.h"
#include "search/host.h"

#include <CLI/CLI.hpp>
#include <chrono>
#include <csignal>
#include <memory>
#include <string>
#include <vector>

namespace korvallo::cli {

struct SearchInputs {
    std::string setFile;
    std::string family;
    std::string patternFile;
    std::vector<int> parallelogram;
    std::string breadth;
    std::string maxPlacements;
    bool complete = false;
    bool voidCheck = false;
    bool noKeepOnTrying = false;
    std::string partial;
    // The bound options as their dialogs' fields, "C,A,R" and "L,S,R"; empty leaves the
    // bound off.
    std::string edgingBound;
    std::string frequencyBound;
    std::string connectionBound;
    std::string frequencies; // a frequency file (.fqs) for the chosen set
    bool lastPlacesLate = false;
    std::string fillOrder; // --fill-order, applied to the area last
    std::uint32_t seed = 0;
    bool seeded = false;
    bool yes = false;
};

// Adds --set/--family, --pattern/--parallelogram and the search options to a subcommand. Every
// value is checked while the command line is parsed (a number against its range, a path
// for being given at all, a bound's three fields), so a bad one is bad usage that names
// the option. The prompts of the window take more (a breadth of 0, a negative maximum);
// here such values are refused before the core sees them.
void addSearchInputs(CLI::App* cmd, const std::shared_ptr<SearchInputs>& o);

// What a packings file calls the set and the area: the files' names, the family, the
// parallelogram's sides.
std::string setNameOf(const SearchInputs& o);
std::string areaNameOf(const SearchInputs& o);

// The files the inputs read, with their options, for refuseOverwritingInputs.
std::vector<NamedPath> inputFiles(const SearchInputs& o);

// Every search says which seed it used, so that any run can be made again: without --seed one
// is drawn here, the one place the command line draws a seed, rather than leaving the
// generator to the clock.
SearchInputs withDrawnSeed(SearchInputs in);

// A workspace seeded as asked, with the set, area and options applied. With neither a set
// nor an area option it holds the built-in demonstration puzzle, which has packings.
std::unique_ptr<Workspace> prepareWorkspace(const SearchInputs& o);

// The threads a command starts for `jobs` asked: threads beyond a few per core only wait for
// one, and each holds a copy of the puzzle, so at most 4 per core are started. When that
// cuts `jobs`, the user is told so once, on standard error ("--jobs 1024: 8 threads started
// (...)"); `what` names the threads ("threads", "streams").
int threadsFor(int jobs, const char* what);

// Installs handlers of Ctrl+C (SIGINT), SIGTERM and SIGHUP (the terminal closed) for its
// lifetime; the terminal host reads each as "Stop", so the search ends cleanly and the command
// can still report and save what it has (a last checkpoint). Outside a guard the signals keep
// their default action.
class InterruptGuard {
  public:
    InterruptGuard();
    ~InterruptGuard();
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;
    static bool interrupted();
    // The signal that asked for "Stop" (the last one when several came), or 0.
    static int signal();

  private:
    void (*previousInterrupt_)(int);
    void (*previousTerminate_)(int);
    void (*previousHangup_)(int);
};

class TerminalHost : public Host {
  public:
    explicit TerminalHost(bool answerYes) : answerYes_(answerYes) {}

    void message(const std::string& text) override;
    bool askYesNo(const std::string& text) override;
    void processEvents() override;
    bool stopRequested() override { return InterruptGuard::interrupted(); }
    void showStatus(const SearchStatus& status) override {
        status_ = status;
        runEnded_ = true;
    }
    void showStatusPanel() override {}
    void showSolution() override {}
    void clearProgress();
    // The last message or declined question as it was printed, empty when there was none:
    // the reason a search did not start.
    const std::string& lastNotice() const { return lastNotice_; }

  protected:
    bool shown_ = false; // a progress line stands on standard error

  private:
    void showProgress();
    bool answerYes_;
    std::string lastNotice_;
    SearchStatus status_;
    long long calls_ = 0;
    bool runEnded_ = false;
    std::chrono::steady_clock::time_point last_{};
};

// One character pair per lattice cell, with a letter per placed piece.
std::string picture(const Workspace& ws);

} // namespace korvallo::cli
