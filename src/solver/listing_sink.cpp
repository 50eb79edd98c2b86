/*
 * Turns segments of packings into numbered listing lines, gathering text in a buffer that is
 * written out each time it reaches 64 KiB. Alongside it keeps per-piece counts, the summed weight,
 * the bytes written and an FNV-1a hash of exactly those bytes. Calls go in this order: segment()
 * for each segment in turn, then finish() for the closing report, append() for any extra closing
 * lines, and flush(). resumeAfter() restores all totals so numbering and hashing continue after a
 * listing prefix already on disk.
 */
#include "solver/listing_sink.h"

#include "base/errors.h"
#include "solver/listing_format.h"

#include <ostream>
#include <utility>

namespace korvallo {

namespace {
constexpr std::size_t writeSize = std::size_t{1} << 16;
}

ListingSink::ListingSink(std::ostream& out, std::string name, int pieceCount)
    : out_(out), name_(std::move(name)), counts_(static_cast<std::size_t>(pieceCount) + 1, 0) {}

void ListingSink::resumeAfter(long long numbered, std::vector<std::int64_t> counts,
                              std::int64_t weight, std::uint64_t bytes, std::uint64_t hash) {
    numbered_ = numbered;
    counts_ = std::move(counts);
    weight_ = weight;
    bytes_ = bytes;
    hash_ = hash;
}

void ListingSink::append(const std::string& text) {
    buffer_ += text;
}

void ListingSink::segment(std::int64_t, const std::vector<std::int32_t>& packings) {
    PackingView p;
    for (std::size_t i = 0; i < packings.size();) {
        i = readPacking(packings, i, p);
        // Numbering runs on across segments and resumes, so packing 1 of a resumed segment gets
        // numbered_ + 1.
        appendListingLine(buffer_, ++numbered_, p.pieces, p.count);
        for (int k = 0; k < p.count; ++k)
            counts_.at(static_cast<std::size_t>(p.pieces[k])) += 1;
        weight_ += p.weight;
        if (buffer_.size() >= writeSize) write();
    }
}

void ListingSink::finish() {
    appendClosingReport(buffer_, numbered_, counts_);
    write();
}

void ListingSink::flush() {
    write();
    out_.flush();
    if (!out_) throw WriteError(name_, "the listing could not be written");
}

void ListingSink::write() {
    if (buffer_.empty()) return;
    // The hash is updated before the stream write, in write order, so it always covers the same
    // bytes that bytes_ counts.
    hash_ = fnv1a(hash_, buffer_.data(), buffer_.size());
    out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    bytes_ += buffer_.size();
    buffer_.clear();
    if (!out_) throw WriteError(name_, "the listing could not be written");
}

} // namespace korvallo
