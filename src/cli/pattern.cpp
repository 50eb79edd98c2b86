// korvallo-cli pattern: writes an area as a pattern file (File > Save Pattern): a
// parallelogram, a regular hexagon, an area drawn as text (pattern/pattern_drawing.h) or a
// pattern file, in its own fill order or one that follows its shape (Pattern > Fill Order).

#include "app/fill_order_commands.h"
#include "base/errors.h"
#include "base/fileio.h"
#include "cli/commands.h"
#include "cli/fill_order_option.h"
#include "cli/option_checks.h"
#include "pattern/hexagon_area.h"
#include "pattern/pattern_drawing.h"
#include "pattern/patternfile.h"
#include "set/generate.h"
#include "set/setfile.h"

#include <iostream>
#include <map>
#include <memory>
#include <vector>

namespace korvallo::cli {

namespace {

// A drawing of the largest area, 150 columns of pairs by 100 lines, is far below this.
constexpr std::size_t largestDrawing = std::size_t{1} << 20;

struct PatternOptions {
    std::vector<int> parallelogram;
    int hexagon = 0;
    std::string drawing;
    std::string pattern;
    std::string output;
    std::string fillOrder;
    std::string setFile; // the pieces the tightest place is judged by
    std::string family;
};

Tflaeche chosenArea(const PatternOptions& o) {
    if (!o.parallelogram.empty()) {
        Tflaeche area;
        area.parallelogram(o.parallelogram[0], o.parallelogram[1]);
        return area;
    }
    if (o.hexagon > 0) return hexagonArea(o.hexagon);
    if (!o.pattern.empty()) {
        Tflaeche area;
        loadPattern(o.pattern, area);
        return area;
    }
    const Bytes bytes = readFile(o.drawing, largestDrawing, "a pattern drawing");
    return areaFromDrawing(std::string(bytes.begin(), bytes.end()), o.drawing);
}

// The area in the fill order asked for; the tightest place needs the pieces.
void shapeFillOrder(Tflaeche& area, const PatternOptions& o) {
    const FillOrderRule rule =
        o.fillOrder.empty() ? FillOrderRule::asDrawn : fillOrderRuleNamed(o.fillOrder);
    const bool pieces = !o.setFile.empty() || !o.family.empty();
    if (rule == FillOrderRule::tightest && !pieces)
        throw InputError("--fill-order tightest: give the pieces (--set or --family) whose "
                         "placements it counts");
    if (rule != FillOrderRule::tightest && pieces)
        throw InputError(std::string(!o.setFile.empty() ? "--set" : "--family") +
                         ": only --fill-order tightest uses pieces");
    if (rule == FillOrderRule::asDrawn) return;
    Workspace ws(0u);
    if (!o.setFile.empty()) loadSet(o.setFile, ws.set, ws.setAttributes);
    if (!o.family.empty()) {
        static const std::map<std::string, int> sizes = {
            {"hexagon", 1}, {"dohex", 2}, {"trihexes", 3}, {"tetrahexes", 4}, {"pentahexes", 5}};
        generateFamily(ws.set, ws.setAttributes, sizes.at(o.family));
    }
    applyFillOrder(area, rule, ws.set, ws.setAttributes, ws.board);
}

} // namespace

void registerPattern(CLI::App& app, int& exitCode) {
    auto o = std::make_shared<PatternOptions>();
    CLI::App* cmd = app.add_subcommand("pattern", "Write an area as a pattern file (.pat)");
    // Exactly one of the three shapes.
    CLI::Option_group* shape = cmd->add_option_group("area");
    addParallelogram(shape, o->parallelogram, "a parallelogram of A by B (A 1..75, B 1..50)");
    shape
        ->add_option("--hexagon", o->hexagon,
                     "a regular hexagon with SIDE hexagons on each edge, filled in reading "
                     "order")
        ->type_name("SIDE")
        ->transform(integerIn(1, 26));
    shape
        ->add_option("--drawing", o->drawing,
                     "an area drawn as text in the layout `pack` prints: line y "
                     "is lattice row y, columns 2x and 2x+1 the cell (x, y); "
                     "any pair but blanks is a hexagon, a pair of digits a "
                     "triangle mask (07 14 28 35 49 56 the half hexagons); "
                     "lines beginning with # are comments; filled in reading "
                     "order")
        ->type_name("FILE")
        ->check(pathGiven());
    shape
        ->add_option("--pattern", o->pattern,
                     "an area from a pattern file (.pat), to give it another fill order (it "
                     "may be the output as well)")
        ->type_name("FILE")
        ->check(pathGiven());
    shape->require_option(1);
    addFillOrderOption(cmd, o->fillOrder,
                       "the fill order to write: as-drawn (the shape's own: the "
                       "parallelogram's, reading order, the pattern file's; the default), "
                       "short-side (band by band across the area's narrower extent), "
                       "tightest (from the place the fewest placements of the pieces fit, "
                       "outward through its neighbours; needs --set or --family)");
    auto* set = cmd->add_option("--set", o->setFile,
                                "the pieces for --fill-order tightest, from a set file (.set)")
                    ->check(pathGiven());
    auto* family =
        cmd->add_option("--family", o->family,
                        "the pieces for --fill-order tightest: hexagon, dohex, trihexes, "
                        "tetrahexes, pentahexes")
            ->check(CLI::IsMember({"hexagon", "dohex", "trihexes", "tetrahexes", "pentahexes"}));
    set->excludes(family);
    cmd->add_option("-o,--output", o->output, "the pattern file to write")
        ->required()
        ->check(pathGiven());
    cmd->footer(exitCodeHelp("the pattern file is written"));
    cmd->callback([o, &exitCode] {
        runCli(exitCode, [o] {
            // A --pattern file is read whole before the output is written: it may be the
            // output, to be given another fill order in place.
            refuseOverwritingInputs({{"--output", o->output}},
                                    {{"--drawing", o->drawing}, {"--set", o->setFile}});
            Tflaeche area = chosenArea(*o);
            shapeFillOrder(area, *o);
            savePattern(o->output, area);
            std::cout << area.count << " places written to " << o->output << "\n";
            return exitSuccess;
        });
    });
}

} // namespace korvallo::cli
