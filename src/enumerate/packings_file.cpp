/*
 * Writes and reads the binary packings file: a hashed header that embeds the set and area files,
 * one fixed-size bit-packed record per packing, and an end record. The end record holds the
 * completion flag, the count and a hash of every byte before it. PackingsSink encodes the packings
 * that a split run hands it and writes them through TextSink's buffered, hashing writes; finish()
 * appends the end record. PackingsFile checks the header and the end record when it opens a file,
 * rebuilds the puzzle from the embedded set and area, and decodes and checks one record at a time.
 * The whole-file hash is checked separately, in steps, by checkStep() or check().
 */
#include "enumerate/packings_file.h"

#include "base/errors.h"
#include "enumerate/symmetry.h"
#include "pattern/patternfile.h"
#include "set/setfile.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <ostream>
#include <stdexcept>
#include <utility>

namespace korvallo {

namespace {

constexpr char headerMagic[8] = {'K', 'V', 'P', 'A', 'C', 'K', 'S', '\n'};
constexpr char endMagic[8] = {'K', 'V', 'P', 'K', 'E', 'N', 'D', '\n'};
// The end record is the eight marker bytes, a 4-byte state, a 4-byte field that must be zero, an
// 8-byte count and an 8-byte hash: 32 bytes, read at offsets 8, 12, 16 and 24 by the constructor.
constexpr std::size_t endRecordSize = 8 + 4 + 4 + 8 + 8;
// The largest header: its fixed fields, three texts, the largest set file and a pattern file.
constexpr std::size_t largestHeader = 8 + 4 * 4 + 8 + 3 * (4 + longestPackingsText) + 4 +
                                      largestSetFile + 4 + patternFileSize + 4 + 4 + 8;

// The system's reason for the failure of the stream call just made (errno cleared before it),
// as ": reason"; nothing where the stream left none.
std::string reasonOf(int error) {
    return error != 0 ? std::string(": ") + std::strerror(error) : std::string();
}

int bitsFor(std::uint64_t largest) {
    // The bits needed for values from 0 to `largest`, never fewer than 1. Example: 12 needs 4
    // bits, and 0 still gets 1 bit.
    return std::max(1, static_cast<int>(std::bit_width(largest)));
}

// Little-endian: the lowest byte comes first, the order that getU reads back.
void putU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>(v >> (8 * i) & 0xFF));
}
void putU64(std::string& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<char>(v >> (8 * i) & 0xFF));
}
void putBlob(std::string& out, const void* data, std::size_t n) {
    // The 4-byte length comes first; HeaderReader::blob reads it and refuses a length above its
    // limit.
    putU32(out, static_cast<std::uint32_t>(n));
    out.append(static_cast<const char*>(data), n);
}

std::uint64_t getU(const std::uint8_t* p, int bytes) {
    std::uint64_t v = 0;
    // Walks from the highest byte down, shifting, so that p[0] ends up lowest.
    for (int i = bytes - 1; i >= 0; --i)
        v = v << 8 | p[i];
    return v;
}

// Bits written and read from the lowest bit of the first byte on. The writer appends a
// record's bits in order to the end of a string, gathering them in a word and storing whole
// bytes: a record is written for every packing a run finds.
class BitWriter {
  public:
    explicit BitWriter(std::string& out) : out_(out) {}
    void put(std::uint64_t value, int bits) {
        // Longer values go in 32-bit pieces. The mask's shift then stays below 64, and with held_
        // under 8 the shifted value fits in word_.
        while (bits > 32) {
            put(value & 0xFFFFFFFFU, 32);
            value >>= 32;
            bits -= 32;
        }
        // The mask keeps stray high bits of `value` out of the fields that follow. Example: with
        // held_ 5, putting 10 bits leaves 15 in the word; one byte goes out and 7 bits remain.
        word_ |= (value & ((std::uint64_t{1} << bits) - 1)) << held_;
        held_ += bits;
        while (held_ >= 8) {
            out_.push_back(static_cast<char>(word_ & 0xFF));
            word_ >>= 8;
            held_ -= 8;
        }
    }
    // Zero bits, any number of them.
    void skip(int bits) {
        for (; bits > 0; bits -= 32)
            put(0, std::min(bits, 32));
    }
    // The last byte, padded with zeros.
    void finish() {
        // Pads a record's last partial byte, so every record starts on a byte boundary.
        // recordLayout's size in whole bytes rounds up in the same way.
        if (held_ > 0) out_.push_back(static_cast<char>(word_ & 0xFF));
        word_ = 0;
        held_ = 0;
    }

