/*
 * Writes, checks and merges the part listings of a split run. runFingerprint reduces everything
 * that decides a run's tree to named hashes, so that only parts of one run merge. PartSink writes
 * a header, then segment lines with one packing per line (or, when it only counts, one tally
 * line), then an end line carrying the count and an FNV-1a check of every byte before it.
 * PartReader reads such a listing back a line at a time and checks each line as it goes.
 * mergeParts reads every part through once to check it, then again to interleave their segments
 * into one listing, optionally joining each part's packings file record by record into a merged
 * one.
 */
#include "enumerate/part_listing.h"

#include "base/errors.h"
#include "base/fileio.h"
#include "base/fnv.h"
#include "enumerate/distinct.h"
#include "enumerate/listing_sink.h"
#include "enumerate/packings_file.h"
#include "search/listing_format.h"
#include "search/option_fields.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>

namespace korvallo {

namespace {

constexpr const char* magic = "Korvallo part listing 2";
// Recognised only so that such a file is refused with its own message: that format had no check
// line.
constexpr const char* oldMagic = "Korvallo part listing 1";

// FNV-1a accumulator; number() feeds the bytes of a long long as stored in memory, so every value
// adds sizeof(long long) bytes, however small it is.
struct Hasher {
    std::uint64_t h = fnvStart;
    void bytes(const void* data, std::size_t n) { h = fnv1a(h, data, n); }
    void number(long long v) { bytes(&v, sizeof v); }
};

// Always 16 lower-case hex digits, zero-padded: 255 gives "00000000000000ff". The 17th char holds
// the terminator.
std::string hex(std::uint64_t v) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
}

// The exact shape readEndLine parses: endLine(true, 3, 0xab) gives "end: finished, packings: 3,
// check: 00000000000000ab\n".
std::string endLine(bool finished, long long packings, std::uint64_t check) {
    return std::string("end: ") + (finished ? "finished" : "stopped") +
           ", packings: " + std::to_string(packings) + ", check: " + hex(check) + "\n";
}

// "part: K/N" with 1 <= K <= N, each a plain decimal number that fits.
bool parsePart(const std::string& line, int& part, int& parts) {
    long long k = 0;
    long long n = 0;
    char rest = 0;
    // The trailing %c makes sscanf return 3 when anything follows N, so "part: 2/5" passes and
    // "part: 2/5x" fails.
    if (std::sscanf(line.c_str(), "part: %lld/%lld%c", &k, &n, &rest) != 2) return false;
    // Bounding N and K while they are still long long keeps the casts to int below from
    // overflowing.
    if (n < 1 || n > 1000000 || k < 1 || k > n) return false;
    part = static_cast<int>(k);
    parts = static_cast<int>(n);
    return true;
}

} // namespace

