/*
 * Builds the --help footer that lists exit codes, registers every subcommand, and runs each
 * subcommand's body through runCli. registerAll hands the caller's exitCode to each register
 * function. Their callbacks call runCli, which stores either the body's return value or, when the
 * body throws, exit code 1 after printing a one-line error.
 */
#include "cli/commands.h"

#include "cli/output.h"

#include <algorithm>
#include <exception>
#include <new>

namespace korvallo::cli {

std::string exitCodeHelp(const std::string& success, const std::vector<ExitCodeMeaning>& more) {
    std::vector<ExitCodeMeaning> all = {
        {exitSuccess, success},
        {exitUserError, "a user error (one line on standard error names the file or option), "
                        "or a write error on standard output"},
        {exitUsage, "bad usage"}};
    // A subcommand's own meaning of a shared code adds to the shared one.
    for (const ExitCodeMeaning& m : more) {
        const auto same = std::find_if(all.begin(), all.end(),
                                       [&](const ExitCodeMeaning& a) { return a.code == m.code; });
        if (same != all.end())
            same->meaning += "; " + m.meaning;
        else
            all.push_back(m);
    }
    std::string text = "Exit codes:";
    for (const ExitCodeMeaning& m : all) {
        const std::string code = std::to_string(m.code);
        // Pads each code to five columns before its meaning, e.g. "0" is followed by four spaces
        // and "130" by two, so the meanings line up.
        text += "\n  " + code + std::string(5 - code.size(), ' ') + m.meaning;
    }
    return text;
}

void runCli(int& exitCode, const std::function<int()>& body) {
    try {
        // bad_alloc is caught before std::exception because it derives from it; in the other order
        // its handler would never run, and the report would carry the library's own message
        // instead.
        exitCode = body();
    } catch (const std::bad_alloc&) {
        printError("out of memory: the command was abandoned");
        exitCode = exitUserError;
    } catch (const std::exception& e) {
        printError(e.what());
        exitCode = exitUserError;
    }
}

// Each of these is defined in the file of its subcommand.
void registerGenerate(CLI::App& app, int& exitCode);
void registerList(CLI::App& app, int& exitCode);
void registerPack(CLI::App& app, int& exitCode);
void registerPattern(CLI::App& app, int& exitCode);
void registerSvg(CLI::App& app, int& exitCode);
void registerFrequencies(CLI::App& app, int& exitCode);
void registerMerge(CLI::App& app, int& exitCode);
void registerShow(CLI::App& app, int& exitCode);
void registerGallery(CLI::App& app, int& exitCode);
void registerSymmetry(CLI::App& app, int& exitCode);

// Each subcommand file provides a register function; they are called here in menu order.
void registerAll(CLI::App& app, int& exitCode) {
    // CLI11 lists subcommands in the order they were added, so this call order is the order shown
    // in --help.
    registerGenerate(app, exitCode);
    registerList(app, exitCode);
    registerPack(app, exitCode);
    registerPattern(app, exitCode);
    registerSvg(app, exitCode);
    registerFrequencies(app, exitCode);
    registerMerge(app, exitCode);
    registerShow(app, exitCode);
    registerGallery(app, exitCode);
    registerSymmetry(app, exitCode);
}

} // namespace korvallo::cli
