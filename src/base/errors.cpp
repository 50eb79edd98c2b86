#include "base/errors.h"

namespace korvallo {

RangeError::RangeError(const std::string& table, long long index, long long low, long long high)
    : KorvalloError("Range check error: index " + std::to_string(index) + " of " + table +
                    " is outside " + std::to_string(low) + ".." + std::to_string(high)),
      table(table), index(index), low(low), high(high) {}

ReadError::ReadError(const std::string& source, std::size_t offset, const std::string& what)
    : KorvalloError("Read error in " + source + " at byte " + std::to_string(offset) + ": " +
                    what),
      source(source), offset(offset) {}

WriteError::WriteError(const std::string& target, const std::string& what)
    : KorvalloError("Could not write " + target + ": " + what) {}

} // namespace korvallo
