// korvallo-cli generate: a polyhex family, grown by additions in the order given, saved as a
// set file. The same core functions as the Pieces menu.

#include "set/generate.h"

#include "base/errors.h"
#include "cli/commands.h"
#include "cli/option_checks.h"
#include "set/setfile.h"

#include <iostream>
#include <map>
#include <memory>

namespace korvallo::cli {

namespace {

// Filled by CLI11 through the shared pointer made in registerGenerate, and read once by generate
// after parsing has finished.
struct GenerateOptions {
    std::string family;
    bool onesided = false;
    int orientation = 0;
    std::vector<std::string> additions;
    std::string output;
};

// Maps each accepted FAMILY name to the size passed to generateFamily. Its keys are also the
// values the option accepts, so the .at lookup in generate cannot miss for a parsed name.
const std::map<std::string, int> familySizes = {
    {"hexagon", 1}, {"dohex", 2}, {"trihexes", 3}, {"tetrahexes", 4}, {"pentahexes", 5}};

// The same role for --add: each name CLI11 accepts maps to the kind passed to addToSet.
const std::map<std::string, int> additionKinds = {
    {"hexagon", kindHexagon}, {"halfhex", kindHalfhex}, {"dohex", kindDohex}};

// Keys come back in the map's sorted order; for additionKinds that is dohex, halfhex, hexagon.
std::vector<std::string> keysOf(const std::map<std::string, int>& m) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : m)
        keys.push_back(key);
    return keys;
}

void generate(const GenerateOptions& o) {
    // "orthogonal magnetized" exists only for double-sided sets; the dialog cannot choose it
    // for one-sided ones either.
    if (o.onesided && o.orientation == 3)
        throw InputError("orientation 3 (orthogonal magnetized) is for double-sided sets only");
    // Built before the family is generated because generateFamily, addToSet and saveSet all take
    // these same attributes.
    TSetAttributes attributes;
    attributes.onesided = o.onesided ? 1 : 0;
    attributes.orientation = static_cast<std::uint8_t>(o.orientation);
    PieceSet set;
    generateFamily(set, attributes, familySizes.at(o.family));
    // Additions run in the order given on the command line, and each one grows the set that the
    // previous ones left.
    for (const std::string& addition : o.additions) {
        try {
            addToSet(set, attributes, additionKinds.at(addition));
        } catch (const RangeError& e) {
            // The window shows the range error as it is; a command line names what to change.
            if (e.table != "piece store") throw;
            // Here piececount is the size before the failing addition. Nothing was written because
            // saveSet only runs after every addition has succeeded.
            throw InputError("--add " + addition + ": the set of " +
                             std::to_string(set.piececount) + " pieces would grow past the " +
                             std::to_string(storeSlots) +
                             " pieces a set can hold; nothing was written (" + e.what() + ")");
        }
    }
    saveSet(o.output, set, attributes);
    std::cout << set.piececount << " pieces written to " << o.output << "\n";
}

} // namespace

void registerGenerate(CLI::App& app, int& exitCode) {
    // Shared so that the options outlive registerGenerate; the callback lambdas hold copies of the
    // pointer.
    auto o = std::make_shared<GenerateOptions>();
    CLI::App* cmd = app.add_subcommand(
        "generate", "Generate a polyhex family, grow it by additions and save it as a set file");
    cmd->add_option("FAMILY", o->family, "hexagon, dohex, trihexes, tetrahexes or pentahexes")
        ->required()
        ->check(CLI::IsMember(keysOf(familySizes)));
    cmd->add_flag("--onesided", o->onesided, "one-sided pieces: mirror images are distinct");
    // integerIn rewrites the text before conversion, so " +2 " becomes "2", and any value outside
    // 0..3 is rejected as bad usage.
    cmd->add_option("--orientation", o->orientation,
                    "0 free turning, 1 magnetized, 2 polarized, 3 orthogonal magnetized")
        ->type_name("0..3")
        ->transform(integerIn(0, 3));
    // With extra arguments disallowed, each --add takes exactly one value, so several additions
    // need the option repeated.
    cmd->add_option("--add", o->additions,
                    "grow the set by one addition (hexagon, halfhex, dohex); repeat for more, "
                    "applied in the order given")
        ->allow_extra_args(false)
        ->check(CLI::IsMember(keysOf(additionKinds)));
    cmd->add_option("-o,--output", o->output, "the set file to write")
        ->required()
        ->check(pathGiven());
    cmd->footer(exitCodeHelp("the set file is written"));
    // exitCode is captured by reference because it is the variable that run in main returns once
    // parsing is done.
    cmd->callback([o, &exitCode] {
        runCli(exitCode, [o] {
            generate(*o);
            return exitSuccess;
        });
    });
}

} // namespace korvallo::cli
