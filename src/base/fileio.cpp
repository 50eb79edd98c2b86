#include "base/fileio.h"

#include "base/errors.h"
#include "base/fnv.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <new>
#include <ostream>
#include <streambuf>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvallo {

namespace {

std::string reason(int error) {
    return std::strerror(error);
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

// Closes a descriptor when the scope ends.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

struct PathParts {
    std::string folder;
    std::string name;
};

// The folder and the last component of a path: the temporary goes into that folder, and
// the folder's descriptor keeps every later step independent of the path's length.
PathParts splitPath(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// A descriptor's name (/dev/stdout, /dev/fd/3, /proc/self/fd/3) stands for a file the
// program already holds: it is written through, never replaced or resolved, or a redirected
// standard output would lose what else was written to it (and a pipe's link names no file).
// Other names under /dev are devices, written through, or files like any other (/dev/shm is
// a folder in memory on many systems).
bool descriptorName(const std::string& path) {
    return path.starts_with("/dev/fd/") || path.starts_with("/dev/std") ||
           path.starts_with("/proc/");
}

// Whether a link may be followed out of a folder with the status `folder`. In a folder that
// anyone may write to and only owners may delete from (/tmp), anyone may plant a link under
// the name another user is about to write, pointing it at a file of that user's: such a link
// is followed only when its owner is the one who follows it or the folder's owner. The system
// keeps this rule for the links it follows (fs.protected_symlinks), but a save reads its
// links itself, so the rule is kept here.
bool mayFollow(const struct stat& link, const struct stat& folder) {
    const bool shared = (folder.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
    return !shared || link.st_uid == ::geteuid() || link.st_uid == folder.st_uid;
}

// Follows symbolic links from `path` to the file they end at, which need not exist yet: a
// save through a link writes the link's target and leaves the link itself a link. Each link
// is read relative to its own folder. With `guarded`, a link that `mayFollow` does not allow
// is refused. The link is opened once, and its owner and its text are read from that one
// opening, so that the link whose owner was checked is the one followed. A descriptor's name
// ends the chain: the system's own links behind it may name no file (a pipe's).
std::string followLinks(const std::string& path, const std::string& shown, bool guarded) {
    std::string p = path;
    for (int hops = 0; hops < 40; ++hops) {
        if (descriptorName(p)) return p;
        const PathParts parts = splitPath(p);
        // What cannot be opened here is not a link to follow; the caller's own steps then
        // report what is wrong with the name.
        Descriptor folder{::open(parts.folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)};
        if (folder.fd < 0 || parts.name.empty()) return p;
        Descriptor link{::openat(folder.fd, parts.name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC)};
        struct stat st {};
        if (link.fd < 0 || ::fstat(link.fd, &st) != 0 || !S_ISLNK(st.st_mode)) return p;
        if (guarded) {
            struct stat dir {};
            if (::fstat(folder.fd, &dir) != 0) throw WriteError(shown, reason(errno));
            if (!mayFollow(st, dir))
                throw WriteError(shown, "a link that another user owns in a folder that anyone "
                                        "may write to; it is not followed");
        }
        std::array<char, PATH_MAX + 1> buf{};
        const ssize_t n = ::readlinkat(link.fd, "", buf.data(), buf.size());
        if (n < 0) throw WriteError(shown, reason(errno));
        if (n == 0 || static_cast<std::size_t>(n) >= buf.size())
            throw WriteError(shown, reason(n == 0 ? ENOENT : ENAMETOOLONG));
        const std::string text(buf.data(), static_cast<std::size_t>(n));
        p = text.front() == '/' ? text : parts.folder + "/" + text;
    }
    throw WriteError(shown, reason(ELOOP));
}

// Gives a file that replaces another the replaced file's mode, and its owner and group as
// far as we may give them away: only root may hand a file to another user, a member of its
// group may keep the group. The owner goes first, since changing it clears the set-id bits.
// False when the mode could not be set (errno says why).
bool takeOwnerAndMode(int fd, const struct stat& old) {
    mode_t mode = old.st_mode & 07777;
    if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
            (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
            mode &= static_cast<mode_t>(~(S_ISUID | S_ISGID));
        }
    }
    return ::fchmod(fd, mode) == 0;
}

// A fresh name for a named temporary: short and of fixed length, so that it fits beside a
// target whose own name already has the longest length a name may have.
std::string temporaryName() {
    static constexpr char letters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::array<unsigned char, 6> random{};
    if (::getrandom(random.data(), random.size(), GRND_NONBLOCK) !=
        static_cast<ssize_t>(random.size())) {
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        auto mix = static_cast<unsigned long long>(now.tv_nsec) ^
                   static_cast<unsigned long long>(::getpid()) << 32;
        for (auto& r : random) {
            r = static_cast<unsigned char>(mix);
            mix = mix * 6364136223846793005ULL + 1442695040888963407ULL;
        }
    }
    std::string name = ".kv";
    for (unsigned char r : random)
        name.push_back(letters[r % (sizeof letters - 1)]);
    return name;
}

// Collects small writes into one system call on a descriptor; a failed write records the
// reason and reports failure to the stream, which sets its badbit.
class DescriptorBuffer : public std::streambuf {
  public:
    DescriptorBuffer(const int& fd, std::string& failed) : fd_(fd), failed_(failed) {
        setp(space_.data(), space_.data() + space_.size());
    }

  protected:
    int_type overflow(int_type c) override {
        if (!drain()) return traits_type::eof();
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
        return c;
    }
    std::streamsize xsputn(const char* p, std::streamsize n) override {
        const auto count = static_cast<std::size_t>(n);
        if (count == 0) return 0; // an empty file's data may be a null pointer
        if (count <= static_cast<std::size_t>(epptr() - pptr())) {
            std::memcpy(pptr(), p, count);
            pbump(static_cast<int>(n));
            return n;
        }
        if (!drain() || !put(p, count)) return 0;
        return n;
    }
    int sync() override { return drain() ? 0 : -1; }

  private:
    bool drain() {
        const auto n = static_cast<std::size_t>(pptr() - pbase());
        setp(space_.data(), space_.data() + space_.size());
        return put(space_.data(), n);
    }
    bool put(const char* p, std::size_t n) {
        if (!failed_.empty()) return false;
        if (n == 0 || writeAll(fd_, p, n)) return true;
        failed_ = reason(errno);
        return false;
    }
    const int& fd_;
    std::string& failed_;
    std::array<char, 1 << 16> space_{};
};

} // namespace

struct FileReplacement::State {
    std::string shown;    // the path as the caller gave it, for messages
    std::string name;     // the target's last component, in `folder`
    int folder = -1;      // the target's folder (O_PATH)
    int fd = -1;          // the temporary, or the device written directly
    bool direct = false;  // a device, pipe or the like, written in place
    bool existed = false; // a regular file is replaced: keep its mode, owner and group
    struct stat old {};
    bool unnamed = false;  // an O_TMPFILE temporary, not yet linked anywhere
    std::string temporary; // the named temporary in `folder`, while there is one
    bool finished = false; // committed or discarded
    std::string failed;    // why the first write failed
    DescriptorBuffer buffer{fd, failed};
    std::ostream out{&buffer};

    ~State() {
        drop();
        if (folder >= 0) ::close(folder);
    }

    [[noreturn]] void fail(const std::string& why) {
        drop();
        throw WriteError(shown, why);
    }

    void drop() noexcept {
        if (finished) return;
        finished = true;
        if (fd >= 0) ::close(fd);
        fd = -1;
        if (!temporary.empty()) ::unlinkat(folder, temporary.c_str(), 0);
        temporary.clear();
    }

    void open(const std::string& path, Temporary how) {
        const std::string target = followLinks(path, shown, true);
        if (descriptorName(target)) {
            direct = true;
            fd = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
            if (fd < 0) fail(reason(errno));
            return;
        }
        if (::stat(target.c_str(), &old) == 0) {
            existed = true;
            if (!S_ISREG(old.st_mode)) {
                // A device or a pipe cannot be replaced by a rename: it is written directly
                // (never through a link that took the name since the links were followed).
                direct = true;
                fd = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
                if (fd < 0) fail(reason(errno));
                return;
            }
            // A rename in a writable folder would replace a file that the user may not write;
            // the file's own permission decides, as if it were opened for writing.
            if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
                fail("the file may not be written (" + reason(errno) + ")");
        } else if (errno != ENOENT) {
            fail(reason(errno));
        }
        PathParts parts = splitPath(target);
        name = parts.name;
        if (name.empty() || name == "." || name == "..") fail(reason(EISDIR));
        folder = ::open(parts.folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (folder < 0) fail(reason(errno));

        if (how == Temporary::unnamedWhenPossible) {
            fd = ::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
            // Naming it later goes through /proc; without it, take a named temporary now.
            if (fd >= 0 && ::access(procPath().c_str(), F_OK) != 0) {
                ::close(fd);
                fd = -1;
            }
            unnamed = fd >= 0;
        }
        if (!unnamed) {
            for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
                const std::string candidate = temporaryName();
                fd = ::openat(folder, candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                              0666);
                if (fd >= 0)
                    temporary = candidate;
                else if (errno != EEXIST)
                    fail(reason(errno));
            }
            if (fd < 0) fail(reason(EEXIST));
        }
    }

    std::string procPath() const { return "/proc/self/fd/" + std::to_string(fd); }

    // Gives the unnamed temporary the name `as` in the folder; 0 or the errno.
    int link(const std::string& as) const {
        if (::linkat(fd, "", folder, as.c_str(), AT_EMPTY_PATH) == 0) return 0;
        if (::linkat(AT_FDCWD, procPath().c_str(), folder, as.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return 0;
        return errno;
    }

    void keepOwnerAndMode() {
        if (!takeOwnerAndMode(fd, old)) fail(reason(errno));
    }

    void commit() {
        if (finished) throw WriteError(shown, "the file was already closed");
        out.flush();
        if (!failed.empty()) fail(failed);
        if (direct) {
            const int r = ::close(fd);
            fd = -1;
            finished = true;
            if (r != 0) throw WriteError(shown, reason(errno));
            return;
        }
        if (::fsync(fd) != 0) fail(reason(errno));
        if (existed) keepOwnerAndMode();
        if (unnamed) {
            // A new file appears under its name at once and complete; one that replaces
            // another needs a name of its own first, for the rename.
            int error = existed ? EEXIST : link(name);
            if (error == EEXIST) {
                for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
                    const std::string candidate = temporaryName();
                    error = link(candidate);
                    if (error == 0) temporary = candidate;
                }
            }
            if (error != 0) fail(reason(error));
        }
        if (!temporary.empty()) {
            if (::renameat(folder, temporary.c_str(), folder, name.c_str()) != 0)
                fail(reason(errno));
            temporary.clear();
        }
        // The contents reached the disk before the rename; a late close error has nothing
        // left to lose.
        ::close(fd);
        fd = -1;
        finished = true;
        // The rename itself becomes durable with the folder.
        const int dir = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            (void)::fsync(dir);
            ::close(dir);
        }
    }
};

FileReplacement::FileReplacement(const std::string& path, Temporary how)
    : state_(std::make_unique<State>()) {
    state_->shown = path;
    state_->open(path, how);
}

FileReplacement::~FileReplacement() = default;

void FileReplacement::write(const char* data, std::size_t n) {
    if (state_->finished) throw WriteError(state_->shown, "the file was already closed");
    state_->buffer.sputn(data, static_cast<std::streamsize>(n));
    if (!state_->failed.empty()) state_->fail(state_->failed);
}

std::ostream& FileReplacement::stream() {
    return state_->out;
}

const std::string& FileReplacement::failure() const {
    return state_->failed;
}

void FileReplacement::commit() {
    state_->commit();
}

void FileReplacement::discard() noexcept {
    state_->drop();
}

Bytes readFile(const std::string& path, std::size_t largest, const std::string& kind) {
    Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0) throw ReadError(path, 0, "cannot open the file: " + reason(errno));
    struct stat st {};
    if (::fstat(file.fd, &st) != 0)
        throw ReadError(path, 0, "cannot read the file: " + reason(errno));
    const auto tooLarge = [&](const std::string& size) {
        return ReadError(path, largest,
                         kind + " has at most " + std::to_string(largest) +
                             " bytes, this one has " + size);
    };
    // A regular file says its size: refuse it before reading a byte. Devices and pipes do
    // not, so at most one byte more than the bound is read from them.
    if (S_ISREG(st.st_mode) && static_cast<std::uintmax_t>(st.st_size) > largest)
        throw tooLarge(std::to_string(st.st_size));
    Bytes data;
    try {
        const std::size_t expected =
            S_ISREG(st.st_mode) ? static_cast<std::size_t>(st.st_size) : std::size_t{1} << 16;
        data.reserve(std::min(expected, largest) + 1);
        std::array<std::uint8_t, 1 << 16> buf{};
        while (data.size() <= largest) {
            const std::size_t want = std::min(buf.size(), largest + 1 - data.size());
            const ssize_t n = ::read(file.fd, buf.data(), want);
            if (n < 0) {
                if (errno == EINTR) continue;
                throw ReadError(path, data.size(), "cannot read the file: " + reason(errno));
            }
            if (n == 0) break;
            data.insert(data.end(), buf.begin(), buf.begin() + n);
        }
    } catch (const std::bad_alloc&) {
        throw ReadError(path, data.size(), "there is not enough memory to read the file");
    }
    if (data.size() > largest) throw tooLarge("more");
    return data;
}

Bytes readFile(const std::string& path) {
    return readFile(path, anyFileLimit, "a file read whole");
}

void requireRegularFile(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return;
    if (!S_ISREG(st.st_mode)) throw InputError(path + ": not a regular file");
}

std::string linkChainEnd(const std::string& path) {
    try {
        return followLinks(path, path, false);
    } catch (const WriteError&) {
        return path;
    }
}

int openInPlace(const std::string& path) {
    const std::string target = followLinks(path, path, true);
    // The name the links end at is opened without following one more: a link planted there
    // since is refused by the system, not followed unchecked.
    const int flags =
        O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | (descriptorName(target) ? 0 : O_NOFOLLOW);
    const int fd = ::open(target.c_str(), flags, 0666);
    if (fd < 0) throw WriteError(path, reason(errno));
    return fd;
}

void writeFile(const std::string& path, const Bytes& data) {
    FileReplacement file(path);
    file.write(reinterpret_cast<const char*>(data.data()), data.size());
    file.commit();
}

void writeTextFile(const std::string& path, const std::string& text) {
    FileReplacement file(path);
    file.write(text.data(), text.size());
    file.commit();
}

std::vector<std::string> readTextLines(const std::string& path) {
    return readTextLines(path, anyFileLimit, "a file read whole");
}

std::vector<std::string> readTextLines(const std::string& path, std::size_t largest,
                                       const std::string& kind, std::size_t mostLines) {
    Bytes data = readFile(path, largest, kind);
    const auto count = static_cast<std::size_t>(std::count(data.begin(), data.end(), '\n'));
    if (count > mostLines)
        throw ReadError(path, 0,
                        kind + " has at most " + std::to_string(mostLines) +
                            " lines, this one has " + std::to_string(count));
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

TextLineReader::TextLineReader(const std::string& path, std::size_t longest)
    : path_(path), longest_(longest), block_(std::size_t{1} << 16) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) throw ReadError(path, 0, "cannot open the file: " + reason(errno));
}

