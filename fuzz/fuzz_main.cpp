// One libFuzzer program per target; the build names the target with KORVALLO_FUZZ_TARGET.

#include "fuzz/targets.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string broken = korvallo::fuzz::KORVALLO_FUZZ_TARGET(data, size);
    if (!broken.empty()) {
        std::fprintf(stderr, "broken promise: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