  private:
    std::string& out_;
    std::uint64_t word_ = 0;
    int held_ = 0; // bits in word_, fewer than 8 between calls
};

class BitReader {
  public:
    explicit BitReader(const std::vector<std::uint8_t>& in) : in_(in) {}
    // A bit offset from the start of the record buffer.
    void seek(int bit) { at_ = static_cast<std::size_t>(bit); }
    std::uint64_t get(int bits) {
        std::uint64_t v = 0;
        // Takes the bits lowest first, in the order BitWriter stored them.
        for (int b = 0; b < bits; ++b, ++at_)
            v |= static_cast<std::uint64_t>(in_[at_ / 8] >> at_ % 8 & 1) << b;
        return v;
    }

  private:
    const std::vector<std::uint8_t>& in_;
    std::size_t at_ = 0;
};

// The constructor of PackingsFile reads these fields in exactly this order, so the two must change
// together.
std::string headerBytes(const PackingsHeader& h, const RecordLayout& layout) {
    std::string out(headerMagic, sizeof headerMagic);
    putU32(out, packingsFileVersion);
    putU32(out, h.distinct ? 1 : 0);
    putU32(out, static_cast<std::uint32_t>(h.part));
    putU32(out, static_cast<std::uint32_t>(h.parts));
    putU64(out, h.fingerprint);
    for (const std::string* text : {&h.setName, &h.areaName, &h.symmetries})
        putBlob(out, text->data(), std::min(text->size(), longestPackingsText));
    putBlob(out, h.set.data(), h.set.size());
    putBlob(out, h.pattern.data(), h.pattern.size());
    putU32(out, static_cast<std::uint32_t>(h.maxPieces));
    putU32(out, static_cast<std::uint32_t>(layout.bytes));
    // The check covers every header byte before it; HeaderReader hashes the same bytes as it reads
    // them.
    putU64(out, fnv1a(fnvStart, out.data(), out.size()));
    return out;
}

} // namespace

// Example: at most 12 pieces, 12 pieces in the set and 50 places give 4 count bits, 4 position
// bits and 6 place bits. Places run from 0 to places - 1, so 49 is the largest place.
RecordLayout recordLayout(bool distinct, int maxPieces, int pieceCount, int places) {
    RecordLayout l;
    l.countBits = bitsFor(static_cast<std::uint64_t>(maxPieces));
    l.positionBits = bitsFor(static_cast<std::uint64_t>(pieceCount));
    l.placeBits = bitsFor(static_cast<std::uint64_t>(std::max(places - 1, 0)));
    l.distinct = distinct;
    l.maxPieces = maxPieces;
    const int bits = l.tailBit() + (distinct ? weightBits + symmetryBits : 0);
    l.bytes = (bits + 7) / 8;
    return l;
}

PackingGeometry packingGeometry(const PieceSet& set, const Tflaeche& area) {
    // Indexed by set position 1 to piececount, with slot 0 left empty; a piece's cells are taken
    // from its 1-based array.
    std::vector<std::vector<TCell>> pieces(static_cast<std::size_t>(set.piececount) + 1);
    for (int j = 1; j <= set.piececount; ++j) {
        const TStein& p = set.piece(j);
        for (int m = 1; m <= p.count; ++m)
            pieces[static_cast<std::size_t>(j)].push_back(p.cells[m]);
    }
    return PackingGeometry(pieces, areaCells(area));
}