TextLineReader::~TextLineReader() {
    if (fd_ >= 0) ::close(fd_);
}

bool TextLineReader::fill() {
    offset_ += end_;
    at_ = end_ = 0;
    for (;;) {
        const ssize_t n = ::read(fd_, block_.data(), block_.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw ReadError(path_, offset_, "cannot read the file: " + reason(errno));
        end_ = static_cast<std::size_t>(n);
        eof_ = n == 0;
        return n > 0;
    }
}

bool TextLineReader::next(std::string& line) {
    line.clear();
    bool any = false;
    for (;;) {
        if (at_ == end_ && (eof_ || !fill())) break;
        any = true;
        const char* start = block_.data() + at_;
        const auto* nl = static_cast<const char*>(std::memchr(start, '\n', end_ - at_));
        const std::size_t n = nl != nullptr ? static_cast<std::size_t>(nl - start) : end_ - at_;
        if (line.size() + n > longest_ + 1)
            throw ReadError(path_, offset_ + at_,
                            "a line longer than " + std::to_string(longest_) + " bytes");
        line.append(start, n);
        at_ += n;
        if (nl != nullptr) {
            ++at_;
            break;
        }
    }
    if (!any) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > longest_)
        throw ReadError(path_, offset_ + at_,
                        "a line longer than " + std::to_string(longest_) + " bytes");
    ++lines_;
    return true;
}

