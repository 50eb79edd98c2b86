#pragma once
// Quoting what a file holds inside a message. A message goes to a terminal, a message box
// or a log; bytes taken from a file may hold anything, and printed raw they would cut the
// message at a NUL, move the cursor (CR, escape sequences) or show as mojibake.

#include <string>
#include <string_view>

namespace korvallo {

// `text` in double quotes, every byte visible: printable ASCII and valid UTF-8 stay as they
// are; \0, \t, \n, \r, a quote and a backslash become \0, \t, \n, \r, \" and \\; every
// other control byte (C0, DEL, the C1 controls) and every byte that is not part of valid
// UTF-8 becomes \xHH. Text longer than `longest` bytes is cut at a character boundary and
// the closing quote is followed by "...".
std::string quotedText(std::string_view text, std::size_t longest = 80);

// `text` as one line a terminal shows as it stands, whole and without quotes: as quotedText,
// but quotes and backslashes stay as they are (a message may already carry the escapes of
// quotedText).
std::string visibleText(std::string_view text);

} // namespace korvallo
