#pragma once
// Pack > "Browse Packings...": the packings of a packings file (enumerate/packings_file.h)
// shown one at a time as the workspace's packing, so that every command on the packing (Save
// Solution, Save As SVG, 4 Colors, Remaining Area, Print) works on the one shown. Only the
// records shown are read, each checked: a file may hold millions. The hash of the whole file is
// checked apart, a step at a time while the file is browsed, so that packing 1 is shown at
// once whatever the file's size.

#include "app/workspace.h"
#include "enumerate/packings_file.h"

#include <cstdint>
#include <string>

namespace korvallo {

// The check of the whole file's hash while it is browsed.
enum class FileCheck { running, stopped, passed };
// The bytes one step of the check reads: milliseconds of work, so a window that takes a step
// whenever it is idle goes on painting and answering.
constexpr std::uint64_t fileCheckStep = std::uint64_t{2} << 20;

class PackingsBrowser {
  public:
    // Opens and checks the file: InputError naming it when it is no packings file or damaged.
    explicit PackingsBrowser(const std::string& path);
    const std::string& path() const { return file_.path(); }
    long long count() const { return file_.count(); }
    bool complete() const { return file_.complete(); }
    const PackingsHeader& header() const { return file_.header(); }
    const PackingsPuzzle& puzzle() const { return file_.puzzle(); }
    // The packing shown, 1..count(); 0 before open().
    long long current() const { return current_; }

    // The workspace takes the file's set with its attributes and its area, as loading a set
    // and a pattern would, and shows packing 1 in the solution view. InputError for a file
    // without packings; nothing changes when it throws.
    void open(Workspace& ws);
    // Shows packing n as the workspace's packing, in the solution view. A number outside
    // 1..count() is refused (InputError) and nothing changes.
    void show(Workspace& ws, long long n);
    // The packing `by` on from the one shown; false, and nothing changes, past either end.
    bool step(Workspace& ws, long long by);
    // The answer to "Go to Packing": a number, else InputError "Input Error".
    void goTo(Workspace& ws, const std::string& answer);
    // Packing n for a picture of its own; the workspace stays as it is.
    TSolution packing(long long n);
    // "Packing 3 of 12290", with ", class of 4" (and ", symmetric") in a distinct file and
    // " (stopped run)" when the run that wrote it was stopped.
    std::string caption() const;

    // One step of the whole-file check: InputError naming the file when its hash differs (the
    // file is damaged, and browsing it ends). Nothing once the check passed or was stopped.
    void checkStep();
    // Stop: a check under way ends where it is; browsing goes on, each record shown still
    // checked.
    void stopCheck();
    FileCheck fileCheck() const { return check_; }
    // "Checking the whole file: 37%", "The whole file is checked" or "Check of the whole file
    // stopped at 37%".
    std::string checkCaption() const;

  private:
    PackingsFile file_;
    long long current_ = 0;
    PackingRecord shown_;
    FileCheck check_ = FileCheck::running;
};

// Where the window's All Solutions keeps the packings for browsing: LISTING.packings, or no
// file and the reason why the run cannot write one.
struct PackingsBeside {
    std::string path;
    std::string refusal;
};
PackingsBeside packingsBeside(const Workspace& ws, const std::string& listingPath, bool distinct);

// The offer after a run that wrote `browser`'s file beside `listingPath`.
std::string browseQuestion(const std::string& listingPath, const PackingsBrowser& browser);

} // namespace korvallo
