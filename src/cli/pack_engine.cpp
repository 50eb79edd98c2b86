/*
 * Registers the --engine choice on a command and turns the chosen name into a PackEngine, refusing
 * the constrained search when it comes with options it cannot honour. addEngineOption binds the
 * option to the caller's string and limits it to the two names. chosenEngine reads the bounds and
 * --last-places-late from the SearchInputs, so it has to run after those options are parsed.
 */
#include "cli/pack_engine.h"

#include "base/errors.h"

namespace korvallo::cli {

CLI::Option* addEngineOption(CLI::App* cmd, std::string& engine) {
    return cmd
        ->add_option("--engine", engine,
                     "the search: standard (Pack: fills the first place of the fill order, "
                     "the default) or constrained (Pack Most Constrained First: fills the "
                     "place the fewest placements fit, with restarts after Luby's budgets of "
                     "--max-placements; with --complete it proves that no packing exists). "
                     "constrained is not with the bounds, --last-places-late or "
                     "--min-frequency")
        ->type_name("ENGINE")
        ->check(CLI::IsMember({"standard", "constrained"}));
}

PackEngine chosenEngine(const std::string& engine, const SearchInputs& in, bool minFrequency) {
    // Any name but "constrained" gives the standard search, an empty value included; CLI11's
    // IsMember check keeps other names out.
    if (engine != "constrained") return PackEngine::standard;
    const std::string refused = "--engine constrained: not with ";
    // The bounds are checked first, and only the first one given is named: with both
    // --edging-bound and --frequency-bound set, the message names --edging-bound alone.
    if (!in.edgingBound.empty() || !in.frequencyBound.empty() || !in.connectionBound.empty())
        throw InputError(refused +
                         (!in.edgingBound.empty()      ? "--edging-bound"
                          : !in.frequencyBound.empty() ? "--frequency-bound"
                                                       : "--connection-bound") +
                         ": the bounds judge each piece by the pieces placed before it in fill "
                         "order, which this search does not follow");
    if (in.lastPlacesLate)
        throw InputError(refused + "--last-places-late: it keeps the end of the fill order "
                                   "free, and this search follows no fill order");
    if (minFrequency)
        throw InputError(refused + "--min-frequency: Pack with Minimum Frequency packs with the "
                                   "standard search");
    return PackEngine::constrained;
}

} // namespace korvallo::cli
