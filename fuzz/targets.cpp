#include "fuzz/targets.h"

#include "app/checkpoint_file.h"
#include "app/number_text.h"
#include "app/search_options.h"
#include "app/workspace.h"
#include "base/errors.h"
#include "base/fileio.h"
#include "enumerate/packings_file.h"
#include "enumerate/part_listing.h"
#include "fuzz/snapshot.h"
#include "pattern/patternfile.h"
#include "set/setfile.h"
#include "solution/frequencies.h"
#include "solution/solutionfile.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <unistd.h>

namespace korvallo::fuzz {

namespace {

// The readers take file names, so each input goes through a scratch file of this process.
std::string scratchFile(const std::uint8_t* data, std::size_t size) {
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("korvallo-fuzz-" + std::to_string(::getpid())))
            .string();
    // A plain write: the file layer's fsync would cost more than the whole check.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f) {
        if (size > 0) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    return path;
}

std::unique_ptr<Workspace> freshWorkspace() {
    auto ws = std::make_unique<Workspace>(1u);
    // A solution in place, so a failed load has something to keep.
    ws->solution.count = 1;
    ws->solution.slots[1] = ws->set.piece(1);
    ws->solution.slots[1].color = 3;
    return ws;
}

// One untouched workspace to compare with, and one to run commands on. A command that
// fails must leave the working one equal to the untouched one; a command that succeeds
// changes it, and a fresh one replaces it for the next input.
Workspace& pristine() {
    static std::unique_ptr<Workspace> ws = freshWorkspace();
    return *ws;
}

std::unique_ptr<Workspace>& working() {
    static std::unique_ptr<Workspace> ws = freshWorkspace();
    return ws;
}

// Runs one command and checks the promise of every reader.
std::string check(const std::function<void(Workspace&)>& command) {
    Workspace& ws = *working();
    try {
        command(ws);
    } catch (const KorvalloError&) {
        std::string changed = difference(ws, pristine());
        if (!changed.empty()) {
            working() = freshWorkspace();
            return "a failed command changed " + changed;
        }
        return {};
    } catch (const std::exception& e) {
        working() = freshWorkspace();
        return std::string("an unexpected exception: ") + e.what();
    }
    std::string broken = checkInvariants(ws);
    working() = freshWorkspace();
    return broken;
}

int halfWidth(const Workspace& ws) {
    return ws.view.metrics.halfWidth;
}

} // namespace

std::string setFile(const std::uint8_t* data, std::size_t size) {
    std::string path = scratchFile(data, size);
    std::string r = check([&](Workspace& ws) { loadSet(path, ws.set, ws.setAttributes); });
    if (!r.empty()) return "Load Set: " + r;
    r = check([&](Workspace& ws) { addSet(path, ws.set, ws.setAttributes); });
    return r.empty() ? r : "Add Set: " + r;
}

std::string xyFile(const std::uint8_t* data, std::size_t size) {
    std::string path = scratchFile(data, size);
    std::string r = check([&](Workspace& ws) { loadSetAsXyFile(path, ws.set, ws.setAttributes); });
    return r.empty() ? r : "Load Set as xy-File: " + r;
}

std::string solutionFile(const std::uint8_t* data, std::size_t size) {
    std::string path = scratchFile(data, size);
    std::string r = check(
        [&](Workspace& ws) { loadSolution(path, ws.solution, ws.setAttributes, halfWidth(ws)); });
    if (!r.empty()) return "Load Solution: " + r;
    // The shift comes from the input too, so odd and huge shifts are tried.
    int dx = size > 0 ? static_cast<std::int8_t>(data[0]) : 0;
    int dy = size > 1 ? static_cast<std::int8_t>(data[1]) : 0;
    r = check([&](Workspace& ws) {
        addSolution(path, ws.solution, ws.setAttributes, dx, dy, halfWidth(ws));
    });
    return r.empty() ? r : "Add Solution: " + r;
}

std::string patternFile(const std::uint8_t* data, std::size_t size) {
    std::string path = scratchFile(data, size);
    std::string r = check([&](Workspace& ws) { loadPattern(path, ws.area); });
    return r.empty() ? r : "Load Pattern: " + r;
}

std::string frequencyFile(const std::uint8_t* data, std::size_t size) {
    std::string path = scratchFile(data, size);
    std::string r = check([&](Workspace& ws) { loadFrequencies(path, ws.set); });
    return r.empty() ? r : "Load Frequencies: " + r;
}

