#pragma once
// A contact sheet of packings: small pictures in a grid, each fitted into its cell and
// captioned with the packing's number in its listing, its class size when the listing holds
// one packing per class, and a "sym" badge when it is symmetric. As an SVG document, or as
// one self-contained HTML page (inline pictures, style and script, nothing loaded from
// elsewhere) on which a click on a picture shows it large; Escape or a click closes it.
//
// The page's elements for a script or a test: each picture is a <figure class="packing">
// with id "packing-N" and data-number="N"; the large view is #viewer, hidden until a
// picture is chosen, and carries the chosen data-number.

#include "render/packing_svg.h"

#include <cstdint>
#include <string>
#include <vector>

namespace korvallo {

struct GalleryItem {
    TSolution packing;
    int number = 0;             // the packing's number in the listing
    bool symmetric = false;     // a symmetry of the puzzle maps the packing onto itself
    std::int64_t classSize = 0; // packings in its class; 0 when the listing is not distinct
};

struct GalleryOptions {
    int columns = 5;
    int cellSize = 160;     // pixels: each picture is fitted into a square of this side
    Colour pieceColour = 0; // as PictureOptions: 0 is each piece its own colour
    bool numbers = false;   // the pieces' numbers written in them
    std::string title;      // heads the sheet and names the page; "Packings" when empty
};

// Builds a sheet one packing at a time, so that a long listing need not be held as packings:
// each is drawn when it is added. InputError for fewer than 1 column or a cell smaller than
// 32 pixels.
class GallerySheet {
  public:
    GallerySheet(const TSetAttributes& attributes, const GalleryOptions& options);
    void add(const TSolution& packing, int number, bool symmetric, std::int64_t classSize);
    std::size_t size() const { return entries_.size(); }

    std::string svg() const;
    std::string html() const;

  private:
    struct Entry {
        int number;
        bool symmetric;
        std::int64_t classSize;
        PackingDrawing drawing;
    };
    std::string caption(const Entry& e) const;
    TSetAttributes attributes_;
    GalleryOptions options_;
    PatternBook patterns_;
    std::vector<Entry> entries_;
};

std::string gallerySvg(const std::vector<GalleryItem>& items, const TSetAttributes& attributes,
                       const GalleryOptions& options);
std::string galleryHtml(const std::vector<GalleryItem>& items, const TSetAttributes& attributes,
                        const GalleryOptions& options);

} // namespace korvallo
