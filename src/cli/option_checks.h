#pragma once
// Checks of option values that every subcommand shares. A value outside its range or an
// empty path is bad usage, caught while the command line is parsed (exit code 2, a message
// naming the option); an output that would overwrite an input is a user error found when
// the command starts (exit code 1).

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

namespace korvallo::cli {

// An integer from `lowest` to `highest`: optional blanks around an optional sign and
// decimal digits, as the window's prompts take it. The value is rewritten in plain decimal
// before it is converted, so every reader of it sees the number that was checked. Fails
// with "'<value>' is not an integer from <lowest> to <highest>".
CLI::Validator integerIn(long long lowest, long long highest);

// A path: not empty. An empty string would otherwise read as "not given" or as a file
// nobody can open.
CLI::Validator pathGiven();

// Adds --parallelogram A B with each side checked: the area holds at most 2000 places in
// columns 0..150 and rows 0..49, so A is at most 75 and B at most 50 (the area itself
// refuses the combinations that do not fit).
CLI::Option* addParallelogram(CLI::App* cmd, std::vector<int>& sides, const std::string& help);

// A file the command reads or writes, with the option that names it.
struct NamedPath {
    std::string option;
    std::string path;
};

// InputError when an output is the same file as one of the inputs (writing it would destroy
// what the command reads) or as another output (one would overwrite the other): the same
// device and inode when both exist, or the same name once links and ".." are resolved when
// they do not yet. Outputs that are not regular files (a terminal, /dev/null, a pipe) are
// written in place and never checked.
void refuseOverwritingInputs(const std::vector<NamedPath>& outputs,
                             const std::vector<NamedPath>& inputs);

} // namespace korvallo::cli
