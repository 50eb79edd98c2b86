#pragma once
// Set files: the binary set file (.set), its text listing and the xy coordinate file.
//
// Set file, little-endian, no header: the four attribute bytes (onesided, paritymode,
// reserved, orientation), the piece count N (int32), then N piece records. Measures, lock
// flags, frequencies and orientation tables are not stored; they are recomputed on loading.
//
// Every reader takes the whole file into temporaries and checks it before it changes
// anything: a bad or short file fails with an error naming the file and what is wrong, and
// the set, its tables, the attributes and the lock flags stay exactly as they were. Loading
// keeps the lock flags, which belong to positions.

#include "base/bytestream.h"
#include "set/pieceset.h"

#include <cstddef>
#include <string>

namespace korvallo {

// The largest legal files, worked out from their formats; a reader refuses a larger file
// before it reads it. A piece record is its count and number (int32 each), the parity byte
// and at most 16 cells of three int32; a set file is the 8-byte head and at most 2000 records.
constexpr std::size_t largestPieceRecord = 4 + 4 + 1 + 12 * std::size_t{maxCells};
constexpr std::size_t largestSetFile = 8 + std::size_t{storeSlots} * largestPieceRecord;
// An xy file has at most 2000 lines. A line of 16 cells of two int32 decimals takes 386
// bytes with CR LF ("-2147483648," is 12 bytes); 1024 bytes a line leave room for blanks.
constexpr std::size_t largestXyLine = 1024;
constexpr std::size_t largestXyFile = std::size_t{storeSlots} * largestXyLine;

// File "Save Set".
void saveSet(const std::string& path, const PieceSet& set, const TSetAttributes& attributes);

// File "Load Set": replaces the whole store by the file's pieces (slots 1..N) and the
// attributes by the file's; the pieces keep the numbers the file holds. Builds the tables.
void loadSet(const std::string& path, PieceSet& set, TSetAttributes& attributes);

// The same two over bytes in memory; `source` names the input in error messages.
Bytes setBytes(const PieceSet& set, const TSetAttributes& attributes);
void loadSetFromBytes(Bytes bytes, const std::string& source, PieceSet& set,
                      TSetAttributes& attributes);

// File "Add Set": appends the file's pieces behind the set, numbered on from piececount;
// the file's attributes replace the current ones. Builds the tables.
void addSet(const std::string& path, PieceSet& set, TSetAttributes& attributes);

// The text listing: "Number of Pieces: N", then per position "%4d: %2d > " and per cell
// "%1d,%1d [%2d] ", every line ending in CR LF.
std::string setListing(const PieceSet& set);

// Ctrl+T "Save Set as Textfile".
void saveSetAsTextfile(const std::string& path, const PieceSet& set);

// Ctrl+I "Load Set as xy-File": one piece per line, "x1,y1,x2,y2,..." of full hexagons; the
// attributes become all zero (double-sided, free turning, parity mode off). Builds the
// tables. A value that is not an integer is quoted in the message with its control bytes
// made visible.
void loadSetAsXyFile(const std::string& path, PieceSet& set, TSetAttributes& attributes);

} // namespace korvallo
