// Pack Most Constrained First on several streams, as "Pack": one stream is the plain command,
// and the winner's seed makes the winner's packing again on one stream.

#include "app/pack_constrained.h"
#include "app/pack_streams.h"
#include "base/errors.h"
#include "pattern/hexagon_area.h"
#include "set/generate.h"
#include "support/packing_check.h"
#include "support/pieces_util.h"
#include "support/scripted_host.h"

#include <gtest/gtest.h>

namespace korvallo {
namespace {

using testing::describe;
using testing::packingFault;
using testing::ScriptedHost;

// The trihexes and tetrahexes in the hexagon of side 4.
void demonstration(Workspace& ws) {
    useFamilies(ws.set, ws.setAttributes, {3, 4});
    ws.area = hexagonArea(4);
}

// One line per slot, "number: cells", so two packings match only with the same pieces in the same
// slots and order.
std::string packingText(const TSolution& s) {
    std::string text;
    for (int i = 1; i <= s.count; ++i)
        text += std::to_string(s.slots[i].number) + ": " + describe(s.slots[i]) + "\n";
    return text;
}

// For each seed: two streams must cover the area, and one stream started from the winner's seed
// must give the same packing. A plain packConstrained seeded with the seed must match one stream
// started from that seed on a workspace seeded 99, so the stream's seed drives the search.
TEST(PackConstrainedStreams, OneStreamIsTheCommandAndTheWinnersSeedMakesItsPackingAgain) {
    for (const std::uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        Workspace streams(99), single(99), plain(seed);
        for (Workspace* ws : {&streams, &single, &plain})
            demonstration(*ws);
        ScriptedHost host;
        const PackStreamsOutcome won = packStreams(streams, host, 2, seed, PackEngine::constrained);
        ASSERT_TRUE(won.covered);
        EXPECT_EQ(packingFault(streams), "");

        const PackStreamsOutcome again =
            packStreams(single, host, 1, won.seed, PackEngine::constrained);
        EXPECT_TRUE(again.covered);
        EXPECT_EQ(packingText(single.solution), packingText(streams.solution));

        EXPECT_TRUE(packConstrained(plain, host));
        Workspace oneStream(99);
        demonstration(oneStream);
        packStreams(oneStream, host, 1, seed, PackEngine::constrained);
        EXPECT_EQ(packingText(oneStream.solution), packingText(plain.solution));
    }
}

// With the frequency bound on, the constrained engine throws before asking anything or opening the
// status panel.
TEST(PackConstrainedStreams, RefusesBeforeAnyStreamStarts) {
    Workspace ws(1);
    demonstration(ws);
    ws.searchOptions.frequencyBound = true;
    ScriptedHost host;
    EXPECT_THROW(packStreams(ws, host, 2, 5, PackEngine::constrained), InputError);
    EXPECT_TRUE(host.questions.empty());
    EXPECT_EQ(host.statusPanelShown, 0);
    // The standard search keeps to the bound.
    EXPECT_NO_THROW(packStreams(ws, host, 1, 5, PackEngine::standard));
}

} // namespace
} // namespace korvallo
