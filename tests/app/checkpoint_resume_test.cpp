// A checkpointed All Solutions stopped anywhere, inside the longest segment too, keeps a
// checkpoint that vouches for every packing it found, and its resume ends with the listing
// and packings file of the uninterrupted run. A resume or a fresh run touches no file before
// every question is answered, never cuts packings no checkpoint accounts for unasked, and
// refuses a checkpoint whose state no run could have written.

#include "app/checkpointed_listing.h"
#include "app/pack.h"
#include "base/errors.h"
#include "base/fileio.h"
#include "support/cli_run.h"
#include "support/scripted_host.h"
#include "support/search_util.h"
#include "support/testdata.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace korvallo {
namespace {

using testing::ScriptedHost;
using testing::slurp;
using testing::TempDir;

// Stops once the status panel shows this many packings listed: never before the run found
// them, so the run cannot end before its stop while the puzzle has more.
struct StopsAfterPackings : ScriptedHost {
    explicit StopsAfterPackings(long long n) : packings(n) {}
    bool stopRequested() override { return !statuses.empty() && statuses.back().tries >= packings; }
    long long packings;
};

// One run of the demonstration with `request` (and a workspace seeded alike every time);
// `placements`, when given, gets the placements the run reports.
ListingOutcome runDemo(Host& host, const ListingRequest& request, long long* placements = nullptr) {
    Workspace ws(5);
    testing::useDemonstration(ws);
    const ListingOutcome outcome = allSolutions(ws, host, request);
    if (placements != nullptr) *placements = ws.board.panel.placements;
    return outcome;
}

struct Kind {
    const char* name;
    int jobs;
    bool distinct;
    int part; // of 3; 0: the whole run
    ListingEngine engine = ListingEngine::standard;
};

ListingRequest requestFor(const Kind& kind, const TempDir& dir, const std::string& name) {
    ListingRequest r;
    r.listingPath = dir.path(name);
    r.packingsPath = dir.path(name + ".packings");
    r.jobs = kind.jobs;
    r.distinct = kind.distinct;
    r.engine = kind.engine;
    // A cut at the second level: a handful of segments, each thousands of packings long. (A
    // part's segments are the cut's, so every run of a part must cut alike.)
    r.wantedSubtrees = 1;
    if (kind.part > 0) {
        r.part = kind.part;
        r.parts = 3;
    }
    return r;
}

// The request of a run that keeps a checkpoint at every look of the main thread, each one
// added to `saved`.
using Saved = std::shared_ptr<std::vector<ListingCheckpoint>>;
ListingRequest checkpointed(const Kind& kind, const TempDir& dir, Saved saved) {
    ListingRequest r = requestFor(kind, dir, "listing");
    r.checkpointSeconds = 0;
    r.checkpoint = [saved](const ListingCheckpoint& c) { saved->push_back(c); };
    return r;
}

// The uninterrupted run of `kind`, to compare with.
void runWhole(const Kind& kind, const TempDir& dir) {
    ScriptedHost quiet;
    ASSERT_EQ(runDemo(quiet, requestFor(kind, dir, "whole")), ListingOutcome::complete);
}

// Cut at the second level, the demonstration's segments are thousands of packings long: a
// stop lands inside one, and the checkpoint must stand where the run got, not at the last
// segment's end.
TEST(CheckpointResume, AStopInsideASegmentResumesToTheUninterruptedListing) {
    const Kind kinds[] = {{"one thread", 1, false, 0},
                          {"two threads", 2, false, 0},
                          {"distinct", 2, true, 0},
                          {"part 2 of 3", 2, false, 2},
                          {"constrained, one thread", 1, false, 0, ListingEngine::constrained},
                          {"constrained, distinct", 2, true, 0, ListingEngine::constrained},
                          {"constrained, part 2 of 3", 2, false, 2, ListingEngine::constrained}};
    bool stoodInside = false;
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        TempDir dir;
        runWhole(kind, dir);
        const ListingRequest whole = requestFor(kind, dir, "whole");
        const Saved saved = std::make_shared<std::vector<ListingCheckpoint>>();
        ListingRequest request = checkpointed(kind, dir, saved);
        ListingRequest::Totals totals;
        request.totals = &totals;
        StopsAfterPackings stops(1500);
        long long placements = 0;
        ASSERT_EQ(runDemo(stops, request, &placements), ListingOutcome::stopped);
        // The work it did, though it finished no segment: each packing took placements.
        EXPECT_GE(placements, totals.listed);
        ASSERT_FALSE(saved->empty());
        const ListingCheckpoint at = saved->back();
        ASSERT_FALSE(at.finished);
        // Everything the stopped run found is vouched for: nothing is found twice or lost.
        EXPECT_EQ(at.packings, totals.listed);
        EXPECT_GT(at.bytes, 0U);
        stoodInside = stoodInside || !at.inside.empty();
        // No checkpoint on the way went back behind the one before.
        for (std::size_t k = 1; k < saved->size(); ++k) {
            const ListingCheckpoint& a = (*saved)[k - 1];
            const ListingCheckpoint& b = (*saved)[k];
            EXPECT_TRUE(a.nextSegment < b.nextSegment ||
                        (a.nextSegment == b.nextSegment && a.inside <= b.inside))
                << "checkpoint " << k;
            EXPECT_LE(a.packings, b.packings);
        }

        ListingRequest resumed = request;
        resumed.resumeFrom = &at;
        resumed.totals = nullptr;
        ScriptedHost goesOn;
        ASSERT_EQ(runDemo(goesOn, resumed), ListingOutcome::complete);
        // Compared whole: a listing of thousands of lines is no diff to print.
        EXPECT_TRUE(slurp(request.listingPath) == slurp(whole.listingPath))
            << "the listing differs";
        EXPECT_TRUE(slurp(request.packingsPath) == slurp(whole.packingsPath))
            << "the packings file differs";

        EXPECT_TRUE(goesOn.questions.empty()) << "a clean stop leaves nothing to ask about";
    }
    EXPECT_TRUE(stoodInside) << "no checkpoint stood inside a segment";
}

