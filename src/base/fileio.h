#pragma once
// The one file layer.
//
// Reads take a whole file into memory (so a reader can validate before it commits anything),
// but never more than the largest legal file of its kind: a larger file, or a device that
// never ends, is refused by its size before anything grows.
//
// Writes replace a file by a complete new one. The new contents go to a temporary beside the
// target (an unnamed one where the system offers it, so a killed program leaves nothing
// behind), and only when every byte reached the disk is it put in the target's place. A
// failed or abandoned write leaves the old file exactly as it was. Replacing keeps what the
// target was: a symbolic link stays a link and its target gets the contents, an existing
// file keeps its mode (and its owner and group where the system lets us keep them), a new
// file gets 0666 less the umask. A file the user may not write is refused, not replaced.
// Devices, pipes and the like cannot be replaced and are written directly, and so are names
// under /dev and /proc, which stand for descriptors (/dev/stdout).
//
// Every output follows links by the rule the system keeps for its own (fs.protected_symlinks):
// in a folder that anyone may write to and only owners may delete from (/tmp), a link is
// followed only when it is the user's own or the folder owner's. Anyone could plant another
// under the name the user is about to write, pointing at a file of the user's; such a link
// is refused (WriteError), its target left alone.

#include "base/bytestream.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace korvallo {

// The bound of `readFile(path)`, for files whose kind has no bound of its own.
constexpr std::size_t anyFileLimit = std::size_t{256} << 20;

// The whole file; ReadError when it cannot be read, or when it holds more than `largest`
// bytes (`kind` names the kind in that message: "a set file has at most ...").
Bytes readFile(const std::string& path, std::size_t largest, const std::string& kind);
Bytes readFile(const std::string& path);
// Its lines, line ends (CR LF or LF) removed; the same bound on the whole file.
// With `mostLines`, a file of more lines is refused by its count (ReadError) before they
// are all kept: a file of nothing but line ends costs a string per byte.
std::vector<std::string> readTextLines(const std::string& path, std::size_t largest,
                                       const std::string& kind,
                                       std::size_t mostLines = static_cast<std::size_t>(-1));
std::vector<std::string> readTextLines(const std::string& path);

// A file that grows under a name of its own beside its target (the listing of a run that
// keeps checkpoints grows in LISTING.partial), so that a later run can find it, check it and go
// on; when the run is complete it takes the target's place. It goes through the same guards
// as every save: the target is checked before anything is written (a folder, or a file the
// user may not write, is refused), the growing file is never a link or someone else's file
// planted under its name, and taking the target's place keeps a link a link and the target's
// mode and owner. One run at a time: the growing file is locked while it is open, and a second
// run that opens it is refused. Closing it leaves it where it is.
class GrowingFile {
  public:
    // A new growing file. One that exists already is refused (InputError) unless `replace`;
    // what is there must then be a regular file of the user's.
    GrowingFile(const std::string& target, const std::string& path, bool replace);
    // The growing file of an earlier run, cut to its first `bytes` bytes after their hash
    // (fnv.h) was checked: InputError, touching nothing, when it is missing, shorter or
    // different. With `cutNow` false it is opened, locked and checked but left whole until
    // goOnAfter(bytes), so that a caller can ask first what to do with the rest.
    GrowingFile(const std::string& target, const std::string& path, std::uint64_t bytes,
                std::uint64_t hash, bool cutNow = true);
    // Cuts the file to its first `bytes` bytes and writes on after them.
    void goOnAfter(std::uint64_t bytes);
    // The file's length now.
    std::uint64_t size() const;
    ~GrowingFile();
    GrowingFile(const GrowingFile&) = delete;
    GrowingFile& operator=(const GrowingFile&) = delete;