GrowingFile::GrowingFile(const std::string& target, const std::string& path, bool replace)
    : target_(target), path_(path) {
    checkTarget();
    int flags = O_RDWR | O_CREAT | O_EXCL;
    if (present(path)) {
        if (!replace)
            throw InputError(path + ": the listing of an earlier run that was stopped is there; go "
                                    "on with it (resume) or remove it to start again");
        flags = O_RDWR;
    }
    openLocked(flags);
    if (::ftruncate(fd_, 0) != 0) throw WriteError(path_, reason(errno));
}

GrowingFile::GrowingFile(const std::string& target, const std::string& path, std::uint64_t bytes,
                         std::uint64_t hash, bool cutNow)
    : target_(target), path_(path) {
    checkTarget();
    if (!present(path)) throw InputError(path + ": the listing of the interrupted run is missing");
    openLocked(O_RDWR);
    struct stat st {};
    if (::fstat(fd_, &st) != 0) throw WriteError(path_, reason(errno));
    if (static_cast<std::uint64_t>(st.st_size) < bytes)
        throw InputError(path + ": shorter than the checkpoint says; it was changed");
    std::vector<char> block(std::size_t{1} << 16);
    std::uint64_t h = fnvStart;
    std::uint64_t left = bytes;
    off_t at = 0;
    while (left > 0) {
        const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(left, block.size()));
        const ssize_t n = ::pread(fd_, block.data(), want, at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw ReadError(path_, static_cast<std::size_t>(at), reason(errno));
        if (n == 0) break;
        h = fnv1a(h, block.data(), static_cast<std::size_t>(n));
        left -= static_cast<std::uint64_t>(n);
        at += n;
    }
    if (left != 0 || h != hash)
        throw InputError(path + ": not what the checkpoint says; it was changed since the run "
                                "stopped");
    if (cutNow) goOnAfter(bytes);
}

