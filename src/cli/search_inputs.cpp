/*
 * Turns the command-line search options into a prepared Workspace and serves the run that follows
 * on a terminal. addSearchInputs binds the options to a shared SearchInputs and checks the bound
 * values while parsing. prepareWorkspace then builds the Workspace with the chosen seed and
 * applies the inputs in a fixed order. InterruptGuard sends SIGINT, SIGTERM and SIGHUP to one flag
 * for as long as it lives, and the search polls that flag through interrupted(). TerminalHost
 * prints messages, answers questions from --yes and draws a progress line on standard error, while
 * picture renders the solution as text.
 */
#include "cli/search_inputs.h"

#include "app/fill_order_commands.h"
#include "app/pack.h"
#include "app/search_options.h"
#include "base/errors.h"
#include "cli/fill_order_option.h"
#include "pattern/hexagon_area.h"
#include "pattern/patternfile.h"
#include "set/generate.h"
#include "set/setfile.h"
#include "solution/frequencies.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <iostream>
#include <limits>
#include <map>
#include <random>
#include <unistd.h>

namespace korvallo::cli {

namespace {

// The one flag a signal handler may set: the number of the signal that asked for "Stop".
volatile std::sig_atomic_t interruptFlag = 0;

// Stores the number of the signal, so that signal() can tell which one stopped the run; a later
// signal overwrites an earlier one.
extern "C" void onInterrupt(int signal) {
    interruptFlag = signal;
}

// Maps each --family name to the piece size handed to generateFamily; at() in prepareImpl relies
// on CLI11's IsMember check having limited the name to these keys.
const std::map<std::string, int> familySizes = {
    {"hexagon", 1}, {"dohex", 2}, {"trihexes", 3}, {"tetrahexes", 4}, {"pentahexes", 5}};

// The demonstration puzzle: the 3 trihexes and 7 tetrahexes fill the hexagon of side 4.
void useDemo(Workspace& ws) {
    useFamilies(ws.set, ws.setAttributes, {3, 4});
    ws.area = hexagonArea(4);
}

using BoundReader = void (*)(SearchOptions&, const std::string&, const std::string&,
                             const std::string&, bool);

// A bound option takes its dialog's three fields in one value and reads them with the
// dialog's reader, so the window and the command line give a value the same meaning.
struct BoundOption {
    const char* name;
    // The letters sit at offsets 0, 2 and 4, which applyBound reads as fields[2 * k] to name a
    // faulty field.
    const char* fields; // the letters as written, e.g. "C,A,R"
    BoundReader read;
    // Null for the edging bound, whose middle field is A rather than a share, so applyBound skips
    // the S sign check for it.
    std::int32_t SearchOptions::*share; // S in percent; none for the edging bound
    std::int32_t SearchOptions::*rest;  // R in triangles
};

const BoundOption edgingOption{"--edging-bound", "C,A,R", readEdgingBound, nullptr,
                               &SearchOptions::edgingR};
const BoundOption frequencyOption{"--frequency-bound", "L,S,R", readFrequencyBound,
                                  &SearchOptions::frequencyS, &SearchOptions::frequencyR};
const BoundOption connectionOption{"--connection-bound", "L,S,R", readConnectionBound,
                                   &SearchOptions::connectionS, &SearchOptions::connectionR};

// Reads the value into `options` and enables the bound; on a fault `options` stays as it
// was and the fault comes back as one line without the option's name (empty when none).
// The dialogs take any R and S that fit; here a negative R or S is refused because a
// negative area or share has no meaning, while an S of 100 or more simply never rejects.
std::string applyBound(const BoundOption& b, const std::string& value, SearchOptions& options) {
    // Exactly two commas are needed: "1,2" and "1,2,3,4" are refused before any field is read,
    // while empty fields such as ",," pass here and are left to the reader.
    if (std::count(value.begin(), value.end(), ',') != 2)
        return std::string("expected three numbers ") + b.fields + ", not '" + value + "'";
    const auto first = value.find(',');
    const auto second = value.find(',', first + 1);
    // For "10,25,3", first is 2 and second is 5, so the fields are "10", "25" (from offset 3,
    // length 5 - 2 - 1 = 2) and "3".
    const std::array<std::string, 3> fields{value.substr(0, first),
                                            value.substr(first + 1, second - first - 1),
                                            value.substr(second + 1)};
    // The reader stops at the first bad field in its own order; trying each field alone
    // names the one at fault, in the order they are written.
    for (std::size_t k = 0; k < fields.size(); ++k) {
        // The other two fields are held at "0", so any InputError the reader raises comes from
        // field k alone.
        std::array<std::string, 3> probe{"0", "0", "0"};
        probe[k] = fields[k];
        SearchOptions scratch;
        try {
            b.read(scratch, probe[0], probe[1], probe[2], true);
        } catch (const InputError& e) {
            // Prefixes the letter of field k: a fault in the second field of the frequency bound
            // reads "S: " followed by the reader's message.
            return std::string(1, b.fields[2 * k]) + ": " + e.what();
        }
    }
    // Reading into a copy leaves `options` unchanged when the sign checks below refuse the value;
    // the probes above ran on scratch options, so all three fields are read again here.
    SearchOptions read = options;
    b.read(read, fields[0], fields[1], fields[2], true);
    // The sign checks look at the values as the reader converted them, not at the text.
    if (read.*b.rest < 0) return "R must be 0 or more, not '" + fields[2] + "'";
    if (b.share && read.*b.share < 0) return "S must be 0 or more, not '" + fields[1] + "'";
    // Only here are the caller's options replaced.
    options = read;
    return {};
}

void useBound(const BoundOption& b, const std::string& value, SearchOptions& options) {
    // An empty value means the option was not given, so the bound stays as the Workspace has it.
    if (value.empty()) return;
    // Adds the option name that applyBound leaves out, giving for example "--frequency-bound: S:
    // ...".
    if (const std::string fault = applyBound(b, value, options); !fault.empty())
        throw InputError(std::string(b.name) + ": " + fault);
}

void addBoundOption(CLI::App* cmd, const BoundOption& b, std::string& value,
                    const std::string& help) {
    // The validator runs applyBound on throwaway options, so a malformed value is refused during
    // parsing with its fault as the message, and an empty result tells CLI11 the value is valid.
    // useBound later repeats the read into the real options. The lambda keeps a reference to b, so
    // b must outlive the command; each BoundOption passed here is a namespace-scope constant.
    cmd->add_option(b.name, value, help)
        ->type_name(b.fields)
        ->check(CLI::Validator(
            [&b](std::string& v) {
                SearchOptions scratch;
                return applyBound(b, v, scratch);
            },
            ""));
}

} // namespace

// The order matters: the set (from a file or a family) is built before frequencies are loaded into
// it, and the area before its fill order is changed. The fill order comes last because
// applyFillOrder is given the pieces and the board as they stand by then. The demonstration fills
// both the set and the area only when neither is given; giving just one leaves the other as the
// new Workspace has it.
static void prepareImpl(Workspace& ws, const SearchInputs& o) {
    const bool ownSet = !o.setFile.empty() || !o.family.empty();
    const bool ownArea = !o.patternFile.empty() || !o.parallelogram.empty();
    if (!ownSet && !ownArea) useDemo(ws);
    if (!o.setFile.empty()) loadSet(o.setFile, ws.set, ws.setAttributes);
    if (!o.family.empty()) generateFamily(ws.set, ws.setAttributes, familySizes.at(o.family));
    // Loaded after the set is built, because the frequencies go into that set's pieces.
    if (!o.frequencies.empty()) loadFrequencies(o.frequencies, ws.set);
    if (!o.patternFile.empty()) loadPattern(o.patternFile, ws.area);
    if (!o.parallelogram.empty()) ws.area.parallelogram(o.parallelogram[0], o.parallelogram[1]);
    if (!o.breadth.empty()) setBreadth(ws, o.breadth);
    if (!o.maxPlacements.empty()) setMaxPlacements(ws, o.maxPlacements);
    if (o.complete) toggleCompleteSearch(ws);
    ws.searchOptions.voidCheck = o.voidCheck;
    // Only a given --no-keep-on-trying changes keepOnTrying; otherwise the Workspace keeps its own
    // value.
    if (o.noKeepOnTrying) ws.searchOptions.keepOnTrying = false;
    if (!o.partial.empty()) partialSolution(ws, o.partial);
    // Each bound is a no-op when its option was left empty, and an invalid value throws InputError
    // naming the option.
    useBound(edgingOption, o.edgingBound, ws.searchOptions);
    useBound(frequencyOption, o.frequencyBound, ws.searchOptions);
    useBound(connectionOption, o.connectionBound, ws.searchOptions);
    if (o.lastPlacesLate) ws.searchOptions.coverLastPlacesLate = true;
    if (!o.fillOrder.empty())
        applyFillOrder(ws.area, fillOrderRuleNamed(o.fillOrder), ws.set, ws.setAttributes,
                       ws.board);
}

// Clears any signal left by an earlier guard before installing the handler, and keeps each
// previous handler for the destructor.
InterruptGuard::InterruptGuard() {
    interruptFlag = 0;
    previousInterrupt_ = std::signal(SIGINT, onInterrupt);
    previousTerminate_ = std::signal(SIGTERM, onInterrupt);
    previousHangup_ = std::signal(SIGHUP, onInterrupt);
}

InterruptGuard::~InterruptGuard() {
    // Puts the previous handlers back in the reverse order of installation.
    std::signal(SIGHUP, previousHangup_);
    std::signal(SIGTERM, previousTerminate_);
    std::signal(SIGINT, previousInterrupt_);
}

bool InterruptGuard::interrupted() {
    return interruptFlag != 0;
}

int InterruptGuard::signal() {
    return interruptFlag;
}

void TerminalHost::message(const std::string& text) {
    clearProgress();
    std::cout << text << "\n";
    lastNotice_ = text;
}

bool TerminalHost::askYesNo(const std::string& text) {
    clearProgress();
    // Without --yes the question is printed as answered No, with a hint, and that line becomes the
    // last notice; with --yes it is answered Yes and not recorded.
    const std::string answered = text + (answerYes_ ? " Yes" : " No (give --yes to go on)");
    std::cout << answered << "\n";
    if (!answerYes_) lastNotice_ = answered;
    return answerYes_;
}

void TerminalHost::processEvents() {
    // Exhaustive runs poll very often: look at the clock only now and then.
    if (++calls_ % 4096 != 0 && !runEnded_) return;
    runEnded_ = false;
    showProgress();
}

void TerminalHost::clearProgress() {
    // Overwrites the progress line with 79 blanks and returns the cursor, so the next text starts
    // on a clean line; nothing is written when no progress is shown.
    if (shown_) std::cerr << "\r" << std::string(79, ' ') << "\r" << std::flush;
    shown_ = false;
}

void TerminalHost::showProgress() {
    // Progress goes to standard error only when that is a terminal, and at most once every 200 ms.
    if (!isatty(2)) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - last_ < std::chrono::milliseconds(200)) return;
    last_ = now;
    std::cerr << "\rTries: " << status_.tries << "  best depth: " << status_.max
              << "  last depth: " << status_.placed << "  (Ctrl+C stops)" << std::flush;
    shown_ = true;
}

