/*
 * Browses a packings file by loading one record at a time into the workspace's solution. It keeps
 * the number and record shown, which caption and step then work from. open also gives the
 * workspace the file's set and area. show, step and goTo all go through show, which reads and
 * converts the record before the workspace is assigned. The whole-file hash check advances through
 * checkStep, and check_ moves from running to passed, or to stopped. packingsBeside and
 * browseQuestion serve the All Solutions run that writes such a file.
 */
#include "app/browse_packings.h"

#include "app/view_commands.h"
#include "base/errors.h"
#include "render/metrics.h"
#include "set/setfile.h"

#include <algorithm>
#include <filesystem>

namespace korvallo {

PackingsBrowser::PackingsBrowser(const std::string& path) : file_(path) {}

void PackingsBrowser::open(Workspace& ws) {
    // An empty file is refused here, before record 1 is asked for.
    if (count() == 0) throw InputError(path() + ": holds no packings");
    // Read and checked before anything changes.
    PackingRecord first = file_.record(1);
    TSolution solution = file_.solutionOf(first);
    loadSetFromBytes(header().set, path() + " (its set)", ws.set, ws.setAttributes);
    ws.area = puzzle().area;
    ws.solution = solution;
    // The x range is recomputed from the half width that the view's current hex size gives.
    ws.solution.calcxrange(Metrics::forSize(ws.view.hexSize).halfWidth);
    // shown_ keeps the record itself, so caption can report its class size and symmetry without
    // another read of the file.
    shown_ = std::move(first);
    current_ = 1;
    viewSolution(ws);
}

void PackingsBrowser::show(Workspace& ws, long long n) {
    if (n < 1 || n > count())
        throw InputError("There is no packing " + std::to_string(n) + ": " + path() +
                         " holds packings 1 to " + std::to_string(count()) + ".");
    PackingRecord record = file_.record(n);
    ws.solution = file_.solutionOf(record);
    ws.solution.calcxrange(Metrics::forSize(ws.view.hexSize).halfWidth);
    shown_ = std::move(record);
    current_ = n;
    viewSolution(ws);
}

bool PackingsBrowser::step(Workspace& ws, long long by) {
    // For example, with current_ 5 and count 12, by = 8 gives 13, past the end, so it returns
    // false without a read, while by = -4 shows packing 1.
    const long long n = current_ + by;
    if (n < 1 || n > count()) return false;
    show(ws, n);
    return true;
}

void PackingsBrowser::goTo(Workspace& ws, const std::string& answer) {
    // Blanks, an optional sign and digits; a number too long for any file is no number.
    std::size_t at = answer.find_first_not_of(' ');
    const std::size_t end = answer.find_last_not_of(' ');
    if (at == std::string::npos) throw InputError("Input Error");
    // The sign is noted before it is skipped. A negative number still reaches show, which refuses
    // it with the range message instead of "Input Error".
    const bool negative = answer[at] == '-';
    if (answer[at] == '-' || answer[at] == '+') ++at;
    const std::string digits = answer.substr(at, end + 1 - at);
    // At most 18 digits stay below 10^18, which fits a long long, so stoll cannot overflow. For
    // example, "  +42 " gives "42", while " - 7" leaves " 7" with its blank and is refused.
    if (digits.empty() || digits.size() > 18 ||
        digits.find_first_not_of("0123456789") != std::string::npos)
        throw InputError("Input Error");
    const long long n = std::stoll(digits);
    show(ws, negative ? -n : n);
}

TSolution PackingsBrowser::packing(long long n) {
    return file_.solution(n);
}

std::string PackingsBrowser::caption() const {
    std::string text = "Packing " + std::to_string(current_) + " of " + std::to_string(count());
    if (header().distinct) {
        text += ", class of " + std::to_string(shown_.classSize);
        if (shown_.symmetric()) text += ", symmetric";
    }
    if (!complete()) text += " (stopped run)";
    return text;
}

void PackingsBrowser::checkStep() {
    // Once the check has passed or been stopped, no further bytes are read.
    if (check_ != FileCheck::running) return;
    // Each call reads up to fileCheckStep bytes. A hash that differs comes out of the file's own
    // check as an InputError, which passes straight through here.
    if (file_.checkStep(fileCheckStep)) check_ = FileCheck::passed;
}

void PackingsBrowser::stopCheck() {
    if (check_ == FileCheck::running) check_ = FileCheck::stopped;
}

std::string PackingsBrowser::checkCaption() const {
    if (check_ == FileCheck::passed) return "The whole file is checked";
    // hashedBytes may be 0, so the divisor is at least 1. For example, 3 MiB checked of 8 MiB
    // gives 300/8 = 37%.
    const std::uint64_t total = std::max<std::uint64_t>(file_.hashedBytes(), 1);
    const std::string share = std::to_string(file_.checkedBytes() * 100 / total) + "%";
    return check_ == FileCheck::running ? "Checking the whole file: " + share
                                        : "Check of the whole file stopped at " + share;
}

PackingsBeside packingsBeside(const Workspace& ws, const std::string& listingPath, bool distinct) {
    // An empty listing path means neither a packings file nor a refusal.
    if (listingPath.empty()) return {};
    // The distinct mode refuses such a search with its own reason.
    if (ws.searchOptions.coverLastPlacesLate && !distinct)
        return {{},
                "No packings file for browsing: a search that covers the last places late "
                "lists its packings alone."};
    std::error_code ec;
    // When status itself fails, ec is set and the path is let through. An existing directory or
    // other non-regular kind is refused, while a path that does not exist yet is accepted.
    const auto kind = std::filesystem::status(listingPath, ec).type();
    if (!ec && kind != std::filesystem::file_type::regular &&
        kind != std::filesystem::file_type::not_found)
        return {{},
                "No packings file for browsing beside " + listingPath + ": it is no regular file."};
    // The packings file sits beside the listing: the same name with ".packings" appended.
    return {listingPath + ".packings", {}};
}

std::string browseQuestion(const std::string& listingPath, const PackingsBrowser& browser) {
    const std::string n = std::to_string(browser.count());
    return "The listing " + listingPath + " and the packings file " + browser.path() + " hold " +
           (browser.complete() ? n + " packings"
                               : "the " + n + " packings found before the run was stopped") +
           ". Browse them now?";
}

} // namespace korvallo
