#include "cli/commands.h"

#include <exception>
#include <iostream>

namespace korvallo::cli {

void runCli(int& exitCode, const std::function<void()>& body) {
    try {
        body();
    } catch (const std::exception& e) {
        std::cerr << "korvallo-cli: " << e.what() << "\n";
        exitCode = 1;
    }
}

void registerGenerate(CLI::App& app, int& exitCode);
void registerList(CLI::App& app, int& exitCode);
void registerPack(CLI::App& app, int& exitCode);
void registerPattern(CLI::App& app, int& exitCode);
void registerSvg(CLI::App& app, int& exitCode);
void registerFrequencies(CLI::App& app, int& exitCode);

// Each subcommand file provides a register function; they are called here in menu order.
void registerAll(CLI::App& app, int& exitCode) {
    registerGenerate(app, exitCode);
    registerList(app, exitCode);
    registerPack(app, exitCode);
    registerPattern(app, exitCode);
    registerSvg(app, exitCode);
    registerFrequencies(app, exitCode);
}

} // namespace korvallo::cli
