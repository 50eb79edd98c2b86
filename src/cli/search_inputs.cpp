#include "cli/search_inputs.h"

#include "app/search_options.h"
#include "pattern/hexagon_area.h"
#include "pattern/patternfile.h"
#include "set/generate.h"
#include "set/setfile.h"

#include <algorithm>
#include <iostream>
#include <map>
#include <unistd.h>

namespace korvallo::cli {

namespace {

// The one flag a signal handler may set.
volatile std::sig_atomic_t interruptFlag = 0;

extern "C" void onInterrupt(int) {
    interruptFlag = 1;
}

const std::map<std::string, int> familySizes = {
    {"hexagon", 1}, {"dohex", 2}, {"trihexes", 3}, {"tetrahexes", 4}, {"pentahexes", 5}};

// The demonstration puzzle: the 3 trihexes and 7 tetrahexes fill the hexagon of side 4.
void useDemo(Workspace& ws) {
    useFamilies(ws.set, ws.setAttributes, {3, 4});
    ws.area = hexagonArea(4);
}

} // namespace

static void prepareImpl(Workspace& ws, const SearchInputs& o) {
    const bool ownSet = !o.setFile.empty() || !o.family.empty();
    const bool ownArea = !o.patternFile.empty() || !o.parallelogram.empty();
    if (!ownSet && !ownArea) useDemo(ws);
    if (!o.setFile.empty()) loadSet(o.setFile, ws.set, ws.setAttributes);
    if (!o.family.empty()) generateFamily(ws.set, ws.setAttributes, familySizes.at(o.family));
    if (!o.patternFile.empty()) loadPattern(o.patternFile, ws.area);
    if (!o.parallelogram.empty()) ws.area.parallelogram(o.parallelogram[0], o.parallelogram[1]);
    if (!o.breadth.empty()) setBreadth(ws, o.breadth);
    if (!o.maxPlacements.empty()) setMaxPlacements(ws, o.maxPlacements);
    if (o.complete) toggleCompleteSearch(ws);
    ws.searchOptions.voidCheck = o.voidCheck;
    if (o.noKeepOnTrying) ws.searchOptions.keepOnTrying = false;
    if (!o.partial.empty()) partialSolution(ws, o.partial);
}

InterruptGuard::InterruptGuard() {
    interruptFlag = 0;
    previous_ = std::signal(SIGINT, onInterrupt);
}

InterruptGuard::~InterruptGuard() { std::signal(SIGINT, previous_); }

bool InterruptGuard::interrupted() { return interruptFlag != 0; }

void TerminalHost::message(const std::string& text) {
    clearProgress();
    std::cout << text << "\n";
}

bool TerminalHost::askYesNo(const std::string& text) {
    clearProgress();
    std::cout << text << (answerYes_ ? " Yes" : " No (give --yes to go on)") << "\n";
    return answerYes_;
}

void TerminalHost::processEvents() {
    // Exhaustive runs poll very often: look at the clock only now and then.
    if (++calls_ % 4096 != 0 && !runEnded_) return;
    runEnded_ = false;
    showProgress();
}

void TerminalHost::clearProgress() {
    if (shown_) std::cerr << "\r" << std::string(72, ' ') << "\r" << std::flush;
    shown_ = false;
}

void TerminalHost::showProgress() {
    if (!isatty(2)) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - last_ < std::chrono::milliseconds(200)) return;
    last_ = now;
    std::cerr << "\rTries: " << status_.tries << "  best depth: " << status_.max
              << "  last depth: " << status_.placed << "  (Ctrl+C stops)" << std::flush;
    shown_ = true;
}

std::unique_ptr<Workspace> prepareWorkspace(const SearchInputs& o) {
    auto ws = std::make_unique<Workspace>(o.seeded ? std::optional<std::uint32_t>(o.seed)
                                                   : std::nullopt);
    prepareImpl(*ws, o);
    return ws;
}

// One character pair per lattice cell, lattice row by lattice row: a full hexagon shows its
// piece's letter twice, a hexagon shared by two pieces both letters, an uncovered place of
// the area "..".
std::string picture(const Workspace& ws) {
    const Tflaeche& area = ws.area;
    const TSolution& s = ws.solution;
    auto label = [](int slot) {
        static const std::string letters =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
        return slot <= static_cast<int>(letters.size())
                   ? letters[static_cast<std::size_t>(slot - 1)]
                   : '#';
    };
    const int width = std::max(area.xmax, 0) + 1, height = 2 * std::max(area.ymax, 0) + 2;
    std::vector<std::string> rows(static_cast<std::size_t>(height),
                                  std::string(static_cast<std::size_t>(2 * width + 2), ' '));
    auto at = [&](int x, int y) -> char* {
        if (x < 0 || x >= width || y < 0 || y >= height) return nullptr;
        return &rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(2 * x)];
    };
    for (int i = 1; i <= area.count; ++i) {
        const TPlace p = area.fillOrder[i];
        if (char* c = at(p.column, 2 * p.row + p.column % 2)) c[0] = c[1] = '.';
    }
    for (int i = s.count; i >= 1; --i)
        for (int m = 1; m <= s.slots[i].count; ++m) {
            const TCell& cell = s.slots[i].cells[m];
            char* c = at(cell.x, cell.y);
            if (!c) continue;
            const char l = label(s.count - i + 1);
            if (cell.mask == 63)
                c[0] = c[1] = l;
            else if (c[0] == '.' || c[0] == ' ')
                c[0] = l;
            else
                c[1] = l;
        }
    std::string out;
    for (std::string& r : rows) {
        while (!r.empty() && r.back() == ' ')
            r.pop_back();
        if (!r.empty()) out += r + "\n";
    }
    out += "Pieces:";
    for (int i = s.count; i >= 1; --i)
        out += std::string(" ") + label(s.count - i + 1) + "=" + std::to_string(s.slots[i].number);
    return out + "\n";
}

void addSearchInputs(CLI::App* cmd, const std::shared_ptr<SearchInputs>& o) {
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
    cmd->add_option("--breadth", o->breadth, "pieces tried at each stage (35)");
    cmd->add_option("--max-placements", o->maxPlacements,
                    "placements to fill half the area before a run gives up (500)");
    cmd->add_flag("--complete", o->complete, "Complete Search: try everything, never give up");
    cmd->add_flag("--void-check", o->voidCheck, "prune areas the free pieces cannot fill");
    cmd->add_flag("--no-keep-on-trying", o->noKeepOnTrying,
                  "end after a run that exhausted its tree");
    cmd->add_option("--partial", o->partial, "stop after covering this many hexagons");
    cmd->add_option("--seed", o->seed, "seed of the random generator (default: the clock)")
        ->each([o](const std::string&) { o->seeded = true; });
    cmd->add_flag("--yes", o->yes,
                  "answer Yes to \"Area isn't a multiple of piece size. Go on anyway?\"");
    cmd->footer("Without a set or an area option the built-in demonstration is packed: the 3 "
                "trihexes and 7 tetrahexes into the hexagon of side 4.");
}

} // namespace korvallo::cli
