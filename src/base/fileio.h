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

#include "base/bytestream.h"

#include <cstddef>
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
std::vector<std::string> readTextLines(const std::string& path, std::size_t largest,
                                       const std::string& kind);
std::vector<std::string> readTextLines(const std::string& path);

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
