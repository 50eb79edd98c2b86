#include "cli/output.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <unistd.h>

namespace korvallo::cli {

namespace {

void hexEscape(std::string& out, unsigned char byte) {
    static const char digits[] = "0123456789abcdef";
    out += "\\x";
    out.push_back(digits[byte >> 4]);
    out.push_back(digits[byte & 0xf]);
}

// Length of the valid UTF-8 character at the start of `s` (2 to 4 bytes), or 0: overlong
// forms, surrogates, values above U+10FFFF and the C1 controls U+0080..U+009F, which some
// terminals obey as commands, do not count.
std::size_t characterLength(std::string_view s) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(0);
    std::size_t n = 0;
    std::uint32_t value = 0;
    std::uint32_t lowest = 0;
    if (lead >= 0xc2 && lead <= 0xdf) {
        n = 2;
        value = lead & 0x1fu;
        lowest = 0xa0;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        n = 3;
        value = lead & 0x0fu;
        lowest = 0x800;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        n = 4;
        value = lead & 0x07u;
        lowest = 0x10000;
    } else {
        return 0;
    }
    if (s.size() < n) return 0;
    for (std::size_t i = 1; i < n; ++i) {
        if ((byte(i) & 0xc0) != 0x80) return 0;
        value = value << 6 | (byte(i) & 0x3fu);
    }
    if (value < lowest || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff)) return 0;
    return n;
}

// A standard descriptor that was closed when the program started is taken by /dev/null,
// opened for reading only. Otherwise the first file the program opens would get its number
// and receive what was meant for the terminal; this way a write to it fails as it should.
void holdClosedStandardDescriptors() {
    for (int fd = 0; fd <= 2; ++fd)
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            const int held = ::open("/dev/null", O_RDONLY);
            if (held >= 0 && held != fd) ::close(held); // fd was opened meanwhile
        }
}

} // namespace

std::string printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7f) {
            out.push_back(static_cast<char>(c));
        } else if (const std::size_t n = c >= 0x80 ? characterLength(text.substr(i)) : 0; n > 0) {
            out.append(text.substr(i, n));
            i += n;
            continue;
        } else if (c == '\0') {
            out += "\\0";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else {
            hexEscape(out, c);
        }
        ++i;
    }
    return out;
}

void printError(std::string_view text) {
    std::cerr << "korvallo-cli: " << printable(text) << "\n" << std::flush;
}

// Writes straight to file descriptor 1 so that the reason of a failed write is known (the C
// library keeps only an error flag). After a failure the rest is dropped: whatever follows
// could not reach the reader in order anyway.
class StandardOutput::Buffer : public std::streambuf {
  public:
    Buffer() : lineByLine_(::isatty(1) == 1) { setp(data_.data(), data_.data() + data_.size()); }

    int failure() const { return failure_; }

  protected:
    int_type overflow(int_type c) override {
        if (!drain()) return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
            if (lineByLine_ && traits_type::to_char_type(c) == '\n' && !drain())
                return traits_type::eof();
        }
        return traits_type::not_eof(c);
    }

    std::streamsize xsputn(const char* s, std::streamsize n) override {
        const std::streamsize put = std::streambuf::xsputn(s, n);
        if (lineByLine_ && std::memchr(s, '\n', static_cast<std::size_t>(put)) && !drain())
            return 0;
        return put;
    }

    int sync() override { return drain() ? 0 : -1; }

  private:
    bool drain() {
        const char* p = pbase();
        auto left = static_cast<std::size_t>(pptr() - pbase());
        while (left > 0 && failure_ == 0) {
            const ssize_t written = ::write(1, p, left);
            if (written < 0) {
                if (errno != EINTR) failure_ = errno;
                continue;
            }
            p += written;
            left -= static_cast<std::size_t>(written);
        }
        setp(data_.data(), data_.data() + data_.size());
        return failure_ == 0;
    }

    std::array<char, 65536> data_{};
    bool lineByLine_;
    int failure_ = 0;
};

StandardOutput::StandardOutput() {
    holdClosedStandardDescriptors();
    buffer_ = std::make_unique<Buffer>();
    previous_ = std::cout.rdbuf(buffer_.get());
}

StandardOutput::~StandardOutput() {
    std::cout.rdbuf(previous_);
}

int StandardOutput::finish(int exitCode) {
    std::cout.flush();
    int failure = buffer_->failure();
    // Nothing of ours writes through the C library, but a failure there is a failure too.
    if (std::fflush(stdout) != 0 && failure == 0) failure = errno != 0 ? errno : EIO;
    // Some file systems report a failed write only when the file is closed.
    if (::close(1) != 0 && failure == 0 && errno != EINTR) failure = errno;
    if (failure == 0 || failure == EPIPE) return exitCode;
    printError(std::string("write error on standard output: ") + std::strerror(failure));
    return exitCode == 0 ? 1 : exitCode;
}

} // namespace korvallo::cli
