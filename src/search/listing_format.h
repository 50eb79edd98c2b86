#pragma once
// The text of an All Solutions listing: one line per packing ("%5d: " and the set positions
// of its pieces, last placed first, each "%3d", separated by commas) and the closing report
// ("Solutions: N", then "%3d: %3d; " per set position). Written by hand because the search
// writes millions of these lines and a formatting call per number would cost more than the
// search itself.

#include <cstdint>
#include <string>
#include <vector>

namespace korvallo {

// Writes `value` right-aligned in at least `width` characters, as "%<width>d" does.
void appendInt(std::string& out, long long value, int width);

// The pieces of one packing without its number: "%3d,%3d,...,%3d\n".
void appendPieces(std::string& out, const std::int32_t* pieces, int count);

// A whole listing line: the number, ": ", then the pieces.
void appendListingLine(std::string& out, long long number, const std::int32_t* pieces, int count);

// The last line of a listing whose run was stopped before it got through its tree, after the
// closing report: a complete listing ends with the report alone.
constexpr const char* stoppedLine = "Stopped: the listing is incomplete\n";

// The closing report; counts[g] is how many listed packings hold set position g (1..size-1).
void appendClosingReport(std::string& out, long long solutions,
                         const std::vector<std::int64_t>& counts);

} // namespace korvallo
