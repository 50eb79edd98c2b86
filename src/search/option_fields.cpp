// The description must name every search option once: a new member of SearchOptions that is
// not added to visitSearchOptionFields stops the build here, instead of being left out of the
// fingerprint and the checkpoint.

#include "search/option_fields.h"

#include <array>
#include <cstddef>

namespace korvallo {

namespace {

struct AnyValue {
    template <class T> constexpr operator T() const { return T{}; }
};

// The members of an aggregate of plain values: the longest brace list that initialises it.
template <class T, class... Given> constexpr std::size_t memberCount() {
    if constexpr (requires { T{Given{}..., AnyValue{}}; })
        return memberCount<T, Given..., AnyValue>();
    else
        return sizeof...(Given);
}

// The number of distinct members the description visits (a member named twice counts once).
constexpr std::size_t describedOptions() {
    SearchOptions o;
    std::array<const void*, 64> seen{};
    std::size_t n = 0;
    std::size_t distinct = 0;
    visitSearchOptionFields(o, [&](const RunField&, auto& value) {
        const void* at = &value;
        bool again = false;
        for (std::size_t k = 0; k < n; ++k)
            again = again || seen[k] == at;
        seen[n++] = at;
        if (!again) ++distinct;
    });
    return distinct;
}

static_assert(describedOptions() == memberCount<SearchOptions>(),
              "every member of SearchOptions belongs in visitSearchOptionFields");

} // namespace

} // namespace korvallo
