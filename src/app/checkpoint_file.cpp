/*
 * Writes and reads the text checkpoints of an All Solutions run, in two kinds told apart by their
 * first line. A command-line checkpoint carries a folder and an options text. A window checkpoint
 * carries the listing path, flags and the workspace's run inputs. Every file ends with a check
 * line, an FNV-1a hash of all lines before it, and that hash is compared before any field is
 * parsed. LineReader walks "name: value" lines in a fixed order and detects optional lines by
 * peeking. runInputs and restoreRunInputs mirror each other line for line, and the workspace is
 * assigned only once every line has been read and checked.
 */
#include "app/checkpoint_file.h"

#include "base/errors.h"
#include "base/fileio.h"
#include "base/fnv.h"
#include "pattern/patternfile.h"
#include "search/option_fields.h"
#include "set/setfile.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <type_traits>
#include <vector>

namespace korvallo {

namespace {

// The exact first line of each kind; isCheckpointFile and loadCheckpointFile compare whole lines
// against these.
constexpr const char* cliMagic = "Korvallo checkpoint 2";
constexpr const char* windowMagic = "Korvallo window checkpoint 2";
// Checkpoints of an older Korvallo, which had no check line (the command line's) or no
// fingerprint groups: refused with a reason rather than trusted.
constexpr const char* oldCliMagic = "Korvallo checkpoint 1";
// The older magic lines are still recognised, so such a file is identified and then refused with
// its reason rather than called "not a checkpoint".
constexpr const char* oldWindowMagic = "Korvallo window checkpoint 1";
// A window checkpoint embeds the set and the area: room for both in hexadecimal and more.
constexpr std::size_t largestCheckpoint = std::size_t{1} << 24;
// A checkpoint has a line per piece (the window's orientation orders) and a few more; a file
// of millions of short lines is no checkpoint and would cost memory out of all proportion.
constexpr std::size_t mostCheckpointLines = 3 * storeSlots + 1000;

// Each byte becomes two lowercase hex digits, high nibble first, so byte 0xa7 becomes "a7".
// hexBytes accepts only this form back and refuses uppercase digits.
std::string hexOf(const Bytes& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(2 * bytes.size());
    for (const std::uint8_t b : bytes) {
        text.push_back(digits[b >> 4]);
        text.push_back(digits[b & 15]);
    }
    return text;
}

// The 64-bit hash is printed as 16 zero-padded lowercase hex digits, so "check: " plus 16
// characters is 23 and fits the 32-byte buffer with its terminator.
std::string checkLine(const std::string& text) {
    char line[32];
    std::snprintf(line, sizeof line, "check: %016llx",
                  static_cast<unsigned long long>(fnv1a(fnvStart, text.data(), text.size())));
    return line;
}

// The field order here must match readState exactly: the reader takes lines in sequence and
// recognises optional lines only at the place they are written.
std::string stateLines(const ListingCheckpoint& c) {
    std::ostringstream out;
    out << "fingerprint: " << c.fingerprint << "\nfingerprint-parts:";
    for (const auto& [name, value] : c.fingerprintParts)
        out << ' ' << name << '=' << value;
    out << "\nbytes: " << c.bytes << "\nhash: " << c.hash << "\nnext-segment: " << c.nextSegment;
    // A checkpoint that stands inside a segment says where; one at a segment's end reads as
    // before.
    if (!c.inside.empty()) {
        out << "\ninside:";
        for (const std::int32_t at : c.inside)
            out << ' ' << at;
        out << "\ninside-packings: " << c.insidePackings;
    }
    out << "\npackings: " << c.packings << "\nweight: " << c.weight << "\ncounts:";
    for (const std::int64_t n : c.counts)
        out << ' ' << n;
    // Only a run with a packings file has these, so checkpoints without one read as before.
    if (c.packingsBytes != 0)
        out << "\npackings-bytes: " << c.packingsBytes << "\npackings-hash: " << c.packingsHash;
    // Zero stands for absent. These lines are left out at 0, and readState then leaves the fields
    // at 0, so the round trip keeps the value.
    if (c.listingEnd != 0) out << "\nlisting-end: " << c.listingEnd;
    if (c.packingsEnd != 0) out << "\npackings-end: " << c.packingsEnd;
    // finished always closes the block with a newline, so the caller can append the next line
    // directly.
    out << "\nfinished: " << (c.finished ? 1 : 0) << "\n";
    return out.str();
}

// Reads "name: value" lines in their order; every fault is an InputError naming `source`.
class LineReader {
  public:
    LineReader(const std::vector<std::string>& lines, std::size_t first, std::string source)
        : lines_(lines), i_(first), source_(std::move(source)) {}
    InputError fail(const std::string& why) const { return InputError(source_ + ": " + why); }
    bool atEnd() const { return i_ >= lines_.size(); }
    const std::string& peek() const { return lines_[i_]; }
    std::size_t position() const { return i_; }
    void skip() { ++i_; }
    // The current line must start with the name and a colon. At most one blank after the colon is
    // dropped, and the reader then moves on by one line.
    std::string field(const std::string& name) {
        if (atEnd() || lines_[i_].rfind(name + ":", 0) != 0)
            throw fail("damaged (no " + name + " line)");
        std::string value = lines_[i_++].substr(name.size() + 1);
        if (!value.empty() && value[0] == ' ') value.erase(0, 1);
        return value;
    }
    unsigned long long number(const std::string& name) { return toNumber(field(name), name); }
    // The whole string must be consumed. A leading minus is refused by hand because stoull accepts
    // it and wraps the value. stoull's invalid_argument and out_of_range both derive from
    // logic_error, so either becomes the same damaged message.
    unsigned long long toNumber(const std::string& v, const std::string& name) const {
        try {
            std::size_t used = 0;
            const unsigned long long n = std::stoull(v, &used);
            if (used != v.size() || v.empty() || v[0] == '-') throw fail("damaged (" + name + ")");
            return n;
        } catch (const std::logic_error&) {
            throw fail("damaged (" + name + ")");
        }
    }
    // Blank-separated unsigned numbers of a line.
    std::vector<long long> numbers(const std::string& name) {
        std::istringstream in(field(name));
        std::vector<long long> values;
        for (std::string word; in >> word;)
            values.push_back(static_cast<long long>(toNumber(word, name)));
        return values;
    }
    // Blank-separated whole numbers of a line, with their signs.
    std::vector<long long> signedNumbers(const std::string& name) {
        std::istringstream in(field(name));
        std::vector<long long> values;
        for (std::string word; in >> word;) {
            std::size_t used = 0;
            long long n = 0;
            try {
                n = std::stoll(word, &used);
            } catch (const std::logic_error&) {
                throw fail("damaged (" + name + ")");
            }
            if (used != word.size()) throw fail("damaged (" + name + ")");
            values.push_back(n);
        }
        return values;
    }
    // An odd length or any digit outside 0-9 and a-f is refused, so "0aff" gives the bytes 10 and
    // 255 while "0AFF" fails.
    Bytes hexBytes(const std::string& name) {
        const std::string v = field(name);
        if (v.size() % 2 != 0) throw fail("damaged (" + name + ")");
        Bytes bytes;
        bytes.reserve(v.size() / 2);
        auto digit = [&](char ch) -> int {
            if (ch >= '0' && ch <= '9') return ch - '0';
            if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
            throw fail("damaged (" + name + ")");
        };
        for (std::size_t k = 0; k < v.size(); k += 2)
            bytes.push_back(static_cast<std::uint8_t>(16 * digit(v[k]) + digit(v[k + 1])));
        return bytes;
    }

