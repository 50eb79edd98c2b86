#pragma once
// --fill-order: the fill orders that follow the area's shape (Pattern > Fill Order), for
// `pattern` and the search subcommands.

#include <CLI/CLI.hpp>
#include <string>

namespace korvallo::cli {

// Adds --fill-order as-drawn|short-side|tightest; any other value is bad usage.
CLI::Option* addFillOrderOption(CLI::App* cmd, std::string& rule, const std::string& help);

} // namespace korvallo::cli
