#pragma once
// The one file layer. Reads take a whole file into memory (so a reader can validate before it
// commits anything); writes go to a temporary file beside the target and are renamed over it
// only when every byte reached the disk, so a failed save never leaves a half-written file.

#include "base/bytestream.h"

#include <string>
#include <vector>

namespace korvallo {

Bytes readFile(const std::string& path);                    // ReadError when it cannot
void writeFile(const std::string& path, const Bytes& data); // WriteError when it cannot
void writeTextFile(const std::string& path, const std::string& text);
std::vector<std::string> readTextLines(const std::string& path); // line ends (CR LF or LF) removed

} // namespace korvallo
