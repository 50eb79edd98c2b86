// The text pieces of the pictures: what goes from outside into an SVG or HTML document comes
// out as text the document can hold.

#include "render/svg_text.h"

#include <gtest/gtest.h>
#include <string>

using namespace korvallo;

namespace {

const std::string fffd = "\xef\xbf\xbd"; // U+FFFD
const std::string valid = "caf\xc3\xa9 \xe2\x80\x94 \xf0\x9f\x98\x80 \xef\xbf\xbd";

} // namespace

TEST(SvgText, EscapeXmlWritesValidUtf8AndReferences) {
    const struct {
        std::string text, escaped;
    } cases[] = {
        {"plain", "plain"},
        {"a<b & \"c\" 'd'\x01", "a&lt;b &amp; &quot;c&quot; &#39;d&#39;?"},
        // Characters of two, three and four bytes, U+FFFD itself among them, stay as they are.
        {valid, valid},
        // Bytes that begin nothing: one U+FFFD each.
        {"set\xff\xfe.set", "set" + fffd + fffd + ".set"},
        {"\x80x", fffd + "x"},
        // A start cut off by the end or by another byte: one U+FFFD for the start.
        {"a\xe2\x80", "a" + fffd},
        {"\xe2\x80x", fffd + "x"},
        {"\xf0\x9f\x98<", fffd + "&lt;"},
        // Overlong forms, surrogates and numbers past U+10FFFF are not UTF-8: the lead byte
        // alone could begin nothing they continue.
        {"\xc0\xaf", fffd + fffd},
        {"\xe0\x80\xaf", fffd + fffd + fffd},
        {"\xed\xa0\x80", fffd + fffd + fffd},
        {"\xf4\x90\x80\x80", fffd + fffd + fffd + fffd},
        // The two characters XML excludes.
        {"\xef\xbf\xbe\xef\xbf\xbf", fffd + fffd},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(escapeXml(c.text), c.escaped);
    }
}
