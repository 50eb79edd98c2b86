#include "app/number_text.h"

#include "pieces/errors.h"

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
        throw InputError("'" + text + "' is out of range");
    return static_cast<std::int32_t>(r);
}

std::int32_t scaled(std::int32_t value, std::int32_t factor, const std::string& text) {
    const long long v = static_cast<long long>(value) * factor;
    if (v < std::numeric_limits<std::int32_t>::min() ||
        v > std::numeric_limits<std::int32_t>::max())
        throw InputError("'" + text + "' is out of range");
    return static_cast<std::int32_t>(v);
}

} // namespace korvallo
