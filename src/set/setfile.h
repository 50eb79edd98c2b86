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

#include "set/pieceset.h"

#include <string>

namespace korvallo {

// File "Save Set".
void saveSet(const std::string& path, const PieceSet& set, const TSetAttributes& attributes);

// File "Load Set": replaces the whole store by the file's pieces (slots 1..N) and the
// attributes by the file's; the pieces keep the numbers the file holds. Builds the tables.
void loadSet(const std::string& path, PieceSet& set, TSetAttributes& attributes);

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
// tables.
void loadSetAsXyFile(const std::string& path, PieceSet& set, TSetAttributes& attributes);

} // namespace korvallo