  private:
    const std::vector<std::string>& lines_;
    std::size_t i_;
    std::string source_;
};

// Reads the fields in the order stateLines writes them. inside with inside-packings,
// packings-bytes with packings-hash, listing-end and packings-end are each taken only when the
// next line starts with their name.
ListingCheckpoint readState(LineReader& in) {
    ListingCheckpoint c;
    c.fingerprint = in.number("fingerprint");
    std::istringstream parts(in.field("fingerprint-parts"));
    for (std::string word; parts >> word;) {
        const auto eq = word.find('=');
        // Each part must be name=value with a non-empty name, and the value goes through toNumber,
        // so "=5", "a=" and "a=-1" are all damaged.
        if (eq == std::string::npos || eq == 0) throw in.fail("damaged (fingerprint-parts)");
        c.fingerprintParts.emplace_back(word.substr(0, eq),
                                        in.toNumber(word.substr(eq + 1), "fingerprint-parts"));
    }
    c.bytes = in.number("bytes");
    c.hash = in.number("hash");
    c.nextSegment = static_cast<std::int64_t>(in.number("next-segment"));
    if (!in.atEnd() && in.peek().rfind("inside:", 0) == 0) {
        for (const long long at : in.numbers("inside")) {
            // Each inside entry must lie in 1..INT32_MAX. An inside line with no numbers is
            // damaged, since stateLines writes the line only when there is at least one.
            if (at < 1 || at > std::numeric_limits<std::int32_t>::max())
                throw in.fail("damaged (inside)");
            c.inside.push_back(static_cast<std::int32_t>(at));
        }
        if (c.inside.empty()) throw in.fail("damaged (inside)");
        c.insidePackings = static_cast<long long>(in.number("inside-packings"));
    }
    c.packings = static_cast<long long>(in.number("packings"));
    c.weight = static_cast<std::int64_t>(in.number("weight"));
    for (const long long n : in.numbers("counts"))
        c.counts.push_back(n);
    if (!in.atEnd() && in.peek().rfind("packings-bytes:", 0) == 0) {
        c.packingsBytes = in.number("packings-bytes");
        c.packingsHash = in.number("packings-hash");
        // A present packings-bytes of 0 could not be written back, because 0 means absent, so it
        // is refused.
        if (c.packingsBytes == 0) throw in.fail("damaged (packings-bytes)");
    }
    if (!in.atEnd() && in.peek().rfind("listing-end:", 0) == 0)
        c.listingEnd = in.number("listing-end");
    if (!in.atEnd() && in.peek().rfind("packings-end:", 0) == 0)
        c.packingsEnd = in.number("packings-end");
    c.finished = in.number("finished") != 0;
    return c;
}

// Orientation i of a and k of b match when their parities agree and all maxCells entries agree in
// offset and mask, unused entries included.
bool sameOrientation(const Tsteinlagen& a, int i, const Tsteinlagen& b, int k) {
    if (a.lageparity[i] != b.lageparity[k]) return false;
    for (int m = 1; m <= maxCells; ++m)
        if (a.lage[i][m].offset != b.lage[k][m].offset || a.lage[i][m].mask != b.lage[k][m].mask)
            return false;
    return true;
}

// The run's settings from their lines, in the order of the description; each line is checked
// whole as it comes. The workspace's own settings only show which lines and how many values.
std::vector<std::int32_t> readRunFields(const Workspace& ws, LineReader& in) {
    // First pass: consecutive fields sharing a line name are grouped, so fields on lines a, a, b
    // give {a, 2} and {b, 1}.
    std::vector<std::pair<std::string, std::size_t>> lines; // each line and its settings
    visitRunFields(ws.searchOptions, ws.board, [&](const RunField& field, const auto&) {
        if (lines.empty() || lines.back().first != field.line) lines.emplace_back(field.line, 0);
        ++lines.back().second;
    });
    std::vector<std::int32_t> settings;
    std::vector<long long> values;
    std::size_t lineIndex = 0;
    std::size_t next = 0; // in `values`
    visitRunFields(ws.searchOptions, ws.board, [&](const RunField& field, const auto& value) {
        // When the values of the current line are used up, the next line is read, and it must hold
        // exactly as many values as the fields it groups.
        if (next == values.size()) {
            const auto& [name, count] = lines[lineIndex++];
            values = in.signedNumbers(name);
            next = 0;
            if (values.size() != count) throw in.fail("damaged (" + name + ")");
        }
        const long long v = values[next++];
        // A flag is 0 or not. A number may be below 0 (the window takes a negative maximum of
        // placements or partial area) and is read back as it was written.
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(value)>, bool>) {
            // A flag must not be negative and is read back as 0 or 1, so 5 becomes 1 and -1 is
            // damaged.
            if (v < 0) throw in.fail("damaged (" + std::string(field.line) + ")");
            settings.push_back(v != 0 ? 1 : 0);
        } else {
            // Any other setting must fit an int32 before it is narrowed.
            if (v < std::numeric_limits<std::int32_t>::min() ||
                v > std::numeric_limits<std::int32_t>::max())
                throw in.fail("damaged (" + std::string(field.line) + ")");
            settings.push_back(static_cast<std::int32_t>(v));
        }
    });
    return settings;
}

} // namespace