int threadsFor(int jobs, const char* what) {
    // The cap is four threads per core: with 8 cores, --jobs 40 gives 32 and a note on standard
    // error, while --jobs 32 passes unchanged. Any value at or below the cap, zero or negative
    // included, is returned as given.
    const int most = 4 * coreCount();
    if (jobs <= most) return jobs;
    std::cerr << "korvallo-cli: --jobs " << jobs << ": " << most << " " << what
              << " started (at most 4 per core on this machine's " << coreCount()
              << " cores; more would only wait for one)\n";
    return most;
}

SearchInputs withDrawnSeed(SearchInputs in) {
    // A seed is drawn only when --seed was not given, so the returned inputs always carry the seed
    // used and it can be printed to repeat the run.
    if (!in.seeded) {
        in.seed = std::random_device{}();
        in.seeded = true;
    }
    return in;
}

std::unique_ptr<Workspace> prepareWorkspace(const SearchInputs& o) {
    // Unseeded inputs pass nullopt to the Workspace.
    auto ws =
        std::make_unique<Workspace>(o.seeded ? std::optional<std::uint32_t>(o.seed) : std::nullopt);
    prepareImpl(*ws, o);
    return ws;
}

// One character pair per lattice cell, lattice row by lattice row: a full hexagon shows its
// piece's letter twice, a hexagon shared by two pieces both letters, an uncovered place of
// the area "..".
std::string picture(const Workspace& ws) {
    const Tflaeche& area = ws.area;
    const TSolution& s = ws.solution;
    // Slots count from 1: slot 1 is 'A', 26 is 'Z', 27 is 'a' and 62 is '9', and any slot above 62
    // shows as '#'.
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
    // Returns null for anything outside the grid, so such places and cells are skipped rather than
    // written.
    auto at = [&](int x, int y) -> char* {
        if (x < 0 || x >= width || y < 0 || y >= height) return nullptr;
        return &rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(2 * x)];
    };
    for (int i = 1; i <= area.count; ++i) {
        const TPlace p = area.fillOrder[i];
        // Every place of the area is marked ".." first, so covered cells overwrite the mark and
        // uncovered ones stay visible.
        if (char* c = at(p.column, 2 * p.row + p.column % 2)) c[0] = c[1] = '.';
    }
    // Slots are walked from last to first, so the slot numbered s.count gets 'A' through
    // label(s.count - i + 1).
    for (int i = s.count; i >= 1; --i)
        for (int m = 1; m <= s.slots[i].count; ++m) {
            const TCell& cell = s.slots[i].cells[m];
            char* c = at(cell.x, cell.y);
            if (!c) continue;
            const char l = label(s.count - i + 1);
            // A mask of 63 takes both characters. A partial cell takes the first character while
            // it is still '.' or blank, and otherwise the second, so a third partial piece on the
            // same cell overwrites the second piece's letter.
            if (cell.mask == 63)
                c[0] = c[1] = l;
            else if (c[0] == '.' || c[0] == ' ')
                c[0] = l;
            else
                c[1] = l;
        }
    std::string out;
    for (std::string& r : rows) {
        // Trailing blanks are trimmed and lines left empty are dropped, so grid lines the area
        // never reaches do not appear.
        while (!r.empty() && r.back() == ' ')
            r.pop_back();
        if (!r.empty()) out += r + "\n";
    }
    out += "Pieces:";
    // Pairs each label with its slot's piece number, in the same order the picture gave out the
    // labels.
    for (int i = s.count; i >= 1; --i)
        out += std::string(" ") + label(s.count - i + 1) + "=" + std::to_string(s.slots[i].number);
    return out + "\n";
}

