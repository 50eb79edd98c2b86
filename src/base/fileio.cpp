#include "base/fileio.h"

#include "base/errors.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvallo {

namespace {

std::string lastError() {
    return std::strerror(errno);
}

// Writes all bytes to fd; false on the first failure (errno tells why).
bool writeAll(int fd, const char* p, std::size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

void writeDirect(const std::string& path, const char* p, std::size_t n) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) throw WriteError(path, lastError());
    if (!writeAll(fd, p, n)) {
        std::string why = lastError();
        ::close(fd);
        throw WriteError(path, why);
    }
    if (::close(fd) != 0) throw WriteError(path, lastError());
}

void writeBytes(const std::string& path, const char* p, std::size_t n) {
    struct stat st {};
    bool exists = ::stat(path.c_str(), &st) == 0;
    // Devices, pipes and the like cannot be replaced by a rename: write them directly.
    if (exists && !S_ISREG(st.st_mode)) {
        writeDirect(path, p, n);
        return;
    }
    std::string tmp = path + ".korvallo-tmp-XXXXXX";
    std::vector<char> name(tmp.begin(), tmp.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0) throw WriteError(path, lastError());
    bool ok = writeAll(fd, p, n) && ::fsync(fd) == 0;
    std::string why = ok ? std::string() : lastError();
    if (::close(fd) != 0 && ok) {
        ok = false;
        why = lastError();
    }
    if (ok) {
        ::chmod(name.data(), exists ? (st.st_mode & 07777) : 0644);
        if (::rename(name.data(), path.c_str()) != 0) {
            ok = false;
            why = lastError();
        }
    }
    if (!ok) {
        ::unlink(name.data());
        throw WriteError(path, why);
    }
}

} // namespace

Bytes readFile(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) throw ReadError(path, 0, "cannot open the file: " + lastError());
    Bytes data;
    std::uint8_t buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        data.insert(data.end(), buf, buf + n);
    bool bad = std::ferror(f) != 0;
    std::string why = bad ? lastError() : std::string();
    std::fclose(f);
    if (bad) throw ReadError(path, data.size(), "cannot read the file: " + why);
    return data;
}

void writeFile(const std::string& path, const Bytes& data) {
    writeBytes(path, reinterpret_cast<const char*>(data.data()), data.size());
}

void writeTextFile(const std::string& path, const std::string& text) {
    writeBytes(path, text.data(), text.size());
}

std::vector<std::string> readTextLines(const std::string& path) {
    Bytes data = readFile(path);
    std::vector<std::string> lines;
    std::string line;
    for (std::uint8_t b : data) {
        if (b == '\n') {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
            line.clear();
        } else {
            line.push_back(static_cast<char>(b));
        }
    }
    if (!line.empty()) {
        if (line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

} // namespace korvallo