void GrowingFile::goOnAfter(std::uint64_t bytes) {
    cutTo(bytes);
    if (::lseek(fd_, 0, SEEK_END) < 0) throw WriteError(path_, reason(errno));
}

std::uint64_t GrowingFile::size() const {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) throw WriteError(path_, reason(errno));
    return static_cast<std::uint64_t>(st.st_size);
}

GrowingFile::~GrowingFile() {
    out_.reset();
    buffer_.reset();
    if (fd_ >= 0) ::close(fd_);
}

bool GrowingFile::present(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

void GrowingFile::checkTarget() {
    const std::string target = followLinks(target_, target_, true);
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) throw WriteError(target_, reason(EISDIR));
        if (!S_ISREG(st.st_mode))
            throw WriteError(target_, "not a regular file; a listing that grows beside its "
                                      "target needs one");
        if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
            throw WriteError(target_, "the file may not be written (" + reason(errno) + ")");
    } else if (errno != ENOENT) {
        throw WriteError(target_, reason(errno));
    }
}

void GrowingFile::openLocked(int flags) {
    // Never through a link: someone who may write the folder could otherwise point the name
    // at a file of theirs, or of ours, and have us write it.
    fd_ = ::open(path_.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd_ < 0) {
        if (errno == ELOOP) throw WriteError(path_, "a link, not a file this program made");
        throw WriteError(path_, reason(errno));
    }
    struct stat st {};
    if (::fstat(fd_, &st) != 0) throw WriteError(path_, reason(errno));
    if (!S_ISREG(st.st_mode)) throw WriteError(path_, "not a regular file");
    if (st.st_uid != ::geteuid())
        throw WriteError(path_, "belongs to another user; this program writes only its own");
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK)
            throw InputError(path_ + ": in use by another run that is still going (one run at "
                                     "a time may write it); let that run end or stop it, then "
                                     "try again");
        throw WriteError(path_, reason(errno));
    }
    buffer_ = std::make_unique<DescriptorBuffer>(fd_, failed_);
    out_ = std::make_unique<std::ostream>(buffer_.get());
}

