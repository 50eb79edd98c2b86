#pragma once
// The two things a split run's segments become: the listing itself (numbered lines and the
// closing report, byte for byte what the undivided run writes) and a part listing, which
// keeps the segments of one part apart so that the parts of a run can be merged.

#include "base/fnv.h"
#include "solver/split_search.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace korvallo {

// Numbers the packings from `numbered` + 1 on and writes their lines; finish() adds the
// closing report. A failed write throws WriteError naming `name`.
class ListingSink : public SegmentSink {
  public:
    ListingSink(std::ostream& out, std::string name, int pieceCount);
    // Continues a listing that already holds `numbered` packings with these counts.
    // The listing's first `bytes` bytes (hash `hash`) hold `numbered` packings.
    void resumeAfter(long long numbered, std::vector<std::int64_t> counts, std::int64_t weight,
                     std::uint64_t bytes, std::uint64_t hash);
    std::uint64_t hash() const { return hash_; } // of the bytes written so far (fnv.h)
    void segment(std::int64_t index, const std::vector<std::int32_t>& packings) override;
    void finish();
    void append(const std::string& text); // after finish(): more closing lines
    void flush();
    long long packings() const { return numbered_; }
    const std::vector<std::int64_t>& counts() const { return counts_; } // by set position
    std::uint64_t bytes() const { return bytes_; }  // written to the stream so far
    std::int64_t weight() const { return weight_; } // the listed packings' weights added up

  private:
    void write();
    std::ostream& out_;
    std::string name_;
    std::string buffer_;
    long long numbered_ = 0;
    std::vector<std::int64_t> counts_;
    std::uint64_t bytes_ = 0;
    std::int64_t weight_ = 0;
    std::uint64_t hash_ = fnvStart;
};

} // namespace korvallo