// Each component is hashed on its own and kept under its name in f.parts, so a mismatch can be
// traced to one component; f.whole hashes the components' hashes in this order. Adding or
// reordering any number fed here changes every fingerprint, and files written before no longer
// merge.
RunFingerprint runFingerprint(const SplitInputs& in, const SplitPlan& plan) {
    RunFingerprint f;
    Hasher whole;
    auto part = [&](const char* name, const Hasher& h) {
        f.parts.emplace_back(name, h.h);
        whole.number(static_cast<long long>(h.h));
    };
    Hasher program;
    // The version string joins the hash, so parts written by different versions never share a
    // fingerprint.
    const std::string version = "Korvallo " KORVALLO_VERSION;
    program.bytes(version.data(), version.size());
    part("program", program);

    Hasher set;
    const PieceSet& pieces = in.set;
    set.number(pieces.piececount);
    for (int j = 1; j <= pieces.piececount; ++j) {
        set.number(pieces.locked[j]);
        const TStein& p = pieces.piece(j);
        set.number(p.count);
        for (int m = 1; m <= p.count; ++m) {
            set.number(p.cells[m].x);
            set.number(p.cells[m].y);
            set.number(p.cells[m].mask);
        }
        set.number(p.edging);
        set.number(p.frequency);
        set.number(p.connection);
        // A piece without a table adds nothing here, while one with an empty table still adds its
        // count of 0, so the two hash differently.
        if (pieces.tables[j]) {
            const Tsteinlagen& t = *pieces.tables[j];
            set.number(t.lagecount);
            for (int k = 1; k <= t.lagecount; ++k) {
                set.number(t.lageparity[k]);
                // Every one of the maxCells slots of a placement is hashed, not only the piece's
                // cell count.
                for (int m = 1; m <= maxCells; ++m) {
                    set.number(t.lage[k][m].offset);
                    set.number(t.lage[k][m].mask);
                }
            }
        }
    }
    // The attributes go in as the raw bytes of the object.
    set.bytes(&in.attributes, sizeof in.attributes);
    part("set", set);

    Hasher options;
    // Only fields marked fingerprinted count; options outside it may differ between the parts of
    // one run.
    visitRunFields(in.options, in.board, [&](const RunField& field, const auto& value) {
        if (field.fingerprinted) options.number(static_cast<long long>(value));
    });
    // The exact-cover engine cuts its own tree: its parts and checkpoints fit no other run.
    // (Nothing is added for the fill-order search, whose files of earlier versions stay valid.)
    if (in.exactCover) options.number(0x45584143);
    part("options", options);

    Hasher area;
    const Tbaustelle& b = in.board;
    area.number(b.fillCount);
    for (int i = 1; i <= b.fillCount; ++i) {
        area.number(b.fillOrder[i]);
        // The area's content is hashed at each filled position in fill order, so the same cells in
        // another order give another hash.
        area.number(b.cells[static_cast<std::size_t>(b.fillOrder[i])]);
    }
    area.number(b.targetArea);
    part("area", area);

    Hasher generator;
    // A copy, so in.rng itself is not advanced; eight draws stand for the stream the seed starts.
    Random rng = in.rng; // the seed decides the order the run tries orientations in
    for (int i = 0; i < 8; ++i)
        generator.number(rng.below(0x7fffffffU));
    part("generator", generator);

    Hasher cut;
    // The same inputs cut at another depth or into another number of subtrees give other segments,
    // so the cut is part of the fingerprint.
    cut.number(plan.depth);
    cut.number(plan.subtrees);
    part("cut", cut);
    f.whole = whole.h;
    return f;
}

PartSink::PartSink(std::ostream& out, std::string name, const PartHeader& header)
    : TextSink(out, std::move(name), "part listing"), countOnly_(header.countOnly) {
    // One counter per set position, 1-based, so slot 0 stays unused.
    now_.counts.assign(static_cast<std::size_t>(header.pieces) + 1, 0);
    // The header lines go out in the fixed order PartReader demands: magic, part, fingerprint,
    // subtrees, pieces, then the optional distinct and "counts only" lines.
    buffer_ = std::string(magic) + "\npart: " + std::to_string(header.part) + "/" +
              std::to_string(header.parts) + "\nfingerprint: " + hex(header.fingerprint) +
              "\nsubtrees: " + std::to_string(header.subtrees) +
              "\npieces: " + std::to_string(header.pieces) + "\n";
    if (!header.distinct.empty()) buffer_ += "distinct: " + header.distinct + "\n";
    if (countOnly_) buffer_ += "counts only\n";
}

