/*
 * Starts the built korvallo-cli through the shell with its output sent to files in a test
 * directory, then reads those files back; the stopping variants send it a signal once a file
 * appears or after a time, and endlessPuzzle writes the set and pattern that keep a search going.
 */
#include "support/cli_run.h"

#include "app/workspace.h"
#include "base/fileio.h"
#include "pattern/patternfile.h"
#include "set/setfile.h"
#include "support/pieces_util.h"
#include "support/search_util.h"

#include <csignal>
#include <cstdlib>
#include <sys/wait.h>
#include <vector>

namespace korvallo::testing {

std::string slurp(const std::string& path) {
    Bytes b = readFile(path);
    return std::string(b.begin(), b.end());
}

CliRun runCli(const TempDir& dir, const std::string& args, const std::string& prefix) {
    const std::string outPath = dir.path("stdout"), errPath = dir.path("stderr");
    const std::string command =
        prefix + "'" + cliPath() + "' " + args + " >'" + outPath + "' 2>'" + errPath + "'";
    const int status = std::system(command.c_str());
    CliRun r;
    // A run ended by a signal gets -1.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = slurp(outPath);
    r.err = slurp(errPath);
    return r;
}

CliRun runCliStoppedWhen(const TempDir& dir, const std::string& args, const std::string& file,
                         const std::string& signal) {
    const std::string outPath = dir.path("stdout"), errPath = dir.path("stderr");
    const std::string statusPath = dir.path("status");
    // Polls every 0.1 s at most 6000 times, ten minutes, while the file is missing and the process
    // lives; wait then gives 128 + n for a run stopped by signal n, saved to the status file.
    const std::string script = "'" + cliPath() + "' " + args + " >'" + outPath + "' 2>'" + errPath +
                               "' & pid=$!; i=0; while [ ! -e '" + file +
                               "' ] && kill -0 $pid 2>/dev/null && [ $i -lt 6000 ]; do sleep "
                               "0.1; i=$((i+1)); done; kill -" +
                               signal + " $pid 2>/dev/null; wait $pid; echo $? >'" + statusPath +
                               "'";
    std::system(script.c_str());
    CliRun r;
    r.exitCode = std::stoi(slurp(statusPath));
    r.out = slurp(outPath);
    r.err = slurp(errPath);
    return r;
}

CliRun runCliStoppedAfter(const TempDir& dir, const std::string& args, const std::string& signal,
                          int seconds) {
    // Names other than INT and TERM count as HUP.
    const int number = signal == "INT" ? SIGINT : signal == "TERM" ? SIGTERM : SIGHUP;
    // Starting at 1 s the runs take 1, 2, 4, ... 64 s, at most seven.
    for (;; seconds *= 2) {
        CliRun r =
            runCli(dir, args,
                   "timeout --preserve-status -s " + signal + " " + std::to_string(seconds) + " ");
        // timeout's --preserve-status passes on 128 + the signal; with no output the signal came
        // before the program could catch it.
        const bool endedUnaware = r.exitCode == 128 + number && r.out.empty();
        if (!endedUnaware || seconds >= 64) return r;
    }
}

std::string endlessPuzzle(const TempDir& dir) {
    Workspace ws(1);
    useSet(ws, std::vector<TStein>(15, hexes({{0, 0}})));
    saveSet(dir.path("mono.set"), ws.set, ws.setAttributes);
    std::vector<Place> places;
    for (int c = 0; c < 7; ++c)
        for (int r = 0; r < 2; ++r)
            places.push_back({c, r});
    places.push_back({7, 0, 7});
    savePattern(dir.path("trap.pat"), areaOf(places));
    return " --yes --set '" + dir.path("mono.set") + "' --pattern '" + dir.path("trap.pat") + "'";
}

// GCC announces AddressSanitizer with __SANITIZE_ADDRESS__, Clang through __has_feature, tested in
// its own #if as it may not exist.
bool addressSpaceCanBeLimited() {
#if defined(__SANITIZE_ADDRESS__)
    return false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return false;
#else
    return true;
#endif
#else
    return true;
#endif
}

} // namespace korvallo::testing
