// The exported drawings as a real SVG renderer sees them: every document parses and renders,
// and the pieces show their colours at their centres.

#include "base/fileio.h"
#include "render/fourcolors.h"
#include "render/gallery.h"
#include "render/svg.h"
#include "support/pieces_util.h"
#include "support/testdata.h"
#include "svg_reading.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <memory>

#ifdef KORVALLO_HAVE_PNG
#include <png.h>
#endif

using namespace korvallo;
using namespace korvallo::testing;

namespace {

// std::system returns 0 only when the shell's command -v resolves the name; all output is
// discarded.
bool haveTool(const std::string& name) {
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Decoded RGBA pixels, 4 bytes each, row after row. A failed decode leaves it 0 by 0, which the
// callers' size checks catch.
struct Image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    std::array<int, 4> at(int x, int y) const {
        // Pixel (2, 1) in a 10-wide image starts at byte (1 · 10 + 2) · 4 = 48.
        std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                         static_cast<std::size_t>(x)) *
                        4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
};

#ifdef KORVALLO_HAVE_PNG
Image decodePng(const std::string& path) {
    png_image png{};
    // libpng's simplified API needs the version set before the header is read.
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return {};
    // The format is set after the header is read, so that finish_read converts to RGBA and
    // PNG_IMAGE_SIZE sizes the buffer for it.
    png.format = PNG_FORMAT_RGBA;
    Image image;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.rgba.resize(PNG_IMAGE_SIZE(png));
    // Row stride 0 means rows packed edge to edge.
    if (!png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr)) return {};
    return image;
}
#endif

// Writes an SVG document, checks that it is well-formed XML and renders it at its own size.
Image renderText(const TempDir& dir, const std::string& svgText, const std::string& name) {
    const std::string svg = dir.path(name + ".svg"), png = dir.path(name + ".png");
    writeTextFile(svg, svgText);
    // xmllint is optional; rsvg-convert is required, and a non-zero exit fails the test.
    if (haveTool("xmllint")) {
        EXPECT_EQ(std::system(("xmllint --noout --nonet " + svg + " 2>/dev/null").c_str()), 0);
    }
    EXPECT_EQ(std::system(("rsvg-convert -f png -o " + png + " " + svg).c_str()), 0);
    Image image;
#ifdef KORVALLO_HAVE_PNG
    image = decodePng(png);
#endif
    return image;
}

// Both the converter and libpng are needed to look at pixels.
bool renderable() {
#ifdef KORVALLO_HAVE_PNG
    return haveTool("rsvg-convert");
#else
    return false;
#endif
}

class SvgRender : public ::testing::Test {
  protected:
    void SetUp() override {
        // GTEST_SKIP in SetUp skips the test body too.
        if (!haveTool("rsvg-convert")) GTEST_SKIP() << "rsvg-convert is not installed";
#ifndef KORVALLO_HAVE_PNG
        GTEST_SKIP() << "built without libpng";
#endif
        // Two pieces numbered 1 and 2, on cells (0, 0), (2, 0) and (1, 1), (3, 1).
        solution = std::make_unique<TSolution>();
        solution->count = 2;
        solution->slots[1] = hexes({{0, 0}, {2, 0}});
        solution->slots[1].number = 1;
        solution->slots[2] = hexes({{1, 1}, {3, 1}});
        solution->slots[2].number = 2;
    }

    // Writes the export, checks it is well-formed XML, renders it; scale 1 (hexSize 30) so
    // that one user unit is one pixel.
    Image render(const TSetAttributes& attributes, std::uint32_t pieceColour) {
        std::string svg = dir.path("p.svg"), png = dir.path("p.png");
        // A hexSize of 30 gives one pixel per user unit, so centre() can give pixel positions
        // directly.
        saveSvg(svg, *solution, attributes, 30, pieceColour);
        if (haveTool("xmllint")) {
            EXPECT_EQ(std::system(("xmllint --noout --nonet " + svg + " 2>/dev/null").c_str()), 0);
        }
        EXPECT_EQ(std::system(("rsvg-convert -f png -o " + png + " " + svg).c_str()), 0);
        Image image;
#ifdef KORVALLO_HAVE_PNG
        image = decodePng(png);
#endif
        // These expectations fix the export of this packing at 1000 by 800 pixels.
        EXPECT_EQ(image.width, 1000);
        EXPECT_EQ(image.height, 800);
        return image;
    }

