#pragma once
// Registration of the subcommands. Each subcommand lives in its own file and adds itself in
// registerAll; its callback runs the core function through `runCli`, which turns a failure
// into a one-line message on stderr and exit code 1.

#include <CLI/CLI.hpp>
#include <functional>
#include <string>
#include <vector>

namespace korvallo::cli {

// The exit codes. 1 and 2 are shared by every subcommand; the searches add the others.
constexpr int exitSuccess = 0;
constexpr int exitUserError = 1; // one line on standard error names the file or option
constexpr int exitUsage = 2;     // the command line itself is wrong
constexpr int exitNoPacking = 3; // a search made no packing, or did not run
// Stopped by a signal (SIGINT 130, SIGTERM 143), as a shell reports a program it killed.
constexpr int exitStoppedBy(int signal) {
    return 128 + signal;
}

// The exit codes as a --help footer: 0 with the meaning `success` has for the subcommand,
// the shared 1 and 2, then the subcommand's own.
struct ExitCodeMeaning {
    int code;
    std::string meaning;
};
std::string exitCodeHelp(const std::string& success, const std::vector<ExitCodeMeaning>& more = {});

// `exitCode` lives in main and outlives the parse; callbacks set it.
void registerAll(CLI::App& app, int& exitCode);
// Runs a subcommand body and takes its exit code; a thrown error becomes
// "korvallo-cli: <message>" and exit code 1.
void runCli(int& exitCode, const std::function<int()>& body);

} // namespace korvallo::cli
