#pragma once
// Part listings: what `--part K/N` writes instead of the listing, and the merge that turns
// parts 1..N of one run back into the listing the undivided run writes.
//
// A part listing is text:
//   Korvallo part listing 2
//   part: K/N
//   fingerprint: <16 hex digits: the inputs, the options, the generator and the program>
//   subtrees: M
//   pieces: P
//   distinct: <the symmetries>   (only in the distinct mode)
//   segment S          (one such line before the packings of each segment with packings)
//   <the pieces of one packing, as in the listing without its number; in the distinct mode
//    " *W" follows when the packing stands for W raw packings, W > 1>
//   ...
//   end: finished, packings: N, check: <16 hex digits>
// (A part that only counts has no segments: see PartHeader::countOnly.)
// The end line says "stopped" instead of "finished" for a part that did not get through its
// share. N counts the packing lines, and the check is FNV-1a over every line before the end
// line, each ended by a line feed: a line lost, added or changed, and any header or segment
// number edited, makes the merge refuse the part.

#include "enumerate/listing_sink.h"
#include "enumerate/split_search.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

namespace korvallo {

// The fingerprint of a split run: equal on every machine that runs the same inputs with the
// same options, seed and program, and different as soon as any of them differs. It is made of
// one fingerprint per group of what a run depends on, so that a refused resume can name the
// group that differs.
struct RunFingerprint {
    std::uint64_t whole = 0;
    // "program", "set", "options", "area", "generator", "cut", each with its fingerprint.
    std::vector<std::pair<std::string, std::uint64_t>> parts;
};
RunFingerprint runFingerprint(const SplitInputs& inputs, const SplitPlan& plan);

struct PartHeader {
    int part = 0;
    int parts = 0;
    std::uint64_t fingerprint = 0;
    std::int64_t subtrees = 0;
    int pieces = 0;
    std::string distinct; // the distinct mode's symmetries; empty for a raw listing
    // The part counts its packings instead of listing them: a "counts only" line after the
    // header, and before the end line one "tally: N W c1 ... cP" (packings, their weight,
    // and per set position the packings that hold it).
    bool countOnly = false;
};

class PartSink : public TextSink {
  public:
    PartSink(std::ostream& out, std::string name, const PartHeader& header);
    void receive(std::int64_t segment, const std::vector<std::int32_t>& values) override;
    // Goes on after the mark; inside a segment whose "segment S" line is written already, the
    // packings that follow come under it.
    void resumeAfter(const SinkMark& mark);
    void finish(bool finished);

  private:
    std::int64_t headed_ = -1; // the last segment whose "segment S" line was written
    bool countOnly_;
};

// Merges the part listings (any order) into `out`, which receives exactly the listing of the
// undivided run. InputError, before anything is written, for a part that is damaged (a line
// that is no packing of the run, a count or check that differs), unfinished, foreign (another
// fingerprint or split), given twice, or missing; the message names the part and the line.
// Parts that only count merge into the closing report alone. Returns the number of packings.
long long mergeParts(const std::vector<std::string>& paths, std::ostream& out,
                     const std::string& outName);

// The parts' packings files (any order), merged alongside into `out`: exactly the packings
// file of the undivided run. Each must be the finished file of one part of the same run, and
// its records the part listing's lines; InputError naming the file otherwise.
struct MergedPackings {
    std::vector<std::string> parts;
    std::ostream* out = nullptr;
    std::string name;
};
long long mergeParts(const std::vector<std::string>& paths, std::ostream& out,
                     const std::string& outName, const MergedPackings& packings);

} // namespace korvallo
