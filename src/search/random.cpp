/*
 * Wraps one mt19937 so that runs can be repeated. below reduces the raw 32-bit outputs to a range,
 * and state and setState copy the whole engine through its standard text form.
 */
#include "search/random.h"

#include <cassert>
#include <chrono>
#include <sstream>

namespace korvallo {

Random::Random()
    : gen_(static_cast<std::uint32_t>(
          std::chrono::high_resolution_clock::now().time_since_epoch().count())) {}

Random::Random(std::uint32_t seed) : gen_(seed) {}

std::uint32_t Random::below(std::uint32_t n) {
    assert(n >= 1);
    // Reject the top partial block of 2^32 so every residue is equally likely.
    const std::uint32_t limit = static_cast<std::uint32_t>(-n) % n; // 2^32 mod n
    for (;;) {
        std::uint32_t v = static_cast<std::uint32_t>(gen_());
        if (v >= limit) return v % n;
    }
}

std::string Random::state() const {
    std::ostringstream out;
    out << gen_;
    return out.str();
}

bool Random::setState(const std::string& text) {
    std::istringstream in(text);
    std::mt19937 g;
    in >> g;
    if (in.fail()) return false;
    in >> std::ws;
    // Trailing text other than whitespace means the string is no state. gen_ stays unchanged,
    // since only the local g was read into.
    if (!in.eof()) return false;
    gen_ = g;
    return true;
}

} // namespace korvallo