    static void expectColour(const Image& image, int x, int y, std::array<int, 3> rgb) {
        ASSERT_GT(image.width, x);
        auto p = image.at(x, y);
        // Allows two steps per channel and requires full opacity.
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(p[static_cast<std::size_t>(c)], rgb[static_cast<std::size_t>(c)], 2)
                << "at " << x << "," << y;
        EXPECT_EQ(p[3], 255);
    }

    // The pixel at the centre of lattice cell (x, y).
    static std::pair<int, int> centre(int x, int y) {
        // Cell (3, 1) gives 86.6025404 + 129.9038106 = 216.5, truncated to 216, and 150.
        return {static_cast<int>(86.6025404 + 43.3012702 * x), 75 + 75 * y};
    }

    TempDir dir;
    std::unique_ptr<TSolution> solution;
};

} // namespace

TEST_F(SvgRender, PiecesShowTheColoursOfTheirNumbers) {
    Image image = render({}, 0);
    for (auto [x, y] : {centre(0, 0), centre(2, 0)})
        expectColour(image, x, y, {150, 250, 150});
    for (auto [x, y] : {centre(1, 1), centre(3, 1)})
        expectColour(image, x, y, {150, 150, 250});
    // Alpha 0 far from the pieces shows that there is no background fill.
    EXPECT_EQ(image.at(900, 700)[3], 0); // outside every piece nothing is drawn
}

TEST_F(SvgRender, FourColouredPiecesShowTheirColourIndex) {
    // The assertions pin the colour indices that fourColors gives these two adjacent pieces, so
    // the expected pixels below follow the index and not the number.
    fourColors(*solution);
    ASSERT_EQ(solution->slots[1].color, 2);
    ASSERT_EQ(solution->slots[2].color, 4);
    Image image = render({}, 0);
    auto [x1, y1] = centre(2, 0);
    expectColour(image, x1, y1, {150, 250, 150});
    auto [x2, y2] = centre(3, 1);
    expectColour(image, x2, y2, {250, 250, 150});
}

TEST_F(SvgRender, UniformColour) {
    // 0xC86432 splits into red 200, green 100, blue 50.
    Image image = render({}, 0xC86432);
    for (auto [x, y] : {centre(0, 0), centre(3, 1)})
        expectColour(image, x, y, {200, 100, 50});
}

TEST_F(SvgRender, PatternFills) {
    TSetAttributes attributes;
    attributes.orientation = 1; // red triangles in 30 by 40 tiles, one with its tip at (10, 0)
    expectColour(render(attributes, 0), 190, 90, {255, 0, 0});
    attributes.orientation = 2; // light green stripes at x 5..15 of every 30
    expectColour(render(attributes, 0), 190, 75, {200, 255, 200});
    // Orientations 3 and 4 are only checked to render at full size.
    for (int orientation : {3, 4}) {
        attributes.orientation = static_cast<std::uint8_t>(orientation);
        Image image = render(attributes, 0);
        EXPECT_EQ(image.width, 1000) << orientation;
    }
}

namespace {

std::unique_ptr<TSolution> twoPieces() {
    auto s = std::make_unique<TSolution>();
    s->count = 2;
    s->slots[1] = hexes({{0, 0}, {2, 0}});
    s->slots[1].number = 3; // aqua
    s->slots[2] = hexes({{1, 1}, {3, 1}});
    s->slots[2].number = 7; // blue
    return s;
}

// The pixels around the centre of lattice cell (x, y) in a packing picture of hexagon size
// `hexSize`: how many have each colour.
std::map<Colour, int> coloursAround(const Image& image, const Box& box, int hexSize, int x, int y) {
    std::map<Colour, int> seen;
    // For example, at hexSize 10 with box.x -13, cell (2, 0) lands at (17.32 + 13) · 2, truncated
    // to 60.
    const double scale = hexSize / 5.0;
    const int cx = static_cast<int>((x * 5 * std::sqrt(3.0) - box.x) * scale);
    const int cy = static_cast<int>((y * 15.0 - box.y) * scale);
    // Counts the colours in a 13 by 13 square of 169 pixels.
    for (int dy = -6; dy <= 6; ++dy)
        for (int dx = -6; dx <= 6; ++dx) {
            const auto p = image.at(cx + dx, cy + dy);
            seen[rgb(p[0], p[1], p[2])]++;
        }
    return seen;
}

} // namespace