// Stop comes to a worker at a poll as the run enters a node, and the search still goes down
// one branch below it before it unwinds: a packing found on that way lies past the node the
// stop's checkpoint names. It must not be listed (the resume finds it again); stops at many
// moments give the way down many chances to reach a packing.
TEST(CheckpointResume, AStoppedListingHoldsOnlyWhatItsCheckpointVouchesFor) {
    for (const int jobs : {1, 2}) {
        for (long long n = 100; n <= 2500; n += 120) {
            SCOPED_TRACE(std::to_string(jobs) + " threads, stopped after " + std::to_string(n));
            TempDir dir;
            const Kind kind{"", jobs, false, 0,
                            n % 240 == 100 ? ListingEngine::standard : ListingEngine::constrained};
            const Saved saved = std::make_shared<std::vector<ListingCheckpoint>>();
            ListingRequest request = checkpointed(kind, dir, saved);
            request.packingsPath.clear();
            ListingRequest::Totals totals;
            request.totals = &totals;
            StopsAfterPackings stops(n);
            ASSERT_EQ(runDemo(stops, request), ListingOutcome::stopped);
            ASSERT_FALSE(saved->empty());
            EXPECT_EQ(saved->back().packings, totals.listed);
        }
    }
}

// The window's checkpoint says which engine its run took, and the resume goes on with that
// one (with the other, the run's cut differs and the checkpoint would be of another run): a
// listing that named the constrained engine, and a distinct listing of the fill-order search,
// whose checkpoint carries no engine as those of earlier versions do.
TEST(CheckpointResume, TheWindowsResumeGoesOnWithTheEngineItsRunTook) {
    const Kind kinds[] = {{"constrained", 2, false, 0, ListingEngine::constrained},
                          {"standard, distinct", 2, true, 0, ListingEngine::standard}};
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        TempDir dir;
        runWhole(kind, dir);
        ListingRequest request = requestFor(kind, dir, "listing");
        request.packingsPath.clear();
        request.wantedSubtrees = wantedSubtrees; // the window's cut, which its resume makes again
        StopsAfterPackings stops(kind.distinct ? 300 : 1500);
        {
            Workspace ws(5);
            testing::useDemonstration(ws);
            ASSERT_EQ(allSolutionsWithCheckpoint(ws, stops, request), ListingOutcome::stopped);
        }
        const std::string checkpoint = checkpointPathFor(request.listingPath);
        EXPECT_EQ(loadCheckpointFile(checkpoint).constrained,
                  kind.engine == ListingEngine::constrained);
        Workspace ws(5);
        ScriptedHost goesOn;
        ASSERT_EQ(resumeAllSolutions(ws, goesOn, checkpoint, 2), ListingOutcome::complete);
        EXPECT_TRUE(slurp(request.listingPath) == slurp(dir.path("whole")))
            << "the listing differs";
    }
}

// A run killed after a checkpoint leaves packings past it in its partial files, which no
// checkpoint accounts for. The resume asks before it cuts them: No leaves every file as it
// was, Yes goes on and ends with the uninterrupted listing.
TEST(CheckpointResume, PackingsPastTheCheckpointAreNotCutUnasked) {
    TempDir dir;
    const Kind kind{"two threads", 2, false, 0};
    runWhole(kind, dir);
    const Saved saved = std::make_shared<std::vector<ListingCheckpoint>>();
    const ListingRequest request = checkpointed(kind, dir, saved);
    StopsAfterPackings stops(3000);
    ASSERT_EQ(runDemo(stops, request), ListingOutcome::stopped);
    ASSERT_FALSE(saved->empty());
    const ListingCheckpoint at = saved->back();
    // What a killed run leaves: more lines after those its last checkpoint knew of.
    const std::string partial = partialListingPath(request.listingPath);
    const std::string longer = slurp(partial) + " 99999: 1 2 3\n";
    writeFile(partial, Bytes(longer.begin(), longer.end()));
    const std::string packings = slurp(partialListingPath(request.packingsPath));

    ListingRequest resumed = request;
    resumed.resumeFrom = &at;
    ScriptedHost no;
    no.answers = {false};
    EXPECT_THROW(runDemo(no, resumed), InputError);
    ASSERT_EQ(no.questions.size(), 1U);
    EXPECT_NE(no.questions[0].find(partial), std::string::npos) << no.questions[0];
    EXPECT_EQ(slurp(partial), longer);
    EXPECT_TRUE(slurp(partialListingPath(request.packingsPath)) == packings);

    ScriptedHost yes;
    yes.answers = {true};
    ASSERT_EQ(runDemo(yes, resumed), ListingOutcome::complete);
    EXPECT_TRUE(slurp(request.listingPath) == slurp(dir.path("whole"))) << "the listing differs";
}