std::unique_ptr<PackingsPuzzle> puzzleOf(const PackingsHeader& header, const std::string& source) {
    auto p = std::make_unique<PackingsPuzzle>();
    loadSetFromBytes(header.set, source + " (its set)", p->set, p->attributes);
    p->area = patternFromBytes(header.pattern, source + " (its area)");
    p->geometry = packingGeometry(p->set, p->area);
    // maxPieces must lie between 1 and the set's piece count, or the layout computed next would
    // differ from any a writer could have used.
    if (header.maxPieces < 1 || header.maxPieces > p->set.piececount)
        throw InputError(source + ": a packing of " + std::to_string(header.maxPieces) +
                         " pieces of a set of " + std::to_string(p->set.piececount));
    p->layout = recordLayout(header.distinct, header.maxPieces, p->set.piececount,
                             static_cast<int>(p->geometry.places().size()));
    return p;
}

PackingsSink::PackingsSink(std::ostream& out, std::string name, const PackingsHeader& header,
                           const RecordLayout& layout)
    : TextSink(out, std::move(name), "packings file"), layout_(layout) {
    // The header enters the buffer first, so TextSink hashes and counts it like the records, and
    // the end record's hash covers it.
    buffer_ = headerBytes(header, layout_);
}

void PackingsSink::receive(std::int64_t, const std::vector<std::int32_t>& values) {
    PackingView p;
    for (std::size_t i = 0; i < values.size();) {
        i = readPacking(values, i, p);
        if (p.codes == nullptr) throw std::logic_error("a packing without its places");
        BitWriter bits(buffer_);
        bits.put(static_cast<std::uint64_t>(p.count), layout_.countBits);
        for (int k = 0; k < p.count; ++k) {
            bits.put(static_cast<std::uint64_t>(p.pieces[k]), layout_.positionBits);
            // A code holds the isometry from bit 24 up and the place in its low 24 bits.
            bits.put(static_cast<std::uint64_t>(p.codes[k] >> 24), isometryBits);
            bits.put(static_cast<std::uint64_t>(p.codes[k] & 0xFFFFFF), layout_.placeBits);
        }
        // The slots of pieces a packing does not use stay zero: a record has one size, and a
        // distinct file's class size and symmetries follow the last slot.
        bits.skip((layout_.maxPieces - p.count) * layout_.slotBits());
        if (layout_.distinct) {
            bits.put(static_cast<std::uint64_t>(p.weight), weightBits);
            bits.put(static_cast<std::uint64_t>(p.symmetries), symmetryBits);
        }
        bits.finish();
        // Counted here rather than through tally(): this sink keeps no per-position counts, so
        // now_.counts stays empty.
        ++now_.packings;
        now_.weight += p.weight;
        write(false);
    }
}

void PackingsSink::finish(bool complete) {
    // After this forced write, now_.hash covers the header and every record.
    write(true); // the hash covers every byte before the end record
    buffer_.assign(endMagic, sizeof endMagic);
    putU32(buffer_, complete ? 1 : 0);
    // The field after the state is written as zero, and a reader refuses any other value.
    putU32(buffer_, 0);
    putU64(buffer_, static_cast<std::uint64_t>(now_.packings));
    putU64(buffer_, now_.hash);
    write(true);
}

