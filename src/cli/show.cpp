// korvallo-cli show: packings of a packings file (all-solutions --packings) as the text
// picture `pack` prints, and one of them as a solution file or a drawing. Only the header, the
// end record and the records shown are read, each checked, so packing 1 of a file of any size
// comes at once; --check reads the whole file for its hash first.

#include "base/errors.h"
#include "base/fileio.h"
#include "cli/commands.h"
#include "cli/option_checks.h"
#include "cli/search_inputs.h"
#include "enumerate/packings_file.h"
#include "render/fourcolors.h"
#include "render/metrics.h"
#include "render/packing_svg.h"
#include "solution/solutionfile.h"

#include <iostream>
#include <memory>

namespace korvallo::cli {

namespace {

// Shared by the parser and the callback; the range stays text until the file is open, because its
// upper bound is the file's packing count. hexSize matters only with --svg.
struct ShowOptions {
    std::string input;
    std::string range; // "N" or "N-M"
    std::string output;
    std::string svg;
    bool fourColors = false;
    int hexSize = 10;
    bool check = false;
};

// "N" or "N-M", 1 <= N <= M <= count.
void readRange(const std::string& text, long long count, long long& first, long long& last) {
    // Builds the error without throwing it, so that a malformed number and a number out of bounds
    // give the same message, which names the valid span 1 to count.
    const auto bad = [&] {
        return InputError("RANGE: \"" + text +
                          "\" is not a number N or a range N-M of packings 1 "
                          "to " +
                          std::to_string(count));
    };
    const auto number = [&](const std::string& digits) {
        // Rejecting an empty part catches "-3", "3-" and "". Digits only turns away signs, spaces
        // and a second dash ("1-2-3" leaves "2-3" after the first dash). At most 18 digits keeps
        // std::stoll from overflowing.
        if (digits.empty() || digits.size() > 18 ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            throw bad();
        return std::stoll(digits);
    };
    // Without a dash, substr(0, npos) is the whole text and last equals first. For example, "2-5"
    // with 10 packings gives first 2 and last 5, "7" gives 7 and 7, and "5-2" fails last < first.
    const auto dash = text.find('-');
    first = number(text.substr(0, dash));
    last = dash == std::string::npos ? first : number(text.substr(dash + 1));
    if (first < 1 || last < first || last > count) throw bad();
}

int show(const ShowOptions& o) {
    PackingsFile file(o.input);
    // The whole-file hash is checked before the count is used or anything is printed.
    if (o.check) file.check();
    // Tested before readRange so that an empty file gets its own message rather than an impossible
    // "1 to 0" range.
    if (file.count() == 0) throw InputError(o.input + ": holds no packings");
    long long first = 0, last = 0;
    readRange(o.range, file.count(), first, last);
    // Both writers take only the solution left in the workspace after the loop, so a range is
    // refused before any picture is printed.
    if ((!o.output.empty() || !o.svg.empty()) && first != last)
        throw InputError("-o and --svg write one packing: give one number, not a range");
    // Refused here, before any output, so a failing command prints nothing.
    refuseOverwritingInputs({{"--output", o.output}, {"--svg", o.svg}}, {{"PACKINGS", o.input}});
    const PackingsPuzzle& puzzle = file.puzzle();
    // One workspace serves every record. Each solution replaces the last, so after the loop
    // ws->solution holds packing last, which equals first whenever -o or --svg is given.
    auto ws = std::make_unique<Workspace>(1);
    ws->area = puzzle.area;
    for (long long n = first; n <= last; ++n) {
        const PackingRecord record = file.record(n);
        ws->solution = file.solutionOf(record);
        std::cout << "Packing " << n << " of " << file.count();
        // Class sizes and symmetry exist only in files written with --distinct.
        if (file.header().distinct)
            std::cout << ", class of " << record.classSize
                      << (record.symmetric() ? ", symmetric" : "");
        std::cout << "\n" << picture(*ws);
    }
    if (!file.complete())
        std::cout << "The run that wrote " << o.input << " was stopped: it holds the "
                  << file.count() << " packings found before.\n";
    // Runs before either file is written, so an uncolourable packing leaves no file behind and the
    // error names the packing.
    if (o.fourColors) {
        const FourColorsResult r = fourColors(ws->solution);
        if (r.outcome != FourColorsOutcome::coloured)
            throw InputError("packing " + std::to_string(first) + ": " + fourColorsMessage(r));
    }
    if (!o.output.empty()) {
        saveSolution(o.output, ws->solution, puzzle.attributes);
        std::cout << "Packing " << first << " written to " << o.output << "\n";
    }
    if (!o.svg.empty()) {
        // This local hides the picture() function, which is no longer needed after the loop.
        PictureOptions picture;
        picture.hexSize = o.hexSize;
        writeTextFile(o.svg, packingSvg(ws->solution, puzzle.attributes, picture));
        std::cout << "Drawing of packing " << first << " written to " << o.svg << "\n";
    }
    return exitSuccess;
}

} // namespace

void registerShow(CLI::App& app, int& exitCode) {
    // Shared so that the option bindings and the callback keep the options alive after
    // registerShow returns.
    auto o = std::make_shared<ShowOptions>();
    CLI::App* cmd = app.add_subcommand(
        "show", "Show packings of a packings file (all-solutions --packings) as text pictures");
    cmd->add_option("PACKINGS", o->input, "the packings file")->required()->check(pathGiven());
    cmd->add_option("RANGE", o->range,
                    "packing N, or packings N to M (N-M), numbered as the "
                    "listing numbers them")
        ->required();
    cmd->add_option("-o,--output", o->output, "write the packing as a solution file (.sol)")
        ->check(pathGiven());
    auto* svg =
        cmd->add_option("--svg", o->svg, "write the packing as an SVG drawing")->check(pathGiven());
    cmd->add_flag("--four-colors", o->fourColors,
                  "give neighbouring pieces different colours first (View > 4 Colors)")
        ->needs(svg);
    cmd->add_option("--hex-size", o->hexSize,
                    "the drawing's hexagon size, as the window's zoom (10); the canvas fits the "
                    "drawing")
        ->type_name("1..100")
        ->transform(integerIn(1, 100))
        ->needs(svg);
    cmd->add_flag("--check", o->check,
                  "check the hash of the whole file before anything is shown (reads all of it; "
                  "every packing shown is checked either way)");
    cmd->footer(exitCodeHelp("the packings are shown (and written)"));
    cmd->callback([o, &exitCode] { runCli(exitCode, [o] { return show(*o); }); });
}

} // namespace korvallo::cli
