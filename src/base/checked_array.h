#pragma once
// Fixed-capacity tables counted from a low bound ([1..2000], [0..2000], [1..16]). The index
// operator checks every access and throws RangeError naming the table; `unchecked_` is the
// fast path for loops whose bounds the caller has already proven (it keeps an assert).

#include "base/errors.h"

#include <array>
#include <cassert>

namespace korvallo {

constexpr int maxCells = 16;        // cells of one piece
constexpr int maxOrientations = 12; // distinct orientations of one piece
constexpr int storeSlots = 2000;    // piece store, set positions, solution slots, fill order

template <class T, int Low, int High> class CheckedArray {
  public:
    static constexpr int low = Low;
    static constexpr int high = High;
    static constexpr int capacity = High - Low + 1;

    CheckedArray() : data_{}, name_("table") {}
    explicit CheckedArray(const char* name) : data_{}, name_(name) {}

    T& operator[](int i) {
        check(i);
        return data_[static_cast<std::size_t>(i - Low)];
    }
    const T& operator[](int i) const {
        check(i);
        return data_[static_cast<std::size_t>(i - Low)];
    }
    T& unchecked_(int i) {
        assert(i >= Low && i <= High);
        return data_[static_cast<std::size_t>(i - Low)];
    }
    const T& unchecked_(int i) const {
        assert(i >= Low && i <= High);
        return data_[static_cast<std::size_t>(i - Low)];
    }
    void fill(const T& value) { data_.fill(value); }
    const char* name() const { return name_; }

    // Element-wise equality; the table's name is not part of its value.
    friend bool operator==(const CheckedArray& a, const CheckedArray& b) {
        return a.data_ == b.data_;
    }

  private:
    void check(int i) const {
        if (i < Low || i > High) throw RangeError(name_, i, Low, High);
    }
    std::array<T, static_cast<std::size_t>(capacity)> data_;
    const char* name_;
};

} // namespace korvallo
