/*
 * Buffers the text of a split run's packings and writes it to a stream in blocks of about 64 KiB.
 * now_ keeps the byte count, FNV hash, packing count, weight and per-position counts of what has
 * reached the stream. At each segment end, or at a point inside a segment, the sink forces the
 * buffer out and copies now_ into mark_, which a checkpoint may record. resumeAfter restores both
 * from such a mark, so hashing and numbering continue from it.
 */
#include "enumerate/listing_sink.h"

#include "base/errors.h"
#include "search/listing_format.h"

#include <ostream>
#include <utility>

namespace korvallo {

namespace {
// Lines gather in a buffer of about this size before they go to the stream: one write call
// per block instead of one per packing.
constexpr std::size_t writeSize = std::size_t{1} << 16;
} // namespace

TextSink::TextSink(std::ostream& out, std::string name, std::string what)
    : out_(out), name_(std::move(name)), what_(std::move(what)) {}

void TextSink::segmentDone(std::int64_t segment) {
    // The mark must describe bytes that reached the stream, so a checkpoint that records it
    // points at a prefix of the file.
    write(true);
    // Example: when segment 4 is done, the mark says that segment 5 is next, with no inside path.
    mark_ = now_;
    mark_.next = segment + 1;
    mark_.inside.clear();
    mark_.insidePackings = 0;
    // reachedInside subtracts this to count the packings found so far inside the segment.
    segmentStart_ = now_.packings;
}

void TextSink::reachedInside(std::int64_t segment, const std::vector<std::int32_t>& path) {
    write(true);
    mark_ = now_;
    mark_.next = segment;
    mark_.inside = path;
    // Example: with 120 packings before the segment and 135 now, insidePackings is 15.
    mark_.insidePackings = now_.packings - segmentStart_;
}

void TextSink::flush() {
    write(true);
    out_.flush();
    if (!out_) throw WriteError(name_, "the " + what_ + " could not be written");
}

void TextSink::resumeAfter(const SinkMark& mark) {
    buffer_.clear();
    now_ = mark;
    mark_ = mark;
    // Example: a mark with 135 packings, 15 of them inside, gives 120 again, the value before the
    // interruption.
    segmentStart_ = mark.packings - mark.insidePackings;
}

void TextSink::tally(const PackingView& p) {
    ++now_.packings;
    now_.weight += p.weight;
    for (int k = 0; k < p.count; ++k)
        now_.counts.at(static_cast<std::size_t>(p.pieces[k])) += 1;
}

void TextSink::write(bool force) {
    // An unforced call writes nothing until at least writeSize bytes have gathered.
    if (buffer_.empty() || (!force && buffer_.size() < writeSize)) return;
    // The hash and the byte count grow together by the same block, so a mark's hash covers exactly
    // its first `bytes` bytes.
    now_.hash = fnv1a(now_.hash, buffer_.data(), buffer_.size());
    out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    now_.bytes += buffer_.size();
    buffer_.clear();
    if (!out_) throw WriteError(name_, "the " + what_ + " could not be written");
}

ListingSink::ListingSink(std::ostream& out, std::string name, int pieceCount, bool countOnly)
    : TextSink(out, std::move(name), "listing"), pieceCount_(pieceCount), countOnly_(countOnly),
      lines_(pieceCount, 0) {
    // Sized pieceCount + 1, so set positions up to pieceCount index it directly; tally's at()
    // throws std::out_of_range for a larger one.
    now_.counts.assign(static_cast<std::size_t>(pieceCount) + 1, 0);
}

void ListingSink::append(const std::string& text) {
    // The text stays in the buffer until flush() or a forced write sends it out.
    buffer_ += text;
}

void ListingSink::receive(std::int64_t, const std::vector<std::int32_t>& values) {
    PackingView p;
    for (std::size_t i = 0; i < values.size();) {
        i = readPacking(values, i, p);
        tally(p);
        if (!countOnly_) lines_.append(buffer_, p.pieces, p.count);
        write(false);
    }
}

void ListingSink::resumeAfter(const SinkMark& mark) {
    TextSink::resumeAfter(mark);
    // Line numbers continue after the mark's packings, not from 1.
    lines_ = ListingLines(pieceCount_, mark.packings);
}

void ListingSink::finish() {
    // The report is built from the totals in now_, and the forced write sends it out with any
    // lines still buffered.
    appendClosingReport(buffer_, now_.packings, now_.counts);
    write(true);
}

} // namespace korvallo
