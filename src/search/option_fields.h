#pragma once
// The settings that define a run, described once: the search options and the board's own
// settings. The run fingerprint hashes the ones that decide which packings a listing holds,
// and the window's checkpoint writes every one of them and reads them back, all through
// visitRunFields. A setting known to one of them and not to another would let parts of
// different runs merge, or a resumed run go on with other settings; here it cannot.
//
// The command line's checkpoint keeps the run's arguments instead and reads them back through
// the option definitions; its resume is held to the same settings by the fingerprint.
//
// option_fields.cpp refuses to compile while a member of SearchOptions is missing here.
//
// The order is the files' order: the window's checkpoint holds the values of each line in
// it, and the fingerprint hashes them in it, so checkpoints and part listings written earlier
// stay valid only while it is kept. The settings of one line stand together.

#include "search/baustelle.h"
#include "search/options.h"

#include <concepts>
#include <cstdint>
#include <type_traits>

namespace korvallo {

struct RunField {
    const char* key;    // names the setting in messages
    const char* line;   // the window checkpoint's line that holds it: "options" or "board"
    bool fingerprinted; // it decides which packings All Solutions lists
};

// Calls visit(field, value) for each setting, where value is a bool& or std::int32_t& (const
// with a const record).
template <class Options, class Visitor>
requires std::same_as<std::remove_const_t<Options>, SearchOptions>
constexpr void visitSearchOptionFields(Options& o, Visitor&& visit) {
    visit(RunField{"void-check", "options", true}, o.voidCheck);
    visit(RunField{"edging-bound", "options", true}, o.edgingBound);
    visit(RunField{"edging-c", "options", true}, o.edgingC);
    visit(RunField{"edging-a", "options", true}, o.edgingA);
    visit(RunField{"edging-r", "options", true}, o.edgingR);
    visit(RunField{"frequency-bound", "options", true}, o.frequencyBound);
    visit(RunField{"frequency-l", "options", true}, o.frequencyL);
    visit(RunField{"frequency-s", "options", true}, o.frequencyS);
    visit(RunField{"frequency-r", "options", true}, o.frequencyR);
    visit(RunField{"connection-bound", "options", true}, o.connectionBound);
    visit(RunField{"connection-l", "options", true}, o.connectionL);
    visit(RunField{"connection-s", "options", true}, o.connectionS);
    visit(RunField{"connection-r", "options", true}, o.connectionR);
    // Whether Pack starts again and shows every run: All Solutions lists the same either way.
    visit(RunField{"keep-on-trying", "options", false}, o.keepOnTrying);
    visit(RunField{"show-tries", "options", false}, o.showTries);
    visit(RunField{"cover-last-places-late", "options", true}, o.coverLastPlacesLate);
}

template <class Board, class Visitor>
requires std::same_as<std::remove_const_t<Board>, Tbaustelle>
constexpr void visitBoardFields(Board& b, Visitor&& visit) {
    // The limits of a single Pack run; All Solutions searches the whole tree.
    visit(RunField{"breadth", "board", false}, b.breadth);
    visit(RunField{"max-placements", "board", false}, b.maxPlacements);
    visit(RunField{"complete-search", "board", false}, b.completeSearch);
    visit(RunField{"partial-area", "board", true}, b.partialArea);
}

template <class Options, class Board, class Visitor>
constexpr void visitRunFields(Options& o, Board& b, Visitor&& visit) {
    visitSearchOptionFields(o, visit);
    visitBoardFields(b, visit);
}

} // namespace korvallo
