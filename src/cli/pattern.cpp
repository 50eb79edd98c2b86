// korvallo-cli pattern: writes an area as a pattern file (File > Save Pattern): a
// parallelogram, a regular hexagon, or an area drawn as text (pattern/pattern_drawing.h).

#include "base/fileio.h"
#include "cli/commands.h"
#include "cli/option_checks.h"
#include "pattern/hexagon_area.h"
#include "pattern/pattern_drawing.h"
#include "pattern/patternfile.h"

#include <iostream>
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
    std::string output;
};

Tflaeche chosenArea(const PatternOptions& o) {
    if (!o.parallelogram.empty()) {
        Tflaeche area;
        area.parallelogram(o.parallelogram[0], o.parallelogram[1]);
        return area;
    }
    if (o.hexagon > 0) return hexagonArea(o.hexagon);
    const Bytes bytes = readFile(o.drawing, largestDrawing, "a pattern drawing");
    return areaFromDrawing(std::string(bytes.begin(), bytes.end()), o.drawing);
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
    shape->require_option(1);
    cmd->add_option("-o,--output", o->output, "the pattern file to write")
        ->required()
        ->check(pathGiven());
    cmd->footer(exitCodeHelp("the pattern file is written"));
    cmd->callback([o, &exitCode] {
        runCli(exitCode, [o] {
            if (!o->drawing.empty())
                refuseOverwritingInputs({{"--output", o->output}}, {{"--drawing", o->drawing}});
            const Tflaeche area = chosenArea(*o);
            savePattern(o->output, area);
            std::cout << area.count << " places written to " << o->output << "\n";
            return exitSuccess;
        });
    });
}

} // namespace korvallo::cli
