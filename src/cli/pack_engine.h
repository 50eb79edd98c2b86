#pragma once
// pack --engine: the search a Pack runs, "standard" (Pack > Pack) or "constrained" (Pack >
// Pack Most Constrained First), and the options the constrained one refuses.

#include "app/pack_constrained.h"
#include "cli/search_inputs.h"

#include <CLI/CLI.hpp>
#include <string>

namespace korvallo::cli {

CLI::Option* addEngineOption(CLI::App* cmd, std::string& engine);

// The engine named. InputError naming the options when the constrained search is asked for
// with one it cannot honour: a bound, --last-places-late, --min-frequency.
PackEngine chosenEngine(const std::string& engine, const SearchInputs& in, bool minFrequency);

} // namespace korvallo::cli