    std::ostream& stream();
    const std::string& failure() const; // empty while every write succeeded
    const std::string& path() const { return path_; }
    // Everything written so far is on the disk (WriteError naming the file and the reason).
    void sync();
    // The growing file takes the target's place; after it, nothing is left to close.
    void commit();
    // The target becomes, whole or not at all, a copy of everything written so far; the
    // growing file stays.
    void copyToTarget();
    // Cuts the file to its first `bytes` bytes.
    void cutTo(std::uint64_t bytes);
    // Removes the growing file (a run that leaves nothing to go on with).
    void remove();

    // Whether something (a file, a link, anything) is there under `path`.
    static bool present(const std::string& path);

  private:
    void checkTarget();
    void openLocked(int flags);
    std::string target_;
    std::string path_;
    int fd_ = -1;
    std::string failed_;
    std::unique_ptr<std::streambuf> buffer_;
    std::unique_ptr<std::ostream> out_;
};

// A text file read line by line, for files too large to hold whole (part listings of
// millions of packings): it holds one block and one line at a time, and a line longer than
// `longest` bytes, which no file of the kind has (a device that never ends has one), is a
// ReadError rather than memory without end. Line ends (CR LF or LF) are removed.
class TextLineReader {
  public:
    TextLineReader(const std::string& path, std::size_t longest);
    ~TextLineReader();
    TextLineReader(const TextLineReader&) = delete;
    TextLineReader& operator=(const TextLineReader&) = delete;
    // The next line; false at the end of the file.
    bool next(std::string& line);
    long long lineNumber() const { return lines_; } // of the line `next` returned last

  private:
    bool fill();
    std::string path_;
    std::size_t longest_;
    int fd_ = -1;
    std::vector<char> block_;
    std::size_t at_ = 0;
    std::size_t end_ = 0;
    std::size_t offset_ = 0; // of the block's first byte in the file
    bool eof_ = false;
    long long lines_ = 0;
};

// A file written in place from its start, for what is read while it grows (a progress
// log): emptied, or made with 0666 less the umask, reached through its links as a save
// reaches its file. The open descriptor, which the caller closes; WriteError naming the
// path and the reason when it cannot be opened.
int openInPlace(const std::string& path);

// The name that a save of `path` writes: its chain of symbolic links followed as a save
// follows it, each link read relative to its own folder, up to a name where nothing need be
// yet. `path` itself when the chain cannot be followed (a loop, a link that cannot be read).
// Two outputs are one file when their chains end at one name, even before that file exists.
std::string linkChainEnd(const std::string& path);

// What the window opens must be a regular file: opening a pipe waits until something writes
// to it, a device may never end and a folder is no file, and the window would freeze or fail
// strangely. InputError "PATH: not a regular file" when something else is there (a link is
// followed); a missing file passes, for its reader to say so.
void requireRegularFile(const std::string& path);

void writeFile(const std::string& path, const Bytes& data); // WriteError when it cannot
void writeTextFile(const std::string& path, const std::string& text);

// One replacement of a file, written piece by piece: open it, write, then commit. Until
// commit nothing of the target changes; destroying an uncommitted replacement (an exception,
// an abandoned run) removes its temporary and leaves the target as it was. Every failure is
// a WriteError naming the path as given and the system's reason.
class FileReplacement {
  public:
    // How the temporary is made. `named` is the fallback for file systems without unnamed
    // temporaries (a ".kvXXXXXX" beside the target); callers other than tests leave it.
    enum class Temporary { unnamedWhenPossible, named };

    explicit FileReplacement(const std::string& path,
                             Temporary how = Temporary::unnamedWhenPossible);
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    void write(const char* data, std::size_t n);
    // A buffered stream over `write` for code that writes to a std::ostream. A failed write
    // sets the stream's badbit instead of throwing; `failure()` then says why.
    std::ostream& stream();
    const std::string& failure() const; // empty while every write succeeded
    // Flushes the stream, makes the contents durable and puts them in the target's place.
    void commit();
    // Drops the new contents; the target stays as it was. Also done by the destructor.
    void discard() noexcept;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace korvallo
