/*
 * Paths to fixture files and the built command-line tool, a scratch folder that lives as long as
 * its `TempDir` object, and a byte list built from ints.
 */
#include "support/testdata.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace korvallo::testing {

std::string dataPath(const std::string& name) {
    // `KORVALLO_TEST_DATA` is a macro that must be defined when this file is compiled.
    return std::string(KORVALLO_TEST_DATA) + "/" + name;
}
std::string cliPath() {
    return KORVALLO_CLI_PATH;
}

TempDir::TempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "korvallo-test-XXXXXX").string();
    // `mkdtemp` replaces the trailing XXXXXX in place, so it needs a writable, NUL-terminated
    // buffer.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data())) throw std::runtime_error("cannot make a temporary folder");
    dir_ = name.data();
}

TempDir::~TempDir() {
    std::error_code ec;
    // The `error_code` overload keeps the destructor from throwing when removal fails.
    std::filesystem::remove_all(dir_, ec);
}

Bytes bytesOf(std::initializer_list<int> values) {
    Bytes b;
    for (int v : values)
        b.push_back(static_cast<std::uint8_t>(v));
    return b;
}

} // namespace korvallo::testing
