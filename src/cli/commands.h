#pragma once
// Registration of the subcommands. Each subcommand lives in its own file and adds itself in
// registerAll; its callback runs the core function through `runCli`, which turns a failure
// into a one-line message on stderr and exit code 1.

#include <CLI/CLI.hpp>
#include <functional>

namespace korvallo::cli {

// `exitCode` lives in main and outlives the parse; callbacks set it.
void registerAll(CLI::App& app, int& exitCode);
// Runs a subcommand body; a thrown error becomes "korvallo-cli: <message>" and exit code 1.
void runCli(int& exitCode, const std::function<void()>& body);

} // namespace korvallo::cli
