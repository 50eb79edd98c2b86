#pragma once
// Part listings: what `--part K/N` writes instead of the listing, and the merge that turns
// parts 1..N of one run back into the listing the undivided run writes.
//
// A part listing is text:
//   Korvallo part listing 1
//   part: K/N
//   fingerprint: <16 hex digits: the inputs, the options, the generator and the program>
//   subtrees: M
//   pieces: P
//   distinct: <the symmetries>   (only in the distinct mode)
//   segment S          (one such line before the packings of each segment with packings)
//   <the pieces of one packing, as in the listing without its number; in the distinct mode
//    " *W" follows when the packing stands for W raw packings, W > 1>
//   ...
//   end: finished      (or "end: stopped" for a part that did not get through its share)

#include "base/fnv.h"
#include "solver/split_search.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace korvallo {

// The fingerprint of a split run: equal on every machine that runs the same inputs with the
// same options, seed and program, and different as soon as any of them differs.
std::uint64_t runFingerprint(const SplitInputs& inputs, const SplitPlan& plan);

struct PartHeader {
    int part = 0;
    int parts = 0;
    std::uint64_t fingerprint = 0;
    std::int64_t subtrees = 0;
    int pieces = 0;
    std::string distinct; // the distinct mode's symmetries; empty for a raw listing
};

class PartSink : public SegmentSink {
  public:
    PartSink(std::ostream& out, std::string name, const PartHeader& header);
    void segment(std::int64_t index, const std::vector<std::int32_t>& packings) override;
    void finish(bool finished);
    void flush();
    long long packings() const { return packings_; }
    std::uint64_t bytes() const { return bytes_; }
    std::uint64_t hash() const { return hash_; } // of the bytes written so far (fnv.h)
    // Continues a part listing whose first `bytes` bytes (hash `hash`) hold `packings`.
    void resumeAfter(long long packings, std::uint64_t bytes, std::uint64_t hash);

  private:
    void write();
    std::ostream& out_;
    std::string name_;
    std::string buffer_;
    long long packings_ = 0;
    std::uint64_t bytes_ = 0;
    std::uint64_t hash_ = fnvStart;
};

// Merges the part listings (any order) into `out`, which receives exactly the listing of the
// undivided run. InputError, before anything is written, for a part that is damaged,
// unfinished, foreign (another fingerprint or split), given twice, or missing. Returns the
// number of packings.
long long mergeParts(const std::vector<std::string>& paths, std::ostream& out,
                     const std::string& outName);

} // namespace korvallo
