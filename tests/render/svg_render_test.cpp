// The exported drawings as a real SVG renderer sees them: every document parses and renders,
// and the pieces show their colours at their centres.

#include "render/fourcolors.h"
#include "render/svg.h"
#include "support/pieces_util.h"
#include "support/testdata.h"

#include <array>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

#ifdef KORVALLO_HAVE_PNG
#include <png.h>
#endif

using namespace korvallo;
using namespace korvallo::testing;

namespace {

bool haveTool(const std::string& name) {
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

struct Image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    std::array<int, 4> at(int x, int y) const {
        std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                         static_cast<std::size_t>(x)) *
                        4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
};

#ifdef KORVALLO_HAVE_PNG
Image decodePng(const std::string& path) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return {};
    png.format = PNG_FORMAT_RGBA;
    Image image;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.rgba.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr)) return {};
    return image;
}
#endif

class SvgRender : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!haveTool("rsvg-convert")) GTEST_SKIP() << "rsvg-convert is not installed";
#ifndef KORVALLO_HAVE_PNG
        GTEST_SKIP() << "built without libpng";
#endif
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
        saveSvg(svg, *solution, attributes, 30, pieceColour);
        if (haveTool("xmllint")) {
            EXPECT_EQ(std::system(("xmllint --noout --nonet " + svg + " 2>/dev/null").c_str()), 0);
        }
        EXPECT_EQ(std::system(("rsvg-convert -f png -o " + png + " " + svg).c_str()), 0);
        Image image;
#ifdef KORVALLO_HAVE_PNG
        image = decodePng(png);
#endif
        EXPECT_EQ(image.width, 1000);
        EXPECT_EQ(image.height, 800);
        return image;
    }

    static void expectColour(const Image& image, int x, int y, std::array<int, 3> rgb) {
        ASSERT_GT(image.width, x);
        auto p = image.at(x, y);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(p[static_cast<std::size_t>(c)], rgb[static_cast<std::size_t>(c)], 2)
                << "at " << x << "," << y;
        EXPECT_EQ(p[3], 255);
    }

    // The pixel at the centre of lattice cell (x, y).
    static std::pair<int, int> centre(int x, int y) {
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
    EXPECT_EQ(image.at(900, 700)[3], 0); // outside every piece nothing is drawn
}

TEST_F(SvgRender, FourColouredPiecesShowTheirColourIndex) {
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
    for (int orientation : {3, 4}) {
        attributes.orientation = static_cast<std::uint8_t>(orientation);
        Image image = render(attributes, 0);
        EXPECT_EQ(image.width, 1000) << orientation;
    }
}
