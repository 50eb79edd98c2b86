// korvallo-cli svg: File "Save As SVG" for a solution file, optionally four-coloured first
// (View "4 Colors") or in one uniform colour (View "Color"). The set attributes, which choose
// between plain colours and the magnet or stripe patterns, come from the solution file.

#include "render/svg.h"

#include "base/errors.h"
#include "cli/commands.h"
#include "cli/option_checks.h"
#include "render/fourcolors.h"
#include "render/metrics.h"
#include "solution/solutionfile.h"

#include <iostream>
#include <memory>
#include <sstream>

namespace korvallo::cli {

namespace {

// The default hexagon size here is 5, not the 10 used by show.
struct SvgOptions {
    std::string input;
    std::string output;
    int hexSize = 5;
    bool fourColors = false;
    std::string colour;
};

// "R,G,B" with components 0..255, as 0xRRGGBB. Black is refused: a colour of 0 means "no
// uniform colour" throughout the program.
std::uint32_t parseColour(const std::string& text) {
    // The comma starts as ',' so the first component is read without one. Both >> reads skip
    // leading whitespace, so "1, 2, 3" is accepted. Each component shifts in as a byte:
    // "255,128,0" becomes 0xFF8000.
    std::istringstream in(text);
    std::uint32_t rgb = 0;
    for (int i = 0; i < 3; ++i) {
        int v = -1;
        char comma = ',';
        if (i > 0) in >> comma;
        if (!(in >> v) || comma != ',' || v < 0 || v > 255)
            throw InputError("--color wants three numbers 0..255 as R,G,B, not \"" + text + "\"");
        rgb = rgb << 8 | static_cast<std::uint32_t>(v);
    }
    // Anything but trailing whitespace after the third number, such as "1,2,3,4", is refused.
    if (!(in >> std::ws).eof())
        throw InputError("--color wants three numbers 0..255 as R,G,B, not \"" + text + "\"");
    if (rgb == 0)
        throw InputError("--color 0,0,0 is not available: black stands for \"no uniform colour\"");
    return rgb;
}

void exportSvg(const SvgOptions& o) {
    refuseOverwritingInputs({{"--output", o.output}}, {{"FILE", o.input}});
    // Without --color, 0 asks saveSvg for no uniform colour.
    const std::uint32_t colour = o.colour.empty() ? 0 : parseColour(o.colour);
    auto solution = std::make_unique<TSolution>();
    TSetAttributes attributes;
    // The solution is loaded at the half-width of the requested hexagon size, the same size
    // saveSvg receives.
    loadSolution(o.input, *solution, attributes, Metrics::forSize(o.hexSize).halfWidth);
    // A failed colouring throws before saveSvg, so no drawing is written.
    if (o.fourColors) {
        const FourColorsResult r = fourColors(*solution);
        if (r.outcome != FourColorsOutcome::coloured)
            throw InputError(o.input + ": " + fourColorsMessage(r));
    }
    saveSvg(o.output, *solution, attributes, o.hexSize, colour);
    std::cout << "Drawing of " << solution->count << " pieces written to " << o.output << "\n";
}

} // namespace

void registerSvg(CLI::App& app, int& exitCode) {
    auto o = std::make_shared<SvgOptions>();
    CLI::App* cmd = app.add_subcommand("svg", "Write a solution file as an SVG drawing "
                                              "(File > Save As SVG)");
    cmd->add_option("FILE", o->input, "the solution file (.sol)")->required()->check(pathGiven());
    cmd->add_option("-o,--output", o->output, "the SVG file to write")
        ->required()
        ->check(pathGiven());
    cmd->add_option("--hex-size", o->hexSize, "hexagon size; the drawing is scaled by size/30 (5)")
        ->type_name("1..1000")
        ->transform(integerIn(1, 1000));
    auto* four =
        cmd->add_flag("--four-colors", o->fourColors,
                      "give neighbouring pieces different colours first (View > 4 Colors)");
    auto* colour = cmd->add_option("--color", o->colour,
                                   "one colour R,G,B (0..255 each) for every piece (View > Color)");
    // Four colours and one uniform colour contradict each other, so the parser refuses giving
    // both.
    four->excludes(colour);
    cmd->footer(exitCodeHelp("the drawing is written"));
    cmd->callback([o, &exitCode] {
        // exportSvg returns nothing, so the lambda supplies the success code that runCli expects.
        runCli(exitCode, [o] {
            exportSvg(*o);
            return exitSuccess;
        });
    });
}

} // namespace korvallo::cli
