#pragma once
// The one random generator of the program, owned by the workspace. Seeded once from the
// clock at start-up, or explicitly for tests, benchmarks and the command line. Uniform
// integers use our own range reduction (rejection sampling), because the standard fixes the
// output of mt19937 but not that of uniform_int_distribution: a seed then gives the same
// packing with every standard library.

#include <cstdint>
#include <random>
#include <string>

namespace korvallo {

class Random {
  public:
    Random();                            // seeded from the clock
    explicit Random(std::uint32_t seed); // seeded explicitly
    void seed(std::uint32_t s) { gen_.seed(s); }
    // A uniform integer in 0..n-1; n must be at least 1.
    std::uint32_t below(std::uint32_t n);
    // The generator's whole state as text, and back: a run that is resumed later draws what
    // the interrupted one would have. setState returns false, changing nothing, on text that
    // is no such state.
    std::string state() const;
    bool setState(const std::string& text);

  private:
    std::mt19937 gen_;
};

} // namespace korvallo
