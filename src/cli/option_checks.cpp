#include "cli/option_checks.h"

#include "base/errors.h"
#include "base/fileio.h"

#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <utility>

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

namespace {

// What decides whether two paths name one file.
struct FileIdentity {
    bool exists = false;
    bool regular = false;
    dev_t device = 0;
    ino_t inode = 0;
    std::string name; // absolute, links and ".." resolved, also where nothing is yet
};

FileIdentity identify(const std::string& path) {
    FileIdentity id;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        id.exists = true;
        id.regular = S_ISREG(st.st_mode);
        id.device = st.st_dev;
        id.inode = st.st_ino;
    }
    // A link to a name where nothing is yet is the file a save through it makes: its chain
    // is followed first, as the save follows it; the folders on the way exist or not, and
    // are resolved as far as they do.
    const std::string end = linkChainEnd(path);
    std::error_code ec;
    const auto canonical = std::filesystem::weakly_canonical(end, ec);
    id.name = ec ? end : canonical.string();
    return id;
}

bool sameFile(const FileIdentity& a, const FileIdentity& b) {
    if (a.exists && b.exists) return a.device == b.device && a.inode == b.inode;
    return a.name == b.name;
}

} // namespace

void refuseOverwritingInputs(const std::vector<NamedPath>& outputs,
                             const std::vector<NamedPath>& inputs) {
    std::vector<std::pair<const NamedPath*, FileIdentity>> seen;
    for (const NamedPath& out : outputs) {
        if (out.path.empty()) continue;
        const FileIdentity o = identify(out.path);
        if (o.exists && !o.regular) continue;
        for (const NamedPath& in : inputs) {
            if (in.path.empty()) continue;
            if (sameFile(o, identify(in.path)))
                throw InputError(out.option + " '" + out.path + "' is the same file as " +
                                 in.option + " '" + in.path +
                                 "': writing it would destroy the input");
        }
        for (const auto& [other, id] : seen)
            if (sameFile(o, id))
                throw InputError(out.option + " '" + out.path + "' is the same file as " +
                                 other->option + " '" + other->path +
                                 "': one would overwrite the other");
        seen.emplace_back(&out, o);
    }
}

} // namespace korvallo::cli