std::string checkpointPathFor(const std::string& listingPath) {
    return listingPath + ".checkpoint";
}

void saveCheckpointFile(const std::string& path, const CheckpointFile& file) {
    std::string text;
    if (!file.window) {
        text = std::string(cliMagic) + "\nfolder: " + file.folder + "\n" + stateLines(file.state) +
               "options:\n" + file.options;
    } else {
        text = std::string(windowMagic) + "\n" + stateLines(file.state) +
               "listing: " + file.listing +
               (file.packings.empty() ? "" : "\npackings-file: " + file.packings) +
               "\ndistinct: " + (file.distinct ? "1" : "0") +
               (file.constrained ? "\nengine: constrained" : "") + "\ninputs:\n" + file.inputs;
    }
    // A final newline puts the check line on a line of its own. The hashed text is then exactly
    // what loadCheckpointFile rebuilds by joining the lines before it, each followed by a newline.
    if (!text.empty() && text.back() != '\n') text += '\n';
    writeTextFile(path, text + checkLine(text) + "\n");
}

bool isCheckpointFile(const std::string& path) {
    std::error_code ec;
    // Only a regular file is opened, and only its first line is compared.
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    std::ifstream in(path);
    std::string first;
    std::getline(in, first);
    for (const char* magic : {cliMagic, windowMagic, oldCliMagic, oldWindowMagic})
        if (first == magic) return true;
    return false;
}