namespace {

// Reads the header's fields one after another, each within the bytes read so far.
class HeaderReader {
  public:
    HeaderReader(std::ifstream& in, const std::string& path, std::uint64_t fileSize)
        : in_(in), path_(path), fileSize_(fileSize) {}
    void take(void* out, std::size_t n) {
        // Both limits are checked before reading, so a damaged length can never read past the
        // file's end.
        if (n > largestHeader || read_ + n > fileSize_) fail("too short for its header");
        errno = 0;
        in_.read(static_cast<char*>(out), static_cast<std::streamsize>(n));
        if (!in_) fail("cannot be read" + reasonOf(errno));
        // Every header byte read goes into the running hash, which the constructor compares with
        // the stored check.
        hash_ = fnv1a(hash_, out, n);
        read_ += n;
    }
    std::uint64_t u(int bytes) {
        std::uint8_t b[8] = {};
        take(b, static_cast<std::size_t>(bytes));
        return getU(b, bytes);
    }
    Bytes blob(std::size_t largest, const char* what) {
        const std::uint64_t n = u(4);
        // The length is checked against the field's limit before the buffer is allocated.
        if (n > largest) fail(std::string("a damaged header (") + what + ")");
        Bytes out(static_cast<std::size_t>(n));
        if (n > 0) take(out.data(), out.size());
        return out;
    }
    std::string text(const char* what) {
        const Bytes b = blob(longestPackingsText, what);
        return std::string(b.begin(), b.end());
    }
    std::uint64_t hash() const { return hash_; }
    std::uint64_t read() const { return read_; }
    [[noreturn]] void fail(const std::string& why) const { throw InputError(path_ + ": " + why); }

  private:
    std::ifstream& in_;
    const std::string& path_;
    std::uint64_t fileSize_;
    std::uint64_t read_ = 0;
    std::uint64_t hash_ = fnvStart;
};

} // namespace

PackingsFile::PackingsFile(const std::string& path) : path_(path) {
    errno = 0;
    in_.open(path, std::ios::binary);
    if (!in_) throw InputError(path + ": cannot be opened" + reasonOf(errno));
    errno = 0;
    // The size comes from seeking to the end; the header is read from offset 0 after that.
    in_.seekg(0, std::ios::end);
    const auto end = in_.tellg();
    if (end < 0) throw InputError(path + ": cannot be read" + reasonOf(errno));
    const auto size = static_cast<std::uint64_t>(end);
    in_.seekg(0);
    HeaderReader h(in_, path, size);
    char magic[8] = {};
    h.take(magic, sizeof magic);
    if (std::memcmp(magic, headerMagic, sizeof magic) != 0) h.fail("not a packings file");
    const std::uint64_t version = h.u(4);
    if (version != packingsFileVersion)
        h.fail("a packings file of version " + std::to_string(version) + "; this program reads " +
               std::to_string(packingsFileVersion));
    const std::uint64_t flags = h.u(4);
    if (flags > 1) h.fail("a damaged header (kind)");
    header_.distinct = flags == 1;
    const std::uint64_t part = h.u(4), parts = h.u(4);
    // A part count above a million, or a part outside 1 to parts, is refused as damage.
    if (parts < 1 || parts > 1000000 || part < 1 || part > parts) h.fail("a damaged header (part)");
    header_.part = static_cast<int>(part);
    header_.parts = static_cast<int>(parts);
    header_.fingerprint = h.u(8);
    header_.setName = h.text("set name");
    header_.areaName = h.text("area name");
    header_.symmetries = h.text("symmetries");
    header_.set = h.blob(largestSetFile, "set");
    header_.pattern = h.blob(patternFileSize, "area");
    const std::uint64_t maxPieces = h.u(4);
    if (maxPieces < 1 || maxPieces > storeSlots) h.fail("a damaged header (pieces)");
    header_.maxPieces = static_cast<int>(maxPieces);
    const std::uint64_t recordBytes = h.u(4);
    // Taken before the stored check is read, because u(8) adds those bytes to the running hash.
    const std::uint64_t expected = h.hash();
    if (h.u(8) != expected) h.fail("a damaged header (the check differs)");
    puzzle_ = puzzleOf(header_, path);
    // The record size must match the layout rebuilt from the embedded set and area.
    if (recordBytes != static_cast<std::uint64_t>(puzzle_->layout.bytes))
        h.fail("a damaged header (record size)");
    recordsAt_ = h.read();

    if (size < recordsAt_ + endRecordSize) h.fail("no end record: not written to its end");
    const std::uint64_t body = size - recordsAt_ - endRecordSize;
    // Example: with the records at 2000, 7-byte records and a size of 2732, the body is 700 bytes,
    // which is 100 records, and the end record must count 100.
    if (body % recordBytes != 0) h.fail("records cut off: not written to its end");
    in_.seekg(static_cast<std::streamoff>(size - endRecordSize));
    std::uint8_t endRecord[endRecordSize] = {};
    in_.read(reinterpret_cast<char*>(endRecord), endRecordSize);
    if (!in_ || std::memcmp(endRecord, endMagic, sizeof endMagic) != 0)
        h.fail("no end record: not written to its end");
    const std::uint64_t state = getU(endRecord + 8, 4);
    const std::uint64_t count = getU(endRecord + 16, 8);
    const std::uint64_t hash = getU(endRecord + 24, 8);
    // Only states 0 and 1 are valid, and the reserved field must be zero.
    if (state > 1 || getU(endRecord + 12, 4) != 0) h.fail("a damaged end record");
    if (count != body / recordBytes)
        h.fail("the end record counts " + std::to_string(count) + " packings, the file holds " +
               std::to_string(body / recordBytes));
    complete_ = state == 1;
    count_ = static_cast<long long>(count);
    // The hash covers the header and every record, so checking it reads the whole file:
    // check() and checkStep() do, apart from opening, which must not cost more for a larger
    // file.
    hashedBytes_ = size - endRecordSize;
    endHash_ = hash;
    // buffer_ holds one record for record(); stamp_ holds one stamp per set position, for finding
    // a piece listed twice.
    buffer_.resize(static_cast<std::size_t>(recordBytes));
    stamp_.assign(static_cast<std::size_t>(puzzle_->set.piececount) + 1, 0);
}

