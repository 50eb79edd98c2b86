// The progress estimate of All Solutions: it never goes back, reaches the whole tree exactly
// when the run ends, and a quarter of the way through it already knows the size of the tree
// well: the placements it then predicts for the whole run are within a quarter of the real
// ones. Placements rather than seconds, so the check does not depend on the machine's speed.

#include "app/pack.h"
#include "pattern/hexagon_area.h"
#include "set/generate.h"
#include "support/scripted_host.h"
#include "support/testdata.h"

#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <thread>

namespace korvallo {
namespace {

using testing::ScriptedHost;
using testing::TempDir;

// All Solutions of the trihexes and tetrahexes in the hexagon of side `side`, with progress.
ListingOutcome listWithProgress(Workspace& ws, ScriptedHost& host, int side, int jobs) {
    useFamilies(ws.set, ws.setAttributes, {3, 4});
    ws.area = hexagonArea(side);
    TempDir dir;
    ListingRequest request;
    request.listingPath = dir.path("listing.txt");
    request.jobs = jobs;
    request.progress = true;
    return allSolutions(ws, host, request);
}

TEST(ProgressEstimate, RisesToTheEndAndPredictsTheTreeAQuarterOfTheWayThrough) {
    for (const int jobs : {1, 2}) {
        SCOPED_TRACE(jobs);
        Workspace ws(3);
        ScriptedHost host;
        ASSERT_EQ(listWithProgress(ws, host, 4, jobs), ListingOutcome::complete);
        ASSERT_FALSE(host.progress.empty());

        const SearchProgress* quarter = nullptr;
        for (std::size_t i = 0; i < host.progress.size(); ++i) {
            const SearchProgress& p = host.progress[i];
            if (i > 0) {
                EXPECT_GE(p.fraction, host.progress[i - 1].fraction) << "report " << i;
                EXPECT_GE(p.packings, host.progress[i - 1].packings) << "report " << i;
            }
            EXPECT_LE(p.fraction, 1.0);
            if (p.remaining >= 0) {
                EXPECT_GE(p.fraction, 0.02) << "a guess of the rest too early";
            }
            if (quarter == nullptr && p.fraction >= 0.25 && p.fraction < 1) quarter = &p;
        }
        const SearchProgress& last = host.progress.back();
        EXPECT_EQ(last.fraction, 1.0);
        EXPECT_EQ(last.packings, 147480);

        // A run too quick for a report between a quarter and the end has nothing to judge.
        if (quarter == nullptr) continue;
        const double predicted = static_cast<double>(quarter->placements) / quarter->fraction;
        const double real = static_cast<double>(ws.board.panel.placements);
        EXPECT_LT(std::abs(predicted / real - 1), 0.25)
            << "at " << quarter->fraction << " of the tree: " << predicted << " against " << real;
    }
}

// An interface that takes its time over the first report: meanwhile the workers finish the
// whole small tree, and most of its packings are still waiting to be written when the run ends.
class SlowToShowHost : public ScriptedHost {
  public:
    void showProgress(const SearchProgress& p) override {
        if (progress.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ScriptedHost::showProgress(p);
    }
};

TEST(ProgressEstimate, EndsWithEveryPackingWrittenWhenTheWritingLagsBehind) {
    Workspace ws(3);
    SlowToShowHost host;
    ASSERT_EQ(listWithProgress(ws, host, 3, 2), ListingOutcome::complete);
    ASSERT_FALSE(host.progress.empty());
    EXPECT_EQ(host.progress.back().fraction, 1.0);
    EXPECT_EQ(host.progress.back().packings, ws.board.panel.tries);
    EXPECT_GT(ws.board.panel.tries, 0);
}

} // namespace
} // namespace korvallo
