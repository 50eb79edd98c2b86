// korvallo-cli gallery: a contact sheet of the packings of a packings file, as an SVG
// drawing or as a page a browser shows offline, on which a click shows a packing large.

#include "render/gallery.h"

#include "base/errors.h"
#include "base/fileio.h"
#include "cli/commands.h"
#include "cli/option_checks.h"
#include "enumerate/packings_file.h"
#include "render/fourcolors.h"

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <limits>
#include <memory>

namespace korvallo::cli {

namespace {

// Filled by CLI11 from the command line. `from` is a 1-based packing number, `first` is a count,
// and the defaults match the help texts.
struct GalleryCommand {
    std::string input;
    std::string output;
    long long from = 1;
    long long first = 100;
    int columns = 5;
    int cellSize = 160;
    bool fourColors = false;
    bool numbers = false;
    bool check = false;
};

// False when `text` is shorter than `end`. The comparison is case-sensitive, so "SHEET.SVG"
// matches neither ending.
bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

int gallery(const GalleryCommand& o) {
    // The file name alone chooses the format: .html or .htm gives a page, and anything else must
    // end in .svg or is refused before any file is opened.
    const bool html = endsWith(o.output, ".html") || endsWith(o.output, ".htm");
    if (!html && !endsWith(o.output, ".svg"))
        throw InputError("--output: " + o.output +
                         " ends neither in .svg (a drawing) nor in .html (a page)");
    // Checked before the packings file is opened, so an output that names the input is refused
    // without reading it.
    refuseOverwritingInputs({{"--output", o.output}}, {{"PACKINGS", o.input}});
    PackingsFile file(o.input);
    if (o.check) file.check();
    // A `from` equal to the count still draws one packing. Only a larger `from` is refused, and
    // its message states how many packings the file holds.
    if (o.from > file.count())
        throw InputError("--from: " + o.input + " holds " + std::to_string(file.count()) +
                         " packings, not " + std::to_string(o.from));
    const PackingsHeader& h = file.header();
    GalleryOptions options;
    options.columns = o.columns;
    options.cellSize = o.cellSize;
    options.numbers = o.numbers;
    options.title = h.setName + " in " + h.areaName + (h.distinct ? ", distinct" : "");
    // Clamps the range to the file: with 250 packings, from 201 and first 100, last is min(250,
    // 300) = 250, so 50 packings are drawn.
    const long long last = std::min(file.count(), o.from + o.first - 1);
    // The sheet goes to the file as it is drawn, so that its length costs no memory; the file
    // layer puts it in place only when it is complete.
    FileReplacement target(o.output);
    // The sheet is given the number of pictures in advance, last - from + 1, and writes straight
    // into the replacement's stream.
    GallerySheet sheet(target.stream(), html ? GalleryFormat::html : GalleryFormat::svg,
                       file.puzzle().attributes, options, last - o.from + 1);
    for (long long n = o.from; n <= last; ++n) {
        const PackingRecord record = file.record(n);
        auto packing = std::make_unique<TSolution>(file.solutionOf(record));
        if (o.fourColors) {
            // A packing that cannot be four-coloured abandons the whole command. The replacement
            // is never committed, so its destructor discards it and any existing output file stays
            // as it was.
            const FourColorsResult r = fourColors(*packing);
            if (r.outcome != FourColorsOutcome::coloured)
                throw InputError("packing " + std::to_string(n) + ": " + fourColorsMessage(r));
        }
        // The class size is passed only for a distinct listing; 0 stands for none otherwise.
        sheet.add(*packing, n, record.symmetric(), h.distinct ? record.classSize : 0);
        // A disk that is full stops the drawing at once, with the file layer's reason.
        if (!target.failure().empty()) throw WriteError(o.output, target.failure());
    }
    // finish must come before commit so that the file put in place holds the complete sheet.
    // commit also flushes the stream and makes the contents durable.
    sheet.finish();
    target.commit();
    std::cout << "Packings " << o.from << " to " << last << " of " << file.count() << " drawn in "
              << o.output << "\n";
    return exitSuccess;
}

} // namespace

// The options sit in a shared_ptr so that the callback, which runs after this function has
// returned, still reaches them.
void registerGallery(CLI::App& app, int& exitCode) {
    auto o = std::make_shared<GalleryCommand>();
    CLI::App* cmd = app.add_subcommand(
        "gallery", "Draw packings of a packings file as a contact sheet (SVG or an HTML page)");
    cmd->add_option("PACKINGS", o->input, "the packings file (all-solutions --packings)")
        ->required()
        ->check(pathGiven());
    cmd->add_option("-o,--output", o->output,
                    "FILE.svg: the sheet as a drawing; FILE.html: a page that shows the sheet "
                    "and, for a click on a packing, a larger picture of it (offline, no script "
                    "from elsewhere)")
        ->required()
        ->check(pathGiven());
    cmd->add_option("--from", o->from, "the number of the first packing drawn (1)")
        ->type_name("1..")
        ->transform(integerIn(1, std::numeric_limits<std::int64_t>::max()));
    cmd->add_option("--first", o->first, "how many packings are drawn (100)")
        ->type_name("1..100000")
        ->transform(integerIn(1, 100000));
    cmd->add_option("--columns", o->columns, "pictures in a row (5)")
        ->type_name("1..100")
        ->transform(integerIn(1, 100));
    cmd->add_option("--cell-size", o->cellSize, "the side of each picture's square in pixels (160)")
        ->type_name("32..2000")
        ->transform(integerIn(32, 2000));
    cmd->add_flag("--four-colors", o->fourColors,
                  "give neighbouring pieces different colours (View > 4 Colors)");
    cmd->add_flag("--numbers", o->numbers, "write each piece's number in it");
    cmd->add_flag("--check", o->check,
                  "check the hash of the whole file before anything is drawn (reads all of it; "
                  "every packing drawn is checked either way)");
    // The only code this subcommand adds is the meaning of 0; 1 and 2 come from exitCodeHelp.
    cmd->footer(exitCodeHelp("the sheet is written; symmetric packings are marked \"sym\", and "
                             "in a distinct listing every packing says its class size"));
    cmd->callback([o, &exitCode] { runCli(exitCode, [o] { return gallery(*o); }); });
}

} // namespace korvallo::cli