std::string setNameOf(const SearchInputs& o) {
    // Only the file name, without its directory, names the set.
    if (!o.setFile.empty()) return std::filesystem::path(o.setFile).filename().string();
    if (!o.family.empty()) return o.family;
    return "the demonstration set";
}

std::string areaNameOf(const SearchInputs& o) {
    std::string name = "the demonstration area";
    if (!o.patternFile.empty())
        name = std::filesystem::path(o.patternFile).filename().string();
    else if (o.parallelogram.size() == 2)
        name = "parallelogram " + std::to_string(o.parallelogram[0]) + " by " +
               std::to_string(o.parallelogram[1]);
    // The partial count, as typed, is added to whichever area name applies.
    if (!o.partial.empty()) name += ", partial " + o.partial;
    return name;
}

std::vector<NamedPath> inputFiles(const SearchInputs& o) {
    // Paths the caller can check against an output before writing it; an empty path stands for an
    // option that was not given.
    return {{"--set", o.setFile}, {"--pattern", o.patternFile}, {"--frequencies", o.frequencies}};
}

void addSearchInputs(CLI::App* cmd, const std::shared_ptr<SearchInputs>& o) {
    auto* set =
        cmd->add_option("--set", o->setFile, "the piece set file (.set)")->check(pathGiven());
    auto* family =
        cmd->add_option("--family", o->family,
                        "a polyhex family: hexagon, dohex, trihexes, tetrahexes, "
                        "pentahexes")
            ->check(CLI::IsMember({"hexagon", "dohex", "trihexes", "tetrahexes", "pentahexes"}));
    // --set excludes --family and --pattern excludes --parallelogram, but a set option and an area
    // option may be combined.
    set->excludes(family);
    auto* pattern =
        cmd->add_option("--pattern", o->patternFile, "the area as a pattern file (.pat)")
            ->check(pathGiven());
    auto* para = addParallelogram(cmd, o->parallelogram,
                                  "the area as a parallelogram of A by B (A 1..75, B 1..50)");
    pattern->excludes(para);
    cmd->add_option("--breadth", o->breadth, "pieces tried at each stage (35)")
        ->type_name("1..2147483647")
        ->transform(integerIn(1, std::numeric_limits<std::int32_t>::max()));
    // A run gives up after 1, 4 and 8 times this many placements: the largest value keeps 8
    // times it within the 32 bits the setting is held in, so the last limit is never wrapped
    // wherever it is computed.
    cmd->add_option("--max-placements", o->maxPlacements,
                    "placements to fill half the area before a run gives up (500)")
        ->type_name("1..268435455")
        ->transform(integerIn(1, std::numeric_limits<std::int32_t>::max() / 8));
    cmd->add_flag("--complete", o->complete, "Complete Search: try everything, never give up");
    cmd->add_flag("--void-check", o->voidCheck, "prune areas the free pieces cannot fill");
    cmd->add_flag("--no-keep-on-trying", o->noKeepOnTrying,
                  "end after a run that exhausted its tree");
    // Held in triangles, six to a hexagon, within 32 bits.
    cmd->add_option("--partial", o->partial, "stop after covering this many hexagons")
        ->type_name("1..357913941")
        ->transform(integerIn(1, std::numeric_limits<std::int32_t>::max() / 6));
    addBoundOption(cmd, edgingOption, o->edgingBound,
                   "enable the edging bound: the edging sum must stay below C + A * (placed "
                   "pieces) until fewer than R hexagons remain. C an integer, A a decimal "
                   "number kept in hundredths (halves to even), each within 32 bits; R from "
                   "0 to 357913941");
    addBoundOption(cmd, frequencyOption, o->frequencyBound,
                   "enable the frequency bound: pieces of frequency above L may make up at "
                   "most S% of the placed pieces until fewer than R hexagons remain. L an "
                   "integer; S a percentage from 0, rounded (halves to even), where 100 or "
                   "more never rejects; R from 0 to 357913941");
    addBoundOption(cmd, connectionOption, o->connectionBound,
                   "enable the connection bound: as --frequency-bound, for the pieces whose "
                   "connection number is above L");
    cmd->add_option("--frequencies", o->frequencies,
                    "load the pieces' frequencies from this file (.fqs) into the chosen set, "
                    "for the frequency bound and --min-frequency (the frequencies command "
                    "resets them before it counts)")
        ->check(pathGiven());
    cmd->add_flag("--last-places-late", o->lastPlacesLate,
                  "Don't cover last places prematurely: keep the last quarter of the fill "
                  "order free until more than half of the area is covered");
    addFillOrderOption(cmd, o->fillOrder,
                       "reorder the area's fill order before searching: as-drawn (as the "
                       "area has it, the default), short-side (band by band across the "
                       "area's narrower extent), tightest (from the place the fewest "
                       "placements of the free pieces fit, outward through its neighbours)");
    cmd->add_option("--seed", o->seed,
                    "seed of the random generator (default: one drawn at random; the command "
                    "prints the seed it "
                    "used, so that the run can be made again)")
        ->type_name("0..4294967295")
        ->transform(integerIn(0, std::numeric_limits<std::uint32_t>::max()))
        ->each([o](const std::string&) { o->seeded = true; });
    cmd->add_flag("--yes", o->yes,
                  "answer Yes to \"Area isn't a multiple of piece size. Go on anyway?\"");
    cmd->footer("Without a set or an area option the built-in demonstration is packed: the 3 "
                "trihexes and 7 tetrahexes into the hexagon of side 4.");
}

} // namespace korvallo::cli
