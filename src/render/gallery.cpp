#include "render/gallery.h"

#include "base/errors.h"
#include "render/svg_text.h"

#include <algorithm>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string_view>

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

std::string countText(std::int64_t n) {
    if (n == 0) return "no packings";
    return std::to_string(n) + (n == 1 ? " packing" : " packings");
}

// The end of the page: the large view and the script that opens and closes it.
constexpr const char* pageEnd =
    "</div>\n"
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

} // namespace

GallerySheet::GallerySheet(std::ostream& out, GalleryFormat format,
                           const TSetAttributes& attributes, const GalleryOptions& options,
                           std::int64_t count)
    : out_(out), format_(format), attributes_(attributes), options_(options), count_(count) {
    if (options.columns < 1)
        throw InputError("A gallery needs at least 1 column, not " +
                         std::to_string(options.columns) + ".");
    if (options.cellSize < 32)
        throw InputError("The pictures of a gallery must be at least 32 pixels, not " +
                         std::to_string(options.cellSize) + ".");
    if (count < 0) throw std::logic_error("a gallery of a negative count");
    columns_ =
        static_cast<int>(std::max<std::int64_t>(1, std::min<std::int64_t>(options.columns, count)));
    writeHead();
}

void GallerySheet::writeHead() {
    const std::string title =
        escapeXml(options_.title.empty() ? std::string("Packings") : options_.title);
    if (format_ == GalleryFormat::svg) {
        const std::int64_t cell = options_.cellSize;
        const std::int64_t rows = (count_ + columns_ - 1) / columns_;
        const std::string width = std::to_string(gap + columns_ * (cell + gap));
        const std::string height =
            std::to_string(headingHeight + rows * (cell + captionHeight + gap));
        out_ << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\""
             << width << "\" height=\"" << height << "\" viewBox=\"0 0 " << width << " " << height
             << "\" font-family=\"sans-serif\">\n"
             << "<rect width=\"" << width << "\" height=\"" << height << "\" fill=\"#f4f4f4\"/>\n"
             << "<text x=\"" << gap << "\" y=\"24\" font-size=\"16\">" << title << " \xe2\x80\x94 "
             << countText(count_) << "</text>\n";
        return;
    }
    const std::string cell = std::to_string(options_.cellSize);
    out_ << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
            "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
            "<title>"
         << title
         << "</title>\n<style>\n"
            "body { font-family: sans-serif; background: #f4f4f4; margin: 12px; }\n"
            "h1 { font-size: 18px; font-weight: normal; margin: 0 0 12px; }\n"
            ".sheet { display: grid; gap: 12px; grid-template-columns: repeat("
         << columns_ << ", " << cell
         << "px); }\n"
            ".packing { margin: 0; background: #fff; border: 1px solid #b0b0b0; border-radius: "
            "4px; cursor: pointer; position: relative; }\n"
            ".packing.symmetric { border: 2px solid "
         << symmetricColour
         << "; }\n"
            ".packing:focus { outline: 2px solid #3070d0; }\n"
            ".packing svg { display: block; box-sizing: border-box; width: "
         << cell << "px; height: " << cell
         << "px; padding: 6px; }\n"
            "figcaption { text-align: center; font-size: 13px; padding: 0 4px 6px; }\n"
            ".number { font-weight: bold; }\n"
            ".class { display: block; font-size: 11px; color: #444; }\n"
            ".badge { position: absolute; top: 4px; right: 4px; background: "
         << symmetricColour
         << "; color: #fff; font-size: 10px; padding: 1px 5px; border-radius: 3px; }\n"
            "#viewer { position: fixed; inset: 0; background: rgba(0, 0, 0, 0.6); display: flex;"
            " align-items: center; justify-content: center; cursor: pointer; }\n"
            "#viewer[hidden] { display: none; }\n"
            "#viewer .panel { background: #fff; border-radius: 6px; padding: 12px; text-align: "
            "center; }\n"
            "#viewer svg { display: block; width: 88vw; height: 78vh; }\n"
            "#viewer path[stroke] { vector-effect: non-scaling-stroke; stroke-width: 2px; }\n"
            "#viewer-caption { margin: 8px 0 0; font-size: 15px; }\n"
            "</style>\n</head>\n<body>\n<h1>"
         << title << " \xe2\x80\x94 " << countText(count_)
         << "</h1>\n<div class=\"sheet\" id=\"sheet\">\n";
}

// The patterns the pictures added so far brought, before the first picture that uses them.
// On the page they live in a picture of no size of their own, out of the grid's flow: every
// picture on the page, the large one too, refers to them by id.
void GallerySheet::writeNewPatterns() {
    const std::string& all = patterns_.definitions();
    if (all.size() == patternsWritten_) return;
    const std::string_view fresh = std::string_view(all).substr(patternsWritten_);
    if (format_ == GalleryFormat::svg)
        out_ << "<defs>\n" << fresh << "</defs>\n";
    else
        out_ << "<svg width=\"0\" height=\"0\" style=\"position: absolute\" "
                "aria-hidden=\"true\"><defs>\n"
             << fresh << "</defs></svg>\n";
    patternsWritten_ = all.size();
}

