#include "cli/output.h"

#include "base/quote.h"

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

void printError(std::string_view text) {
    std::cerr << "korvallo-cli: " << visibleText(text) << "\n" << std::flush;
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
