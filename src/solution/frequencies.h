#pragma once
// Piece frequencies: how many recorded packings used each piece of the set. They live in the
// pieces (`frequency`), are reset and counted by "Determine Frequencies", and are saved in
// frequency files (.fqs): an int32 m, then m int32 values for positions 1..m, little-endian.

#include "set/pieceset.h"

#include <cstddef>
#include <string>

namespace korvallo {

// A saved set has at most 2000 pieces: the count and 2000 values. A larger file is refused
// unread.
constexpr std::size_t largestFrequencyFile = 4 + 4 * std::size_t{storeSlots};

// Sets the frequency of the pieces at positions 1..piececount to 0.
void resetFrequencies(PieceSet& set);

// Writes piececount and the frequencies of positions 1..piececount (4 + 4 * piececount bytes).
void saveFrequencies(const std::string& path, const PieceSet& set);
// Reads the whole file first: a short file fails with ReadError naming the file and changes
// nothing, and so does a negative count, which no saved file has. Value i becomes the
// frequency of position i; values beyond piececount are read and dropped, and pieces beyond
// the file's count keep theirs.
void loadFrequencies(const std::string& path, PieceSet& set);

// Locks (locked[j] := 1) every position whose piece's frequency, or connection number,
// exceeds the limit; other flags stay as they are.
void lockHighFrequencies(PieceSet& set, int limit);
void lockHighConnection(PieceSet& set, int limit);
// The initial answer of the "Lock High Connection" prompt: the cell count of the piece at
// position 1, or 0 for an empty set.
int defaultConnectionLimit(const PieceSet& set);

} // namespace korvallo