void GallerySheet::add(const TSolution& packing, std::int64_t number, bool symmetric,
                       std::int64_t classSize) {
    if (finished_ || added_ == count_)
        throw std::logic_error("a gallery of " + std::to_string(count_) +
                               " packings given one more");
    PictureOptions picture;
    picture.pieceColour = options_.pieceColour;
    picture.numbers = options_.numbers;
    const PackingDrawing drawing = drawPacking(packing, attributes_, picture, patterns_);
    const std::int64_t i = added_++;
    writeNewPatterns();
    const std::string n = std::to_string(number);
    const std::string classText = std::to_string(classSize);
    if (format_ == GalleryFormat::svg) {
        const std::int64_t cell = options_.cellSize;
        const std::int64_t x = gap + (i % columns_) * (cell + gap);
        const std::int64_t y = headingHeight + (i / columns_) * (cell + captionHeight + gap);
        const std::string middle = std::to_string(x + cell / 2);
        out_ << "<g class=\"packing\" id=\"packing-" << n << "\" data-number=\"" << n << "\">\n"
             << "<rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << cell << "\" height=\""
             << cell + captionHeight << "\" rx=\"4\" fill=\"#fff\" stroke=\""
             << (symmetric ? symmetricColour : "#b0b0b0") << "\" stroke-width=\""
             << (symmetric ? "2" : "1") << "\"/>\n"
             << "<svg x=\"" << x + padding << "\" y=\"" << y + padding << "\" width=\""
             << cell - 2 * padding << "\" height=\"" << cell - 2 * padding << "\" viewBox=\""
             << viewBoxOf(drawing) << "\">\n"
             << drawing.body << "</svg>\n"
             << "<text x=\"" << middle << "\" y=\"" << y + cell + 14
             << "\" text-anchor=\"middle\" font-size=\"13\" font-weight=\"bold\">No. " << n
             << "</text>\n";
        if (classSize > 0)
            out_ << "<text x=\"" << middle << "\" y=\"" << y + cell + 29
                 << "\" text-anchor=\"middle\" font-size=\"11\" fill=\"#444\">class of "
                 << classText << "</text>\n";
        if (symmetric)
            out_ << "<rect class=\"sym\" x=\"" << x + cell - 34 << "\" y=\"" << y + 4
                 << "\" width=\"30\" height=\"15\" rx=\"3\" fill=\"" << symmetricColour
                 << "\"/><text x=\"" << x + cell - 19 << "\" y=\"" << y + 15
                 << "\" text-anchor=\"middle\" font-size=\"10\" fill=\"#fff\">sym</text>\n";
        out_ << "</g>\n";
        return;
    }
    std::string caption = "No. " + n;
    if (classSize > 0) caption += ", class of " + classText;
    out_ << "<figure class=\"packing" << (symmetric ? " symmetric" : "") << "\" id=\"packing-" << n
         << "\" data-number=\"" << n << "\" data-class-size=\"" << classText
         << "\" data-symmetric=\"" << (symmetric ? "true" : "false")
         << "\" tabindex=\"0\" role=\"button\" aria-label=\"" << escapeXml(caption)
         << "\">\n<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"" << viewBoxOf(drawing)
         << "\">\n"
         << drawing.body << "</svg>\n";
    if (symmetric) out_ << "<span class=\"badge\">sym</span>\n";
    out_ << "<figcaption><span class=\"number\">No. " << n << "</span>";
    if (classSize > 0) out_ << "<span class=\"class\">class of " << classText << "</span>";
    out_ << "</figcaption>\n</figure>\n";
}

void GallerySheet::finish() {
    if (finished_ || added_ != count_)
        throw std::logic_error("a gallery of " + std::to_string(count_) +
                               " packings finished with " + std::to_string(added_));
    finished_ = true;
    if (format_ == GalleryFormat::svg) {
        out_ << "</svg>\n";
        return;
    }
    out_ << pageEnd;
}

namespace {

std::string sheetOf(const std::vector<GalleryItem>& items, GalleryFormat format,
                    const TSetAttributes& attributes, const GalleryOptions& options) {
    std::ostringstream out;
    GallerySheet sheet(out, format, attributes, options, static_cast<std::int64_t>(items.size()));
    for (const GalleryItem& item : items)
        sheet.add(item.packing, item.number, item.symmetric, item.classSize);
    sheet.finish();
    return std::move(out).str();
}

} // namespace

std::string gallerySvg(const std::vector<GalleryItem>& items, const TSetAttributes& attributes,
                       const GalleryOptions& options) {
    return sheetOf(items, GalleryFormat::svg, attributes, options);
}

std::string galleryHtml(const std::vector<GalleryItem>& items, const TSetAttributes& attributes,
                        const GalleryOptions& options) {
    return sheetOf(items, GalleryFormat::html, attributes, options);
}

} // namespace korvallo
