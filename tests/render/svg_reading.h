#pragma once
// Reading back the pictures' SVG text in tests: elements, attributes, path points, the 8 by
// 8 brushes behind the patterns.

#include "render/brushes.h"

#include <map>
#include <regex>
#include <string>
#include <vector>

namespace korvallo::testing {

// The start tags <name ...> (or <name .../>) in document order.
inline std::vector<std::string> tagsOf(const std::string& doc, const std::string& name) {
    std::vector<std::string> tags;
    const std::regex tag("<" + name + "(\\s[^>]*)?>");
    for (auto it = std::sregex_iterator(doc.begin(), doc.end(), tag); it != std::sregex_iterator();
         ++it)
        tags.push_back(it->str());
    return tags;
}

inline std::string attributeOf(const std::string& tag, const std::string& name);

// The pieces' outlines: the paths with a stroke (a pattern's pixel runs have none).
inline std::vector<std::string> piecePaths(const std::string& doc) {
    std::vector<std::string> paths;
    for (const std::string& tag : tagsOf(doc, "path"))
        if (!attributeOf(tag, "stroke").empty()) paths.push_back(tag);
    return paths;
}

// The value of an attribute in a start tag; "" when it has none.
inline std::string attributeOf(const std::string& tag, const std::string& name) {
    std::smatch m;
    if (std::regex_search(tag, m, std::regex("\\s" + name + "=\"([^\"]*)\""))) return m[1];
    return "";
}

inline std::vector<double> numbersIn(const std::string& text) {
    std::vector<double> numbers;
    const std::regex number("-?[0-9]+(\\.[0-9]+)?");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), number);
         it != std::sregex_iterator(); ++it)
        numbers.push_back(std::stod(it->str()));
    return numbers;
}

struct Box {
    double x = 0, y = 0, width = 0, height = 0;
};

inline Box viewBoxOf(const std::string& tag) {
    const std::vector<double> v = numbersIn(attributeOf(tag, "viewBox"));
    if (v.size() != 4) return {};
    return {v[0], v[1], v[2], v[3]};
}

struct Pt {
    double x, y;
};

// The points of a path's "d" (M and L commands), and how many loops (M) it has.
inline std::vector<Pt> pointsOf(const std::string& d, int* loops = nullptr) {
    std::vector<Pt> points;
    const std::regex point("([ML])(-?[0-9.]+) (-?[0-9.]+)");
    int m = 0;
    for (auto it = std::sregex_iterator(d.begin(), d.end(), point); it != std::sregex_iterator();
         ++it) {
        if ((*it)[1] == "M") ++m;
        points.push_back({std::stod((*it)[2]), std::stod((*it)[3])});
    }
    if (loops) *loops = m;
    return points;
}

inline Colour colourOf(const std::string& text) {
    return static_cast<Colour>(std::stoul(text.substr(1), nullptr, 16));
}

// The brushes of a document's patterns, by id, read back from their pixel runs.
inline std::map<std::string, Brush8> patternBrushes(const std::string& doc) {
    std::map<std::string, Brush8> brushes;
    const std::regex pattern("<pattern id=\"([^\"]+)\"[^>]*>(.*?)</pattern>");
    for (auto it = std::sregex_iterator(doc.begin(), doc.end(), pattern);
         it != std::sregex_iterator(); ++it) {
        const std::string body = (*it)[2];
        Brush8 b;
        b.pixels.fill(colourOf(attributeOf(tagsOf(body, "rect").at(0), "fill")));
        for (const std::string& path : tagsOf(body, "path")) {
            const Colour c = colourOf(attributeOf(path, "fill"));
            const std::string d = attributeOf(path, "d");
            const std::regex run("M([0-9]) ([0-9])h([0-9])v1h-[0-9]z");
            for (auto r = std::sregex_iterator(d.begin(), d.end(), run);
                 r != std::sregex_iterator(); ++r)
                for (int col = std::stoi((*r)[1]); col < std::stoi((*r)[1]) + std::stoi((*r)[3]);
                     ++col)
                    b.at(col, std::stoi((*r)[2])) = c;
        }
        brushes[(*it)[1]] = b;
    }
    return brushes;
}

} // namespace korvallo::testing
