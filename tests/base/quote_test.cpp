/*
 * Checks quotedText, which wraps text in double quotes so that every byte can be seen. Valid UTF-8
 * characters other than controls pass through unchanged. Quote and backslash get a backslash in
 * front. NUL, tab, line feed and CR get short escapes. Other control bytes and any byte that is
 * not part of a valid UTF-8 sequence become \x escapes. Long text is cut at a byte limit, and
 * "..." follows the closing quote.
 */
#include "base/quote.h"

#include <gtest/gtest.h>
#include <string>

namespace korvallo {
namespace {

using namespace std::string_literals;

TEST(QuotedText, EveryByteOfTheTextBecomesVisible) {
    // Each case names itself in `what` so that a failing comparison says which case it was.
    const struct {
        const char* what;
        // This is a std::string and the NUL case uses the s suffix, so the embedded NUL byte is
        // kept: the text is three bytes, not one.
        std::string text;
        // The expected outputs are raw strings, so each backslash in them is a literal byte of the
        // output.
        std::string shown;
    } cases[] = {
        {"plain", "0,5", R"("0,5")"},
        {"empty", "", R"("")"},
        {"NUL inside",
         "0\0"
         "5"s,
         R"("0\05")"},
        {"lone CR", "1\r2", R"("1\r2")"},
        {"tab and line feed", "\t\n", R"("\t\n")"},
        {"escape sequence", "\x1b[2J", R"("\x1b[2J")"},
        {"other C0 and DEL", "\x01\x1f\x7f", R"("\x01\x1f\x7f")"},
        {"quote and backslash", R"(a"b\c)", R"("a\"b\\c")"},
        {"UTF-8 stays", "\xc3\xa4\xe2\x82\xac\xf0\x9f\x98\x80",
         "\"\xc3\xa4\xe2\x82\xac\xf0\x9f\x98\x80\""},
        {"C1 control (U+009B)", "\xc2\x9b", R"("\xc2\x9b")"},
        {"U+00A0 is no control", "\xc2\xa0", "\"\xc2\xa0\""},
        {"lone continuation byte", "\x80x", R"("\x80x")"},
        {"cut sequence", "\xe2\x82", R"("\xe2\x82")"},
        {"overlong slash", "\xc0\xaf", R"("\xc0\xaf")"},
        {"surrogate", "\xed\xa0\x80", R"("\xed\xa0\x80")"},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", R"("\xf4\x90\x80\x80")"},
        {"Latin-1 byte", "caf\xe9", R"("caf\xe9")"},
    };
    // Every case gets two checks: the exact escaped form, and that no control byte is left in it.
    for (const auto& c : cases) {
        const std::string shown = quotedText(c.text);
        EXPECT_EQ(shown, c.shown) << c.what;
        // What reaches a terminal or a C string is whole: no byte below 0x20 is left.
        for (char ch : shown)
            EXPECT_GE(static_cast<unsigned char>(ch), 0x20) << c.what;
    }
}

// The limit is a byte count. It is not exceeded unless a multi-byte character starts before the
// limit.
TEST(QuotedText, LongTextIsCutAtACharacterBoundary) {
    // A text of exactly the limit's length is not cut and gets no "...".
    EXPECT_EQ(quotedText("abcdef", 6), R"("abcdef")");
    EXPECT_EQ(quotedText("abcdefg", 6), R"("abcdef"...)");
    // The euro sign starting at byte 5 is kept whole rather than split after byte 6.
    EXPECT_EQ(quotedText("abcde\xe2\x82\xacz", 6), "\"abcde\xe2\x82\xac\"...");
    // The one-argument form cuts at 80 bytes.
    EXPECT_EQ(quotedText(std::string(1000, 'x')), "\"" + std::string(80, 'x') + "\"...");
}

} // namespace
} // namespace korvallo
