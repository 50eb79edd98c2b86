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
#include <iosfwd>
#include <string>
#include <vector>

namespace korvallo {

struct GalleryItem {
    TSolution packing;
    std::int64_t number = 0;    // the packing's number in the listing, which may pass 2^31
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

enum class GalleryFormat { svg, html };

// Writes a sheet to a stream one packing at a time, so that a sheet of any length costs the
// memory of one picture: neither the packings nor their pictures are kept. The head, which
// states the sheet's size and its count, is written when the sheet is made, so the count of
// packings is given then; each picture is written when it is added; `finish` writes the end.
// A fill pattern is defined just before the first picture that uses it (each once), which
// SVG and the page allow anywhere in the document. InputError for fewer than 1 column or a
// cell smaller than 32 pixels. A failed write is the stream's state, for the caller to see.
class GallerySheet {
  public:
    GallerySheet(std::ostream& out, GalleryFormat format, const TSetAttributes& attributes,
                 const GalleryOptions& options, std::int64_t count);
    // std::logic_error past the count given.
    void add(const TSolution& packing, std::int64_t number, bool symmetric, std::int64_t classSize);
    // std::logic_error unless exactly the count given was added.
    void finish();
    std::int64_t size() const { return added_; }

  private:
    void writeHead();
    void writeNewPatterns();
    std::ostream& out_;
    GalleryFormat format_;
    TSetAttributes attributes_;
    GalleryOptions options_;
    std::int64_t count_;
    int columns_; // the columns used: no more than the pictures
    std::int64_t added_ = 0;
    PatternBook patterns_;
    std::size_t patternsWritten_ = 0; // bytes of the patterns' definitions written so far
    bool finished_ = false;
};

// The whole sheet of `items` as text.
std::string gallerySvg(const std::vector<GalleryItem>& items, const TSetAttributes& attributes,
                       const GalleryOptions& options);
std::string galleryHtml(const std::vector<GalleryItem>& items, const TSetAttributes& attributes,
                        const GalleryOptions& options);

} // namespace korvallo
