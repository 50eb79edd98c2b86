#include "cli/option_checks.h"

#include "base/errors.h"

#include <optional>
#include <sys/stat.h>

namespace korvallo::cli {

namespace {

// The integer in `text` when it is one; digits beyond any range we check make it none.
std::optional<long long> integerOf(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return std::nullopt;
    const std::string t = text.substr(first, text.find_last_not_of(" \t") - first + 1);
    std::size_t i = 0;
    const bool negative = t[0] == '-';
    if (t[0] == '+' || t[0] == '-') ++i;
    if (i == t.size()) return std::nullopt;
    long long value = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9') return std::nullopt;
        value = value * 10 + (t[i] - '0');
        if (value > (1LL << 40)) return std::nullopt;
    }
    return negative ? -value : value;
}

} // namespace

CLI::Validator integerIn(long long lowest, long long highest) {
    const std::string range = std::to_string(lowest) + " to " + std::to_string(highest);
    return CLI::Validator(
        [lowest, highest, range](std::string& value) -> std::string {
            const std::optional<long long> v = integerOf(value);
            if (!v || *v < lowest || *v > highest)
                return "'" + value + "' is not an integer from " + range;
            value = std::to_string(*v);
            return {};
        },
        "");
}

CLI::Validator pathGiven() {
    return CLI::Validator(
        [](std::string& value) -> std::string {
            return value.empty() ? "an empty path names no file" : "";
        },
        "");
}

CLI::Option* addParallelogram(CLI::App* cmd, std::vector<int>& sides, const std::string& help) {
    return cmd->add_option("--parallelogram", sides, help)
        ->expected(2)
        ->type_name("INT")
        ->transform(integerIn(1, 75).application_index(0))
        ->transform(integerIn(1, 50).application_index(1));
}

void refuseOverwritingInputs(const std::vector<NamedPath>& outputs,
                             const std::vector<NamedPath>& inputs) {
    for (const NamedPath& out : outputs) {
        struct stat o {};
        if (out.path.empty() || ::stat(out.path.c_str(), &o) != 0 || !S_ISREG(o.st_mode)) continue;
        for (const NamedPath& in : inputs) {
            struct stat i {};
            if (in.path.empty() || ::stat(in.path.c_str(), &i) != 0) continue;
            if (i.st_dev == o.st_dev && i.st_ino == o.st_ino)
                throw InputError(out.option + " '" + out.path + "' is the same file as " +
                                 in.option + " '" + in.path +
                                 "': writing it would destroy the input");
        }
    }
}

} // namespace korvallo::cli