void PartSink::receive(std::int64_t segment, const std::vector<std::int32_t>& values) {
    // An empty batch writes no segment line, so segments without packings leave no trace and the
    // reader never sees an empty segment.
    if (values.empty()) return;
    // Counting parts write no packing or segment lines; each packing only adds to the tally
    // written at finish.
    if (countOnly_) {
        PackingView p;
        for (std::size_t i = 0; i < values.size();) {
            i = readPacking(values, i, p);
            tally(p);
        }
        return;
    }
    // headed_ holds the segment whose line was written last, so two batches of segment 4 give one
    // "segment 4" line.
    if (segment != headed_) {
        buffer_ += "segment ";
        appendInt(buffer_, segment, 0);
        buffer_.push_back('\n');
        headed_ = segment;
    }
    PackingView p;
    for (std::size_t i = 0; i < values.size();) {
        i = readPacking(values, i, p);
        appendPieces(buffer_, p.pieces, p.count);
        // appendPieces ends the line, so the line feed is taken off and put back after the weight:
        // pieces 3,1 of weight 6 give "3,1 *6". Weight 1 stays bare, which the reader needs, as it
        // refuses weights below 2.
        if (p.weight != 1) { // a distinct packing: " *W" before the line end
            buffer_.pop_back();
            buffer_ += " *";
            appendInt(buffer_, p.weight, 0);
            buffer_.push_back('\n');
        }
        ++now_.packings;
        now_.weight += p.weight;
        write(false);
    }
}

void PartSink::resumeAfter(const SinkMark& mark) {
    TextSink::resumeAfter(mark);
    // Resuming inside a segment that already wrote packings must not write its segment line again,
    // since the reader would see it as out of order; otherwise -1 makes the next packing write
    // one.
    headed_ = !mark.inside.empty() && mark.insidePackings > 0 ? mark.next : -1;
}

void PartSink::finish(bool finished) {
    if (countOnly_) {
        // Appended a piece at a time: GCC 12 warns (wrongly) of an overlap in "literal" + string.
        buffer_ += "tally:";
        for (const std::int64_t n : {static_cast<std::int64_t>(now_.packings), now_.weight}) {
            buffer_ += ' ';
            buffer_ += std::to_string(n);
        }
        for (std::size_t g = 1; g < now_.counts.size(); ++g) {
            buffer_ += ' ';
            buffer_ += std::to_string(now_.counts[g]);
        }
        buffer_ += '\n';
    }
    write(true); // the check covers every byte before the end line
    // The end line itself is left out of the check on both sides: the reader hashes no line
    // beginning "end: ".
    buffer_ += endLine(finished, now_.packings, now_.hash);
    write(true);
}

namespace {

// One part listing read line by line, so that merging needs no more memory than a line. Every
// line is checked as it is read; the end line's count and check are compared with what was
// read when it is reached.
class PartReader {
  public:
    // Each header line must come in order or the file is refused. The line after pieces (or
    // distinct) is either "counts only" or already the first body line, which is kept in pending_
    // so that advance() reads it again.
    explicit PartReader(const std::string& path) : path_(path), in_(path, longestLine) {
        std::string line;
        if (!next(line)) fail("empty; not a part listing");
        if (line == oldMagic)
            fail("a part listing of an older Korvallo, without a check; run the part again");
        if (line != magic) fail("not a part listing");
        header_.part = 0;
        if (!next(line) || !parsePart(line, header_.part, header_.parts))
            fail("no valid part line");
        unsigned long long fp = 0;
        if (!next(line) || std::sscanf(line.c_str(), "fingerprint: %16llx", &fp) != 1)
            fail("no valid fingerprint line");
        header_.fingerprint = fp;
        long long subtrees = 0;
        if (!next(line) || std::sscanf(line.c_str(), "subtrees: %lld", &subtrees) != 1 ||
            subtrees < 0)
            fail("no valid subtrees line");
        header_.subtrees = subtrees;
        // Bounding pieces by storeSlots also bounds seen_ and tally_, sized from it below.
        if (!next(line) || std::sscanf(line.c_str(), "pieces: %d", &header_.pieces) != 1 ||
            header_.pieces < 0 || header_.pieces > storeSlots)
            fail("no valid pieces line");
        if (!next(line)) fail("no end line");
        if (line.rfind("distinct: ", 0) == 0) {
            // Skips the 10 characters of "distinct: ".
            header_.distinct = line.substr(10);
            if (!next(line)) fail("no end line");
        }
        if (line == "counts only")
            header_.countOnly = true;
        else
            pending_ = line;
        seen_.assign(static_cast<std::size_t>(header_.pieces) + 1, 0);
        tally_.assign(static_cast<std::size_t>(header_.pieces) + 1, 0);
        advance();
    }
    const PartHeader& header() const { return header_; }
    // A part that only counts: its packings, their weight, and by set position the packings
    // that hold it.
    long long tallyPackings() const { return packings_; }
    std::int64_t tallyWeight() const { return tallyWeight_; }
    const std::vector<std::int64_t>& tally() const { return tally_; }
    const std::string& path() const { return path_; }
    bool finished() const { return finished_; }

