// All Solutions in the distinct mode against the brute-force count that shares no code with
// it: the same number of classes, and the listed packings' weights add up to every raw
// packing. On one thread and several, and merged from parts.

#include "app/pack.h"
#include "base/errors.h"
#include "base/fileio.h"
#include "enumerate/distinct_reference.h"
#include "enumerate/part_listing.h"
#include "support/scripted_host.h"
#include "support/testdata.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace korvallo {
namespace {

using testing::ScriptedHost;
using testing::SymmetryPuzzle;
using testing::TempDir;

// Reads the whole file as bytes and returns them as text, so listings can be compared byte for
// byte.
std::string contents(const std::string& path) {
    const Bytes b = readFile(path);
    return std::string(b.begin(), b.end());
}

// The match needs a newline right before the label, so "Solutions: " never matches inside
// "Distinct solutions: ", and a label on the text's first line is not found. The -1 for an absent
// label equals no count, so the check fails rather than throws.
long long numberAfter(const std::string& text, const std::string& label) {
    const auto at = text.find("\n" + label);
    if (at == std::string::npos) return -1;
    return std::stoll(text.substr(at + 1 + label.size()));
}

struct DistinctRun {
    std::string listing;
    ListingRequest::Totals totals;
};

// The request is taken by value, so the caller's copy keeps distinct and totals unset. The totals
// pointer aims into out, and allSolutions fills it before out is returned.
DistinctRun runDistinct(const SymmetryPuzzle& z, ListingRequest request) {
    Workspace ws(5);
    testing::useSet(ws, z.pieces, z.attributes);
    ws.area = testing::areaOf(z.places);
    ScriptedHost host;
    host.answers.assign(4, true);
    DistinctRun out;
    request.distinct = true;
    request.totals = &out.totals;
    allSolutions(ws, host, request);
    out.listing = contents(request.listingPath);
    return out;
}

TEST(DistinctMode, CountsAgreeWithTheBruteForceOnEveryFixture) {
    for (const SymmetryPuzzle& z : testing::symmetryPuzzles()) {
        SCOPED_TRACE(z.name);
        const testing::BruteForceCount expected = testing::distinctCountByBruteForce(z);
        TempDir dir;
        ListingRequest one;
        one.listingPath = dir.path("one");
        const DistinctRun single = runDistinct(z, one);
        // The totals and the listing's own lines must agree, and "Solutions: " reports the
        // classes, not the raw packings.
        EXPECT_EQ(single.totals.listed, expected.distinct);
        EXPECT_EQ(single.totals.raw, expected.raw);
        EXPECT_EQ(numberAfter(single.listing, "Distinct solutions: "), expected.distinct);
        EXPECT_EQ(numberAfter(single.listing, "Raw solutions: "), expected.raw);
        EXPECT_EQ(numberAfter(single.listing, "Solutions: "), expected.distinct);

        // Threads and parts change nothing, with the tree cut into small subtrees.
        ListingRequest threads = one;
        threads.listingPath = dir.path("threads");
        threads.jobs = 3;
        threads.wantedSubtrees = 5;
        // The whole listing text must match, so threads may neither reorder nor recount lines.
        EXPECT_EQ(runDistinct(z, threads).listing, single.listing);
        std::vector<std::string> parts;
        long long partsRaw = 0; // each part counts the raw packings its classes stand for
        for (int k = 1; k <= 2; ++k) {
            ListingRequest part = threads;
            part.listingPath = dir.path("part" + std::to_string(k));
            part.part = k;
            part.parts = 2;
            partsRaw += runDistinct(z, part).totals.raw;
            parts.push_back(part.listingPath);
        }
        // The raw weights of the two parts must add up to the brute-force total.
        EXPECT_EQ(partsRaw, expected.raw);
        std::ostringstream merged;
        mergeParts(parts, merged, "merged");
        // Merging the part listings must rebuild the single run's text exactly.
        EXPECT_EQ(merged.str(), single.listing);
    }
}

// Each change alone must make a distinct request throw InputError, on the first fixture that the
// test above lists without error.
TEST(DistinctMode, RefusesWhatNoSymmetryKeeps) {
    const SymmetryPuzzle z = testing::symmetryPuzzles().front();
    TempDir dir;
    // Captureless lambdas convert to plain function pointers, so one braced vector of name and
    // change pairs can hold the cases.
    for (const auto& [name, change] : std::vector<std::pair<std::string, void (*)(Workspace&)>>{
             {"partial", [](Workspace& ws) { ws.board.partialArea = 6; }},
             {"edging bound", [](Workspace& ws) { ws.searchOptions.edgingBound = true; }},
             {"last places late",
              [](Workspace& ws) { ws.searchOptions.coverLastPlacesLate = true; }}}) {
        SCOPED_TRACE(name);
        // A fresh workspace for each case keeps one change from leaking into the next.
        Workspace ws(5);
        testing::useSet(ws, z.pieces, z.attributes);
        ws.area = testing::areaOf(z.places);
        change(ws);
        ScriptedHost host;
        ListingRequest request;
        request.listingPath = dir.path("l");
        request.distinct = true;
        EXPECT_THROW(allSolutions(ws, host, request), InputError);
    }
}

} // namespace
} // namespace korvallo