// Hashes at most `bytes` more bytes from where the last call stopped. It returns false while bytes
// remain, throws if the finished hash differs from the end record's, and returns true from then
// on.
bool PackingsFile::checkStep(std::uint64_t bytes) {
    if (checked_) return true;
    if (checkedAt_ < hashedBytes_) {
        constexpr std::size_t block = std::size_t{1} << 20;
        if (checkBlock_.empty()) checkBlock_.resize(block);
        // The stream is shared with record(), which seeks to its record: every step seeks too.
        in_.clear();
        in_.seekg(static_cast<std::streamoff>(checkedAt_));
        while (checkedAt_ < hashedBytes_ && bytes > 0) {
            const auto n = static_cast<std::size_t>(
                std::min({hashedBytes_ - checkedAt_, bytes, std::uint64_t{block}}));
            errno = 0;
            in_.read(checkBlock_.data(), static_cast<std::streamsize>(n));
            if (!in_) throw InputError(path_ + ": cannot be read" + reasonOf(errno));
            sum_ = fnv1a(sum_, checkBlock_.data(), n);
            checkedAt_ += n;
            bytes -= n;
        }
        if (checkedAt_ < hashedBytes_) return false;
        // Frees the 1 MiB block once the whole file is hashed.
        std::vector<char>().swap(checkBlock_);
    }
    if (sum_ != endHash_)
        throw InputError(path_ + ": the hash of the end record differs: the file was changed");
    checked_ = true;
    return true;
}

void PackingsFile::check() {
    // Runs the check to its end, in steps of 64 MiB.
    while (!checkStep(std::uint64_t{64} << 20)) {
    }
}