// A fresh run finds the partial files of a stopped one and asks about each: a No to any
// question leaves both as they were, so the stopped run can still be resumed.
TEST(CheckpointResume, ANoToAnyReplaceQuestionLeavesEveryFileAsItWas) {
    TempDir dir;
    const Kind kind{"two threads", 2, false, 0};
    const Saved saved = std::make_shared<std::vector<ListingCheckpoint>>();
    const ListingRequest request = checkpointed(kind, dir, saved);
    StopsAfterPackings stops(2000);
    ASSERT_EQ(runDemo(stops, request), ListingOutcome::stopped);
    ASSERT_FALSE(saved->empty());
    const ListingCheckpoint at = saved->back();
    const std::string listingPartial = slurp(partialListingPath(request.listingPath));
    const std::string packingsPartial = slurp(partialListingPath(request.packingsPath));

    for (const std::vector<bool>& answers :
         {std::vector<bool>{true, false}, std::vector<bool>{false, true}}) {
        ListingRequest again = request;
        std::vector<bool> left = answers;
        int asked = 0;
        again.replaceStopped = [&](const std::string&) {
            ++asked;
            const bool yes = left.front();
            left.erase(left.begin());
            return yes;
        };
        ScriptedHost host;
        EXPECT_THROW(runDemo(host, again), InputError);
        EXPECT_GE(asked, 1);
        EXPECT_EQ(slurp(partialListingPath(request.listingPath)), listingPartial);
        EXPECT_TRUE(slurp(partialListingPath(request.packingsPath)) == packingsPartial);
    }
    ListingRequest resumed = request;
    resumed.resumeFrom = &at;
    ScriptedHost goesOn;
    EXPECT_EQ(runDemo(goesOn, resumed), ListingOutcome::complete);
}

// A checkpoint whose check line was made anew over a state no run writes is refused before
// anything is touched, naming the file and the field.
TEST(CheckpointResume, AnImpossibleStateIsRefusedNamingTheField) {
    TempDir dir;
    const Kind kind{"two threads", 2, false, 0};
    const Saved saved = std::make_shared<std::vector<ListingCheckpoint>>();
    ListingRequest request = checkpointed(kind, dir, saved);
    request.packingsPath.clear();
    StopsAfterPackings stops(2000);
    ASSERT_EQ(runDemo(stops, request), ListingOutcome::stopped);
    ASSERT_FALSE(saved->empty());
    const ListingCheckpoint at = saved->back();
    const std::string partial = slurp(partialListingPath(request.listingPath));

    struct Case {
        const char* field;
        std::function<void(ListingCheckpoint&)> forge;
    };
    const Case cases[] = {
        {"next-segment", [](ListingCheckpoint& c) { c.nextSegment = 0; }},
        {"next-segment", [](ListingCheckpoint& c) { c.nextSegment = 1 << 30; }},
        {"counts", [](ListingCheckpoint& c) { c.counts.resize(c.counts.size() - 2); }},
        {"counts", [](ListingCheckpoint& c) { c.counts[1] = c.packings + 1; }},
        {"counts", [](ListingCheckpoint& c) { c.counts.assign(c.counts.size(), 0); }},
        {"inside",
         [](ListingCheckpoint& c) {
             c.inside = {2, 0};
         }},
        {"inside-packings",
         [](ListingCheckpoint& c) {
             c.inside = {1};
             c.insidePackings = c.packings + 1;
         }},
        {"weight", [](ListingCheckpoint& c) { c.weight = c.packings - 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        ListingCheckpoint forged = at;
        c.forge(forged);
        ListingRequest resumed = request;
        resumed.resumeFrom = &forged;
        resumed.resumeName = dir.path("run.ckpt");
        ScriptedHost host;
        try {
            runDemo(host, resumed);
            ADD_FAILURE() << "resumed";
        } catch (const InputError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(resumed.resumeName + ": damaged (" + c.field), std::string::npos)
                << what;
        }
        EXPECT_EQ(slurp(partialListingPath(request.listingPath)), partial);
        EXPECT_FALSE(std::filesystem::exists(request.listingPath));
    }
}

} // namespace
} // namespace korvallo
