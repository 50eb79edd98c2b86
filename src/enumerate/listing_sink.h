#pragma once
// The two things a split run's segments become: the listing itself (numbered lines and the
// closing report, byte for byte what the undivided run writes) and a part listing, which
// keeps the segments of one part apart so that the parts of a run can be merged.

#include "base/fnv.h"
#include "enumerate/split_search.h"
#include "search/listing_format.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace korvallo {

// What a text sink has written: the stream's bytes with their hash, and what they hold.
struct SinkMark {
    std::uint64_t bytes = 0;
    std::uint64_t hash = fnvStart;    // of those bytes (fnv.h)
    long long packings = 0;           // packing lines
    std::int64_t weight = 0;          // the packings' weights added up (raw packings)
    std::vector<std::int64_t> counts; // by set position: packings that hold it (listings only)
    // Where the run stands that wrote them (a mark's alone): every packing of the segments
    // before `next`, and of segment `next` those before the node at the path `inside`
    // (subtree_gate.h), `insidePackings` of them; none of it when `inside` is empty.
    std::int64_t next = 0;
    std::vector<std::int32_t> inside;
    long long insidePackings = 0;
};

// A sink that writes text in large blocks, hashing what it writes. At the end of every
// segment, and where the run says how far inside a segment it got, it notes where it stands
// (segmentMark), which is what a checkpoint may record: a resumed run starts there.
class TextSink : public SegmentSink {
  public:
    void segmentDone(std::int64_t segment) override;
    void reachedInside(std::int64_t segment, const std::vector<std::int32_t>& path) override;
    // Everything so far to the stream, and the stream flushed. WriteError naming the file.
    void flush();
    const SinkMark& now() const { return now_; }          // everything appended so far
    const SinkMark& segmentMark() const { return mark_; } // at the last mark
    // Continues a file whose first `mark.bytes` bytes are those the mark describes.
    void resumeAfter(const SinkMark& mark);
    long long packings() const { return now_.packings; }
    std::uint64_t bytes() const { return now_.bytes; }
    std::uint64_t hash() const { return now_.hash; }
    std::int64_t weight() const { return now_.weight; }

  protected:
    TextSink(std::ostream& out, std::string name, std::string what);
    // Counts a packing into now_: one more, its weight, and each of its set positions.
    void tally(const PackingView& p);
    // Writes the buffer once it is large enough; `force` writes it whatever its size.
    void write(bool force);
    std::string buffer_;
    SinkMark now_; // bytes and hash count only what reached the stream

  private:
    std::ostream& out_;
    std::string name_;
    std::string what_; // "listing", "part listing": for the message of a failed write
    SinkMark mark_;
    long long segmentStart_ = 0; // packings before the segment now written
};

// Numbers the packings from 1 on and writes their lines; finish() adds the closing report.
// With `countOnly` it counts them and writes the closing report alone.
class ListingSink : public TextSink {
  public:
    ListingSink(std::ostream& out, std::string name, int pieceCount, bool countOnly = false);
    void receive(std::int64_t segment, const std::vector<std::int32_t>& values) override;
    void resumeAfter(const SinkMark& mark); // numbers on from the mark's packings
    void finish();
    void append(const std::string& text); // after finish(): more closing lines
    const std::vector<std::int64_t>& counts() const { return now_.counts; } // by set position

  private:
    int pieceCount_;
    bool countOnly_;
    ListingLines lines_;
};

} // namespace korvallo
