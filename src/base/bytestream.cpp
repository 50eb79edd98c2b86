/*
 * Reads and writes little-endian 32-bit integers, single bytes and raw runs over an in-memory byte
 * vector. ByteReader advances a cursor and checks every read with need first, so a short buffer
 * throws ReadError before any byte is taken; ByteWriter only appends.
 */
#include "base/bytestream.h"

#include "base/errors.h"

#include <cstring>
#include <utility>

namespace korvallo {

ByteReader::ByteReader(Bytes data, std::string source)
    : data_(std::move(data)), source_(std::move(source)) {}

void ByteReader::need(std::size_t n) const {
    // Subtracting on the right cannot overflow, since pos_ never passes the size. With 3 bytes
    // left and n = 4, the message says 1 byte too early.
    if (n > data_.size() - pos_)
        throw ReadError(source_, pos_,
                        "the data ends " + std::to_string(n - (data_.size() - pos_)) +
                            " byte(s) too early");
}

std::int32_t ByteReader::i32() {
    need(4);
    std::uint32_t v = std::uint32_t(data_[pos_]) | std::uint32_t(data_[pos_ + 1]) << 8 |
                      std::uint32_t(data_[pos_ + 2]) << 16 | std::uint32_t(data_[pos_ + 3]) << 24;
    pos_ += 4;
    return static_cast<std::int32_t>(v);
}

std::uint8_t ByteReader::u8() {
    need(1);
    return data_[pos_++];
}

void ByteReader::raw(std::uint8_t* out, std::size_t n) {
    need(n);
    if (n != 0) std::memcpy(out, data_.data() + pos_, n);
    pos_ += n;
}

void ByteWriter::i32(std::int32_t v) {
    auto u = static_cast<std::uint32_t>(v);
    for (int k = 0; k < 4; ++k)
        buf_.push_back(static_cast<std::uint8_t>(u >> (8 * k)));
}

void ByteWriter::u8(std::uint8_t v) {
    buf_.push_back(v);
}

void ByteWriter::raw(const std::uint8_t* p, std::size_t n) {
    buf_.insert(buf_.end(), p, p + n);
}

} // namespace korvallo
