#pragma once
// The packings file: beside an All Solutions listing, where the pieces of every listed packing
// lie, one record per listing line and in the listing's order, so that packing N of the listing
// is record N. It carries the set and the area it belongs to, so a packing is redrawn from the
// file alone. docs/packings-file.md describes the format byte by byte; in short:
//
//   header   magic "KVPACKS\n", version, kind (raw or distinct), part K of N, the run's
//            fingerprint, the names of the set and the area, the distinct mode's symmetries,
//            the set file and the pattern file of the run, the most pieces a packing holds,
//            the record size, and a check of the header
//   records  of one size, bit-packed: the piece count, then per piece in listing order its
//            set position, isometry and place (search/packing_geometry.h); in a distinct file
//            also the packing's class size and its symmetries
//   end      magic "KVPKEND\n", complete or stopped, the record count and a hash of every
//            byte before the end record
//
// A part of a split run writes a packings file of its own (part K of N); merging the parts
// orders their records as it orders the listing's lines.

#include "base/fnv.h"
#include "enumerate/listing_sink.h"
#include "pattern/flaeche.h"
#include "search/packing_geometry.h"
#include "set/pieceset.h"
#include "solution/solution.h"

#include <cstdint>
#include <fstream>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace korvallo {

constexpr int packingsFileVersion = 1;
// The longest name or symmetry text a header holds.
constexpr std::size_t longestPackingsText = 4096;

struct PackingsHeader {
    bool distinct = false;
    int part = 1; // parts > 1: the file of part `part` of a split run
    int parts = 1;
    std::uint64_t fingerprint = 0; // of the split run in a part's file (part_listing.h), else 0
    std::string setName;           // what the user called the set and the area
    std::string areaName;
    std::string symmetries; // the distinct mode's symmetries
    Bytes set;              // the set file of the run's set (setfile.h)
    Bytes pattern;          // the pattern file of the run's area (patternfile.h)
    int maxPieces = 0;      // the most pieces a packing can hold: the free pieces
};

// One packing as the file keeps it.
struct PackingRecord {
    std::vector<PlacementCode> pieces; // in listing order
    std::int64_t classSize = 1;        // the raw packings it stands for (distinct files)
    int symmetries = 1;                // the puzzle's symmetries that map it onto itself
    bool symmetric() const { return symmetries > 1; }
};

// The bit widths of a record, from the header and the puzzle.
constexpr int isometryBits = 4;
constexpr int weightBits = 64;
constexpr int symmetryBits = 4;
struct RecordLayout {
    int countBits = 0;
    int positionBits = 0;
    int placeBits = 0;
    int maxPieces = 0;
    bool distinct = false;
    int bytes = 0;
    int slotBits() const { return positionBits + isometryBits + placeBits; }
    int tailBit() const { return countBits + maxPieces * slotBits(); } // the class size's
};
RecordLayout recordLayout(bool distinct, int maxPieces, int pieceCount, int places);

// The set, the area and the geometry a header names, read from its set and pattern files.
struct PackingsPuzzle {
    PieceSet set;
    TSetAttributes attributes;
    Tflaeche area;
    PackingGeometry geometry;
    RecordLayout layout;
};
// InputError (naming `source`) when the set or the pattern is damaged.
std::unique_ptr<PackingsPuzzle> puzzleOf(const PackingsHeader& header, const std::string& source);

// The geometry of a puzzle: the set's pieces and the area's places.
PackingGeometry packingGeometry(const PieceSet& set, const Tflaeche& area);

// Writes the header, then a record for every packing it receives (the run must hand over
// codes), and at finish() the end record.
class PackingsSink : public TextSink {
  public:
    PackingsSink(std::ostream& out, std::string name, const PackingsHeader& header,
                 const RecordLayout& layout);
    void receive(std::int64_t segment, const std::vector<std::int32_t>& values) override;
    void finish(bool complete);

  private:
    RecordLayout layout_;
};

// A packings file opened for reading. Opening reads only what any packing needs, however large
// the file: the header and its check, the set and the area read into a puzzle of their own, and
// the end record, whose count must fill the file exactly. Every record is checked when it is
// read: its pieces are pieces of the set, each at most once, lying on the area without
// overlapping. The end record's hash covers every byte before it, so checking it reads the whole
// file: that is a step of its own, `check()` at once or `checkStep` a piece at a time between
// reads of records (the window shows packings while it checks). Every fault is an InputError
// naming the file (and the record).
class PackingsFile {
  public:
    explicit PackingsFile(const std::string& path);
    const std::string& path() const { return path_; }
    const PackingsHeader& header() const { return header_; }
    const PackingsPuzzle& puzzle() const { return *puzzle_; }
    long long count() const { return count_; }
    bool complete() const { return complete_; } // false: the run was stopped
    // Record n, 1..count().
    PackingRecord record(long long n);
    // Record n as a packing: slot 1 holds the piece listed first (placed last).
    TSolution solution(long long n);
    TSolution solutionOf(const PackingRecord& record) const;

    // The whole-file check, at most `bytes` more of it: true once every byte the hash covers
    // was read and the hash matched; InputError naming the file when it differs. Records may
    // be read between steps.
    bool checkStep(std::uint64_t bytes);
    // The whole-file check to its end.
    void check();
    bool checked() const { return checked_; }
    std::uint64_t checkedBytes() const { return checkedAt_; }
    std::uint64_t hashedBytes() const { return hashedBytes_; } // what the hash covers

  private:
    std::string path_;
    std::ifstream in_;
    PackingsHeader header_;
    std::unique_ptr<PackingsPuzzle> puzzle_;
    std::uint64_t recordsAt_ = 0;
    long long count_ = 0;
    bool complete_ = false;
    std::vector<std::uint8_t> buffer_;
    std::vector<long long> stamp_; // per set position: the record that named it last
    long long stamped_ = 0;
    std::uint64_t hashedBytes_ = 0;
    std::uint64_t endHash_ = 0; // the end record's
    std::uint64_t checkedAt_ = 0;
    std::uint64_t sum_ = fnvStart; // of the bytes before checkedAt_
    bool checked_ = false;
    std::vector<char> checkBlock_; // only while a check is under way
};

} // namespace korvallo
