/*
 * Writes the All Solutions listing text by hand. appendInt builds a number's digits backwards in a
 * small buffer, pads them and copies them out, and appendPieces and appendClosingReport build on
 * it. ListingLines makes each piece's "%3d," text once, so a listing line costs one counter
 * increment and a few string copies.
 */
#include "search/listing_format.h"

#include <algorithm>

namespace korvallo {

void appendInt(std::string& out, long long value, int width) {
    char digits[24];
    int n = 0;
    const bool negative = value < 0;
    // Negating in unsigned arithmetic keeps even the most negative long long exact, because its
    // magnitude does not fit a signed value.
    unsigned long long v = negative ? 0ULL - static_cast<unsigned long long>(value)
                                    : static_cast<unsigned long long>(value);
    do {
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    if (negative) digits[n++] = '-';
    // The width counts the sign as well: -5 at width 3 gives digits "5", "-", so n = 2, one space
    // of padding, and the result " -5".
    for (int pad = width - n; pad > 0; --pad)
        out.push_back(' ');
    while (n > 0)
        out.push_back(digits[--n]);
}

void appendPieces(std::string& out, const std::int32_t* pieces, int count) {
    for (int i = 0; i < count; ++i) {
        appendInt(out, pieces[i], 3);
        if (i + 1 < count) out.push_back(',');
    }
    out.push_back('\n');
}

ListingLines::ListingLines(int pieceCount, long long listed)
    : number_(listed), texts_(static_cast<std::size_t>(std::max(pieceCount, 0)) + 1) {
    for (std::size_t j = 1; j < texts_.size(); ++j) {
        appendInt(texts_[j], static_cast<long long>(j), 3);
        texts_[j].push_back(',');
    }
}

void ListingLines::append(std::string& out, const std::int32_t* pieces, int count) {
    number_.increment();
    number_.appendTo(out, 5);
    out += ": ";
    for (int i = 0; i < count; ++i) {
        const std::string& text = texts_[static_cast<std::size_t>(pieces[i])];
        // The last piece's text is copied without its trailing comma. pieces[i] must lie in
        // 1..pieceCount, the range texts_ was built for.
        out.append(text.data(), i + 1 < count ? text.size() : text.size() - 1);
    }
    out.push_back('\n');
}

void appendClosingReport(std::string& out, long long solutions,
                         const std::vector<std::int64_t>& counts) {
    out += "Solutions: ";
    appendInt(out, solutions, 0);
    out.push_back('\n');
    for (std::size_t g = 1; g < counts.size(); ++g) {
        appendInt(out, static_cast<long long>(g), 3);
        out += ": ";
        appendInt(out, counts[g], 3);
        out += "; \n";
    }
}

} // namespace korvallo