TEST(PackingPictureRender, WindowColoursAndMarks) {
    if (!renderable()) GTEST_SKIP() << "rsvg-convert or libpng is missing";
    TempDir dir;
    const auto packing = twoPieces();
    struct Case {
        int orientation;
        int paritymode;
    };
    for (const Case c : {Case{0, 0}, Case{1, 0}, Case{2, 0}, Case{4, 1}}) {
        SCOPED_TRACE("orientation " + std::to_string(c.orientation));
        TSetAttributes attributes;
        attributes.orientation = static_cast<std::uint8_t>(c.orientation);
        attributes.paritymode = static_cast<std::uint8_t>(c.paritymode);
        PictureOptions options;
        options.hexSize = 10;
        const std::string doc = packingSvg(*packing, attributes, options);
        const Image image = renderText(dir, doc, "packing" + std::to_string(c.orientation));
        const std::string root = tagsOf(doc, "svg").at(0);
        // A fractional width attribute renders rounded up to whole pixels.
        EXPECT_EQ(image.width, static_cast<int>(std::ceil(std::stod(attributeOf(root, "width")))));
        EXPECT_EQ(image.height,
                  static_cast<int>(std::ceil(std::stod(attributeOf(root, "height")))));
        const Box box = viewBoxOf(root);
        const struct {
            int x, y;
            Colour colour;
        } cells[] = {{0, 0, 0x00FFFF}, {2, 0, 0x00FFFF}, {1, 1, 0x0000FF}, {3, 1, 0x0000FF}};
        for (const auto& cell : cells) {
            auto seen = coloursAround(image, box, options.hexSize, cell.x, cell.y);
            // In parity mode the pieces of parity 0 show white with lines in their colour.
            const Colour ground = c.paritymode != 0 ? white : cell.colour;
            const Colour line = c.paritymode != 0 ? cell.colour : halfBright(cell.colour);
            // More than 20 of the 169 pixels must show the ground colour.
            EXPECT_GT(seen[ground], 20) << cell.x << "," << cell.y;
            // The marks of magnetized and polarized sets, as the window draws them.
            if (c.orientation == 0)
                EXPECT_EQ(seen.size(), 1u) << cell.x << "," << cell.y;
            else
                EXPECT_GT(seen[line], 20) << cell.x << "," << cell.y;
        }
    }
}

TEST(PackingPictureRender, GallerySheetShowsEveryPicture) {
    if (!renderable()) GTEST_SKIP() << "rsvg-convert or libpng is missing";
    TempDir dir;
    std::vector<GalleryItem> items(5);
    for (std::size_t i = 0; i < items.size(); ++i) {
        items[i].packing.copy(*twoPieces());
        items[i].number = static_cast<int>(i + 1);
        // Items differ in their symmetric and classSize flags, which changes what each cell shows.
        items[i].symmetric = i == 2;
        items[i].classSize = i % 2 == 0 ? 2 : 0;
    }
    GalleryOptions options;
    options.columns = 2;
    options.cellSize = 120;
    options.title = "<two pieces> & more \xff\xfe"; // a file name need not be UTF-8
    // The title contains markup characters, so the xmllint check in renderText shows they are
    // escaped.
    const std::string doc = gallerySvg(items, {}, options);
    const Image image = renderText(dir, doc, "gallery");
    const std::string root = tagsOf(doc, "svg").at(0);
    EXPECT_EQ(image.width, std::stoi(attributeOf(root, "width")));
    EXPECT_EQ(image.height, std::stoi(attributeOf(root, "height")));
    // Every picture is drawn inside its own cell: aqua and blue pixels in each.
    const std::vector<std::string> pictures = tagsOf(doc, "svg");
    // One root <svg> plus one nested <svg> per item.
    ASSERT_EQ(pictures.size(), items.size() + 1);
    for (std::size_t i = 1; i < pictures.size(); ++i) {
        const int x0 = std::stoi(attributeOf(pictures[i], "x"));
        const int y0 = std::stoi(attributeOf(pictures[i], "y"));
        const int side = std::stoi(attributeOf(pictures[i], "width"));
        int aqua = 0, blue = 0;
        for (int y = y0; y < y0 + side; ++y)
            for (int x = x0; x < x0 + side; ++x) {
                const auto p = image.at(x, y);
                aqua += rgb(p[0], p[1], p[2]) == 0x00FFFF;
                blue += rgb(p[0], p[1], p[2]) == 0x0000FF;
            }
        // At side 120, each colour must cover more than 1440 pixels of its cell.
        EXPECT_GT(aqua, side * side / 10) << i;
        EXPECT_GT(blue, side * side / 10) << i;
    }
}
