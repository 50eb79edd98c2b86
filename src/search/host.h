#pragma once
// The core's one window to the user. The search and the commands that span several runs
// tell, ask and let the interface breathe only through this interface: the window
// implements it with Qt, the command line with plain terminal output, the tests with a
// recording fake that scripts the answers.

#include <array>
#include <string>

namespace korvallo {

// The values of the status panel of a search.
struct SearchStatus {
    int tries = 0; // "Tries:" (All Solutions: packings found so far)
    std::array<std::string, 3> bucketCaption{"Area - 0", "Area - 0", "Area - 0"};
    std::array<int, 3> bucket{0, 0, 0}; // runs that ended one, two, three mean pieces short
    int max = 0;                        // "Max:"
    int placed = 0;                     // "Placed:"
    long long placements = 0;           // placements of the current command's runs
};

// How far an enumeration has got, estimated (see split_search.h).
struct SearchProgress {
    double fraction = 0;    // of the search tree done, 0..1; never decreases during a run
    long long packings = 0; // listed so far
    long long placements = 0;
    double seconds = 0;    // since the enumeration started
    double remaining = -1; // seconds still to go, from the rate so far; -1 while unknown
};

class Host {
  public:
    virtual ~Host() = default;
    virtual void message(const std::string& text) = 0; // a plain message box
    // A warning and an error: the window shows them with their own icons; elsewhere they
    // are messages like any other.
    virtual void warning(const std::string& text) { message(text); }
    virtual void error(const std::string& text) { message(text); }
    virtual bool askYesNo(const std::string& text) = 0;      // a warning with Yes and No
    virtual void processEvents() = 0;                        // let the interface breathe
    virtual bool stopRequested() = 0;                        // the "Stop" check box
    virtual void showStatus(const SearchStatus& status) = 0; // status panel values changed
    virtual void showStatusPanel() = 0;                      // make the status panel visible
    virtual void showSolution() = 0;                         // switch to the solution view
    virtual void beep() {}
    // An enumeration's progress, about ten times a second while it runs.
    virtual void showProgress(const SearchProgress& progress) { (void)progress; }
};

} // namespace korvallo