CheckpointFile loadCheckpointFile(const std::string& path) {
    const std::vector<std::string> lines =
        readTextLines(path, largestCheckpoint, "a checkpoint", mostCheckpointLines);
    CheckpointFile file;
    LineReader in(lines, 1, path);
    if (!lines.empty() && (lines[0] == oldCliMagic || lines[0] == oldWindowMagic))
        throw in.fail("a checkpoint of an older Korvallo, which this one cannot check; start "
                      "the run again");
    if (lines.empty() || (lines[0] != cliMagic && lines[0] != windowMagic))
        throw in.fail("not a checkpoint");
    // The check line covers every line before it, as written: an edited field, a line lost
    // or added, is refused before anything is touched.
    if (lines.size() < 2) throw in.fail("damaged (no check line)");
    std::string text;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
        text += lines[i] + "\n";
    // For example, an edited "bytes:" value changes the hash of the joined lines, so this
    // comparison fails before any field is parsed.
    if (lines.back() != checkLine(text)) throw in.fail("damaged (the check line differs)");
    // The magic line decides the branch, and each branch reads its own fixed sequence of lines.
    file.window = lines[0] == windowMagic;
    if (!file.window) {
        file.folder = in.field("folder");
        file.state = readState(in);
        if (in.atEnd() || in.peek() != "options:") throw in.fail("damaged (no options)");
        // Every line after "options:" up to, but not including, the check line is kept verbatim,
        // each with its newline restored.
        for (in.skip(); in.position() + 1 < lines.size(); in.skip())
            file.options += in.peek() + "\n";
    } else {
        file.state = readState(in);
        file.listing = in.field("listing");
        if (!in.atEnd() && in.peek().rfind("packings-file:", 0) == 0)
            file.packings = in.field("packings-file");
        file.distinct = in.number("distinct") != 0;
        // Written only for the constrained engine, so that earlier checkpoints read as before.
        if (!in.atEnd() && in.peek().rfind("engine:", 0) == 0) {
            if (in.field("engine") != "constrained") throw in.fail("damaged (engine)");
            file.constrained = true;
        }
        if (in.atEnd() || in.peek() != "inputs:") throw in.fail("damaged (no inputs)");
        // The inputs block is collected the same way and is parsed later by restoreRunInputs.
        for (in.skip(); in.position() + 1 < lines.size(); in.skip())
            file.inputs += in.peek() + "\n";
    }
    // A checkpoint whose run finished is refused, since there is nothing to resume.
    if (file.state.finished) throw in.fail("the run it belongs to is complete; nothing to resume");
    return file;
}