    bool atEnd() const { return atEnd_; }
    std::int64_t nextSegment() const { return segment_; } // the next segment with packings
    // Reads the whole part to its end line, checking every line, without keeping it.
    void check() {
        std::vector<std::int32_t> scratch;
        while (!atEnd_) {
            scratch.clear();
            take(segment_, scratch);
        }
    }
    // Appends the packings of `segment` (when this part holds any) to `packings`.
    void take(std::int64_t segment, std::vector<std::int32_t>& packings) {
        // A part holding no packings in `segment` appends nothing and reads nothing.
        if (segment_ != segment) return;
        std::string line;
        while (next(line)) {
            if (line.rfind("segment ", 0) == 0 || line.rfind("end: ", 0) == 0) {
                // The segment or end line is put back and handled by advance(); reaching the
                // file's end first is a fault.
                pending_ = std::move(line);
                advance();
                return;
            }
            readPackingLine(line);
            // Each packing is passed on with its weight and a symmetry count of 1.
            appendPacking(packings, pieces_.data(), static_cast<int>(pieces_.size()), {weight_, 1});
            // Compared with the end line's count; in a counting part the tally line sets it
            // instead.
            ++packings_;
        }
        fail("no end line");
    }
    [[noreturn]] void fail(const std::string& why) const { throw InputError(path_ + ": " + why); }
    [[noreturn]] void failLine(const std::string& why) const {
        throw InputError(path_ + ": line " + std::to_string(lineNumber_) + ": " + why);
    }

  private:
    // The longest line a part can hold: every piece of the largest set, and a weight.
    static constexpr std::size_t longestLine = 8 * storeSlots + 64;

