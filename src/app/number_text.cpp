#include "app/number_text.h"

#include "base/errors.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace korvallo {

namespace {

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

InputError outOfRange(const std::string& text) {
    return InputError("'" + text + "' is out of range");
}

// An exponent this large already puts any nonzero value far outside the 32-bit range;
// saturating there keeps the running exponent from overflowing.
constexpr long long exponentCap = 1'000'000'000;

} // namespace

std::optional<std::int32_t> parseInteger(const std::string& text) {
    const std::string t = trimmed(text);
    std::size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
    if (i == t.size()) return std::nullopt;
    long long value = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9') return std::nullopt;
        value = value * 10 + (t[i] - '0');
        if (value > 2147483648LL) return std::nullopt;
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::optional<double> parseDecimal(const std::string& text, char decimalSeparator) {
    std::string t = trimmed(text);
    if (t.empty()) return std::nullopt;
    for (char& c : t) {
        if (c == decimalSeparator)
            c = '.';
        else if (c == '.' && decimalSeparator != '.')
            return std::nullopt;
        else if (!((c >= '0' && c <= '9') || c == '+' || c == '-' || c == 'e' || c == 'E'))
            return std::nullopt;
    }
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(t.c_str(), &end);
    if (end != t.c_str() + t.size() || errno == ERANGE || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::int32_t toInteger(const std::string& text) {
    if (auto v = parseInteger(text)) return *v;
    throw InputError("'" + text + "' is not a valid integer value");
}

double toDecimal(const std::string& text, char decimalSeparator) {
    if (auto v = parseDecimal(text, decimalSeparator)) return *v;
    throw InputError("'" + text + "' is not a valid floating point value");
}

std::int32_t roundToInt32(double value, const std::string& text) {
    const double r = std::nearbyint(value); // the default rounding mode: ties to even
    if (!(r >= std::numeric_limits<std::int32_t>::min() &&
          r <= std::numeric_limits<std::int32_t>::max()))
        throw outOfRange(text);
    return static_cast<std::int32_t>(r);
}

std::int32_t roundDecimal(const std::string& text, int power10, char decimalSeparator) {
    // Which texts are numbers stays the double conversion's decision, its range refusals
    // included, so the window's fields accept what they accepted before; the double itself
    // is not used.
    (void)toDecimal(text, decimalSeparator);
    const std::string t = trimmed(text);
    std::size_t i = 0;
    const bool negative = t[i] == '-';
    if (t[i] == '+' || t[i] == '-') ++i;
    // The value is digits x 10^exponent, the digits as written without the separator.
    std::string digits;
    long long exponent = power10;
    for (; i < t.size() && isDigit(t[i]); ++i)
        digits += t[i];
    if (i < t.size() && t[i] == decimalSeparator)
        for (++i; i < t.size() && isDigit(t[i]); ++i) {
            digits += t[i];
            --exponent;
        }
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        const bool down = t[i] == '-';
        if (t[i] == '+' || t[i] == '-') ++i;
        long long e = 0;
        for (; i < t.size(); ++i)
            e = std::min(e * 10 + (t[i] - '0'), exponentCap);
        exponent += down ? -e : e;
    }
    const auto first = digits.find_first_not_of('0');
    if (first == std::string::npos) return 0;
    digits.erase(0, first);
    const auto size = static_cast<long long>(digits.size());
    // The integer part is the first `whole` digits (padded with zeros); more than ten of them
    // is at least 10^10.
    const long long whole = size + exponent;
    if (whole > 10) throw outOfRange(text);
    long long value = 0;
    for (long long k = 0; k < whole; ++k)
        value = value * 10 + (k < size ? digits[static_cast<std::size_t>(k)] - '0' : 0);
    // The dropped digits decide: above a half rounds up, exactly a half rounds to even. With
    // whole < 0 the first dropped digit is a zero, so the value is below a half.
    if (whole >= 0 && whole < size) {
        const auto at = static_cast<std::size_t>(whole);
        const char next = digits[at];
        const bool moreAfter = digits.find_first_not_of('0', at + 1) != std::string::npos;
        if (next > '5' || (next == '5' && (moreAfter || value % 2 != 0))) ++value;
    }
    if (negative) value = -value;
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max())
        throw outOfRange(text);
    return static_cast<std::int32_t>(value);
}

std::int32_t scaled(std::int32_t value, std::int32_t factor, const std::string& text) {
    const long long v = static_cast<long long>(value) * factor;
    if (v < std::numeric_limits<std::int32_t>::min() ||
        v > std::numeric_limits<std::int32_t>::max())
        throw InputError("'" + text + "' is out of range");
    return static_cast<std::int32_t>(v);
}

} // namespace korvallo
