// korvallo-cli pack / all-solutions: the Pack menu's searches on a set and an area given on
// the command line (or the built-in demonstration puzzle), with progress on the terminal and
// Ctrl+C (or SIGTERM) as the status panel's "Stop" box.

#include "app/pack.h"

#include "app/checkpointed_listing.h"
#include "app/frequency_commands.h"
#include "app/pack_streams.h"
#include "base/errors.h"
#include "base/fileio.h"
#include "cli/commands.h"
#include "cli/output.h"
#include "cli/pack_engine.h"
#include "cli/search_inputs.h"
#include "enumerate/part_listing.h"
#include "render/fourcolors.h"
#include "render/svg.h"
#include "search/listing_format.h"
#include "solution/solutionfile.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace korvallo::cli {

namespace {

struct PackOptions {
    std::string output;
    std::string svg;
    bool fourColors = false;
    bool savePartial = false;
    int minFrequency = 0; // "Pack with Minimum Frequency": out of how many packings
    std::string listing;
    std::string packings; // all-solutions --packings
    bool count = false;   // all-solutions --count
    int jobs = 0;         // 0: one per core
    bool distinct = false;
    std::string part; // "K/N"
    std::string progressLog;
    std::string checkpoint;
    double checkpointSeconds = 30;
    std::string resume;
    std::optional<ListingCheckpoint> resumeState; // --resume: where the run goes on from
    std::string engine = "standard";              // pack --engine
    std::string listingEngine;                    // all-solutions --engine; empty: automatic
};

int jobsOrCores(int jobs) {
    return jobs > 0 ? jobs : coreCount();
}

// "K/N" with 1 <= K <= N <= 100000, both plain decimal numbers.
bool readPart(const std::string& value, int& part, int& parts) {
    const auto slash = value.find('/');
    if (slash == std::string::npos) return false;
    auto number = [](const std::string& digits, int& out) {
        if (digits.empty() || digits.size() > 6 ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            return false;
        out = std::stoi(digits);
        return true;
    };
    return number(value.substr(0, slash), part) && number(value.substr(slash + 1), parts) &&
           parts >= 1 && parts <= 100000 && part >= 1 && part <= parts;
}

CLI::Validator partOf() {
    return CLI::Validator(
        [](std::string& value) -> std::string {
            int k = 0;
            int n = 0;
            if (!readPart(value, k, n))
                return "'" + value + "' is not a part K/N with 1 <= K <= N <= 100000";
            return {};
        },
        "");
}

// Seconds between checkpoints: a finite number from 0 (a checkpoint at every look) to a day.
CLI::Validator checkpointSeconds() {
    return CLI::Validator(
        [](std::string& value) -> std::string {
            char* end = nullptr;
            const double v = std::strtod(value.c_str(), &end);
            if (value.empty() || *end != '\0' || !std::isfinite(v) || v < 0 || v > 86400)
                return "'" + value + "' is not a number of seconds from 0 to 86400";
            return {};
        },
        "");
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string countLines(const char* first, int count, long long placements, double seconds) {
    char line[160];
    std::snprintf(line, sizeof line, "%s: %d\nPlacements: %lld\nSeconds: %.3f\n", first, count,
                  placements, seconds);
    return line;
}

// Whether the packing on the board covers what the search was asked to cover: the area, or
// the --partial target. Placed pieces never overlap, so their triangles add up.
bool coversTarget(const Workspace& ws) {
    long long covered = 0;
    for (int i = 1; i <= ws.solution.count; ++i)
        covered += ws.solution.slots[i].area();
    return covered >= ws.board.targetArea;
}

void writePacking(Workspace& ws, const PackOptions& o) {
    if (!o.output.empty()) {
        saveSolution(o.output, ws.solution, ws.setAttributes);
        std::cout << "Packing written to " << o.output << "\n";
    }
    if (!o.svg.empty()) {
        if (o.fourColors) {
            const FourColorsResult r = fourColors(ws.solution);
            if (r.outcome != FourColorsOutcome::coloured)
                throw InputError(o.svg + ": " + fourColorsMessage(r));
            ws.view.pieceColour = 0;
        }
        saveSvg(o.svg, ws.solution, ws.setAttributes, ws.view.hexSize, ws.view.pieceColour);
        std::cout << "Drawing written to " << o.svg << "\n";
    }
}

int runPack(const SearchInputs& given, const PackOptions& o) {
    const SearchInputs in = withDrawnSeed(given);
    refuseOverwritingInputs({{"--output", o.output}, {"--svg", o.svg}}, inputFiles(in));
    const PackEngine engine = chosenEngine(o.engine, in, o.minFrequency > 0);
    auto ws = prepareWorkspace(in);
    TerminalHost host(in.yes);
    const auto start = std::chrono::steady_clock::now();
    bool covered = false;
    int signal = 0;
    std::optional<std::uint32_t> winningSeed;
    {
        InterruptGuard guard;
        if (o.minFrequency > 0) {
            packWithMinimumFrequency(*ws, host, o.minFrequency);
            covered = ws->board.report.runStarted && coversTarget(*ws);
        } else if (o.jobs > 1) {
            const PackStreamsOutcome streams =
                packStreams(*ws, host, threadsFor(o.jobs, "streams"), in.seed, engine);
            covered = streams.covered;
            winningSeed = streams.seed;
        } else {
            covered = packWith(engine, *ws, host);
        }
        signal = InterruptGuard::signal();
    }
    const double seconds = secondsSince(start);
    host.clearProgress();
    std::cout << picture(*ws);
    std::cout << (covered ? "The area is covered."
                          : (signal != 0 ? "Stopped." : "The area is not covered."))
              << "\n";
    std::cout << countLines("Tries", ws->board.panel.tries, ws->board.panel.placements, seconds);
    std::cout << "Seed: " << (winningSeed ? *winningSeed : in.seed) << "\n";
    // A packing that does not cover the area must not replace a good file unless the user
    // asked for it.
    if (covered || o.savePartial) {
        writePacking(*ws, o);
    } else if (!o.output.empty() || !o.svg.empty()) {
        const std::string files = !o.output.empty() && !o.svg.empty() ? o.output + " and " + o.svg
                                  : !o.output.empty()                 ? o.output
                                                                      : o.svg;
        printError("nothing written to " + files +
                   ": the area is not covered (--save-partial writes the packing as it stands)");
    }
    if (signal != 0) return exitStoppedBy(signal);
    return covered ? exitSuccess : exitNoPacking;
}

// The host of an enumeration. The core ends every enumeration that was not stopped with
// "All solutions found.", also one whose run never started; that line is held back until
// the outcome is known.
class ListingHost : public TerminalHost {
  public:
    using TerminalHost::TerminalHost;
    ~ListingHost() override {
        if (log_ >= 0) ::close(log_);
    }
    void message(const std::string& text) override {
        if (text == allFound)
            allFoundHeld_ = true;
        else
            TerminalHost::message(text);
    }
    void releaseAllFound() {
        if (allFoundHeld_) TerminalHost::message(allFound);
        allFoundHeld_ = false;
    }
    // An enumeration shows its progress bar alone: the line of tries that "Pack" shows
    // would overwrite it.
    void processEvents() override {}
    // The progress bar on a terminal, and the progress log's lines, one a second.
    void showProgress(const SearchProgress& p) override {
        if (log_ >= 0 && p.seconds >= nextLogLine_) {
            writeLogLine(p);
            nextLogLine_ = std::floor(p.seconds) + 1;
        }
        last_ = p;
        if (!isatty(2)) return;
        const auto now = std::chrono::steady_clock::now();
        if (now - lastBar_ < std::chrono::milliseconds(200)) return;
        lastBar_ = now;
        std::cerr << "\r" << progressBar(p) << std::flush;
        shown_ = true;
    }
    // Opens (and empties) the progress log, through links as every output follows them;
    // WriteError naming it when it cannot be.
    void logTo(const std::string& path) {
        log_ = openInPlace(path);
        logPath_ = path;
    }
    // The last line, at the end of the run: all of the tree when it is complete, else the
    // last estimate (the fraction in the log never goes back).
    void closeLog(bool complete) {
        if (log_ < 0) return;
        SearchProgress p = last_;
        if (complete) p.fraction = 1.0;
        writeLogLine(p);
        const int fd = log_;
        log_ = -1;
        if (::close(fd) != 0)
            throw WriteError(logPath_, "the progress log cannot be written: " + reason());
    }

  private:
    static std::string reason() { return std::strerror(errno); }
    void writeLogLine(const SearchProgress& p) {
        char line[96];
        const int n =
            std::snprintf(line, sizeof line, "%.1f %.6f %lld\n", p.seconds, p.fraction, p.packings);
        for (const char* at = line; at < line + n;) {
            const ssize_t w = ::write(log_, at, static_cast<std::size_t>(line + n - at));
            if (w < 0 && errno == EINTR) continue;
            if (w < 0)
                throw WriteError(logPath_, "the progress log cannot be written: " + reason());
            at += w;
        }
    }
    static std::string duration(double seconds) {
        const long long s = std::llround(seconds);
        char text[32];
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
        return text;
    }
    static std::string progressBar(const SearchProgress& p) {
        const int width = 20;
        const int filled = static_cast<int>(p.fraction * width);
        const double rate = p.seconds > 0 ? static_cast<double>(p.placements) / p.seconds : 0;
        char text[160];
        std::snprintf(text, sizeof text, "[%s%s] %5.1f%%  %lld found  %.1fM/s  %s  left %s",
                      std::string(static_cast<std::size_t>(filled), '#').c_str(),
                      std::string(static_cast<std::size_t>(width - filled), '.').c_str(),
                      100 * p.fraction, p.packings, rate / 1e6, duration(p.seconds).c_str(),
                      p.remaining < 0 ? "?" : duration(p.remaining).c_str());
        return std::string(text).substr(0, 79);
    }
    static constexpr const char* allFound = "All solutions found.";
    bool allFoundHeld_ = false;
    int log_ = -1;
    std::string logPath_;
    double nextLogLine_ = 0;
    SearchProgress last_;
    std::chrono::steady_clock::time_point lastBar_{};
};

int runAllSolutions(const SearchInputs& in, const PackOptions& o, const std::string& options);
void addAllSolutionsOptions(CLI::App* all, const std::shared_ptr<SearchInputs>& allIn,
                            const std::shared_ptr<PackOptions>& a);

// --resume: the interrupted run's options read back through the same option definitions, in
// the folder it ran in, then the run from where its checkpoint stands.
int resumeAllSolutions(const std::string& path, bool yes) {
    const CheckpointFile saved = loadCheckpointFile(path);
    if (saved.window)
        throw InputError(path + ": a checkpoint of the window's All Solutions; resume it there "
                                "(Pack > Resume All Solutions...)");
    std::error_code ec;
    const auto here = std::filesystem::absolute(path, ec);
    std::filesystem::current_path(saved.folder, ec);
    if (ec) throw InputError(path + ": the run's folder " + saved.folder + " is gone");
    CLI::App parser;
    auto in = std::make_shared<SearchInputs>();
    auto o = std::make_shared<PackOptions>();
    addAllSolutionsOptions(&parser, in, o);
    std::vector<std::string> args;
    std::istringstream lines(saved.options);
    for (std::string line; std::getline(lines, line);)
        args.push_back(line);
    std::reverse(args.begin(), args.end()); // the order CLI11 takes a vector in
    try {
        parser.parse(args);
    } catch (const CLI::ParseError& e) {
        throw InputError(path + ": damaged options (" + e.what() + ")");
    }
    o->checkpoint = here.string(); // the resumed run keeps its checkpoints in the same file
    // Every run keeps the engine it took; a checkpoint without one is of the fill-order search.
    if (o->listingEngine.empty()) o->listingEngine = "standard";
    o->resumeState = saved.state;
    in->yes = in->yes || yes;
    return runAllSolutions(*in, *o, saved.options);
}

// Every file the run writes, checked against the inputs and against each other before
// anything runs.
void refuseClashes(const SearchInputs& in, const PackOptions& o, bool resuming) {
    std::vector<NamedPath> outputs = {
        {"--listing", o.listing}, {"--packings", o.packings}, {"--progress-log", o.progressLog}};
    if (!o.checkpoint.empty() && !o.listing.empty()) {
        outputs.push_back({"the listing's partial file", partialListingPath(o.listing)});
        if (!o.packings.empty())
            outputs.push_back({"the packings file's partial file", partialListingPath(o.packings)});
        outputs.push_back({resuming ? "--resume" : "--checkpoint", o.checkpoint});
    }
    refuseOverwritingInputs(outputs, inputFiles(in));
}

int runAllSolutions(const SearchInputs& in, const PackOptions& o, const std::string& options) {
    if (in.lastPlacesLate && !o.progressLog.empty() && !o.distinct)
        throw InputError("--progress-log: a search that covers the last places late shows no "
                         "progress (it runs as one run that cannot be weighed in parts)");
    refuseClashes(in, o, o.resumeState.has_value());
    if (o.listingEngine == "constrained") {
        chosenEngine(o.listingEngine, in, false); // the bounds and --last-places-late
        if (!in.partial.empty())
            throw InputError("--engine constrained: not with --partial: it lists only packings "
                             "that cover the whole area");
    }
    // A new run would overwrite a stopped run's checkpoint, and remove it at its end: that run
    // could never be resumed.
    if (!o.resumeState && !o.checkpoint.empty() && isCheckpointFile(o.checkpoint))
        throw InputError("--checkpoint " + o.checkpoint +
                         ": the checkpoint of a stopped run; go on with it (all-solutions "
                         "--resume " +
                         o.checkpoint + ") or remove it to start again");
    auto ws = prepareWorkspace(in);
    ListingHost host(in.yes);
    const auto start = std::chrono::steady_clock::now();
    ListingOutcome outcome = ListingOutcome::notStarted;
    ListingRequest::Totals totals;
    int signal = 0;
    {
        InterruptGuard guard;
        ListingRequest request;
        request.listingPath = o.listing;
        request.packingsPath = o.packings;
        request.countOnly = o.count;
        request.setName = setNameOf(in);
        request.areaName = areaNameOf(in);
        request.jobs = threadsFor(jobsOrCores(o.jobs), "threads");
        if (!o.part.empty()) readPart(o.part, request.part, request.parts);
        request.distinct = o.distinct;
        request.engine = o.listingEngine == "constrained" ? ListingEngine::constrained
                         : o.listingEngine == "standard"  ? ListingEngine::standard
                                                          : ListingEngine::automatic;
        request.progress = isatty(2) || !o.progressLog.empty();
        request.engine = chosenListingEngine(*ws, request);
        request.totals = &totals;
        if (in.lastPlacesLate && o.jobs > 1 && !o.distinct && o.part.empty() &&
            o.checkpoint.empty())
            std::cerr << "korvallo-cli: --last-places-late: the search runs on one thread (what "
                         "it lists depends on the order of the whole run)\n";
        if (!o.checkpoint.empty()) {
            CheckpointFile run;
            run.folder = std::filesystem::current_path().string();
            run.options = options;
            // The engine the run takes, kept like any option: a resume goes on with it.
            if (o.listingEngine.empty())
                run.options +=
                    std::string("--engine\n") +
                    (request.engine == ListingEngine::constrained ? "constrained" : "standard") +
                    "\n";
            request.checkpointSeconds = o.checkpointSeconds;
            keepCheckpoints(request, run, o.checkpoint);
            // The partial files of a run that was stopped or killed: only --yes starts again
            // over them; a resume goes on with them if that run kept a checkpoint.
            request.replaceStopped = [&host](const std::string& partial) {
                if (host.askYesNo(partial + " holds the packings of an earlier run that was "
                                            "stopped. Start again and replace them?"))
                    return true;
                throw InputError(partial + " was left as it was: go on with it by "
                                           "all-solutions --resume CHECKPOINT, with the "
                                           "checkpoint that run kept, or start again with "
                                           "--yes, or remove it");
            };
        }
        // The log is opened once the run is sure to go on: a refused resume leaves it be.
        if (!o.progressLog.empty()) request.started = [&] { host.logTo(o.progressLog); };
        if (o.resumeState) {
            request.resumeFrom = &*o.resumeState;
            request.resumeName = o.checkpoint;
        }
        outcome = allSolutions(*ws, host, request);
        signal = InterruptGuard::signal();
    }
    host.clearProgress();
    if (outcome == ListingOutcome::notStarted) {
        const std::string& reason = host.lastNotice();
        printError(reason.empty() ? "No search was run." : "No search was run: " + reason);
        return signal != 0 ? exitStoppedBy(signal) : exitNoPacking;
    }
    host.releaseAllFound();
    host.closeLog(outcome == ListingOutcome::complete);
    // A stopped enumeration leaves the packing that was on the board.
    if (outcome == ListingOutcome::stopped) std::cout << "Stopped.\n" << picture(*ws);
    std::cout << countLines("Solutions", ws->board.panel.tries, ws->board.panel.placements,
                            secondsSince(start));
    if (o.distinct)
        std::cout << "Distinct solutions: " << totals.listed
                  << "\nSymmetries: " << totals.symmetries << "\nRaw solutions: " << totals.raw
                  << "\n";
    if (o.count && o.part.empty()) {
        // The closing report's lines: per set position, the packings that hold it.
        std::string perPiece;
        appendClosingReport(perPiece, totals.listed, totals.counts);
        std::cout << perPiece.substr(perPiece.find('\n') + 1);
    }
    std::cout << "Seed: " << in.seed << "\n";
    if (outcome == ListingOutcome::stopped && !o.checkpoint.empty()) {
        // A run stopped before it got past its start keeps no checkpoint: say so, or the
        // --resume the user reaches for next fails on a missing file.
        if (!std::ifstream(o.checkpoint).good())
            std::cout << "Nothing to resume: the run stopped at its start, before it kept a "
                         "checkpoint\n";
        else if (o.listing.empty())
            std::cout << "all-solutions --resume " << o.checkpoint << " goes on\n";
        else
            std::cout << "The packings found wait in " << partialListingPath(o.listing)
                      << (o.packings.empty() ? "" : " and " + partialListingPath(o.packings))
                      << "; all-solutions --resume " << o.checkpoint << " goes on\n";
    } else if (!o.packings.empty()) {
        std::cout << "Packings written to " << o.packings << "\n";
    }
    // A signal that came after the last packing was listed stopped nothing: the listing is
    // complete and its checkpoint gone, and the exit code says so.
    if (signal != 0 && outcome != ListingOutcome::complete) return exitStoppedBy(signal);
    return exitSuccess;
}

const std::vector<ExitCodeMeaning> stopCodes = {
    {exitStoppedBy(SIGHUP), "stopped because the terminal closed (SIGHUP)"},
    {exitStoppedBy(SIGINT), "stopped by Ctrl+C (SIGINT)"},
    {exitStoppedBy(SIGTERM), "stopped by SIGTERM"}};

// The options of all-solutions but --resume: also what a checkpoint keeps to resume with.
void addAllSolutionsOptions(CLI::App* all, const std::shared_ptr<SearchInputs>& allIn,
                            const std::shared_ptr<PackOptions>& a) {
    addSearchInputs(all, allIn);
    all->add_option("--listing", a->listing, "the listing to write")->check(pathGiven());
    all->add_option("--packings", a->packings,
                    "also write where the pieces of every listed packing lie, record N for "
                    "listing line N, with the set and the area (see `show` and `gallery`); "
                    "with --part a part's own file for `merge --packings`. Not with "
                    "--last-places-late")
        ->check(pathGiven());
    all->add_flag("--count", a->count,
                  "count the packings without listing them: prints the count, and per piece "
                  "(by its place in the set) the packings that use it; --listing, when given, "
                  "gets the closing report alone, and with --part the part's tally for `merge`. "
                  "Not with --packings")
        ->excludes("--packings");
    all->add_option("--engine", a->listingEngine,
                    "the search that lists: standard (fills the first open place of the fill "
                    "order; the listing's specified order, the default of a listing) or "
                    "constrained (branches on the place or piece the fewest placements fit, "
                    "as exact-cover solvers do: the same lines in its own order, a fraction "
                    "of the tree; the default of --count and --distinct where it can honour "
                    "the options). constrained is not with the bounds, --last-places-late, "
                    "--partial, or --void-check on half hexagons")
        ->type_name("ENGINE")
        ->check(CLI::IsMember({"standard", "constrained"}));
    all->add_option("--jobs", a->jobs,
                    "threads of the search (default: one per core; at most one per subtree of "
                    "the split and 4 per core are started); the listing is the same for every "
                    "number. --last-places-late runs on one thread")
        ->type_name("1..1024")
        ->transform(integerIn(1, 1024));
    all->add_flag("--distinct", a->distinct,
                  "list one packing of each class of packings that differ only by a symmetry "
                  "of the area (turns and reflections that the pieces allow) and by swapping "
                  "interchangeable pieces (copies, and pieces of one shape and the same "
                  "orientations); prints and closes the listing with \"Distinct solutions: N\", "
                  "the symmetries used and the raw count. Not with --partial, the bounds or "
                  "--last-places-late");
    all->add_option("--progress-log", a->progressLog,
                    "write one line a second: elapsed seconds, the estimated fraction of the "
                    "search done, packings so far (a progress bar shows on standard error "
                    "when it is a terminal)")
        ->check(pathGiven());
    all->add_option("--part", a->part,
                    "list only part K of N of the run, as a part listing for `merge`; every "
                    "machine that runs the same inputs with the same --seed (required) splits "
                    "alike")
        ->type_name("K/N")
        ->check(partOf());
    all->add_option("--checkpoint", a->checkpoint,
                    "keep the run's state in this file, every --checkpoint-interval seconds and "
                    "when it is stopped, so that --resume can go on (with any --jobs); the "
                    "listing grows in LISTING.partial, which holds every packing found, until "
                    "the run is complete. One run at a time may use it. Not with "
                    "--last-places-late")
        ->check(pathGiven());
    all->add_option("--checkpoint-interval", a->checkpointSeconds,
                    "seconds between checkpoints (30)")
        ->type_name("SECONDS")
        ->check(checkpointSeconds());
}

} // namespace

void registerPack(CLI::App& app, int& exitCode) {
    auto in = std::make_shared<SearchInputs>();
    auto o = std::make_shared<PackOptions>();
    CLI::App* cmd = app.add_subcommand("pack", "Pack the pieces into the area (Pack > Pack)");
    addSearchInputs(cmd, in);
    cmd->add_option("-o,--output", o->output, "write the packing to this solution file (.sol)")
        ->check(pathGiven());
    auto* svg =
        cmd->add_option("--svg", o->svg, "write the packing as an SVG drawing")->check(pathGiven());
    cmd->add_flag("--four-colors", o->fourColors,
                  "colour the packing with four colours before writing the drawing")
        ->needs(svg);
    cmd->add_flag("--save-partial", o->savePartial,
                  "write -o and --svg also when the area is not covered: the packing as it "
                  "stands (without it they are written only for a covered area)");
    cmd->add_option("--min-frequency", o->minFrequency,
                    "Pack with Minimum Frequency: keep the packing of least total frequency "
                    "out of N packings (the frequencies come from --frequencies)")
        ->type_name("1..1000000")
        ->transform(integerIn(1, 1000000));
    cmd->add_option("--jobs", o->jobs,
                    "independent restart streams on as many threads (default 1; at most 4 per "
                    "core are started); the first packing wins, and its stream's seed is "
                    "printed: --jobs 1 --seed SEED makes that packing again")
        ->type_name("1..1024")
        ->transform(integerIn(1, 1024))
        ->excludes("--min-frequency");
    addEngineOption(cmd, o->engine);
    std::vector<ExitCodeMeaning> packCodes = {
        {exitNoPacking, "the area is not covered: -o and --svg are not written (unless "
                        "--save-partial)"}};
    packCodes.insert(packCodes.end(), stopCodes.begin(), stopCodes.end());
    cmd->footer(cmd->get_footer() + "\n\n" +
                exitCodeHelp("the area (or the --partial target) is covered", packCodes));
    cmd->callback([in, o, &exitCode] { runCli(exitCode, [in, o] { return runPack(*in, *o); }); });

    auto allIn = std::make_shared<SearchInputs>();
    auto a = std::make_shared<PackOptions>();
    CLI::App* all = app.add_subcommand(
        "all-solutions", "List every packing of the area in a text file (Pack > All Solutions)");
    addAllSolutionsOptions(all, allIn, a);
    all->add_option("--resume", a->resume,
                    "go on with the run that wrote this checkpoint, with its inputs and "
                    "options: no other argument is needed (--yes: cut from its partial files "
                    "what was written after the checkpoint, as after kill -9, which the run "
                    "finds again)")
        ->check(pathGiven());
    all->parse_complete_callback([a] {
        if (a->listing.empty() && a->resume.empty() && !a->count)
            throw CLI::RequiredError("--listing (or --resume, or --count)");
        if (a->listing.empty() && a->count && !a->part.empty())
            throw CLI::RequiredError("--listing: --count --part writes the part's tally there");
    });
    std::vector<ExitCodeMeaning> allCodes = {
        {exitNoPacking, "no search was run (too few free pieces, or No to the area question); "
                        "an existing listing is left as it was"}};
    for (const ExitCodeMeaning& m : stopCodes)
        allCodes.push_back({m.code, m.meaning +
                                        ": the listing (with --checkpoint, LISTING.partial) "
                                        "holds the packings found and ends with \"Stopped: "
                                        "the listing is incomplete\""});
    all->footer(
        all->get_footer() + "\n\n" +
        exitCodeHelp("the enumeration is complete: the listing holds every packing", allCodes));
    all->callback([all, allIn, a, &exitCode] {
        runCli(exitCode, [all, allIn, a] {
            // The options as given, one argument a line, for a checkpoint to keep.
            std::string given;
            int others = 0;
            for (const CLI::Option* opt : all->get_options()) {
                if (opt->count() == 0 || opt->get_name() == "--resume") continue;
                // --yes answers the resume's question; it is no option of the run.
                if (opt->get_name() != "--yes" || a->resume.empty()) ++others;
                const std::string name = opt->get_name(false, true);
                if (opt->get_expected_min() == 0) { // a flag
                    given += name.substr(0, name.find(',')) + "\n";
                    continue;
                }
                for (const std::string& value : opt->results())
                    given += opt->get_name() + "\n" + value + "\n";
            }
            if (!a->resume.empty()) {
                if (others > 0)
                    throw InputError("--resume takes no other option but --yes: the checkpoint "
                                     "holds them");
                return resumeAllSolutions(a->resume, allIn->yes);
            }
            // A run without --seed draws one; the checkpoint keeps it like any option, so
            // that the resumed run searches in the same order.
            if (!a->part.empty() && !allIn->seeded)
                throw InputError(
                    "--part needs --seed: every part of a run must search in the same order");
            const SearchInputs inputs = withDrawnSeed(*allIn);
            if (!allIn->seeded) given += "--seed\n" + std::to_string(inputs.seed) + "\n";
            return runAllSolutions(inputs, *a, given);
        });
    });
}

namespace {

// The merge holds every part open at once, since the parts take turns segment by segment: a
// file per part and one per part's packings, often more than the 1,024 a session allows by
// default. The soft limit is raised as far as needed and the hard limit lets it, which needs
// no privilege; past the hard limit, opening a part fails with the system's reason.
void allowOpenFiles(std::size_t files) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
    const rlim_t wanted = files + 64; // the standard streams, the outputs and their folders
    if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= wanted) return;
    limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? wanted : std::min(wanted, limit.rlim_max);
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

} // namespace

void registerMerge(CLI::App& app, int& exitCode) {
    auto parts = std::make_shared<std::vector<std::string>>();
    auto output = std::make_shared<std::string>();
    auto packings = std::make_shared<std::string>();
    auto partPackings = std::make_shared<std::vector<std::string>>();
    CLI::App* cmd = app.add_subcommand(
        "merge", "Merge the part listings of an all-solutions --part run into its listing");
    cmd->add_option("PART", *parts, "the part listings, in any order")
        ->required()
        ->check(pathGiven());
    cmd->add_option("-o,--output", *output, "the listing to write")->required()->check(pathGiven());
    auto* merged = cmd->add_option("--packings", *packings,
                                   "also write the packings file of the undivided run, merged "
                                   "from the parts' own (--part-packings)")
                       ->check(pathGiven());
    cmd->add_option("--part-packings", *partPackings,
                    "the packings files the parts wrote (all-solutions --part K/N --packings), "
                    "in any order")
        ->check(pathGiven())
        ->needs(merged);
    merged->needs("--part-packings");
    cmd->footer(exitCodeHelp(
        "the listing is written: exactly the listing of the undivided run",
        {{exitUserError, "a part or a part's packings file is damaged, unfinished, of another "
                         "run, given twice or missing (nothing is written)"}}));
    cmd->callback([parts, output, packings, partPackings, &exitCode] {
        runCli(exitCode, [parts, output, packings, partPackings] {
            std::vector<NamedPath> inputs;
            for (const std::string& p : *parts)
                inputs.push_back({"PART", p});
            for (const std::string& p : *partPackings)
                inputs.push_back({"--part-packings", p});
            refuseOverwritingInputs({{"--output", *output}, {"--packings", *packings}}, inputs);
            allowOpenFiles(inputs.size());
            FileReplacement listing(*output);
            std::optional<FileReplacement> places;
            MergedPackings given;
            if (!packings->empty()) {
                places.emplace(*packings);
                given = {*partPackings, &places->stream(), *packings};
            }
            // The stream knows only that a write failed; the file layer knows why.
            const auto throwIfFailed = [&] {
                if (!listing.failure().empty()) throw WriteError(*output, listing.failure());
                if (places && !places->failure().empty())
                    throw WriteError(*packings, places->failure());
            };
            long long n = 0;
            try {
                n = mergeParts(*parts, listing.stream(), *output, given);
                listing.stream().flush();
                if (places) places->stream().flush();
            } catch (const WriteError&) {
                throwIfFailed();
                throw;
            }
            throwIfFailed();
            listing.commit();
            if (places) places->commit();
            std::cout << "Solutions: " << n << "\nListing written to " << *output << "\n";
            if (places) std::cout << "Packings written to " << *packings << "\n";
            return exitSuccess;
        });
    });
}

} // namespace korvallo::cli
