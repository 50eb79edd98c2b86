#pragma once
// FNV-1a, 64 bits: a fingerprint of bytes that tells runs and files apart. Not a defence
// against someone who forges a file on purpose; nobody gains by forging these.

#include <cstddef>
#include <cstdint>

namespace korvallo {

constexpr std::uint64_t fnvStart = 1469598103934665603ULL;

inline std::uint64_t fnv1a(std::uint64_t h, const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 1099511628211ULL;
    }
    return h;
}

} // namespace korvallo