// The lines follow the order restoreRunInputs reads them: set, locks, click-locks, frequencies,
// one orientations line per piece, pattern, the run field lines, hex-size and generator.
std::string runInputs(const Workspace& ws) {
    const PieceSet& set = ws.set;
    std::ostringstream out;
    out << "set: " << hexOf(setBytes(set, ws.setAttributes)) << "\nlocks:";
    for (int j = 1; j <= set.piececount; ++j)
        out << ' ' << int{set.locked[j]};
    out << "\nclick-locks:";
    for (int j = 1; j <= set.piececount; ++j)
        out << ' ' << int{set.clicklocked[j]};
    out << "\nfrequencies:";
    for (int j = 1; j <= set.piececount; ++j)
        out << ' ' << set.piece(j).frequency;
    // The order of each orientation table as earlier searches shuffled it, as positions in
    // the table a fresh build makes; it decides the order of the listing.
    PieceSet fresh;
    TSetAttributes attributes = ws.setAttributes;
    // fresh is rebuilt from the same bytes, so its tables are in build order. For each current
    // orientation i, the first fresh k with the same cells is written, or 0 when none matches.
    loadSetFromBytes(setBytes(set, ws.setAttributes), "the set", fresh, attributes);
    for (int j = 1; j <= set.piececount; ++j) {
        out << "\norientations:";
        // A piece without a table on either side still gets its orientations line, left empty, so
        // the reader sees one line per piece.
        if (!set.tables[j] || !fresh.tables[j]) continue;
        const Tsteinlagen& t = *set.tables[j];
        const Tsteinlagen& f = *fresh.tables[j];
        for (int i = 1; i <= t.lagecount; ++i) {
            int match = 0;
            for (int k = 1; k <= f.lagecount && match == 0; ++k)
                if (sameOrientation(t, i, f, k)) match = k;
            out << ' ' << match;
        }
    }
    out << "\npattern: " << hexOf(patternBytes(ws.area));
    const char* line = nullptr;
    visitRunFields(ws.searchOptions, ws.board, [&](const RunField& field, const auto& value) {
        // Fields are written on one line until the line name changes, by content and not by
        // pointer. readRunFields groups them the same way.
        if (line == nullptr || std::strcmp(line, field.line) != 0) {
            line = field.line;
            out << '\n' << line << ':';
        }
        out << ' ' << static_cast<long long>(value);
    });
    // The generator state is saved as text so the resumed run continues the same random sequence.
    out << "\nhex-size: " << ws.view.hexSize << "\ngenerator: " << ws.rng.state() << "\n";
    return out.str();
}

