/*
 * Tests the gallery writer through the SVG and HTML text it produces. Small packings are built
 * with itemsOf, rendered by gallerySvg, galleryHtml or a GallerySheet, and read back with tag,
 * attribute and section helpers. The tests cover the grid layout and sizes, the number, class size
 * and symmetric labels on each picture, ids and pattern fills on a page with no outside
 * references, writing one picture per add against a count given in advance, title escaping, and
 * refusing a sheet with no room.
 */
#include "base/errors.h"
#include "render/gallery.h"
#include "support/pieces_util.h"
#include "svg_reading.h"

#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <stdexcept>

using namespace korvallo;
using namespace korvallo::testing;

namespace {

// Packing k: k + 1 pieces of two hexagons in a row, so that the pictures differ in width.
std::vector<GalleryItem>
itemsOf(const std::vector<std::tuple<std::int64_t, bool, std::int64_t>>& labels) {
    std::vector<GalleryItem> items(labels.size());
    for (std::size_t k = 0; k < labels.size(); ++k) {
        TSolution& s = items[k].packing;
        // i runs from 0 to k % 4, so item 5 gets two pieces and the widths repeat every four
        // items.
        for (int i = 0; i <= static_cast<int>(k % 4); ++i) {
            // The two hexagons of a piece lie side by side in row 0, and each piece starts 4
            // further east.
            s.slots[++s.count] = hexes({{4 * i, 0}, {4 * i + 2, 0}});
            s.slots[s.count].number = i + 1;
        }
        // The tuple order is number, symmetric mark, class size.
        std::tie(items[k].number, items[k].symmetric, items[k].classSize) = labels[k];
    }
    return items;
}

// Numbers 1 to n with no symmetric mark and class size 0, which the label test shows prints no
// class text.
std::vector<GalleryItem> numbered(int n) {
    std::vector<std::tuple<std::int64_t, bool, std::int64_t>> labels;
    for (int i = 1; i <= n; ++i)
        labels.emplace_back(i, false, 0);
    return itemsOf(labels);
}

// The text from `start` up to the next `end`.
std::string sectionOf(const std::string& doc, const std::string& start, const std::string& end) {
    const auto a = doc.find(start);
    if (a == std::string::npos) return "";
    // If end is missing, find returns npos, so the count runs past the string and substr takes the
    // rest of doc.
    return doc.substr(a, doc.find(end, a) - a);
}

} // namespace

TEST(Gallery, PicturesInRowsOfTheColumns) {
    const struct {
        int items, columns, usedColumns, rows;
    } cases[] = {{7, 3, 3, 3}, {6, 3, 3, 2}, {2, 5, 2, 1}, {1, 1, 1, 1}, {0, 4, 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.items) + " items, " + std::to_string(c.columns) + " columns");
        GalleryOptions options;
        options.columns = c.columns;
        options.cellSize = 100;
        const std::string doc = gallerySvg(numbered(c.items), {}, options);
        const std::string root = tagsOf(doc, "svg").at(0);
        const double width = std::stod(attributeOf(root, "width"));
        const double height = std::stod(attributeOf(root, "height"));
        std::set<double> xs, ys;
        double lastX = -1, lastY = -1;
        int frames = 0;
        for (const std::string& rect : tagsOf(doc, "rect")) {
            // Only rects with rx 4 are counted, so other rects on the sheet are skipped.
            if (attributeOf(rect, "rx") != "4") continue; // the frames of the pictures
            const double x = std::stod(attributeOf(rect, "x")),
                         y = std::stod(attributeOf(rect, "y"));
            EXPECT_EQ(attributeOf(rect, "width"), "100");
            EXPECT_LE(x + 100, width);
            EXPECT_LE(y + std::stod(attributeOf(rect, "height")), height);
            // Row by row, left to right.
            EXPECT_TRUE(y > lastY || (y == lastY && x > lastX)) << frames;
            lastX = x, lastY = y;
            xs.insert(x), ys.insert(y);
            ++frames;
        }
        EXPECT_EQ(frames, c.items);
        EXPECT_EQ(static_cast<int>(xs.size()), c.items == 0 ? 0 : c.usedColumns);
        EXPECT_EQ(static_cast<int>(ys.size()), c.rows);
        // The sheet is as wide as its columns.
        EXPECT_EQ(width, 12 + c.usedColumns * (100 + 12));
        // Each picture is fitted into its cell less the padding, whatever its own size.
        const std::vector<std::string> pictures = tagsOf(doc, "svg");
        // Index 0 is the root svg. Each later svg is a picture, and its 88 is the cell's 100 less
        // 12.
        for (std::size_t i = 1; i < pictures.size(); ++i) {
            const std::string& thumb = pictures[i];
            EXPECT_EQ(attributeOf(thumb, "width"), "88");
            EXPECT_EQ(attributeOf(thumb, "height"), "88");
            EXPECT_GT(viewBoxOf(thumb).width, 0);
        }
        // The page lays out the same columns.
        EXPECT_NE(galleryHtml(numbered(c.items), {}, options)
                      .find("grid-template-columns: repeat(" + std::to_string(c.usedColumns) +
                            ", 100px)"),
                  std::string::npos);
    }
}