    bool next(std::string& line) {
        // A put-back line was hashed when first read and is not hashed again.
        if (!pending_.empty()) {
            line = std::move(pending_);
            pending_.clear();
            return true;
        }
        if (!in_.next(line)) return false;
        lineNumber_ = in_.lineNumber();
        // The check covers the lines as written, with line feeds; a copy whose line ends
        // became CR LF (the reader removes the CR) still matches.
        if (line.rfind("end: ", 0) != 0) {
            hash_ = fnv1a(hash_, line.data(), line.size());
            hash_ = fnv1a(hash_, "\n", 1);
        }
        return true;
    }
    // Reads up to the next segment line and notes its number; at the end line, checks it.
    void advance() {
        std::string line;
        if (!next(line)) fail("no end line");
        long long s = 0;
        char rest = 0;
        // sscanf returns 1 only when nothing follows the number.
        if (std::sscanf(line.c_str(), "segment %lld%c", &s, &rest) == 1) {
            // segment_ starts at -1, so segment 0 may come first; later ones must rise strictly
            // and stay within the run's subtrees.
            if (s <= segment_ || s > header_.subtrees) failLine("segments out of order");
            const bool owned =
                s == 0 ? header_.part == 1 : (s - 1) % header_.parts == header_.part - 1;
            if (!owned)
                failLine("segment " + std::to_string(s) + " is not one of part " +
                         std::to_string(header_.part) + "'s");
            segment_ = s;
        } else if (header_.countOnly && line.rfind("tally: ", 0) == 0 && !tallied_) {
            readTally(line.substr(7));
            advance();
        } else if (line.rfind("end: ", 0) == 0) {
            if (header_.countOnly && !tallied_) failLine("no tally line before the end line");
            readEndLine(line);
            // Past every real segment, so no take() matches it again.
            segment_ = header_.subtrees + 1;
            atEnd_ = true;
        } else {
            failLine("a line outside any segment");
        }
    }
    void readTally(const std::string& text) {
        std::istringstream in(text);
        std::vector<long long> v;
        for (std::string word; in >> word;) {
            // At most 18 digits keeps stoll below its overflow.
            if (word.empty() || word.size() > 18 ||
                word.find_first_not_of("0123456789") != std::string::npos)
                failLine("a damaged tally line");
            v.push_back(std::stoll(word));
        }
        // packings, weight, then one count per set position: 3 pieces need 5 numbers.
        if (v.size() != static_cast<std::size_t>(header_.pieces) + 2)
            failLine("a tally line of " + std::to_string(v.size()) + " numbers, not " +
                     std::to_string(header_.pieces + 2));
        packings_ = v[0];
        tallyWeight_ = v[1];
        for (std::size_t g = 1; g < tally_.size(); ++g)
            tally_[g] = v[g + 1];
        tallied_ = true;
    }
    void readEndLine(const std::string& line) {
        char state[16] = {};
        long long count = -1;
        unsigned long long check = 0;
        char rest = 0;
        // A trailing %c match makes 4, so text after the check is refused; the state must be one
        // of the two words.
        if (std::sscanf(line.c_str(), "end: %15[a-z], packings: %lld, check: %16llx%c", state,
                        &count, &check, &rest) != 3 ||
            (std::string(state) != "finished" && std::string(state) != "stopped"))
            failLine("a damaged end line");
        if (count != packings_)
            failLine("the end line counts " + std::to_string(count) + " packings, the part holds " +
                     std::to_string(packings_));
        if (check != hash_)
            failLine("the check of the end line differs: the part was changed after it was "
                     "written");
        finished_ = std::string(state) == "finished";
        std::string after;
        // Any further line after the end line is refused.
        if (in_.next(after)) {
            lineNumber_ = in_.lineNumber();
            failLine("a line after the end line");
        }
    }
    // One packing line: set positions 1..P separated by commas, each at most once, and in a
    // distinct part an optional " *W".
    void readPackingLine(std::string& line) {
        weight_ = 1;
        // Only distinct parts carry weights, and a written weight is at least 2; text after the
        // digits is refused.
        if (const auto star = line.find(" *"); star != std::string::npos) {
            if (header_.distinct.empty()) failLine("a weight in a part that is not distinct");
            char* end = nullptr;
            errno = 0;
            weight_ = std::strtoll(line.c_str() + star + 2, &end, 10);
            if (*end != '\0' || weight_ < 2 || errno != 0) failLine("a damaged weight");
            line.resize(star);
        }
        pieces_.clear();
        // A fresh stamp per line: seen_[v] equal to it means this line already named v, so "3,1,3"
        // fails at the second 3 without clearing seen_ per line.
        ++stamp_;
        const char* p = line.c_str();
        while (*p != '\0') {
            char* end = nullptr;
            const long v = std::strtol(p, &end, 10);
            // Also catches ",," and a leading comma, where strtol reads no digits.
            if (end == p || v < 1 || v > header_.pieces)
                failLine("not a packing of pieces 1 to " + std::to_string(header_.pieces));
            auto& seen = seen_[static_cast<std::size_t>(v)];
            if (seen == stamp_) failLine("piece " + std::to_string(v) + " is named twice");
            seen = stamp_;
            pieces_.push_back(static_cast<std::int32_t>(v));
            p = end;
            if (*p == ',') {
                ++p;
                if (*p == '\0') failLine("not a packing: it ends with a comma");
            } else if (*p != '\0') {
                failLine("not a packing: pieces are separated by commas");
            }
        }
        if (pieces_.empty()) failLine("an empty packing line");
    }

