/*
 * Turns what the user typed into the board and search options of the workspace. Prompt answers go
 * through promptInteger, which maps unparseable text to InputError before anything is stored. The
 * bound dialogs convert each field with toInteger, the hexagon scaling or decimal rounding,
 * storing them one at a time. Two toggles keep options exclusive: Complete Search clears Keep on
 * Trying, and unchecking Fillorder clears the late-cover option.
 */
#include "app/search_options.h"

#include "app/number_text.h"
#include "base/errors.h"

#include <limits>

namespace korvallo {

namespace {

std::int32_t promptInteger(const std::string& answer) {
    const auto v = parseInteger(answer);
    if (!v) throw InputError("Input Error");
    return *v;
}

// R fields are typed in hexagons and stored through scaled with factor 6, the factor
// partialSolution also applies.
std::int32_t hexagons(const std::string& text) {
    return scaled(toInteger(text), 6, text);
}

// Rounded on the decimal digits as typed, so a tie such as A = 0.575 (57.5) goes to even.
std::int32_t rounded(const std::string& text, int power10) {
    return roundDecimal(text, power10);
}

} // namespace

void setBreadth(Workspace& ws, const std::string& answer) {
    const std::int32_t v = promptInteger(answer);
    // Zero and negative breadths are refused; the old value stays.
    if (v < 1) throw InputError("Input Error");
    ws.board.breadth = v;
}

void setMaxPlacements(Workspace& ws, const std::string& answer) {
    ws.board.maxPlacements = promptInteger(answer);
}

bool partialSolution(Workspace& ws, const std::string& answer) {
    // An active partial solution is switched off whatever the answer holds.
    if (ws.board.partialArea != 0) {
        ws.board.partialArea = 0;
        return false;
    }
    if (answer.empty()) {
        ws.board.partialArea = 0;
    } else {
        const std::int32_t v = promptInteger(answer);
        // Rejects values whose product by 6 would overflow: max / 6 is 357913941, and 357913942 *
        // 6 exceeds the int32 range.
        if (v > std::numeric_limits<std::int32_t>::max() / 6 ||
            v < std::numeric_limits<std::int32_t>::min() / 6)
            throw InputError("Input Error");
        ws.board.partialArea = v * 6;
    }
    return ws.board.partialArea != 0;
}

bool partialSolutionChecked(const Workspace& ws) {
    return ws.board.partialArea != 0;
}

bool toggleCompleteSearch(Workspace& ws) {
    ws.board.completeSearch = !ws.board.completeSearch;
    if (ws.board.completeSearch) ws.searchOptions.keepOnTrying = false;
    return ws.board.completeSearch;
}

void setEditorFillorder(Workspace& ws, bool on) {
    ws.freePattern.setFillorder(on);
    if (!on) ws.searchOptions.coverLastPlacesLate = false;
}

void readEdgingBound(SearchOptions& o, const std::string& c, const std::string& a,
                     const std::string& r, bool enabled) {
    // Stores A, then R, then C, not the parameter order, so an R that is no number leaves the new
    // A already stored.
    o.edgingA = rounded(a, 2);
    o.edgingR = hexagons(r);
    o.edgingC = toInteger(c);
    o.edgingBound = enabled;
}

void readFrequencyBound(SearchOptions& o, const std::string& l, const std::string& s,
                        const std::string& r, bool enabled) {
    // Same order as the header states: L, R, S, then the box.
    o.frequencyL = toInteger(l);
    o.frequencyR = hexagons(r);
    o.frequencyS = rounded(s, 0);
    o.frequencyBound = enabled;
}

void readConnectionBound(SearchOptions& o, const std::string& l, const std::string& s,
                         const std::string& r, bool enabled) {
    o.connectionL = toInteger(l);
    o.connectionR = hexagons(r);
    o.connectionS = rounded(s, 0);
    o.connectionBound = enabled;
}

} // namespace korvallo
