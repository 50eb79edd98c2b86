/*
 * Tests the text-to-number helpers: parseInteger and parseDecimal return an empty optional on bad
 * text, toInteger throws an InputError quoting the text, and roundToInt32 and scaled refuse
 * results outside the 32-bit range.
 */
#include "app/number_text.h"
#include "base/errors.h"

#include <gtest/gtest.h>

namespace korvallo {
namespace {

// The minimum is written as -2147483647 - 1 because the literal 2147483648 does not fit an int
// before negation. Blanks around the number pass, a blank inside does not.
TEST(NumberText, IntegersTakeBlanksAndASignWithinThe32BitRange) {
    const struct {
        const char* text;
        std::optional<std::int32_t> value;
    } cases[] = {
        {"12", 12},
        {"  -7 ", -7},
        {"+3", 3},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"1.5", std::nullopt},
        {"12x", std::nullopt},
        {"1 2", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseInteger(c.text), c.value) << '"' << c.text << '"';
}

// With ',' as the separator a '.' is refused; 1e999 exceeds a double and is refused.
TEST(NumberText, DecimalsUseTheGivenSeparator) {
    EXPECT_EQ(parseDecimal("2.125"), 2.125);
    EXPECT_EQ(parseDecimal("2,125", ','), 2.125);
    EXPECT_EQ(parseDecimal("2.125", ','), std::nullopt);
    EXPECT_EQ(parseDecimal("1e3"), 1000.0);
    EXPECT_EQ(parseDecimal("abc"), std::nullopt);
    EXPECT_EQ(parseDecimal("1e999"), std::nullopt);
}

TEST(NumberText, ConversionMessagesAndRounding) {
    try {
        toInteger("x");
        FAIL();
    } catch (const InputError& e) {
        EXPECT_STREQ(e.what(), "'x' is not a valid integer value");
    }
    EXPECT_EQ(roundToInt32(2.5, "2.5"), 2); // ties to even
    EXPECT_EQ(roundToInt32(3.5, "3.5"), 4);
    EXPECT_EQ(roundToInt32(-2.5, "-2.5"), -2);
    EXPECT_THROW(roundToInt32(3e9, "3e9"), InputError);
    // 10 times 6 is 60; 400000000 times 6 is 2400000000, above 2147483647, so it throws.
    EXPECT_EQ(scaled(10, 6, "10"), 60);
    EXPECT_THROW(scaled(400000000, 6, "400000000"), InputError);
}

} // namespace
} // namespace korvallo
