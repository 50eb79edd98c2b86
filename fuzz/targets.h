#pragma once
// The fuzz targets, shared by the libFuzzer programs and by the regression test that replays
// every input a fuzzer once found. Each loads arbitrary bytes into a fresh workspace through
// one reader of outside input and returns an empty string when every promise held: a clean
// error (a KorvalloError) leaves the workspace exactly as it was, a success leaves it
// consistent. Anything else (another exception, a broken invariant) is described.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace korvallo::fuzz {

using Target = std::string (*)(const std::uint8_t* data, std::size_t size);

std::string setFile(const std::uint8_t* data, std::size_t size);        // Load Set, Add Set
std::string xyFile(const std::uint8_t* data, std::size_t size);         // Load Set as xy-File
std::string solutionFile(const std::uint8_t* data, std::size_t size);   // Load and Add Solution
std::string patternFile(const std::uint8_t* data, std::size_t size);    // Load Pattern
std::string frequencyFile(const std::uint8_t* data, std::size_t size);  // Load Frequencies
std::string checkpointFile(const std::uint8_t* data, std::size_t size); // Resume All Solutions
std::string partListing(const std::uint8_t* data, std::size_t size);    // merge
std::string packingsFile(const std::uint8_t* data, std::size_t size);   // show, Browse Packings
std::string numbers(const std::uint8_t* data, std::size_t size);        // prompts, dialog fields

struct NamedTarget {
    const char* name;
    Target run;
};
const std::vector<NamedTarget>& allTargets();

} // namespace korvallo::fuzz
