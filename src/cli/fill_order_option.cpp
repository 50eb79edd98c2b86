/*
 * Adds a --fill-order option bound to `rule`; CLI11 rejects any value outside the three names.
 */
#include "cli/fill_order_option.h"

namespace korvallo::cli {

CLI::Option* addFillOrderOption(CLI::App* cmd, std::string& rule, const std::string& help) {
    return cmd->add_option("--fill-order", rule, help)
        ->type_name("ORDER")
        ->check(CLI::IsMember({"as-drawn", "short-side", "tightest"}));
}

} // namespace korvallo::cli
