#pragma once
// Solution files (.sol): the 4 set attribute bytes, an int32 piece count, then one piece
// record per placed piece, little-endian, nothing else. Every function reads or builds the
// whole file in memory first: a failed load or append leaves the solution and the attributes
// exactly as they were, and a failed save leaves any existing file untouched.

#include "set/setfile.h"
#include "solution/solution.h"

#include <cstddef>
#include <string>

namespace korvallo {

// The head and at most 2000 piece records, as in a set file; a larger file is refused unread.
constexpr std::size_t largestSolutionFile = largestSetFile;

void saveSolution(const std::string& path, const TSolution& solution,
                  const TSetAttributes& attributes);
// halfWidth is the current drawing metric; the loaded packing's xRange is computed with it.
void loadSolution(const std::string& path, TSolution& solution, TSetAttributes& attributes,
                  int halfWidth);
// "Add Solution": appends the file's pieces moved by (dx, dy) lattice units. A shift with
// dx + dy odd would put cells off the lattice and is refused with InputError.
void addSolution(const std::string& path, TSolution& solution, TSetAttributes& attributes, int dx,
                 int dy, int halfWidth);

} // namespace korvallo
