#include "render/svg_text.h"

#include <array>
#include <charconv>
#include <cstdio>

namespace korvallo {

std::string decimal(double value, int decimals) {
    std::array<char, 64> buf{};
    const auto [end, error] = std::to_chars(buf.data(), buf.data() + buf.size(), value,
                                            std::chars_format::fixed, decimals);
    if (error != std::errc()) return "0"; // only a value beyond any drawing's size
    std::string text(buf.data(), end);
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.') text.pop_back();
    }
    if (text == "-0") text = "0";
    return text;
}

std::string colourText(Colour c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", redOf(c), greenOf(c), blueOf(c));
    return buf;
}

namespace {

// The bytes of the UTF-8 sequence at `at`: its length when it is well formed (the table of
// well-formed byte sequences in the Unicode standard: no overlong forms, no surrogates,
// nothing past U+10FFFF), else minus the length of its maximal start that could still have
// been one (at least 1), which one U+FFFD stands for, as decoders of the web do.
int sequenceAt(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return 1;
    int length = 0;
    unsigned char low = 0x80, high = 0xBF; // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return -1;
    }
    for (int i = 1; i < length; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (at + k >= text.size()) return -i;
        const unsigned char b = byte(k);
        if (i == 1 ? b < low || b > high : b < 0x80 || b > 0xBF) return -i;
    }
    return length;
}

} // namespace

std::string escapeXml(std::string_view text) {
    // U+FFFD, which stands for what is not UTF-8 and for the two characters XML excludes.
    static constexpr std::string_view replacement = "\xef\xbf\xbd";
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const int n = sequenceAt(text, at);
        if (n < 0) {
            out += replacement;
            at += static_cast<std::size_t>(-n);
            continue;
        }
        if (n > 1) {
            const std::string_view sequence = text.substr(at, static_cast<std::size_t>(n));
            out +=
                sequence == "\xef\xbf\xbe" || sequence == "\xef\xbf\xbf" ? replacement : sequence;
            at += static_cast<std::size_t>(n);
            continue;
        }
        const char c = text[at++];
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default: {
            // XML has no place for control characters, not even as references.
            const auto byte = static_cast<unsigned char>(c);
            out += byte < 0x20 && c != '\t' && c != '\n' && c != '\r' ? '?' : c;
        }
        }
    }
    return out;
}

} // namespace korvallo