void restoreRunInputs(Workspace& ws, const std::string& text, const std::string& source) {
    std::vector<std::string> lines;
    std::istringstream split(text);
    for (std::string line; std::getline(split, line);)
        lines.push_back(line);
    // Everything is parsed into locals first, so an InputError on any line leaves the workspace
    // exactly as it was.
    LineReader in(lines, 0, source);
    PieceSet set;
    TSetAttributes attributes;
    loadSetFromBytes(in.hexBytes("set"), source, set, attributes);
    const auto n = static_cast<std::size_t>(set.piececount);
    const std::vector<long long> locks = in.numbers("locks");
    const std::vector<long long> clickLocks = in.numbers("click-locks");
    const std::vector<long long> frequencies = in.numbers("frequencies");
    // Each of the three lines must hold exactly one value per piece of the set decoded just above.
    if (locks.size() != n || clickLocks.size() != n || frequencies.size() != n)
        throw in.fail("damaged (the pieces' flags do not match the set)");
    for (int j = 1; j <= set.piececount; ++j) {
        const auto k = static_cast<std::size_t>(j - 1);
        // numbers already refuses negatives, so these upper bounds leave the flags at 0 or 1 and
        // the frequencies within int32.
        if (locks[k] > 1 || clickLocks[k] > 1 || frequencies[k] > 0x7fffffff)
            throw in.fail("damaged (piece " + std::to_string(j) + ")");
        set.locked[j] = static_cast<std::uint8_t>(locks[k]);
        set.clicklocked[j] = static_cast<std::uint8_t>(clickLocks[k]);
        set.piece(j).frequency = static_cast<std::int32_t>(frequencies[k]);
    }
    for (int j = 1; j <= set.piececount; ++j) {
        const std::vector<long long> order = in.numbers("orientations");
        if (!set.tables[j]) {
            if (!order.empty())
                throw in.fail("damaged (orientations of piece " + std::to_string(j) + ")");
            continue;
        }
        const Tsteinlagen& built = *set.tables[j];
        // used catches a repeated position, and with the count check it makes the order a
        // permutation of 1..lagecount. For example, with lagecount 3, "2 3 1" puts built
        // orientation 2 first, while "2 2 1" is damaged.
        std::vector<bool> used(static_cast<std::size_t>(built.lagecount) + 1, false);
        if (order.size() != static_cast<std::size_t>(built.lagecount))
            throw in.fail("damaged (orientations of piece " + std::to_string(j) + ")");
        // The table starts as a copy of the built one, and only its lage and lageparity entries
        // are permuted.
        auto table = std::make_unique<Tsteinlagen>(built);
        for (int i = 1; i <= built.lagecount; ++i) {
            const long long k = order[static_cast<std::size_t>(i - 1)];
            if (k < 1 || k > built.lagecount || used[static_cast<std::size_t>(k)])
                throw in.fail("damaged (orientations of piece " + std::to_string(j) + ")");
            used[static_cast<std::size_t>(k)] = true;
            table->lage[i] = built.lage[static_cast<int>(k)];
            table->lageparity[i] = built.lageparity[static_cast<int>(k)];
        }
        set.tables[j] = std::move(table);
    }
    Tflaeche area = patternFromBytes(in.hexBytes("pattern"), source);
    // The workspace's current options only show which lines to read and how many values each
    // holds; the values stay in settings until assignment.
    const std::vector<std::int32_t> settings = readRunFields(ws, in);
    const auto hexSize = in.number("hex-size");
    // The hex size must lie in 1..1000 before the view's metrics are derived from it.
    if (hexSize < 1 || hexSize > 1000) throw in.fail("damaged (hex-size)");
    Random rng;
    if (!rng.setState(in.field("generator"))) throw in.fail("damaged (generator)");

    // Everything is sound: the workspace takes it.
    ws.set = std::move(set);
    // The free totals are not in the text, so they are recomputed for the new set.
    ws.set.freetotals();
    ws.setAttributes = attributes;
    ws.area = area;
    std::size_t k = 0;
    // The visiting order is the same as in readRunFields, so settings[k] lands on the field it was
    // read for, cast back to that field's type.
    visitRunFields(ws.searchOptions, ws.board, [&](const RunField&, auto& value) {
        value = static_cast<std::remove_reference_t<decltype(value)>>(settings[k++]);
    });
    ws.view.hexSize = static_cast<std::int32_t>(hexSize);
    // The metrics follow the restored hex size, so later drawing and x ranges use the resumed
    // scale.
    ws.view.metrics = Metrics::forSize(ws.view.hexSize);
    ws.rng = rng;
}

} // namespace korvallo
