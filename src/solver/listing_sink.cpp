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

void ListingSink::resumeAfter(long long numbered, std::vector<std::int64_t> counts) {
    numbered_ = numbered;
    counts_ = std::move(counts);
}

void ListingSink::segment(std::int64_t, const std::vector<std::int32_t>& packings) {
    for (std::size_t i = 0; i < packings.size();) {
        const int count = packings[i];
        const std::int32_t* pieces = packings.data() + i + 1;
        appendListingLine(buffer_, ++numbered_, pieces, count);
        for (int k = 0; k < count; ++k)
            counts_.at(static_cast<std::size_t>(pieces[k])) += 1;
        i += 1 + static_cast<std::size_t>(count);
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
    out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    bytes_ += buffer_.size();
    buffer_.clear();
    if (!out_) throw WriteError(name_, "the listing could not be written");
}

} // namespace korvallo
