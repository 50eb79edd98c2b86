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

// Each subcommand file provides a register function; they are called here in menu order.
void registerAll(CLI::App& app, int& exitCode) {
    (void)app;
    (void)exitCode;
}

} // namespace korvallo::cli
