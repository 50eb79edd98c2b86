// The settings that define a run, taken from their one description: each one changed in turn
// changes the run fingerprint when it decides which packings a listing holds (and leaves it
// as it was otherwise), and comes back from the window's checkpoint. The cases are made from
// the description, so a setting added to it is covered here at once. The text the files hold
// is pinned as well: checkpoints and part listings written before must still resume and merge.

#include "app/checkpoint_file.h"
#include "enumerate/part_listing.h"
#include "search/option_fields.h"
#include "support/testdata.h"

#include <gtest/gtest.h>
#include <string>
#include <type_traits>
#include <vector>

namespace korvallo {
namespace {

using testing::TempDir;

struct Setting {
    RunField field;
    bool flag;
};

std::vector<Setting> settings() {
    Workspace ws(1);
    std::vector<Setting> all;
    visitRunFields(ws.searchOptions, ws.board, [&](const RunField& field, const auto& value) {
        all.push_back({field, std::is_same_v<std::remove_cvref_t<decltype(value)>, bool>});
    });
    return all;
}

std::vector<long long> valuesOf(const Workspace& ws) {
    std::vector<long long> values;
    visitRunFields(ws.searchOptions, ws.board, [&](const RunField&, const auto& value) {
        values.push_back(static_cast<long long>(value));
    });
    return values;
}

void change(Workspace& ws, std::size_t index, long long to) {
    std::size_t k = 0;
    visitRunFields(ws.searchOptions, ws.board, [&](const RunField&, auto& value) {
        if (k++ == index) value = static_cast<std::remove_reference_t<decltype(value)>>(to);
    });
}

RunFingerprint fingerprintOf(const Workspace& ws) {
    const Metrics metrics = Metrics::forSize(ws.view.hexSize);
    const SplitInputs inputs{ws.set, ws.setAttributes, ws.searchOptions, ws.board,
                             ws.rng, ws.area.xmax,     metrics.halfWidth};
    return runFingerprint(inputs, SplitPlan{});
}

std::uint64_t optionsPart(const RunFingerprint& f) {
    for (const auto& [name, value] : f.parts)
        if (name == "options") return value;
    ADD_FAILURE() << "no options part";
    return 0;
}

// The settings as a fresh workspace has them after the window's checkpoint of `ws` was written
// and read back.
std::vector<long long> throughCheckpoint(const Workspace& ws, const TempDir& dir) {
    CheckpointFile file;
    file.window = true;
    file.listing = dir.path("listing.txt");
    file.inputs = runInputs(ws);
    const std::string path = dir.path("listing.txt.checkpoint");
    saveCheckpointFile(path, file);
    Workspace resumed(2);
    restoreRunInputs(resumed, loadCheckpointFile(path).inputs, path);
    return valuesOf(resumed);
}

TEST(RunFields, EachSettingReachesTheFingerprintAndComesBackFromTheCheckpoint) {
    const std::vector<Setting> all = settings();
    const Workspace plain(1);
    const RunFingerprint before = fingerprintOf(plain);
    const std::vector<long long> defaults = valuesOf(plain);
    TempDir dir;
    for (std::size_t i = 0; i < all.size(); ++i) {
        // A flag turned over; a number raised, and one below 0, which the window's prompts take
        // for the maximum of placements, the partial area and the bounds.
        std::vector<long long> changes = {defaults[i] + 7, -6};
        if (all[i].flag) changes = {defaults[i] != 0 ? 0 : 1};
        for (const long long to : changes) {
            SCOPED_TRACE(std::string(all[i].field.key) + " = " + std::to_string(to));
            Workspace ws(1);
            change(ws, i, to);
            std::vector<long long> expected = defaults;
            expected[i] = to;
            ASSERT_EQ(valuesOf(ws), expected);

            const RunFingerprint after = fingerprintOf(ws);
            if (all[i].field.fingerprinted) {
                EXPECT_NE(after.whole, before.whole);
                EXPECT_NE(optionsPart(after), optionsPart(before));
            } else {
                EXPECT_EQ(after.whole, before.whole);
            }
            EXPECT_EQ(throughCheckpoint(ws, dir), expected);
        }
    }
}

// Every setting given a value of its own, by name, so that a setting moved in the description
// shows here as the text it would change.
void setApart(Workspace& ws) {
    ws.searchOptions = {true, true, 3, 57, 12, false, 4,    25,
                        18,   true, 5, 30, 24, false, true, true};
    ws.board.breadth = 9;
    ws.board.maxPlacements = 700;
    ws.board.completeSearch = true;
    ws.board.partialArea = 60;
}

TEST(RunFields, TheFilesKeepTheirText) {
    Workspace ws(7);
    setApart(ws);
    const std::string inputs = runInputs(ws);
    EXPECT_NE(inputs.find("\noptions: 1 1 3 57 12 0 4 25 18 1 5 30 24 0 1 1\n"
                          "board: 9 700 1 60\nhex-size: 5\n"),
              std::string::npos)
        << inputs;
    // What the fingerprint hashed for these settings before they had one description: the
    // part listings and checkpoints of those runs still belong to the same run.
    EXPECT_EQ(optionsPart(fingerprintOf(ws)), 0xcc3380b8f4760cc5ULL);
}

TEST(RunFields, ADamagedSettingsLineIsRefusedAndTheWorkspaceKept) {
    Workspace ws(7);
    setApart(ws);
    const std::string inputs = runInputs(ws);
    const std::string good = "options: 1 1 3 57 12 0 4 25 18 1 5 30 24 0 1 1\nboard: 9 700 1 60";
    for (const std::string bad :
         {"options: 1 1 3 57 12 0 4 25 18 1 5 30 24 0 1\nboard: 9 700 1 60",
          "options: 1 1 3 57 12 0 4 25 18 1 5 30 24 0 1 1 0\nboard: 9 700 1 60",
          "options: -1 1 3 57 12 0 4 25 18 1 5 30 24 0 1 1\nboard: 9 700 1 60",
          "options: 1 1 3 57 12 0 4 25 18 1 5 30 24 0 1 1\nboard: 9 2147483648 1 60",
          "options: 1 1 3 57 12 0 4 25 18 1 5 30 24 0 1 1\nboard: 9 700 1x 60",
          "options: 1 1 3 57 12 0 4 25 18 1 5 30 24 0 1 1\nboard: 9 700 1"}) {
        SCOPED_TRACE(bad);
        std::string text = inputs;
        text.replace(text.find(good), good.size(), bad);
        Workspace other(2);
        const std::vector<long long> kept = valuesOf(other);
        EXPECT_THROW(restoreRunInputs(other, text, "the checkpoint"), InputError);
        EXPECT_EQ(valuesOf(other), kept);
    }
}

} // namespace
} // namespace korvallo
