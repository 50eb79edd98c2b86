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

std::string escapeXml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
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
