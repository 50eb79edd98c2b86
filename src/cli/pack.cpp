// korvallo-cli pack / all-solutions: the Pack menu's searches on a set and an area given on
// the command line (or the built-in demonstration puzzle), with progress on the terminal and
// Ctrl+C as the status panel's "Stop" box.

#include "app/pack.h"

#include "app/frequency_commands.h"
#include "cli/commands.h"
#include "cli/search_inputs.h"
#include "render/fourcolors.h"
#include "render/svg.h"
#include "solution/solutionfile.h"

#include <chrono>
#include <cstdio>
#include <iostream>

namespace korvallo::cli {

namespace {

struct PackOptions {
    std::string output;
    std::string svg;
    bool fourColors = false;
    int minFrequency = 0; // "Pack with Minimum Frequency": out of how many packings
    std::string listing;
};

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void runPack(const SearchInputs& in, const PackOptions& o) {
    auto ws = prepareWorkspace(in);
    TerminalHost host(in.yes);
    const auto start = std::chrono::steady_clock::now();
    bool covered = false;
    bool stopped = false;
    {
        InterruptGuard guard;
        if (o.minFrequency > 0)
            packWithMinimumFrequency(*ws, host, o.minFrequency);
        else
            covered = pack(*ws, host);
        stopped = InterruptGuard::interrupted();
    }
    const double seconds = secondsSince(start);
    host.clearProgress();
    std::cout << picture(*ws);
    if (o.minFrequency <= 0)
        std::printf("%s\n", covered ? "The area is covered."
                                    : (stopped ? "Stopped." : "The area is not covered."));
    std::printf("Tries: %d\nPlacements: %lld\nSeconds: %.3f\n", ws->board.panel.tries,
                ws->board.panel.placements, seconds);
    std::fflush(stdout);
    if (!o.output.empty()) {
        saveSolution(o.output, ws->solution, ws->setAttributes);
        std::cout << "Packing written to " << o.output << "\n";
    }
    if (!o.svg.empty()) {
        if (o.fourColors) {
            fourColors(ws->solution);
            ws->view.pieceColour = 0;
        }
        saveSvg(o.svg, ws->solution, ws->setAttributes, ws->view.hexSize, ws->view.pieceColour);
        std::cout << "Drawing written to " << o.svg << "\n";
    }
}

void runAllSolutions(const SearchInputs& in, const PackOptions& o) {
    auto ws = prepareWorkspace(in);
    TerminalHost host(in.yes);
    const auto start = std::chrono::steady_clock::now();
    bool stopped = false;
    {
        InterruptGuard guard;
        allSolutions(*ws, host, o.listing);
        stopped = InterruptGuard::interrupted();
    }
    host.clearProgress();
    // A stopped enumeration leaves the packing that was on the board.
    if (stopped) std::cout << "Stopped.\n" << picture(*ws);
    std::printf("Solutions: %d\nPlacements: %lld\nSeconds: %.3f\n", ws->board.panel.tries,
                ws->board.panel.placements, secondsSince(start));
}

} // namespace

void registerPack(CLI::App& app, int& exitCode) {
    auto in = std::make_shared<SearchInputs>();
    auto o = std::make_shared<PackOptions>();
    CLI::App* cmd = app.add_subcommand("pack", "Pack the pieces into the area (Pack > Pack)");
    addSearchInputs(cmd, in);
    cmd->add_option("-o,--output", o->output, "write the packing to this solution file (.sol)");
    auto* svg = cmd->add_option("--svg", o->svg, "write the packing as an SVG drawing");
    cmd->add_flag("--four-colors", o->fourColors,
                  "colour the packing with four colours before writing the drawing")
        ->needs(svg);
    cmd->add_option("--min-frequency", o->minFrequency,
                    "Pack with Minimum Frequency: keep the packing of least total frequency "
                    "out of N packings (the frequencies come from --frequencies)")
        ->check(CLI::Range(1, 1000000));
    cmd->callback([in, o, &exitCode] { runCli(exitCode, [in, o] { runPack(*in, *o); }); });

    auto allIn = std::make_shared<SearchInputs>();
    auto a = std::make_shared<PackOptions>();
    CLI::App* all = app.add_subcommand(
        "all-solutions", "List every packing of the area in a text file (Pack > All Solutions)");
    addSearchInputs(all, allIn);
    all->add_option("--listing", a->listing, "the listing to write")->required();
    all->callback(
        [allIn, a, &exitCode] { runCli(exitCode, [allIn, a] { runAllSolutions(*allIn, *a); }); });
}

} // namespace korvallo::cli
