#pragma once
// The commands that gather and use piece frequencies over many packings, and the file and
// lock commands of the frequencies. The window asks for the counts and files, calls these,
// then redraws; the command line calls the same.

#include "app/workspace.h"
#include "search/host.h"

#include <cstdint>
#include <string>

namespace korvallo {

// Pack "Determine Frequencies": resets every piece's frequency, then runs "Pack" n times and
// counts each resulting packing (a partial one after "Stop" counts too, an empty one adds
// nothing); stops early when "Stop" is checked; beeps at the end.
void determineFrequencies(Workspace& ws, Host& host, int n);

// The same on `jobs` threads, the runs independent (see packIndependently): run r is seeded
// from `seed` and r, so the counts for a seed are the same for any number of threads. A run
// that "Stop" cuts short counts nothing. Returns the runs counted.
int determineFrequencies(Workspace& ws, Host& host, int n, int jobs, std::uint32_t seed);

// Pack "Pack with Minimum Frequency": runs "Pack" n times and keeps the packing of the
// smallest frequency sum (ties keep the earlier one), then shows it and
// "Total of frequencies: " with that sum. With n <= 0 no packing is made: the solution stays
// as it was and a message says so.
void packWithMinimumFrequency(Workspace& ws, Host& host, int n);

// File "Save Frequencies" / "Load Frequencies"; loading shows the pieces view.
void saveFrequenciesCommand(const Workspace& ws, const std::string& path);
void loadFrequenciesCommand(Workspace& ws, const std::string& path);

} // namespace korvallo
