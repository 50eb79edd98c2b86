#pragma once
// Running the built korvallo-cli from a test: exit code, standard output and error.

#include "support/testdata.h"

#include <string>

namespace korvallo::testing {

struct CliRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs `korvallo-cli ARGS` through the shell, its output captured in files of `dir`;
// `prefix` goes in front of the command (e.g. "timeout -s INT 1 ").
CliRun runCli(const TempDir& dir, const std::string& args, const std::string& prefix = "");

// Runs `korvallo-cli ARGS` and sends it `signal` (INT, TERM, HUP, KILL) once `file` exists,
// so that a test stops a run after it got somewhere, whatever the machine's speed. A run
// that ends before (or does not make the file within ten minutes) is left alone or stopped
// then.
CliRun runCliStoppedWhen(const TempDir& dir, const std::string& args, const std::string& file,
                         const std::string& signal);

// Runs `korvallo-cli ARGS` and sends it `signal` (INT, TERM, HUP) after `seconds`. A signal
// that comes before the program could catch it (a loaded machine may take that long to
// start it) ends it with nothing printed: it then runs again with twice the time, up to a
// minute, so that a test sees the program's own stop, whatever the machine's speed.
CliRun runCliStoppedAfter(const TempDir& dir, const std::string& args, const std::string& signal,
                          int seconds);

// A puzzle that no machine finishes within the seconds before a test stops it: 15 monohexes
// for 14 whole places and, last in the fill order, a half place that no piece can fill. Every
// order of placing 14 of the 15 is tried before Complete Search can give up, at least 15!/1
// (about 1.3e12) placements; no subtree of an enumeration ends either, and a search that
// keeps on trying never ends. (Endless for the fill-order search: the exact-cover engine of
// All Solutions sees at once that nothing fits the half place, so a count or a distinct
// listing that must not end names --engine standard.) Writes its set and pattern to `dir` and
// returns the options that choose them.
std::string endlessPuzzle(const TempDir& dir);

std::string slurp(const std::string& path); // a whole file as text

// Whether a limit on the address space (`ulimit -v`) bounds what a run may hold: not under
// AddressSanitizer, whose shadow alone takes terabytes of it.
bool addressSpaceCanBeLimited();

} // namespace korvallo::testing