std::ostream& GrowingFile::stream() {
    return *out_;
}

const std::string& GrowingFile::failure() const {
    return failed_;
}

void GrowingFile::sync() {
    out_->flush();
    if (!failed_.empty()) throw WriteError(path_, failed_);
    if (::fsync(fd_) != 0) throw WriteError(path_, reason(errno));
}

void GrowingFile::cutTo(std::uint64_t bytes) {
    out_->flush();
    if (::ftruncate(fd_, static_cast<off_t>(bytes)) != 0) throw WriteError(path_, reason(errno));
}

void GrowingFile::copyToTarget() {
    sync();
    FileReplacement copy(target_);
    std::vector<char> block(std::size_t{1} << 16);
    off_t at = 0;
    for (;;) {
        const ssize_t n = ::pread(fd_, block.data(), block.size(), at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw WriteError(target_, path_ + " cannot be read back: " + reason(errno));
        if (n == 0) break;
        copy.write(block.data(), static_cast<std::size_t>(n));
        at += n;
    }
    copy.commit();
}

void GrowingFile::commit() {
    sync();
    struct stat link {};
    const bool isLink = ::lstat(target_.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
    if (isLink || splitPath(target_).folder != splitPath(path_).folder) {
        // The link stays a link, and a target in another folder may be on another file
        // system: its contents are copied through the usual replacement.
        copyToTarget();
    } else {
        // The renamed file is the user's own; the file it replaces may be another's, who
        // keeps it, as every save keeps it.
        struct stat old {};
        if (::stat(target_.c_str(), &old) == 0 && !takeOwnerAndMode(fd_, old))
            throw WriteError(target_, reason(errno));
        if (std::rename(path_.c_str(), target_.c_str()) != 0)
            throw WriteError(target_, path_ + " could not take its place: " + reason(errno));
        const int dir =
            ::open(splitPath(target_).folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            (void)::fsync(dir);
            ::close(dir);
        }
        return;
    }
    remove();
}

void GrowingFile::remove() {
    ::unlink(path_.c_str());
}

} // namespace korvallo
