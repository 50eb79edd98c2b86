#pragma once
// The error types every command can raise. A command dispatcher catches `KorvalloError`
// (the common base) and reports `what()` in a message box; the program then goes on.

#include <cstddef>
#include <stdexcept>
#include <string>

namespace korvallo {

struct KorvalloError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// An index outside a fixed-capacity table. Names the table, the index and its bounds.
struct RangeError : KorvalloError {
    RangeError(const std::string& table, long long index, long long low, long long high);
    std::string table;
    long long index, low, high;
};

// A file or stream that ended early or could not be read. Names the source and the offset.
struct ReadError : KorvalloError {
    ReadError(const std::string& source, std::size_t offset, const std::string& what);
    std::string source;
    std::size_t offset;
};

// A file that could not be created or written.
struct WriteError : KorvalloError {
    WriteError(const std::string& target, const std::string& what);
};

// Input that is well-formed as bytes but not acceptable (a bad count, a value that is not an
// integer, a shift off the lattice, ...). The message is complete and shown as it stands.
struct InputError : KorvalloError {
    using KorvalloError::KorvalloError;
};

} // namespace korvallo
