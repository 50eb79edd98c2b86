#include "solution/solutionfile.h"

#include "base/errors.h"
#include "base/fileio.h"

#include <vector>

namespace korvallo {

namespace {

// What a solution file holds, read completely and checked, not yet applied.
struct SolutionImage {
    TSetAttributes attributes;
    std::vector<TStein> pieces;
};

// Reads the header and `n` piece records. `room` is how many slots are free for them; a
// file that needs more is refused before anything is applied.
SolutionImage readImage(ByteReader& in, int room) {
    SolutionImage image;
    image.attributes.onesided = in.u8();
    image.attributes.paritymode = in.u8();
    image.attributes.reserved = in.u8();
    image.attributes.orientation = in.u8();
    std::size_t countOffset = in.offset();
    std::int32_t n = in.i32();
    if (n < 0)
        throw ReadError(in.source(), countOffset,
                        "the piece count " + std::to_string(n) + " is negative");
    if (n > room)
        throw ReadError(in.source(), countOffset,
                        "the file holds " + std::to_string(n) + " pieces, but only " +
                            std::to_string(room) + " of the " + std::to_string(storeSlots) +
                            " solution slots are free");
    image.pieces.reserve(static_cast<std::size_t>(n));
    for (int i = 1; i <= n; ++i)
        image.pieces.push_back(readPieceRecord(in, i));
    return image;
}

// A shifted coordinate, wrapped to 32 bits like every other coordinate a file can bring.
std::int32_t shifted(std::int32_t v, int by) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v) +
                                     static_cast<std::uint32_t>(by));
}

// Writes the image's pieces into slots first.. and makes the attributes the file's. Only the
// fields a record carries change; the slots' colour index and measures stay.
void commit(const SolutionImage& image, TSolution& solution, TSetAttributes& attributes, int first,
            int dx, int dy) {
    int slot = first;
    for (const TStein& piece : image.pieces) {
        TStein& target = solution.slots[slot++];
        target.count = piece.count;
        target.number = piece.number;
        target.parity = piece.parity;
        for (int c = 1; c <= piece.count; ++c) {
            target.cells[c] = piece.cells[c];
            target.cells[c].x = shifted(piece.cells[c].x, dx);
            target.cells[c].y = shifted(piece.cells[c].y, dy);
        }
    }
    attributes = image.attributes;
}

} // namespace

void TSolution::saveto(ByteWriter& out, const TSetAttributes& attributes) const {
    out.u8(attributes.onesided);
    out.u8(attributes.paritymode);
    out.u8(attributes.reserved);
    out.u8(attributes.orientation);
    out.i32(count);
    for (int i = 1; i <= count; ++i)
        slots[i].saveto(out);
}

void TSolution::loadfrom(ByteReader& in, TSetAttributes& attributes, int halfWidth) {
    SolutionImage image = readImage(in, storeSlots);
    commit(image, *this, attributes, 1, 0, 0);
    count = static_cast<std::int32_t>(image.pieces.size());
    calcxrange(halfWidth);
}

void TSolution::appendfrom(ByteReader& in, TSetAttributes& attributes, int dx, int dy,
                           int halfWidth) {
    int old = count;
    SolutionImage image = readImage(in, storeSlots - old);
    commit(image, *this, attributes, old + 1, dx, dy);
    count = old + static_cast<std::int32_t>(image.pieces.size());
    calcxrange(halfWidth);
}

void saveSolution(const std::string& path, const TSolution& solution,
                  const TSetAttributes& attributes) {
    ByteWriter out;
    solution.saveto(out, attributes);
    writeFile(path, out.bytes());
}

void loadSolution(const std::string& path, TSolution& solution, TSetAttributes& attributes,
                  int halfWidth) {
    ByteReader in(readFile(path, largestSolutionFile, "a solution file"), path);
    solution.loadfrom(in, attributes, halfWidth);
}

void addSolution(const std::string& path, TSolution& solution, TSetAttributes& attributes, int dx,
                 int dy, int halfWidth) {
    // Lattice positions have x + y even; an odd shift would move every cell off the lattice.
    if ((static_cast<long long>(dx) + dy) % 2 != 0)
        throw InputError("Shift (" + std::to_string(dx) + ", " + std::to_string(dy) +
                         ") moves the pieces off the lattice: x + y of the shift must be even.");
    ByteReader in(readFile(path, largestSolutionFile, "a solution file"), path);
    solution.appendfrom(in, attributes, dx, dy, halfWidth);
}

} // namespace korvallo
