#pragma once
// Little-endian fields over a byte buffer. Every binary format of the system (piece record,
// set, solution, pattern, frequencies) is read and written through these two classes, so a
// short file fails in one place with a ReadError that names the source and the offset.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace korvallo {

using Bytes = std::vector<std::uint8_t>;

class ByteReader {
  public:
    ByteReader(Bytes data, std::string source);

    std::int32_t i32();
    std::uint8_t u8();
    void raw(std::uint8_t* out, std::size_t n); // exactly n bytes or ReadError

    std::size_t offset() const { return pos_; }
    std::size_t size() const { return data_.size(); }
    std::size_t remaining() const { return data_.size() - pos_; }
    bool atEnd() const { return pos_ == data_.size(); }
    const std::string& source() const { return source_; }

  private:
    void need(std::size_t n) const;
    Bytes data_;
    std::string source_;
    std::size_t pos_ = 0;
};

class ByteWriter {
  public:
    void i32(std::int32_t v);
    void u8(std::uint8_t v);
    void raw(const std::uint8_t* p, std::size_t n);

    const Bytes& bytes() const { return buf_; }
    Bytes take() { return std::move(buf_); }

  private:
    Bytes buf_;
};

} // namespace korvallo
