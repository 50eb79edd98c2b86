/*
 * Builds each error's message from its fields and keeps those fields for callers that catch the
 * specific type.
 */
#include "base/errors.h"

namespace korvallo {

// Index 0 of a table "store" with bounds 1..2000 gives "index 0 of store is outside 1..2000".
RangeError::RangeError(const std::string& tableName, long long at, long long lowest,
                       long long highest)
    : KorvalloError("Range check error: index " + std::to_string(at) + " of " + tableName +
                    " is outside " + std::to_string(lowest) + ".." + std::to_string(highest)),
      table(tableName), index(at), low(lowest), high(highest) {}

ReadError::ReadError(const std::string& file, std::size_t at, const std::string& what)
    : KorvalloError("Read error in " + file + " at byte " + std::to_string(at) + ": " + what),
      source(file), offset(at) {}

WriteError::WriteError(const std::string& target, const std::string& what)
    : KorvalloError("Could not write " + target + ": " + what) {}

} // namespace korvallo
