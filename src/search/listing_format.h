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

// A count kept as decimal digits, for the listing's line numbers.
class DecimalCounter {
  public:
    DecimalCounter() = default;
    explicit DecimalCounter(long long value) {
        for (length_ = 0; length_ == 0 || value > 0; value /= 10)
            digits_[length_++] = static_cast<char>('0' + value % 10);
    }
    void increment() {
        int i = 0;
        while (i < length_ && digits_[i] == '9')
            digits_[i++] = '0';
        if (i == length_) digits_[length_++] = '0';
        ++digits_[i];
    }
    // The count right-aligned in at least `width` characters, as "%<width>d" writes it.
    void appendTo(std::string& out, int width) const {
        if (length_ < width) out.append(static_cast<std::size_t>(width - length_), ' ');
        for (int i = length_ - 1; i >= 0; --i)
            out.push_back(digits_[i]);
    }

  private:
    char digits_[24] = {'0'}; // least significant first
    int length_ = 1;
};

// Listing lines as fast as copies: the line number kept in decimal digits and each piece's
// text ("%3d,") made once. A run writes one line per packing, millions of them.
class ListingLines {
  public:
    // Lines of pieces 1..pieceCount, numbered on from `listed`.
    ListingLines(int pieceCount, long long listed);
    void append(std::string& out, const std::int32_t* pieces, int count);

  private:
    DecimalCounter number_;
    std::vector<std::string> texts_;
};

// Writes `value` right-aligned in at least `width` characters, as "%<width>d" does.
void appendInt(std::string& out, long long value, int width);

// The pieces of one packing without its number: "%3d,%3d,...,%3d\n".
void appendPieces(std::string& out, const std::int32_t* pieces, int count);

// The last line of a listing whose run was stopped before it got through its tree, after the
// closing report: a complete listing ends with the report alone.
constexpr const char* stoppedLine = "Stopped: the listing is incomplete\n";

// The closing report; counts[g] is how many listed packings hold set position g (1..size-1).
void appendClosingReport(std::string& out, long long solutions,
                         const std::vector<std::int64_t>& counts);

} // namespace korvallo
