#pragma once
// The pattern file (.pat): one area exactly as the workspace holds it, 11566 bytes, little
// endian: xmax, ymax, the 151 x 50 mask bytes column by column, the 2000 fill-order entries
// (column, row), count, area.

#include "pattern/flaeche.h"

#include <string>

namespace korvallo {

constexpr std::size_t patternFileSize = 11566;

// Writes the area (atomically: a failed save leaves any old file as it was).
void savePattern(const std::string& path, const Tflaeche& area);

// Reads the whole file into a temporary area, checks it, and only then replaces `area`.
// A short, long or damaged file, or one whose box (xmax, ymax) lies outside the bounds of
// flaeche.h, throws (ReadError or InputError naming the file and the fault) and leaves
// `area` exactly as it was; a longer file is refused before it is read.
void loadPattern(const std::string& path, Tflaeche& area);

// The same two over bytes in memory; `source` names the input in error messages.
Bytes patternBytes(const Tflaeche& area);
Tflaeche patternFromBytes(Bytes bytes, const std::string& source);

} // namespace korvallo