    std::string path_;
    TextLineReader in_;
    PartHeader header_;
    std::int64_t segment_ = -1;
    std::string pending_;
    std::vector<std::int32_t> pieces_;
    std::int64_t weight_ = 1;
    std::vector<long long> seen_; // per set position: the line that named it last
    long long stamp_ = 0;
    long long lineNumber_ = 0;
    long long packings_ = 0;
    std::uint64_t hash_ = fnvStart;
    bool atEnd_ = false;
    bool finished_ = false;
    bool tallied_ = false;
    std::int64_t tallyWeight_ = 0;
    std::vector<std::int64_t> tally_;
};

} // namespace

namespace {

// The parts' packings files, one per part, each read in step with its part listing.
class PartPackings {
  public:
    PartPackings(const MergedPackings& given, const PartHeader& run) {
        for (const std::string& path : given.parts) {
            // Each packings file is read to its end and its hash checked before any part is
            // merged.
            auto file = std::make_unique<PackingsFile>(path);
            // Every record goes into the merged file: a damaged part is refused before a byte
            // of it is written.
            file->check();
            const PackingsHeader& h = file->header();
            if (h.fingerprint != run.fingerprint || h.parts != run.parts ||
                h.distinct != !run.distinct.empty())
                throw InputError(path + ": the packings of another run than the parts'");
            if (!file->complete())
                throw InputError(path + ": part " + std::to_string(h.part) + " did not finish");
            const int k = h.part;
            // At most one file per part; parts 1..N must all be present.
            if (!files_.emplace(k, std::move(file)).second)
                throw InputError(path + ": the packings of part " + std::to_string(k) +
                                 " are given twice");
        }
        for (int k = 1; k <= run.parts; ++k)
            if (files_.count(k) == 0)
                throw InputError("merge: the packings of part " + std::to_string(k) + " of " +
                                 std::to_string(run.parts) + " are missing");
        // The merged header is part 1's (the map's first key), made a whole run: part 1 of 1,
        // fingerprint 0.
        PackingsHeader header = files_.begin()->second->header();
        header.part = 1;
        header.parts = 1;
        header.fingerprint = 0;
        const PackingsPuzzle& puzzle = files_.begin()->second->puzzle();
        sink_.emplace(*given.out, given.name, header, puzzle.layout);
    }
    // The packings part k's listing gave, with their places from its packings file.
    void addPlaces(int k, const std::vector<std::int32_t>& packings,
                   std::vector<std::int32_t>& coded) {
        PackingsFile& file = *files_.at(k);
        // Counts the records of part k taken so far; the map starts it at 0.
        long long& read = read_[k];
        coded.clear();
        PackingView p;
        for (std::size_t i = 0; i < packings.size();) {
            i = readPacking(packings, i, p);
            if (read == file.count())
                throw InputError(file.path() + ": fewer packings than its part listing");
            const PackingRecord r = file.record(++read);
            codes_.clear();
            bool same = static_cast<int>(r.pieces.size()) == p.count && r.classSize == p.weight;
            for (std::size_t m = 0; same && m < r.pieces.size(); ++m) {
                same = r.pieces[m].position == p.pieces[m];
                // Isometry above bit 24, place below: isometry 3 at place 100 gives 0x03000064.
                codes_.push_back(r.pieces[m].isometry << 24 | r.pieces[m].place);
            }
            if (!same)
                throw InputError(file.path() + ": record " + std::to_string(read) +
                                 " is not the part listing's packing");
            appendPacking(coded, p.pieces, p.count, {r.classSize, r.symmetries}, codes_.data());
        }
    }
    PackingsSink& sink() { return *sink_; }
    // Must follow the last addPlaces: each file must have been read through, so a record left over
    // is refused before the end record is written.
    void finish() {
        for (const auto& [k, file] : files_)
            if (read_[k] != file->count())
                throw InputError(file->path() + ": more packings than its part listing");
        sink_->finish(true);
        sink_->flush();
    }

  private:
    std::map<int, std::unique_ptr<PackingsFile>> files_;
    std::map<int, long long> read_;
    std::vector<std::int32_t> codes_; // one record's, reused
    std::optional<PackingsSink> sink_;
};

} // namespace

long long mergeParts(const std::vector<std::string>& paths, std::ostream& out,
                     const std::string& outName) {
    // With no packings to merge, nothing but the listing is written.
    return mergeParts(paths, out, outName, {});
}

