#pragma once
// Text pieces of the SVG and HTML pictures: numbers written the same in every locale,
// colours and escaped text.

#include "render/brushes.h"

#include <string>
#include <string_view>

namespace korvallo {

// `value` with at most `decimals` decimals, trailing zeros and a trailing point left off, a
// point as the decimal mark whatever the locale ("12.5", "-3", "0").
std::string decimal(double value, int decimals = 2);

// "#rrggbb".
std::string colourText(Colour c);

// `text` with &, <, >, " and ' written as character references, for element text and
// attribute values alike; control characters other than tab and line ends, which XML cannot
// hold at all, become "?". Text from outside (a file's name) need not be UTF-8, which a
// document that says it is must be: each stretch that is not (the longest that could have
// begun a character) becomes U+FFFD, and so do U+FFFE and U+FFFF, which XML excludes.
std::string escapeXml(std::string_view text);

} // namespace korvallo
