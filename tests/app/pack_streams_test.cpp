// "Pack" on several streams: one stream is the plain "Pack", and the winner's seed makes the
// winner's packing again on one stream.

#include "app/pack.h"
#include "app/pack_streams.h"
#include "pattern/hexagon_area.h"
#include "set/generate.h"
#include "support/scripted_host.h"

#include <gtest/gtest.h>
#include <set>

namespace korvallo {
namespace {

using testing::ScriptedHost;

// The demonstration puzzle: the trihexes and tetrahexes in the hexagon of side 4.
void demonstration(Workspace& ws) {
    useFamilies(ws.set, ws.setAttributes, {3, 4});
    ws.area = hexagonArea(4);
}

bool samePacking(const TSolution& a, const TSolution& b) {
    if (a.count != b.count) return false;
    for (int i = 1; i <= a.count; ++i)
        if (a.slots[i].number != b.slots[i].number || !a.slots[i].sameCells(b.slots[i]))
            return false;
    return true;
}

TEST(PackStreams, OneStreamIsPackAndTheWinnersSeedMakesItsPackingAgain) {
    for (const std::uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE(seed);
        Workspace streams(99), single(99), plain(seed);
        for (Workspace* ws : {&streams, &single, &plain})
            demonstration(*ws);
        ScriptedHost host;
        const PackStreamsOutcome won = packStreams(streams, host, 3, seed);
        ASSERT_TRUE(won.covered);
        EXPECT_EQ(won.seed, streamSeed(seed, won.stream));

        const PackStreamsOutcome again = packStreams(single, host, 1, won.seed);
        EXPECT_TRUE(again.covered);
        EXPECT_TRUE(samePacking(single.solution, streams.solution));
        EXPECT_EQ(single.board.panel.tries, streams.board.panel.tries);

        EXPECT_TRUE(pack(plain, host));
        Workspace oneStream(99);
        demonstration(oneStream);
        packStreams(oneStream, host, 1, seed);
        EXPECT_TRUE(samePacking(oneStream.solution, plain.solution));
    }
}

TEST(PackStreams, SeedsOfStreamsDiffer) {
    std::set<std::uint32_t> seeds;
    for (std::uint32_t seed = 0; seed < 50; ++seed)
        for (int stream = 0; stream < 8; ++stream)
            seeds.insert(streamSeed(seed, stream));
    EXPECT_EQ(seeds.size(), 400u);
    EXPECT_EQ(streamSeed(77, 0), 77u);
}

} // namespace
} // namespace korvallo
