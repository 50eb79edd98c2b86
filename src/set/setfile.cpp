#include "set/setfile.h"

#include "base/fileio.h"
#include "base/quote.h"

#include <charconv>
#include <cstdio>
#include <memory>
#include <vector>

namespace korvallo {

namespace {

using Pieces = std::vector<std::unique_ptr<TStein>>;

// What a range error inside one piece of a file was about, with the file and the piece named.
[[noreturn]] void rethrowForPiece(const RangeError& e, const std::string& what,
                                  const std::string& path) {
    throw RangeError(e.table + " (" + what + " of " + path + ")", e.index, e.low, e.high);
}

// Corner position, measures and area of a piece read from a file; these are never stored.
// A piece with two cells on one position is refused: it would cover that position twice.
void measure(TStein& p, const std::string& what, const std::string& path) {
    if (const int m = repeatedCell(p); m != 0)
        throw InputError("The set file " + path + " is damaged: " + what +
                         " has two cells on the position (" + std::to_string(p.cells[m].x) + ", " +
                         std::to_string(p.cells[m].y) + ").");
    try {
        p.maxrand();
    } catch (const RangeError& e) {
        rethrowForPiece(e, what, path);
    }
    p.triangles = p.area();
}

struct SetFileContents {
    TSetAttributes attributes;
    Pieces pieces;
};

// Reads and checks a whole set file. `room` is how many pieces the store can still take.
SetFileContents readSetContents(Bytes bytes, const std::string& path, int room) {
    if (bytes.size() > largestSetFile)
        throw InputError("The set file " + path + " is damaged: it is longer than any set file.");
    ByteReader in(std::move(bytes), path);
    SetFileContents contents;
    contents.attributes.onesided = in.u8();
    contents.attributes.paritymode = in.u8();
    contents.attributes.reserved = in.u8();
    contents.attributes.orientation = in.u8();
    std::int32_t n = in.i32();
    if (n < 0)
        throw InputError("The set file " + path + " is damaged: its piece count " +
                         std::to_string(n) + " is negative.");
    if (n > room)
        throw RangeError("piece store (loading " + path + ", " + std::to_string(n) + " pieces)",
                         static_cast<long long>(storeSlots) - room + n, 1, storeSlots);
    contents.pieces.reserve(static_cast<std::size_t>(n));
    for (int i = 1; i <= n; ++i) {
        auto p = std::make_unique<TStein>(readPieceRecord(in, i));
        const std::string what = "piece " + std::to_string(i);
        measure(*p, what, path);
        contents.pieces.push_back(std::move(p));
    }
    return contents;
}

SetFileContents readSetFile(const std::string& path, int room) {
    return readSetContents(readFile(path, largestSetFile, "a set file"), path, room);
}

// The whole store is replaced: the set starts at slot 1 and no earlier generation is kept.
void replaceStore(PieceSet& set, Pieces pieces) {
    for (int s = 1; s <= storeSlots; ++s)
        set.store[s].reset();
    int slot = 0;
    for (auto& p : pieces)
        set.store[++slot] = std::move(p);
    set.firstslot = 1;
    set.lastslot = slot;
    set.piececount = slot;
}

// One value of an xy line: an optionally signed decimal integer, blanks allowed before it.
std::int32_t xyValue(const std::string& text, const std::string& path, int line) {
    std::size_t start = text.find_first_not_of(" \t");
    const char* first = text.data() + (start == std::string::npos ? text.size() : start);
    const char* last = text.data() + text.size();
    std::int32_t v = 0;
    auto [end, ec] = std::from_chars(first, last, v);
    if (ec != std::errc() || end != last || first == last)
        throw InputError("The value " + quotedText(text) + " on line " + std::to_string(line) +
                         " of " + path + " is not an integer.");
    return v;
}

// A line "x1,y1,x2,y2,..." gives full hexagons in the order given. A line without a comma
// gives a piece without cells; an unpaired last value gives a cell in row 0.
TStein xyPiece(const std::string& text, const std::string& path, int line) {
    TStein p;
    if (text.find(',') == std::string::npos) return p;
    std::size_t pos = 0;
    bool column = true;
    for (;;) {
        std::size_t comma = text.find(',', pos);
        std::string value =
            text.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
        std::int32_t v = xyValue(value, path, line);
        if (column) {
            if (p.count + 1 > maxCells)
                throw RangeError("cells of the piece on line " + std::to_string(line) + " of " +
                                     path,
                                 p.count + 1, 1, maxCells);
            p.append({v, 0, fullHex});
        } else {
            p.cells[p.count].y = v;
        }
        column = !column;
        if (comma == std::string::npos) break;
        pos = comma + 1;
    }
    return p;
}

} // namespace

Bytes setBytes(const PieceSet& set, const TSetAttributes& attributes) {
    ByteWriter out;
    out.u8(attributes.onesided);
    out.u8(attributes.paritymode);
    out.u8(attributes.reserved);
    out.u8(attributes.orientation);
    out.i32(set.piececount);
    for (int i = 1; i <= set.piececount; ++i)
        set.piece(i).saveto(out);
    return out.bytes();
}

void saveSet(const std::string& path, const PieceSet& set, const TSetAttributes& attributes) {
    writeFile(path, setBytes(set, attributes));
}

void loadSetFromBytes(Bytes bytes, const std::string& source, PieceSet& set,
                      TSetAttributes& attributes) {
    SetFileContents contents = readSetContents(std::move(bytes), source, storeSlots);
    replaceStore(set, std::move(contents.pieces));
    attributes = contents.attributes;
    buildtables(set, attributes);
    set.freetotals();
}

void loadSet(const std::string& path, PieceSet& set, TSetAttributes& attributes) {
    SetFileContents contents = readSetFile(path, storeSlots);
    // Committed only now: the pieces keep the numbers the file holds.
    replaceStore(set, std::move(contents.pieces));
    attributes = contents.attributes;
    buildtables(set, attributes);
    set.freetotals();
}

void addSet(const std::string& path, PieceSet& set, TSetAttributes& attributes) {
    SetFileContents contents = readSetFile(path, storeSlots - set.lastslot);
    int n = static_cast<int>(contents.pieces.size());
    for (int i = 1; i <= n; ++i) {
        auto& p = contents.pieces[static_cast<std::size_t>(i - 1)];
        p->number = set.piececount + i;
        set.store[set.lastslot + i] = std::move(p);
    }
    set.lastslot += n;
    set.piececount += n;
    // The pieces already in the set are not normalised again under the new attributes.
    attributes = contents.attributes;
    set.freetotals();
    buildtables(set, attributes);
}

std::string setListing(const PieceSet& set) {
    std::string text = "Number of Pieces: " + std::to_string(set.piececount) + "\r\n";
    char buf[64];
    for (int i = 1; i <= set.piececount; ++i) {
        const TStein& p = set.piece(i);
        std::snprintf(buf, sizeof buf, "%4d: %2d > ", i, p.count);
        text += buf;
        for (int c = 1; c <= p.count; ++c) {
            const TCell& cell = p.cells[c];
            std::snprintf(buf, sizeof buf, "%1d,%1d [%2d] ", cell.x, cell.y, cell.mask);
            text += buf;
        }
        text += "\r\n";
    }
    return text;
}

void saveSetAsTextfile(const std::string& path, const PieceSet& set) {
    writeTextFile(path, setListing(set));
}

void loadSetAsXyFile(const std::string& path, PieceSet& set, TSetAttributes& attributes) {
    std::vector<std::string> lines = readTextLines(path, largestXyFile, "an xy file");
    if (lines.size() > static_cast<std::size_t>(storeSlots))
        throw RangeError("piece store (loading " + path + ", " + std::to_string(lines.size()) +
                             " lines)",
                         storeSlots + 1, 1, storeSlots);
    Pieces pieces;
    pieces.reserve(lines.size());
    int line = 0;
    for (const std::string& text : lines) {
        ++line;
        auto p = std::make_unique<TStein>(xyPiece(text, path, line));
        p->number = line;
        measure(*p, "the piece on line " + std::to_string(line), path);
        pieces.push_back(std::move(p));
    }
    replaceStore(set, std::move(pieces));
    attributes = TSetAttributes{};
    buildtables(set, attributes);
    set.freetotals();
}

} // namespace korvallo