// Number 9223372036854775807 is the largest int64, and class size 4294967296 passes 2^32, so the
// labels must be written without narrowing.
TEST(Gallery, NumbersClassSizesAndSymmetricMarks) {
    // Listings run past 2^31 packings, and classes too.
    const std::vector<std::tuple<std::int64_t, bool, std::int64_t>> labels = {
        {3, false, 0},   {17, true, 0},          {250, false, 8},
        {1001, true, 2}, {2147483648, false, 0}, {9223372036854775807, true, 4294967296}};
    const auto items = itemsOf(labels);
    GalleryOptions options;
    options.columns = 2;
    const std::string svg = gallerySvg(items, {}, options);
    const std::string html = galleryHtml(items, {}, options);
    for (std::size_t k = 0; k < labels.size(); ++k) {
        const auto [number, symmetric, classSize] = labels[k];
        const std::string n = std::to_string(number);
        SCOPED_TRACE(n);
        // A picture's SVG group ends at the first newline-framed closing g after its id.
        const std::string cell =
            sectionOf(svg, "<g class=\"packing\" id=\"packing-" + n + "\"", "\n</g>\n");
        const std::string figure = sectionOf(html, "id=\"packing-" + n + "\"", "</figure>");
        for (const std::string& text : {cell, figure}) {
            ASSERT_FALSE(text.empty());
            EXPECT_NE(text.find(">No. " + n + "</"), std::string::npos);
            const std::string cls = "class of " + std::to_string(classSize);
            // A class size of 0 prints no class text, while any positive size prints "class of"
            // with the size.
            EXPECT_EQ(text.find(cls) != std::string::npos, classSize > 0);
            EXPECT_EQ(text.find(">sym</") != std::string::npos, symmetric);
        }
        EXPECT_NE(cell.find("data-number=\"" + n + "\""), std::string::npos);
        EXPECT_NE(figure.find("data-number=\"" + n + "\""), std::string::npos);
        // The HTML figure carries data-class-size even when it is 0.
        EXPECT_NE(figure.find("data-class-size=\"" + std::to_string(classSize) + "\""),
                  std::string::npos);
        EXPECT_NE(
            figure.find("data-symmetric=\"" + std::string(symmetric ? "true" : "false") + "\""),
            std::string::npos);
        // A symmetric packing's frame has the mark's colour too.
        EXPECT_EQ(cell.find("stroke=\"#c05a00\"") != std::string::npos, symmetric);
        // piecePaths finds one path per piece of the packing.
        EXPECT_EQ(piecePaths(cell).size(), static_cast<std::size_t>(items[k].packing.count));
    }
}

TEST(Gallery, PageIsSelfContainedWithUniqueIds) {
    TSetAttributes magnets;
    magnets.orientation = 1;
    const auto items = itemsOf({{1, false, 0}, {2, true, 3}, {3, false, 0}, {4, false, 0}});
    GalleryOptions options;
    options.numbers = true;
    const std::string html = galleryHtml(items, magnets, options);
    // None of these forms of outside reference may appear anywhere on the page.
    for (const char* outside : {"src=", "href=", "<link", "@import", "url(http", "url(//"})
        EXPECT_EQ(html.find(outside), std::string::npos) << outside;
    // The only address on the page is the SVG namespace's name.
    for (auto at = html.find("http"); at != std::string::npos; at = html.find("http", at + 1))
        EXPECT_EQ(html.compare(at, 26, "http://www.w3.org/2000/svg"), 0) << html.substr(at, 40);
    std::set<std::string> ids;
    // Collecting every id value into a set makes any repeat fail the insert.
    const std::regex id(" id=\"([^\"]+)\"");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), id); it != std::sregex_iterator();
         ++it)
        EXPECT_TRUE(ids.insert((*it)[1]).second) << (*it)[1];
    EXPECT_TRUE(ids.count("viewer"));
    EXPECT_NE(html.find("<div id=\"viewer\" hidden>"), std::string::npos);
    // The four pieces of the sheet have four colours: four patterns, each defined once for
    // all pictures and the large view, and every fill refers to one of them.
    const auto brushes = patternBrushes(html);
    EXPECT_EQ(brushes.size(), 4u);
    for (const std::string& path : piecePaths(html)) {
        const std::string fill = attributeOf(path, "fill");
        // The fill is taken in the form url(#id): substr(5, size - 6) drops "url(#" and ")", so
        // "url(#b2)" of size 8 gives "b2".
        EXPECT_TRUE(brushes.count(fill.substr(5, fill.size() - 6))) << fill;
    }
}

