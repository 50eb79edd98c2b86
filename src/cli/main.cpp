// korvallo-cli: the command-line face of the core. Each subcommand is registered by its own
// file (see commands.h); this file parses, dispatches and maps failures to exit codes:
// 0 success, 1 a user error (one line on stderr), 2 bad usage; the searches add 3 (no
// packing made), 130 and 143 (stopped by SIGINT or SIGTERM). Standard output is checked at
// the end: a write error there is exit code 1.

#include "base/quote.h"
#include "cli/commands.h"
#include "cli/output.h"

#include <CLI/CLI.hpp>
#include <csignal>
#include <iostream>

namespace {

// CLI11's own message, with the bytes of the values from the command line made visible.
std::string failureMessage(const CLI::App* app, const CLI::Error& e) {
    std::string text = korvallo::visibleText(e.what()) + "\n";
    if (const CLI::Option* help = app->get_help_ptr())
        text += "Run with " + help->get_name() + " for more information.\n";
    return text;
}

int run(int argc, char** argv) {
    CLI::App app{"Korvallo: polyhex packing workbench, command line"};
    app.require_subcommand(1);
    app.set_version_flag("--version", "korvallo-cli 0.1");
    app.failure_message(failureMessage);
    app.footer(korvallo::cli::exitCodeHelp(
        "success", {{korvallo::cli::exitNoPacking, "pack, all-solutions, frequencies: no "
                                                   "packing made, or no search run"},
                    {korvallo::cli::exitStoppedBy(SIGINT), "a search stopped by Ctrl+C (SIGINT)"},
                    {korvallo::cli::exitStoppedBy(SIGTERM), "a search stopped by SIGTERM"}}));
    int exitCode = korvallo::cli::exitSuccess;
    korvallo::cli::registerAll(app, exitCode);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        app.exit(e);
        return korvallo::cli::exitUsage;
    }
    return exitCode;
}

} // namespace

int main(int argc, char** argv) {
    // A reader that goes away (`korvallo-cli list big.set | head -1`) ends the output, not
    // the program: the write fails with EPIPE, and the output layer drops the rest quietly.
    std::signal(SIGPIPE, SIG_IGN);
    korvallo::cli::StandardOutput output;
    return output.finish(run(argc, argv));
}
