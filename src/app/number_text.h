#pragma once
// Numbers typed by the user into prompts and dialog fields. An integer is optional blanks,
// an optional sign and decimal digits within the 32-bit range; a decimal number may also
// carry a fraction and an exponent. The throwing forms give the conversion message that
// abandons a command ("'x' is not a valid integer value").

#include <cstdint>
#include <optional>
#include <string>

namespace korvallo {

std::optional<std::int32_t> parseInteger(const std::string& text);
std::optional<double> parseDecimal(const std::string& text, char decimalSeparator = '.');

// InputError with the conversion message when the text is not a number.
std::int32_t toInteger(const std::string& text);
double toDecimal(const std::string& text, char decimalSeparator = '.');

// Round to nearest, ties to even; InputError when the result leaves the 32-bit range.
std::int32_t roundToInt32(double value, const std::string& text);
// The decimal number in `text` times 10^power10, rounded to nearest with ties to even. It
// takes exactly the texts toDecimal takes, with the same message for the others, but scales
// and rounds the digits as written: through a double, "0.575" x 100 would be 57.4999... and
// round to 57 where the typed value 57.5 rounds to 58. InputError when the result leaves the
// 32-bit range.
std::int32_t roundDecimal(const std::string& text, int power10, char decimalSeparator = '.');
// value * factor; InputError when it leaves the 32-bit range.
std::int32_t scaled(std::int32_t value, std::int32_t factor, const std::string& text);

} // namespace korvallo
