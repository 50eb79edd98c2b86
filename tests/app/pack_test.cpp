/*
 * Tests the Pack command, the All Solutions listing and the search option commands. pack runs
 * randomized runs against a ScriptedHost that records messages, questions, status rows and polls,
 * and can request Stop after a given number of polls; the tests check pack's result, the messages
 * and the final status figures. allSolutions writes a listing file; one table-driven test runs it
 * in a child process under a closed folder or a file size limit to check that only a run that ends
 * replaces the old listing and that no temporary file is left. The option commands parse prompt
 * and dialog text into ws.board and SearchOptions, refusing bad text without changing the field
 * and rounding the typed decimal half to even.
 */
#include "app/pack.h"
#include "app/search_options.h"
#include "base/errors.h"
#include "base/fileio.h"
#include "pattern/hexagon_area.h"
#include "set/generate.h"
#include "support/child_process.h"
#include "support/pieces_util.h"
#include "support/scripted_host.h"
#include "support/search_util.h"
#include "support/testdata.h"

#include <csignal>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

namespace korvallo {
namespace {

using testing::areaOf;
using testing::hexes;
using testing::ScriptedHost;
using testing::useSet;

// The exact text expected when runs give up without a packing.
const std::string noSolutionFound = "No solution found. Increase breadth, use 'Keep on trying' "
                                    "option or use 'Complete search' option!";

// The start-up set cannot fill the start-up area: one try, one message, and the three bucket
// captions for Area - 4, - 8 and - 12.
TEST(Pack, StartUpSetIsTooSmallForTheStartUpArea) {
    Workspace ws(1);
    ScriptedHost host;
    EXPECT_FALSE(pack(ws, host));
    EXPECT_EQ(host.messages, std::vector<std::string>{"Number of free pieces is too small."});
    ASSERT_FALSE(host.statuses.empty());
    const SearchStatus& s = host.statuses.back();
    EXPECT_EQ(s.tries, 1);
    EXPECT_EQ(s.bucketCaption, (std::array<std::string, 3>{"Area - 4", "Area - 8", "Area - 12"}));
    EXPECT_EQ(host.statusPanelShown, 1);
    EXPECT_EQ(host.solutionShown, 1); // "Show Tries" shows each run's packing
    EXPECT_TRUE(ws.view.statusPanelVisible);
}

// Ten pieces fill the hexagon of side 4. The bucket counts together never exceed the tries, and
// polls are one more than tries.
TEST(Pack, CoversTheDemoAndShowsTheFigures) {
    Workspace ws(8);
    ScriptedHost host;
    useFamilies(ws.set, ws.setAttributes, {3, 4});
    ws.area = hexagonArea(4);
    ws.searchOptions.showTries = false;
    EXPECT_TRUE(pack(ws, host));
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(ws.solution.count, 10);
    const SearchStatus& s = host.statuses.back();
    EXPECT_GE(s.tries, 1);
    EXPECT_EQ(s.placed, 10);
    EXPECT_EQ(s.max, 10);
    EXPECT_EQ(s.bucket[0] + s.bucket[1] + s.bucket[2] <= s.tries, true);
    EXPECT_GT(s.placements, 0);
    EXPECT_EQ(host.solutionShown, 1); // only at the end when "Show Tries" is off
    EXPECT_EQ(host.polls, s.tries + 1);
}

// Dohexes and a trihex fill the strip, never the lone hexagon behind it.
void useHopeless(Workspace& ws, int a, int b) {
    // An a by b strip plus one hexagon at x 40, appended as the last place to fill; it adds 6 to
    // area like every hexagon here, and xmax grows to reach it.
    Tflaeche strip;
    strip.parallelogram(a, b);
    strip.mask(40, 0) = 63;
    strip.fillOrder[++strip.count] = {40, 0};
    strip.area += 6;
    strip.xmax = 40;
    // One dohex per strip hexagon and a trihex, but no single hexagon, so the place at x 40 can
    // never be covered.
    std::vector<TStein> pieces(static_cast<std::size_t>(a * b), hexes({{0, 0}, {2, 0}}));
    pieces.push_back(hexes({{0, 0}, {2, 0}, {1, 1}}));
    useSet(ws, pieces);
    ws.area = strip;
}

// With Stop on the fourth poll (the one after the third run), three runs are made; pack returns
// false with no message.
TEST(Pack, LimitedRunsGoOnUntilStop) {
    Workspace ws(2);
    ScriptedHost host;
    useHopeless(ws, 6, 2);
    ws.searchOptions.keepOnTrying = false; // a run that gives up starts a new one regardless
    host.stopAfterPolls = 4;               // one poll before the first run, one after each
    EXPECT_FALSE(pack(ws, host));
    EXPECT_EQ(host.statuses.back().tries, 3);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_TRUE(host.stop); // the search ended because Stop was requested
}

TEST(Pack, ExhaustedRuns) {
    { // Complete Search proves there is none.
        Workspace ws(2);
        ScriptedHost host;
        useHopeless(ws, 3, 1);
        EXPECT_TRUE(toggleCompleteSearch(ws));
        EXPECT_FALSE(ws.searchOptions.keepOnTrying);
        EXPECT_FALSE(pack(ws, host));
        EXPECT_EQ(host.messages, std::vector<std::string>{"No solution possible."});
        EXPECT_EQ(host.statuses.back().tries, 1);
    }
    { // A breadth of 1 draws one candidate per node: one hexagon among five dohexes for a
        // lone hexagon. Without "Keep on Trying" a run that draws a dohex ends the command.
        int failed = 0;
        // Twelve seeds: those whose single candidate is the hexagon succeed quietly; the others
        // give the no-solution message after one exhausted run, and at least one of the twelve
        // must fail.
        for (std::uint32_t seed = 1; seed <= 12; ++seed) {
            Workspace ws(seed);
            ScriptedHost host;
            std::vector<TStein> pieces(5, hexes({{0, 0}, {2, 0}}));
            pieces.push_back(hexes({{0, 0}}));
            useSet(ws, pieces);
            ws.area = areaOf({{0, 0}});
            ws.searchOptions.keepOnTrying = false;
            setBreadth(ws, "1");
            if (pack(ws, host)) {
                EXPECT_TRUE(host.messages.empty());
                continue;
            }
            ++failed;
            EXPECT_EQ(host.messages, std::vector<std::string>{noSolutionFound});
            EXPECT_TRUE(ws.board.report.runExhausted);
            EXPECT_EQ(host.statuses.back().tries, 1);
        }
        EXPECT_GT(failed, 0);
    }
}

// Three dohexes for three hexagons make pack ask about the area; the host answers No, which ends
// the command after one try.
TEST(Pack, NoToTheAreaQuestionEndsTheCommand) {
    Workspace ws(2);
    ScriptedHost host;
    useSet(ws, std::vector<TStein>(3, hexes({{0, 0}, {2, 0}})));
    ws.area = areaOf({{0, 0}, {2, 0}, {4, 0}});
    EXPECT_FALSE(pack(ws, host));
    EXPECT_EQ(host.questions.size(), 1u);
    EXPECT_EQ(host.statuses.back().tries, 1);
    EXPECT_FALSE(ws.board.areaQuestionAnswered);
}

// Three hexagons, one single hexagon and two dohexes give four packings.
TEST(AllSolutionsCommand, WritesTheListingAndCounts) {
    testing::TempDir dir;
    Workspace ws(2);
    ScriptedHost host;
    useSet(ws, {hexes({{0, 0}}), hexes({{0, 0}, {2, 0}}), hexes({{0, 0}, {2, 0}})});
    ws.area = areaOf({{0, 0}, {2, 0}, {4, 0}});
    allSolutions(ws, host, dir.path("all.txt"));
    const Bytes b = readFile(dir.path("all.txt"));
    // The free list is not shuffled here: the last free piece is tried first, and a piece
    // taken is swapped to the end of the free list.
    EXPECT_EQ(std::string(b.begin(), b.end()), "    1:   1,  3\n"
                                               "    2:   1,  2\n"
                                               "    3:   2,  1\n"
                                               "    4:   3,  1\n"
                                               "Solutions: 4\n"
                                               "  1:   4; \n"
                                               "  2:   2; \n"
                                               "  3:   2; \n");
    EXPECT_EQ(host.messages, std::vector<std::string>{"All solutions found."});
    // The summary counts each piece's packings: piece 1 is in all 4, pieces 2 and 3 in 2 each.
    // Each packing counts as one try.
    EXPECT_EQ(ws.board.panel.tries, 4);
    EXPECT_TRUE(ws.board.allSolutions);
    EXPECT_EQ(host.solutionShown, 1);

    // A cancelled file dialog runs nothing but still shows the solution view.
    ScriptedHost other;
    // An empty path stands for a cancelled file dialog.
    allSolutions(ws, other, "");
    EXPECT_TRUE(other.messages.empty());
    EXPECT_EQ(other.solutionShown, 1);
    // "Pack" leaves the All Solutions mode.
    pack(ws, other);
    EXPECT_FALSE(ws.board.allSolutions);

    // A folder that does not exist makes the write fail with a WriteError.
    EXPECT_THROW(allSolutions(ws, other, dir.path("no/such/folder/all.txt")), WriteError);
}

// One hexagon and two dohexes in a row of three hexagons: four packings.
void useRowOfThree(Workspace& ws) {
    // The same puzzle as the listing test, shared by the table cases below.
    useSet(ws, {hexes({{0, 0}}), hexes({{0, 0}, {2, 0}}), hexes({{0, 0}, {2, 0}})});
    ws.area = areaOf({{0, 0}, {2, 0}, {4, 0}});
}

// Each case starts from a 200-line old listing; a run that does not end must leave it byte for
// byte.
TEST(AllSolutionsCommand, OnlyARunThatEndsReplacesTheListing) {
    const std::string oldListing = [] {
        std::string text;
        for (int i = 1; i <= 200; ++i)
            text += "old line " + std::to_string(i) + "\n";
        return text;
    }();
    const std::string fourPackings = "    1:   1,  3\n"
                                     "    2:   1,  2\n"
                                     "    3:   2,  1\n"
                                     "    4:   3,  1\n"
                                     "Solutions: 4\n"
                                     "  1:   4; \n"
                                     "  2:   2; \n"
                                     "  3:   2; \n";
    struct Case {
        const char* what;
        std::function<void(Workspace&, ScriptedHost&)> setUp; // runs in the child
        bool ordinaryUserInClosedFolder;
        // A limit of 50 bytes makes the write fail partway.
        rlim_t fileSizeLimit; // 0: none
        std::string result;   // the outcome, or the WriteError's text after "WriteError: "
        std::string listing;  // afterwards; empty: the old listing, byte for byte
    };
    const Case cases[] = {
        {"too few free pieces", [](Workspace&, ScriptedHost&) {}, false, 0, "notStarted", ""},
        {"No to the area question",
         [](Workspace& ws, ScriptedHost&) {
             useSet(ws, std::vector<TStein>(3, hexes({{0, 0}, {2, 0}})));
             ws.area = areaOf({{0, 0}, {2, 0}, {4, 0}});
         },
         false, 0, "notStarted", ""},
        {"a shorter run replaces a longer listing",
         [](Workspace& ws, ScriptedHost&) { useRowOfThree(ws); }, false, 0, "complete",
         fourPackings},
        {"a stopped run keeps its closing lines and says that it stopped",
         [](Workspace& ws, ScriptedHost& host) {
             useRowOfThree(ws);
             // The first poll comes before the run, so the second, after one packing, stops it;
             // the summary counts that packing only.
             host.stopAfterPolls = 2; // "Stop" at the run's first poll, after one packing
         },
         false, 0, "stopped",
         "    1:   1,  3\nSolutions: 1\n  1:   1; \n  2:   0; \n  3:   1; \n"
         "Stopped: the listing is incomplete\n"},
        {"a folder the user may not write", [](Workspace& ws, ScriptedHost&) { useRowOfThree(ws); },
         true, 0, "WriteError: Could not write LISTING: Permission denied", ""},
        {"a write that fails", [](Workspace& ws, ScriptedHost&) { useRowOfThree(ws); }, false, 50,
         "WriteError: Could not write LISTING: File too large", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::TempDir dir;
        ::chmod(dir.dir().c_str(), 0755);
        const std::string folder = dir.path("listings");
        std::filesystem::create_directory(folder);
        const std::string path = folder + "/all.txt";
        writeFile(path, Bytes(oldListing.begin(), oldListing.end()));
        // The file stays writable but the folder is closed, and a permission error is still
        // expected, so the command needs to create a new entry in the folder.
        if (c.ordinaryUserInClosedFolder) { // the listing itself may be written
            ::chmod(path.c_str(), 0666);
            ::chmod(folder.c_str(), 0555);
        }
        // The child process keeps the user change and the size limit out of this test process; its
        // result comes back as a string.
        const std::string result = testing::inChild([&] {
            if (c.ordinaryUserInClosedFolder && !testing::becomeOrdinaryUser())
                return std::string("cannot change the user");
            // Ignoring SIGXFSZ makes a write past the limit fail with "File too large" instead of
            // killing the child.
            if (c.fileSizeLimit != 0) {
                std::signal(SIGXFSZ, SIG_IGN);
                const rlimit limit{c.fileSizeLimit, c.fileSizeLimit};
                ::setrlimit(RLIMIT_FSIZE, &limit);
            }
            Workspace ws(2);
            ScriptedHost host;
            c.setUp(ws, host);
            try {
                switch (allSolutions(ws, host, path)) {
                case ListingOutcome::complete:
                    return std::string("complete");
                case ListingOutcome::stopped:
                    return std::string("stopped");
                case ListingOutcome::notStarted:
                    return std::string("notStarted");
                }
            } catch (const WriteError& e) {
                return "WriteError: " + std::string(e.what());
            }
            return std::string("no outcome");
        });
        ::chmod(folder.c_str(), 0755);
        std::string expected = c.result;
        // "LISTING" has 7 characters and is replaced by the real path to form the expected
        // message.
        if (const auto at = expected.find("LISTING"); at != std::string::npos)
            expected.replace(at, 7, path);
        EXPECT_EQ(result, expected);
        const Bytes b = readFile(path);
        EXPECT_EQ(std::string(b.begin(), b.end()), c.listing.empty() ? oldListing : c.listing);
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        // Only the listing may remain; any other name is a leftover temporary file.
        EXPECT_EQ(names, std::vector<std::string>{"all.txt"}) << "a temporary was left";
    }
}

// setBreadth skips leading blanks and refuses empty, non-integer, zero and negative text, keeping
// the earlier 12 each time.
TEST(SearchOptionsCommands, PromptAnswers) {
    Workspace ws(1);
    setBreadth(ws, " 12");
    EXPECT_EQ(ws.board.breadth, 12);
    for (const char* bad : {"", "x", "1.5", "0", "-3"}) {
        EXPECT_THROW(setBreadth(ws, bad), InputError) << bad;
        EXPECT_EQ(ws.board.breadth, 12) << bad;
    }
    setMaxPlacements(ws, "800");
    EXPECT_EQ(ws.board.maxPlacements, 800);
    EXPECT_THROW(setMaxPlacements(ws, "many"), InputError);
    EXPECT_EQ(ws.board.maxPlacements, 800);

    // 10 is stored as 60, six per hexagon. While checked, a second call unchecks whatever the
    // text; empty text and "0" leave it unchecked.
    EXPECT_TRUE(partialSolution(ws, "10"));
    EXPECT_EQ(ws.board.partialArea, 60);
    EXPECT_FALSE(partialSolution(ws, "ignored while checked"));
    EXPECT_EQ(ws.board.partialArea, 0);
    EXPECT_FALSE(partialSolution(ws, ""));
    EXPECT_FALSE(partialSolution(ws, "0"));
    try {
        partialSolution(ws, "ten");
        FAIL();
    } catch (const InputError& e) {
        EXPECT_STREQ(e.what(), "Input Error");
    }
    EXPECT_FALSE(partialSolutionChecked(ws));

    // Checking Complete Search clears Keep On Trying; unchecking returns false and leaves Keep On
    // Trying as set.
    EXPECT_TRUE(toggleCompleteSearch(ws));
    EXPECT_FALSE(ws.searchOptions.keepOnTrying);
    ws.searchOptions.keepOnTrying = true;
    EXPECT_FALSE(toggleCompleteSearch(ws));
    EXPECT_TRUE(ws.searchOptions.keepOnTrying);
}

// The edging dialog stores A times 100 and R times 6: "5" gives 500 and "15" gives 90; frequency R
// "3" gives 18.
TEST(SearchOptionsCommands, BoundDialogsReadInOrderAndRoundTiesToEven) {
    SearchOptions o;
    readEdgingBound(o, "5", "5", "15", true);
    EXPECT_EQ(o.edgingC, 5);
    EXPECT_EQ(o.edgingA, 500);
    EXPECT_EQ(o.edgingR, 90);
    EXPECT_TRUE(o.edgingBound);
    readEdgingBound(o, "1", "0.125", "2", false); // 12.5 rounds to 12
    EXPECT_EQ(o.edgingA, 12);
    readFrequencyBound(o, "2", "50.5", "3", true); // 50.5 rounds to 50
    EXPECT_EQ(o.frequencyL, 2);
    EXPECT_EQ(o.frequencyS, 50);
    EXPECT_EQ(o.frequencyR, 18);
    readConnectionBound(o, "1", "51.5", "0", true); // 51.5 rounds to 52
    EXPECT_EQ(o.connectionS, 52);

    // A bad field stops the reading: fields before it keep their new values.
    SearchOptions e;
    // In the edging dialog a bad C leaves A and R changed; in the frequency dialog a bad R leaves
    // L changed but S not.
    EXPECT_THROW(readEdgingBound(e, "x", "7", "4", true), InputError);
    EXPECT_EQ(e.edgingA, 700);
    EXPECT_EQ(e.edgingR, 24);
    EXPECT_EQ(e.edgingC, 0);
    EXPECT_FALSE(e.edgingBound);
    SearchOptions f;
    EXPECT_THROW(readFrequencyBound(f, "3", "50", "r", true), InputError);
    EXPECT_EQ(f.frequencyL, 3);
    EXPECT_EQ(f.frequencyS, 0);
}

// A as the edging dialog stores it (x 100), and S as both share dialogs store it.
std::int32_t storedA(const std::string& text) {
    SearchOptions o;
    readEdgingBound(o, "0", text, "0", true);
    return o.edgingA;
}

// Both share dialogs read the same text and must store the same S.
std::int32_t storedS(const std::string& text) {
    SearchOptions f;
    SearchOptions c;
    readFrequencyBound(f, "0", text, "0", true);
    readConnectionBound(c, "0", text, "0", true);
    EXPECT_EQ(f.frequencyS, c.connectionS) << text;
    return f.frequencyS;
}

enum class BoundField { A, S };

std::int32_t stored(BoundField field, const std::string& text) {
    return field == BoundField::A ? storedA(text) : storedS(text);
}

// 0.575 is taken as the decimal 57.5 and rounds to the even 58, where the double's 57.4999...
// would give 57. Digits past a double's precision still decide: "0.5000000000000000001" is just
// above a half, so 1.
TEST(SearchOptionsCommands, BoundDialogsRoundTheTypedDecimalNotItsBinaryApproximation) {
    using enum BoundField;
    const struct {
        BoundField field;
        const char* text;
        std::int32_t stored;
    } cases[] = {
        {A, "0.575", 58}, // 57.5, where the double 0.575 x 100 is 57.4999...
        {A, "0.585", 58}, // 58.5
        {A, "0.565", 56},
        {A, "1.005", 100},
        {A, "-0.575", -58},
        {A, "5.75e-1", 58},
        {A, "0.00575E2", 58},
        {A, "21474836.47", 2147483647},
        {A, "-21474836.485", -2147483647 - 1},
        {S, "2.5", 2},
        {S, "3.5", 4},
        {S, "-2.5", -2},
        {S, "-3.5", -4},
        {S, "000123.50", 124},
        {S, "0.5000000000000000001", 1}, // as a double exactly 0.5, which rounds to 0
        {S, "3.4999999999999999999", 3}, // as a double exactly 3.5, which rounds to 4
        {S, "2147483647.4999999999", 2147483647},
        {S, "-0.4", 0},
        {S, ".5", 0},
        {S, "5.", 5},
        {S, " +7\t", 7},
        {S, "1.e1", 10},
        {S, "25E-1", 2},
        {S, "1e-5", 0},
        {S, "0e999999999999", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stored(c.field, c.text), c.stored) << '"' << c.text << '"';
}

// The message is the typed text in single quotes followed by the reason.
TEST(SearchOptionsCommands, BoundDialogsRefuseWhatIsNotANumberOrOutOfRange) {
    using enum BoundField;
    const std::string notANumber = "is not a valid floating point value";
    const std::string outOfRange = "is out of range";
    const struct {
        BoundField field;
        const char* text;
        const std::string& message;
    } cases[] = {
        {S, "abc", notANumber},
        {S, "", notANumber},
        {S, " ", notANumber},
        {S, ".", notANumber},
        {S, "1e", notANumber},
        {S, "e5", notANumber},
        {S, "1,5", notANumber},
        {S, "1.2.3", notANumber},
        {S, "+-1", notANumber},
        {S, "1 5", notANumber},
        {S, "0x10", notANumber},
        {S, "inf", notANumber},
        {S, "1e999", notANumber},  // beyond a double
        {S, "1e-400", notANumber}, // below the smallest double
        {S, "2147483647.5", outOfRange},
        {S, "-2147483649", outOfRange},
        {S, "1e10", outOfRange},
        {S, "99999999999999999999", outOfRange},
        {A, "21474836.475", outOfRange}, // 2147483647.5 rounds to even, one too many
        {A, "-1e300", outOfRange},
    };
    for (const auto& c : cases) {
        try {
            (void)stored(c.field, c.text);
            ADD_FAILURE() << '"' << c.text << "\" was taken";
        } catch (const InputError& e) {
            EXPECT_EQ(e.what(), "'" + std::string(c.text) + "' " + c.message);
        }
    }
}

// k is the count of 0.005 steps. For k = 115 the text is "0.575": half is 57, k is odd and 57 odd,
// so 58; for k = 117, "0.585" gives the even 58.
TEST(SearchOptionsCommands, EdgingAOfEveryHalfHundredthBelowTenRoundsHalfToEven) {
    // A = k x 0.005 as three decimals, so the stored A x 100 is k / 2 rounded half to even.
    for (int k = 0; k < 2000; ++k) {
        // Adding 1000 pads the fraction to three digits; substr drops the leading 1, so 75 becomes
        // "075".
        const std::string fraction = std::to_string(1000 + k % 200 * 5).substr(1);
        const std::string text = std::to_string(k / 200) + "." + fraction;
        const int half = k / 2;
        const int expected = k % 2 == 0 || half % 2 == 0 ? half : half + 1;
        EXPECT_EQ(storedA(text), expected) << text;
        EXPECT_EQ(storedA("-" + text), -expected) << text;
    }
}

} // namespace
} // namespace korvallo

namespace korvallo {
namespace {

// Checking the editor's fill order leaves Cover Last Places Late as it was; unchecking clears
// both.
TEST(SearchOptionsCommands, UncheckingTheEditorsFillOrderUnchecksLastPlacesLate) {
    Workspace ws(1);
    ws.searchOptions.coverLastPlacesLate = true;
    setEditorFillorder(ws, true);
    EXPECT_TRUE(ws.freePattern.grid.fillorderOn);
    EXPECT_TRUE(ws.searchOptions.coverLastPlacesLate);
    setEditorFillorder(ws, false);
    EXPECT_FALSE(ws.freePattern.grid.fillorderOn);
    EXPECT_FALSE(ws.searchOptions.coverLastPlacesLate);
}

} // namespace
} // namespace korvallo
