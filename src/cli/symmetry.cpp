// korvallo-cli symmetry: why a distinct count is what it is. The area's symmetries, which of
// them the piece set allows, the interchangeable pieces and the piece that breaks the rest.

#include "app/pack.h"
#include "cli/commands.h"
#include "cli/search_inputs.h"

#include <iostream>
#include <memory>

namespace korvallo::cli {

void registerSymmetry(CLI::App& app, int& exitCode) {
    auto in = std::make_shared<SearchInputs>();
    CLI::App* cmd = app.add_subcommand(
        "symmetry", "Show the symmetries that all-solutions --distinct uses for a puzzle");
    addSearchInputs(cmd, in);
    cmd->footer(cmd->get_footer() + "\n\n" + exitCodeHelp("the symmetries are printed", {}));
    cmd->callback([in, &exitCode] {
        runCli(exitCode, [in] {
            auto ws = prepareWorkspace(*in);
            std::cout << puzzleSymmetry(*ws);
            return exitSuccess;
        });
    });
}

} // namespace korvallo::cli
