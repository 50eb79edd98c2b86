// korvallo-cli pattern: writes an area as a pattern file (File > Save Pattern).

#include "cli/commands.h"
#include "cli/option_checks.h"
#include "pattern/patternfile.h"

#include <iostream>
#include <memory>
#include <vector>

namespace korvallo::cli {

namespace {

struct PatternOptions {
    std::vector<int> parallelogram;
    std::string output;
};

} // namespace

void registerPattern(CLI::App& app, int& exitCode) {
    auto o = std::make_shared<PatternOptions>();
    CLI::App* cmd = app.add_subcommand("pattern", "Write an area as a pattern file (.pat)");
    addParallelogram(cmd, o->parallelogram, "a parallelogram of A by B (A 1..75, B 1..50)")
        ->required();
    cmd->add_option("-o,--output", o->output, "the pattern file to write")
        ->required()
        ->check(pathGiven());
    cmd->footer(exitCodeHelp("the pattern file is written"));
    cmd->callback([o, &exitCode] {
        runCli(exitCode, [o] {
            Tflaeche area;
            area.parallelogram(o->parallelogram[0], o->parallelogram[1]);
            savePattern(o->output, area);
            std::cout << area.count << " places written to " << o->output << "\n";
            return exitSuccess;
        });
    });
}

} // namespace korvallo::cli
