/*
 * Writes a contact sheet of packings as one SVG document or as an HTML page built from the page
 * template, streaming it so that no packing or picture is kept after it is written. The
 * constructor checks the options, fixes the columns used and writes the head, which already needs
 * the final count. Each `add` draws one packing, writes any fill patterns that drawing brought,
 * then writes its framed cell. `finish` closes the document once exactly the announced count was
 * added. `gallerySvg` and `galleryHtml` run that whole order into a string stream.
 */
#include "render/gallery.h"

#include "base/errors.h"
#include "render/gallery_page.h"
#include "render/svg_text.h"

#include <algorithm>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

namespace korvallo {

namespace {

// The sheet's layout in pixels: the gap between cells, the picture's padding inside its
// frame, the caption under it and the heading above the grid.
constexpr int gap = 12;
constexpr int padding = 6;
constexpr int captionHeight = 36;
constexpr int headingHeight = 34;
// Frames and badges symmetric packings in the SVG sheet, and is handed to the page template as
// {{symmetric}}.
const char* const symmetricColour = "#c05a00";

// The drawing's own bounds become the inner picture's viewBox, so each packing is scaled to fill
// its cell whatever its size.
std::string viewBoxOf(const PackingDrawing& d) {
    return decimal(d.x) + " " + decimal(d.y) + " " + decimal(d.width) + " " + decimal(d.height);
}

std::string countText(std::int64_t n) {
    // Gives "no packings" for 0, "1 packing" for 1 and "7 packings" for 7.
    if (n == 0) return "no packings";
    return std::to_string(n) + (n == 1 ? " packing" : " packings");
}

// The page around the pictures (gallery_page.html): the text before them and after them.
constexpr std::string_view picturesMark = "{{packings}}\n";
// Splits the template at the pictures mark: the head comes from the text before it and `finish`
// writes the text after it, the mark itself being dropped.
std::string_view pageBefore() {
    const std::string_view page(galleryPage);
    return page.substr(0, page.find(picturesMark));
}
std::string_view pageAfter() {
    const std::string_view page(galleryPage);
    return page.substr(page.find(picturesMark) + picturesMark.size());
}

// `text` with each {{name}} replaced by its value.
std::string filledIn(std::string_view text,
                     const std::vector<std::pair<std::string_view, std::string>>& values) {
    // Copies text up to each {{, then the value of the name before the next }}; for example "a
    // {{x}} b" with x = "1" gives "a 1 b". An unclosed {{ or an unknown name throws
    // std::logic_error.
    std::string out;
    for (;;) {
        const std::size_t open = text.find("{{");
        out += text.substr(0, open);
        if (open == std::string_view::npos) return out;
        const std::size_t close = text.find("}}", open);
        const std::string_view name = text.substr(open + 2, close - open - 2);
        const auto it = std::find_if(values.begin(), values.end(),
                                     [&](const auto& v) { return v.first == name; });
        if (close == std::string_view::npos || it == values.end())
            throw std::logic_error("the gallery page has no value for {{" + std::string(name) +
                                   "}}");
        out += it->second;
        text = text.substr(close + 2);
    }
}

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
    // Never more columns than pictures, and at least one even for an empty sheet: 5 columns with 3
    // packings use 3, with 0 packings use 1.
    columns_ =
        static_cast<int>(std::max<std::int64_t>(1, std::min<std::int64_t>(options.columns, count)));
    writeHead();
}

void GallerySheet::writeHead() {
    const std::string title =
        escapeXml(options_.title.empty() ? std::string("Packings") : options_.title);
    if (format_ == GalleryFormat::svg) {
        const std::int64_t cell = options_.cellSize;
        // Rows round up, so 7 packings in 5 columns take 2 rows; with 160-pixel cells the sheet is
        // 12 + 5 × 172 = 872 wide and 34 + 2 × 208 = 450 high.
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
    out_ << filledIn(pageBefore(), {{"title", title},
                                    {"count", countText(count_)},
                                    {"columns", std::to_string(columns_)},
                                    {"cell", std::to_string(options_.cellSize)},
                                    {"symmetric", symmetricColour}});
}

// The patterns the pictures added so far brought, before the first picture that uses them.
// On the page they live in a picture of no size of their own, out of the grid's flow: every
// picture on the page, the large one too, refers to them by id.
void GallerySheet::writeNewPatterns() {
    const std::string& all = patterns_.definitions();
    // Only the bytes past `patternsWritten_` are new, so each definition is written once, and
    // nothing is written when no picture brought a pattern.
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
    // Also throws once `finish` has run, so nothing can follow the document's end.
    if (finished_ || added_ == count_)
        throw std::logic_error("a gallery of " + std::to_string(count_) +
                               " packings given one more");
    PictureOptions picture;
    picture.pieceColour = options_.pieceColour;
    picture.numbers = options_.numbers;
    // Drawing first lets `patterns_` collect this picture's patterns, which `writeNewPatterns`
    // then writes ahead of the picture that refers to them.
    const PackingDrawing drawing = drawPacking(packing, attributes_, picture, patterns_);
    // `i` is the zero-based position on the sheet; `added_` counts this packing from here on.
    const std::int64_t i = added_++;
    writeNewPatterns();
    const std::string n = std::to_string(number);
    const std::string classText = std::to_string(classSize);
    if (format_ == GalleryFormat::svg) {
        const std::int64_t cell = options_.cellSize;
        // Grid position from the index: with 5 columns and 160-pixel cells, i = 7 is column 2, row
        // 1, at x = 12 + 2 × 172 = 356 and y = 34 + 208 = 242.
        const std::int64_t x = gap + (i % columns_) * (cell + gap);
        const std::int64_t y = headingHeight + (i / columns_) * (cell + captionHeight + gap);
        // Captions are centred on the cell, e.g. x = 356 + 80 = 436.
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
        // A class size of 0 means the listing is not distinct, so no class line is written.
        if (classSize > 0)
            out_ << "<text x=\"" << middle << "\" y=\"" << y + cell + 29
                 << "\" text-anchor=\"middle\" font-size=\"11\" fill=\"#444\">class of "
                 << classText << "</text>\n";
        // The 30-pixel badge sits 4 pixels inside the cell's top-right corner.
        if (symmetric)
            out_ << "<rect class=\"sym\" x=\"" << x + cell - 34 << "\" y=\"" << y + 4
                 << "\" width=\"30\" height=\"15\" rx=\"3\" fill=\"" << symmetricColour
                 << "\"/><text x=\"" << x + cell - 19 << "\" y=\"" << y + 15
                 << "\" text-anchor=\"middle\" font-size=\"10\" fill=\"#fff\">sym</text>\n";
        out_ << "</g>\n";
        return;
    }
    std::string caption = "No. " + n;
    // The same caption text, escaped, becomes the figure's accessible label.
    if (classSize > 0) caption += ", class of " + classText;
    // data-class-size is written even when it is 0, so every figure carries the same data
    // attributes for the page's script.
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
    // Exactly `count_` pictures must have been added, since the head already stated the sheet's
    // size.
    if (finished_ || added_ != count_)
        throw std::logic_error("a gallery of " + std::to_string(count_) +
                               " packings finished with " + std::to_string(added_));
    finished_ = true;
    if (format_ == GalleryFormat::svg) {
        out_ << "</svg>\n";
        return;
    }
    out_ << pageAfter();
}

namespace {

std::string sheetOf(const std::vector<GalleryItem>& items, GalleryFormat format,
                    const TSetAttributes& attributes, const GalleryOptions& options) {
    std::ostringstream out;
    // The count is taken from `items`, so the loop below adds exactly that many and `finish`
    // cannot throw for a wrong count.
    GallerySheet sheet(out, format, attributes, options, static_cast<std::int64_t>(items.size()));
    for (const GalleryItem& item : items)
        sheet.add(item.packing, item.number, item.symmetric, item.classSize);
    sheet.finish();
    // Moving out of the string stream hands over its buffer rather than copying it.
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