TEST(Gallery, EachPictureIsWrittenWhenItIsAddedAndTheCountHolds) {
    const auto items = numbered(3);
    for (const GalleryFormat format : {GalleryFormat::svg, GalleryFormat::html}) {
        SCOPED_TRACE(format == GalleryFormat::svg ? "svg" : "html");
        std::ostringstream out;
        // The sheet is told up front that it will hold 2 packings, and the head already states
        // that count before any add.
        GallerySheet sheet(out, format, {}, {}, 2);
        EXPECT_NE(out.str().find("Packings \xe2\x80\x94 2 packings"), std::string::npos);
        for (int k = 1; k <= 2; ++k) {
            const auto& item = items[static_cast<std::size_t>(k - 1)];
            sheet.add(item.packing, item.number, item.symmetric, item.classSize);
            // After each add, that picture is in the stream and the next one is not yet, so
            // nothing is held back.
            EXPECT_NE(out.str().find("id=\"packing-" + std::to_string(k) + "\""),
                      std::string::npos);
            EXPECT_EQ(out.str().find("id=\"packing-" + std::to_string(k + 1) + "\""),
                      std::string::npos);
        }
        // The head stated two: a third would lie outside the sheet's size.
        EXPECT_THROW(sheet.add(items[2].packing, 3, false, 0), std::logic_error);
        sheet.finish();
        EXPECT_TRUE(out.str().ends_with(format == GalleryFormat::svg ? "</svg>\n" : "</html>\n"));
        // Written picture by picture, the output is the same text as the one-call functions give
        // for the same two items.
        EXPECT_EQ(out.str(), format == GalleryFormat::svg
                                 ? gallerySvg({items[0], items[1]}, {}, {})
                                 : galleryHtml({items[0], items[1]}, {}, {}));

        std::ostringstream cutOut;
        GallerySheet cut(cutOut, format, {}, {}, 2);
        cut.add(items[0].packing, 1, false, 0);
        // Finishing with fewer pictures than the count promised throws as well.
        EXPECT_THROW(cut.finish(), std::logic_error);
    }
}

TEST(Gallery, TitleIsEscaped) {
    GalleryOptions options;
    options.title = "a<b & \"c\" 'd'\x01";
    // Each of < & " ' becomes an entity and the control byte \x01 becomes '?'.
    const std::string escaped = "a&lt;b &amp; &quot;c&quot; &#39;d&#39;?";
    for (const std::string& doc :
         {gallerySvg(numbered(2), {}, options), galleryHtml(numbered(2), {}, options)}) {
        EXPECT_EQ(doc.find("a<b"), std::string::npos);
        EXPECT_NE(doc.find(escaped + " \xe2\x80\x94 2 packings"), std::string::npos);
    }
    EXPECT_NE(galleryHtml(numbered(1), {}, options).find("<title>" + escaped + "</title>"),
              std::string::npos);
    // With one packing the count reads "1 packing", in the singular.
    EXPECT_NE(gallerySvg(numbered(1), {}, {}).find(">Packings \xe2\x80\x94 1 packing</text>"),
              std::string::npos);
}

TEST(Gallery, RefusesASheetWithoutRoom) {
    GalleryOptions options;
    options.columns = 0;
    // Zero columns are refused as input, not drawn as an empty sheet.
    EXPECT_THROW(gallerySvg(numbered(1), {}, options), InputError);
    options.columns = 2;
    // A cell size of 31 is also refused, here through the HTML writer.
    options.cellSize = 31;
    EXPECT_THROW(galleryHtml(numbered(1), {}, options), InputError);
}