PackingRecord PackingsFile::record(long long n) {
    // Records are numbered from 1. Example: with the records at 2000 and 7-byte records, record 3
    // starts at 2014.
    if (n < 1 || n > count_) throw RangeError("packings of " + path_, n, 1, count_);
    const RecordLayout& l = puzzle_->layout;
    in_.clear();
    in_.seekg(static_cast<std::streamoff>(recordsAt_ + static_cast<std::uint64_t>(n - 1) *
                                                           static_cast<std::uint64_t>(l.bytes)));
    errno = 0;
    in_.read(reinterpret_cast<char*>(buffer_.data()), static_cast<std::streamsize>(l.bytes));
    if (!in_)
        throw InputError(path_ + ": record " + std::to_string(n) + " cannot be read" +
                         reasonOf(errno));
    const auto fail = [&](const std::string& why) {
        throw InputError(path_ + ": record " + std::to_string(n) + ": " + why);
    };
    BitReader bits(buffer_);
    PackingRecord r;
    const auto count = static_cast<int>(bits.get(l.countBits));
    if (count < 1 || count > l.maxPieces) fail("a damaged piece count");
    // A new stamp for each record avoids clearing stamp_: a position that already holds the
    // current stamp appeared earlier in this record.
    ++stamped_;
    for (int k = 0; k < count; ++k) {
        PlacementCode c;
        c.position = static_cast<std::int32_t>(bits.get(l.positionBits));
        c.isometry = static_cast<std::int32_t>(bits.get(isometryBits));
        c.place = static_cast<std::int32_t>(bits.get(l.placeBits));
        if (c.position < 1 || c.position > puzzle_->set.piececount || c.isometry >= isometryCount ||
            c.place >= static_cast<int>(puzzle_->geometry.places().size()))
            fail("a piece that is not of the puzzle");
        auto& seen = stamp_[static_cast<std::size_t>(c.position)];
        if (seen == stamped_) fail("piece " + std::to_string(c.position) + " twice");
        seen = stamped_;
        r.pieces.push_back(c);
    }
    if (l.distinct) {
        // The tail follows the last slot whatever the piece count, because the writer zero-fills
        // the unused slots.
        bits.seek(l.tailBit());
        r.classSize = static_cast<std::int64_t>(bits.get(weightBits));
        r.symmetries = static_cast<int>(bits.get(symmetryBits));
        if (r.classSize < 1 || r.symmetries < 1 || r.symmetries > isometryCount)
            fail("a damaged class size");
    }
    // The pieces must lie on the area's triangles, none twice.
    const PackingGeometry& g = puzzle_->geometry;
    // For each place, the mask of triangles already covered. A cell's mask must lie within its
    // place's mask, meaning the area's triangles, and must not meet an earlier cell.
    std::vector<int> covered(g.places().size(), 0);
    for (const PlacementCode& c : r.pieces)
        for (const TCell& cell : g.decode(c)) {
            const int place = g.placeAt(cell.x, cell.y);
            if (place < 0) fail("piece " + std::to_string(c.position) + " lies outside the area");
            int& mask = covered[static_cast<std::size_t>(place)];
            if ((cell.mask & ~g.places()[static_cast<std::size_t>(place)].mask) != 0 ||
                (mask & cell.mask) != 0)
                fail("piece " + std::to_string(c.position) +
                     " overlaps the area's edge or a piece");
            mask |= cell.mask;
        }
    return r;
}

TSolution PackingsFile::solution(long long n) {
    return solutionOf(record(n));
}

// Builds slots from 1 on, copying number, parity and triangles from the set's piece and the cells
// from the decoded placement. Only record() checks the record itself.
TSolution PackingsFile::solutionOf(const PackingRecord& record) const {
    TSolution s;
    for (const PlacementCode& c : record.pieces) {
        s.count += 1;
        TStein& slot = s.slots[s.count];
        const TStein& piece = puzzle_->set.piece(c.position);
        slot.number = piece.number;
        slot.parity = piece.parity;
        slot.count = 0;
        for (const TCell& cell : puzzle_->geometry.decode(c))
            slot.cells[++slot.count] = cell;
        slot.triangles = piece.triangles;
    }
    return s;
}

} // namespace korvallo
