#include "base/quote.h"

#include <cstdint>

namespace korvallo {

namespace {

void hexEscape(std::string& out, unsigned char byte) {
    static const char digits[] = "0123456789abcdef";
    out += "\\x";
    out.push_back(digits[byte >> 4]);
    out.push_back(digits[byte & 0xf]);
}

// Length of the valid UTF-8 sequence at the start of `s` (2 to 4), or 0 when there is none:
// overlong forms, surrogates and values above U+10FFFF are not valid.
std::size_t utf8Length(std::string_view s) {
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const auto continuation = [&](std::size_t i) { return i < s.size() && (b(i) & 0xc0) == 0x80; };
    const unsigned char lead = b(0);
    std::size_t n = 0;
    std::uint32_t value = 0, lowest = 0;
    if (lead >= 0xc2 && lead <= 0xdf) {
        n = 2;
        value = lead & 0x1fu;
        lowest = 0x80;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        n = 3;
        value = lead & 0x0fu;
        lowest = 0x800;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        n = 4;
        value = lead & 0x07u;
        lowest = 0x10000;
    } else {
        return 0;
    }
    for (std::size_t i = 1; i < n; ++i) {
        if (!continuation(i)) return 0;
        value = value << 6 | (b(i) & 0x3fu);
    }
    if (value < lowest || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff)) return 0;
    return n;
}

// Appends the bytes of `text` up to `longest` with every byte visible (see quote.h); quotes
// and backslashes are escaped only for quotedText. Returns how many bytes were taken.
std::size_t appendVisible(std::string& out, std::string_view text, std::size_t longest,
                          bool escapeQuotes) {
    std::size_t i = 0;
    while (i < text.size() && i < longest) {
        const auto c = static_cast<unsigned char>(text[i]);
        switch (c) {
        case '\0':
            out += "\\0";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '"':
        case '\\':
            if (escapeQuotes) out.push_back('\\');
            out.push_back(static_cast<char>(c));
            break;
        default:
            if (c >= 0x20 && c < 0x7f) {
                out.push_back(static_cast<char>(c));
            } else if (const std::size_t n = c >= 0x80 ? utf8Length(text.substr(i)) : 0;
                       n != 0 && !(c == 0xc2 && static_cast<unsigned char>(text[i + 1]) < 0xa0)) {
                // A whole character; the C1 controls (U+0080..U+009F) are escaped below.
                out.append(text.substr(i, n));
                i += n;
                continue;
            } else {
                hexEscape(out, c);
            }
        }
        ++i;
    }
    return i;
}

} // namespace

std::string quotedText(std::string_view text, std::size_t longest) {
    std::string out = "\"";
    const std::size_t taken = appendVisible(out, text, longest, true);
    out.push_back('"');
    if (taken < text.size()) out += "...";
    return out;
}

std::string visibleText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    appendVisible(out, text, text.size(), false);
    return out;
}

} // namespace korvallo
