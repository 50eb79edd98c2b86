#include "render/gallery.h"

#include "base/errors.h"
#include "render/svg_text.h"

#include <algorithm>

namespace korvallo {

namespace {

// The sheet's layout in pixels: the gap between cells, the picture's padding inside its
// frame, the caption under it and the heading above the grid.
constexpr int gap = 12;
constexpr int padding = 6;
constexpr int captionHeight = 36;
constexpr int headingHeight = 34;
const char* const symmetricColour = "#c05a00";

std::string viewBoxOf(const PackingDrawing& d) {
    return decimal(d.x) + " " + decimal(d.y) + " " + decimal(d.width) + " " + decimal(d.height);
}

std::string countText(std::size_t n) {
    if (n == 0) return "no packings";
    return std::to_string(n) + (n == 1 ? " packing" : " packings");
}

} // namespace

GallerySheet::GallerySheet(const TSetAttributes& attributes, const GalleryOptions& options)
    : attributes_(attributes), options_(options) {
    if (options.columns < 1)
        throw InputError("A gallery needs at least 1 column, not " +
                         std::to_string(options.columns) + ".");
    if (options.cellSize < 32)
        throw InputError("The pictures of a gallery must be at least 32 pixels, not " +
                         std::to_string(options.cellSize) + ".");
}

void GallerySheet::add(const TSolution& packing, int number, bool symmetric,
                       std::int64_t classSize) {
    PictureOptions picture;
    picture.pieceColour = options_.pieceColour;
    picture.numbers = options_.numbers;
    entries_.push_back(
        {number, symmetric, classSize, drawPacking(packing, attributes_, picture, patterns_)});
}

std::string GallerySheet::caption(const Entry& e) const {
    std::string text = "No. " + std::to_string(e.number);
    if (e.classSize > 0) text += ", class of " + std::to_string(e.classSize);
    return text;
}

std::string GallerySheet::svg() const {
    const int n = static_cast<int>(entries_.size());
    const int columns = std::max(1, std::min(options_.columns, n));
    const int rows = (n + columns - 1) / columns;
    const int cell = options_.cellSize;
    const int width = gap + columns * (cell + gap);
    const int height = headingHeight + rows * (cell + captionHeight + gap);
    const std::string title = options_.title.empty() ? "Packings" : options_.title;

    std::string doc = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                      std::to_string(width) + "\" height=\"" + std::to_string(height) +
                      "\" viewBox=\"0 0 " + std::to_string(width) + " " + std::to_string(height) +
                      "\" font-family=\"sans-serif\">\n";
    if (!patterns_.definitions().empty()) doc += "<defs>\n" + patterns_.definitions() + "</defs>\n";
    doc += "<rect width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) +
           "\" fill=\"#f4f4f4\"/>\n";
    doc += "<text x=\"" + std::to_string(gap) + "\" y=\"24\" font-size=\"16\">" + escapeXml(title) +
           " \xe2\x80\x94 " + countText(entries_.size()) + "</text>\n";
    for (int i = 0; i < n; ++i) {
        const Entry& e = entries_[static_cast<std::size_t>(i)];
        const int x = gap + (i % columns) * (cell + gap);
        const int y = headingHeight + (i / columns) * (cell + captionHeight + gap);
        const std::string number = std::to_string(e.number);
        const std::string middle = std::to_string(x + cell / 2);
        doc +=
            "<g class=\"packing\" id=\"packing-" + number + "\" data-number=\"" + number + "\">\n";
        doc += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
               std::to_string(cell) + "\" height=\"" + std::to_string(cell + captionHeight) +
               "\" rx=\"4\" fill=\"#fff\" stroke=\"" + (e.symmetric ? symmetricColour : "#b0b0b0") +
               "\" stroke-width=\"" + (e.symmetric ? "2" : "1") + "\"/>\n";
        doc += "<svg x=\"" + std::to_string(x + padding) + "\" y=\"" + std::to_string(y + padding) +
               "\" width=\"" + std::to_string(cell - 2 * padding) + "\" height=\"" +
               std::to_string(cell - 2 * padding) + "\" viewBox=\"" + viewBoxOf(e.drawing) +
               "\">\n" + e.drawing.body + "</svg>\n";
        doc += "<text x=\"" + middle + "\" y=\"" + std::to_string(y + cell + 14) +
               "\" text-anchor=\"middle\" font-size=\"13\" font-weight=\"bold\">No. " + number +
               "</text>\n";
        if (e.classSize > 0)
            doc += "<text x=\"" + middle + "\" y=\"" + std::to_string(y + cell + 29) +
                   "\" text-anchor=\"middle\" font-size=\"11\" fill=\"#444\">class of " +
                   std::to_string(e.classSize) + "</text>\n";
        if (e.symmetric)
            doc += "<rect class=\"sym\" x=\"" + std::to_string(x + cell - 34) + "\" y=\"" +
                   std::to_string(y + 4) + "\" width=\"30\" height=\"15\" rx=\"3\" fill=\"" +
                   symmetricColour + "\"/><text x=\"" + std::to_string(x + cell - 19) + "\" y=\"" +
                   std::to_string(y + 15) +
                   "\" text-anchor=\"middle\" font-size=\"10\" fill=\"#fff\">sym</text>\n";
        doc += "</g>\n";
    }
    doc += "</svg>\n";
    return doc;
}

std::string GallerySheet::html() const {
    const std::string title = escapeXml(options_.title.empty() ? "Packings" : options_.title);
    const std::string cell = std::to_string(options_.cellSize);
    std::string page =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        "<title>" +
        title +
        "</title>\n<style>\n"
        "body { font-family: sans-serif; background: #f4f4f4; margin: 12px; }\n"
        "h1 { font-size: 18px; font-weight: normal; margin: 0 0 12px; }\n"
        ".sheet { display: grid; gap: 12px; grid-template-columns: repeat(" +
        std::to_string(std::max(1, std::min<int>(options_.columns, static_cast<int>(size())))) +
        ", " + cell +
        "px); }\n"
        ".packing { margin: 0; background: #fff; border: 1px solid #b0b0b0; border-radius: 4px;"
        " cursor: pointer; position: relative; }\n"
        ".packing.symmetric { border: 2px solid " +
        symmetricColour +
        "; }\n"
        ".packing:focus { outline: 2px solid #3070d0; }\n"
        ".packing svg { display: block; box-sizing: border-box; width: " +
        cell + "px; height: " + cell +
        "px; padding: 6px; }\n"
        "figcaption { text-align: center; font-size: 13px; padding: 0 4px 6px; }\n"
        ".number { font-weight: bold; }\n"
        ".class { display: block; font-size: 11px; color: #444; }\n"
        ".badge { position: absolute; top: 4px; right: 4px; background: " +
        symmetricColour +
        "; color: #fff; font-size: 10px; padding: 1px 5px; border-radius: 3px; }\n"
        "#viewer { position: fixed; inset: 0; background: rgba(0, 0, 0, 0.6); display: flex;"
        " align-items: center; justify-content: center; cursor: pointer; }\n"
        "#viewer[hidden] { display: none; }\n"
        "#viewer .panel { background: #fff; border-radius: 6px; padding: 12px; text-align: center; "
        "}\n"
        "#viewer svg { display: block; width: 88vw; height: 78vh; }\n"
        "#viewer path[stroke] { vector-effect: non-scaling-stroke; stroke-width: 2px; }\n"
        "#viewer-caption { margin: 8px 0 0; font-size: 15px; }\n"
        "</style>\n</head>\n<body>\n<h1>" +
        title + " \xe2\x80\x94 " + countText(size()) + "</h1>\n";
    // The patterns live in a picture of no size of their own: every picture on the page, the
    // large one too, refers to them by id.
    if (!patterns_.definitions().empty())
        page += "<svg width=\"0\" height=\"0\" style=\"position: absolute\" aria-hidden=\"true\">"
                "<defs>\n" +
                patterns_.definitions() + "</defs></svg>\n";
    page += "<div class=\"sheet\" id=\"sheet\">\n";
    for (const Entry& e : entries_) {
        const std::string number = std::to_string(e.number);
        page += "<figure class=\"packing" + std::string(e.symmetric ? " symmetric" : "") +
                "\" id=\"packing-" + number + "\" data-number=\"" + number +
                "\" data-class-size=\"" + std::to_string(e.classSize) + "\" data-symmetric=\"" +
                (e.symmetric ? "true" : "false") +
                "\" tabindex=\"0\" role=\"button\" aria-label=\"" + escapeXml(caption(e)) +
                "\">\n<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"" + viewBoxOf(e.drawing) +
                "\">\n" + e.drawing.body + "</svg>\n";
        if (e.symmetric) page += "<span class=\"badge\">sym</span>\n";
        page += "<figcaption><span class=\"number\">No. " + number + "</span>";
        if (e.classSize > 0)
            page += "<span class=\"class\">class of " + std::to_string(e.classSize) + "</span>";
        page += "</figcaption>\n</figure>\n";
    }
    page += "</div>\n"
            "<div id=\"viewer\" hidden>\n<div class=\"panel\">\n<div id=\"viewer-picture\"></div>\n"
            "<p id=\"viewer-caption\"></p>\n</div>\n</div>\n"
            "<script>\n"
            "(function () {\n"
            "  var viewer = document.getElementById('viewer');\n"
            "  var picture = document.getElementById('viewer-picture');\n"
            "  var caption = document.getElementById('viewer-caption');\n"
            "  function show(figure) {\n"
            "    picture.replaceChildren(figure.querySelector('svg').cloneNode(true));\n"
            "    var text = 'No. ' + figure.dataset.number;\n"
            "    if (figure.dataset.classSize !== '0') text += ', class of ' + "
            "figure.dataset.classSize;\n"
            "    if (figure.dataset.symmetric === 'true') text += ', symmetric';\n"
            "    caption.textContent = text;\n"
            "    viewer.dataset.number = figure.dataset.number;\n"
            "    viewer.hidden = false;\n"
            "  }\n"
            "  function close() {\n"
            "    viewer.hidden = true;\n"
            "    picture.replaceChildren();\n"
            "    delete viewer.dataset.number;\n"
            "  }\n"
            "  var sheet = document.getElementById('sheet');\n"
            "  sheet.addEventListener('click', function (event) {\n"
            "    var figure = event.target.closest('figure.packing');\n"
            "    if (figure) show(figure);\n"
            "  });\n"
            "  sheet.addEventListener('keydown', function (event) {\n"
            "    var figure = event.target.closest('figure.packing');\n"
            "    if (figure && (event.key === 'Enter' || event.key === ' ')) {\n"
            "      event.preventDefault();\n"
            "      show(figure);\n"
            "    }\n"
            "  });\n"
            "  viewer.addEventListener('click', close);\n"
            "  document.addEventListener('keydown', function (event) {\n"
            "    if (event.key === 'Escape' && !viewer.hidden) close();\n"
            "  });\n"
            "})();\n"
            "</script>\n</body>\n</html>\n";
    return page;
}

namespace {

GallerySheet sheetOf(const std::vector<GalleryItem>& items, const TSetAttributes& attributes,
                     const GalleryOptions& options) {
    GallerySheet sheet(attributes, options);
    for (const GalleryItem& item : items)
        sheet.add(item.packing, item.number, item.symmetric, item.classSize);
    return sheet;
}

} // namespace

std::string gallerySvg(const std::vector<GalleryItem>& items, const TSetAttributes& attributes,
                       const GalleryOptions& options) {
    return sheetOf(items, attributes, options).svg();
}

std::string galleryHtml(const std::vector<GalleryItem>& items, const TSetAttributes& attributes,
                        const GalleryOptions& options) {
    return sheetOf(items, attributes, options).html();
}

} // namespace korvallo