long long mergeParts(const std::vector<std::string>& paths, std::ostream& out,
                     const std::string& outName, const MergedPackings& given) {
    // Nothing is written until every part has been read through and found to belong to the first
    // part's run.
    if (paths.empty()) throw InputError("merge: no part listings given");
    // First every part is read through and checked, then they are read again and merged, so
    // that a damaged part is refused before a byte is written.
    PartHeader first;
    std::map<int, std::string> byPart;
    for (const std::string& path : paths) {
        PartReader r(path);
        r.check();
        const PartHeader& h = r.header();
        if (byPart.empty()) first = h;
        if (h.fingerprint != first.fingerprint || h.parts != first.parts ||
            h.subtrees != first.subtrees || h.pieces != first.pieces ||
            h.distinct != first.distinct || h.countOnly != first.countOnly)
            r.fail("a part of another run than " + paths.front());
        if (!r.finished()) r.fail("part " + std::to_string(h.part) + " did not finish");
        auto [at, inserted] = byPart.emplace(h.part, path);
        if (!inserted) r.fail("part " + std::to_string(h.part) + " is also given as " + at->second);
    }
    for (int k = 1; k <= first.parts; ++k)
        if (byPart.count(k) == 0)
            throw InputError("merge: part " + std::to_string(k) + " of " +
                             std::to_string(first.parts) + " is missing");
    // Counting parts are summed into one mark and handed to the sink as if the whole run had
    // written it, so only the closing report is written.
    if (first.countOnly) {
        if (given.out != nullptr)
            throw InputError("merge: parts that only count have no packings to merge");
        // The tallies add up; the listing is the closing report alone.
        SinkMark total;
        total.counts.assign(static_cast<std::size_t>(first.pieces) + 1, 0);
        for (const auto& [k, path] : byPart) {
            PartReader r(path);
            r.check();
            total.packings += r.tallyPackings();
            total.weight += r.tallyWeight();
            for (std::size_t g = 1; g < total.counts.size(); ++g)
                total.counts[g] += r.tally()[g];
        }
        ListingSink sink(out, outName, first.pieces, true);
        sink.resumeAfter(total);
        sink.finish();
        if (!first.distinct.empty())
            sink.append(distinctClosing(sink.packings(), sink.weight(), first.distinct));
        sink.flush();
        return sink.packings();
    }
    std::optional<PartPackings> places;
    // The packings files are opened and checked here, still before any byte goes out.
    if (given.out != nullptr) places.emplace(given, first);
    std::map<int, std::unique_ptr<PartReader>> readers;
    for (const auto& [k, path] : byPart)
        readers.emplace(k, std::make_unique<PartReader>(path));
    ListingSink sink(out, outName, first.pieces);
    std::vector<std::int32_t> packings;
    std::vector<std::int32_t> coded;
    // The parts hold disjoint segments, each part's in rising order: the next segment of the
    // listing is the smallest next segment among them.
    for (;;) {
        int nextPart = 0;
        for (auto& [k, r] : readers)
            if (!r->atEnd() &&
                (nextPart == 0 || r->nextSegment() < readers[nextPart]->nextSegment()))
                nextPart = k;
        if (nextPart == 0) break;
        PartReader& r = *readers[nextPart];
        const std::int64_t s = r.nextSegment();
        packings.clear();
        r.take(s, packings);
        // The listing and the packings file receive the same packings in the same order, keeping
        // record n on listing line n.
        sink.receive(s, packings);
        sink.segmentDone(s);
        if (places) {
            places->addPlaces(nextPart, packings, coded);
            places->sink().receive(s, coded);
        }
    }
    sink.finish();
    if (!first.distinct.empty())
        sink.append(distinctClosing(sink.packings(), sink.weight(), first.distinct));
    sink.flush();
    // The merged packings file is ended only after the listing is complete.
    if (places) places->finish();
    return sink.packings();
}

} // namespace korvallo