std::string checkpointFile(const std::uint8_t* data, std::size_t size) {
    std::string path = scratchFile(data, size);
    std::string r = check([&](Workspace& ws) {
        const CheckpointFile file = loadCheckpointFile(path);
        if (file.window) restoreRunInputs(ws, file.inputs, path);
    });
    return r.empty() ? r : "Resume All Solutions: " + r;
}

std::string partListing(const std::uint8_t* data, std::size_t size) {
    // A part merged alone: a sound part of one part is a whole listing, anything else must be
    // refused with a clean error before a byte is written.
    const std::string path = scratchFile(data, size);
    std::ostringstream out;
    try {
        mergeParts({path}, out, "merged");
    } catch (const KorvalloError&) {
        if (!out.str().empty()) return "merge: a refused part wrote " + out.str();
        return {};
    } catch (const std::exception& e) {
        return std::string("merge: an unexpected exception: ") + e.what();
    }
    if (out.str().find("Solutions: ") == std::string::npos)
        return "merge: a listing without its closing report";
    return {};
}

std::string packingsFile(const std::uint8_t* data, std::size_t size) {
    // Opened and read through: a damaged file is refused with a clean error, and every record
    // the reader accepts is a packing of the file's own area, no triangle covered twice.
    // Opening leaves the whole-file hash to check(), so the records are read before it: their
    // checks alone stand between a damaged record and a picture.
    const std::string path = scratchFile(data, size);
    try {
        PackingsFile file(path);
        const PackingGeometry& g = file.puzzle().geometry;
        for (long long n = 1; n <= std::min<long long>(file.count(), 64); ++n) {
            const TSolution s = file.solution(n);
            if (s.count < 1 || s.count > file.header().maxPieces)
                return "packings: record " + std::to_string(n) + " holds " +
                       std::to_string(s.count) + " pieces";
            std::vector<int> covered(g.places().size(), 0);
            for (int i = 1; i <= s.count; ++i)
                for (int m = 1; m <= s.slots[i].count; ++m) {
                    const TCell& c = s.slots[i].cells[m];
                    const int place = g.placeAt(c.x, c.y);
                    if (place < 0 || (covered[static_cast<std::size_t>(place)] & c.mask) != 0)
                        return "packings: record " + std::to_string(n) +
                               " is no packing of the area";
                    covered[static_cast<std::size_t>(place)] |= c.mask;
                }
        }
        file.check();
    } catch (const KorvalloError&) {
        return {};
    } catch (const std::exception& e) {
        return std::string("packings: an unexpected exception: ") + e.what();
    }
    return {};
}

std::string numbers(const std::uint8_t* data, std::size_t size) {
    // Up to four fields separated by newlines, as a bound dialog gives them.
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> f;
    std::size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        std::size_t nl = text.find('\n', start);
        if (nl == std::string::npos) break;
        f.push_back(text.substr(start, nl - start));
        start = nl + 1;
    }
    f.push_back(text.substr(start));
    while (f.size() < 4)
        f.push_back("");
    (void)parseInteger(f[0]);
    (void)parseDecimal(f[0]);
    auto commands = std::vector<std::function<void(Workspace&)>>{
        [&](Workspace& ws) { setBreadth(ws, f[0]); },
        [&](Workspace& ws) { setMaxPlacements(ws, f[0]); },
        [&](Workspace& ws) { partialSolution(ws, f[0]); },
        [&](Workspace& ws) { readEdgingBound(ws.searchOptions, f[0], f[1], f[2], true); },
        [&](Workspace& ws) { readFrequencyBound(ws.searchOptions, f[0], f[1], f[2], true); },
        [&](Workspace& ws) { readConnectionBound(ws.searchOptions, f[0], f[1], f[2], true); },
    };
    auto ws = freshWorkspace();
    for (auto& command : commands) {
        try {
            command(*ws);
        } catch (const KorvalloError&) {
        } catch (const std::exception& e) {
            return std::string("an unexpected exception: ") + e.what();
        }
        if (ws->board.breadth < 1) return "a breadth below 1 was accepted";
    }
    return {};
}

const std::vector<NamedTarget>& allTargets() {
    static const std::vector<NamedTarget> targets = {
        {"setfile", setFile},
        {"xyfile", xyFile},
        {"solutionfile", solutionFile},
        {"patternfile", patternFile},
        {"frequencyfile", frequencyFile},
        {"packingsfile", packingsFile},
        {"checkpointfile", checkpointFile},
        {"partlisting", partListing},
        {"numbers", numbers},
    };
    return targets;
}

} // namespace korvallo::fuzz
