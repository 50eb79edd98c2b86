// korvallo-cli: the command-line face of the core. Each subcommand is registered by its own
// file (see commands.h); this file parses, dispatches and maps failures to exit codes:
// 0 success, 1 a user error (one line on stderr), 2 bad usage.

#include "cli/commands.h"

#include <CLI/CLI.hpp>
#include <iostream>

int main(int argc, char** argv) {
    CLI::App app{"Korvallo: polyhex packing workbench, command line"};
    app.require_subcommand(1);
    app.set_version_flag("--version", "korvallo-cli 0.1");
    int exitCode = 0;
    korvallo::cli::registerAll(app, exitCode);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        app.exit(e);
        return 2;
    }
    return exitCode;
}
