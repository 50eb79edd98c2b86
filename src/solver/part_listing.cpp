/*
 * Writes and merges part listings. runFingerprint hashes everything that shapes a split run, so
 * parts of different runs can be told apart. PartSink writes the header, then a "segment S" line
 * before each non-empty segment's packing lines, buffered and hashed like the listing. PartReader
 * reads one part back a line at a time, with one line of lookahead and the number of the segment
 * it stands at. mergeParts checks all parts before writing, then takes segments 0..M in order from
 * the part owning each and feeds them to a ListingSink.
 */
#include "solver/part_listing.h"

#include "base/errors.h"
#include "base/fnv.h"
#include "solver/distinct.h"
#include "solver/listing_format.h"
#include "solver/listing_sink.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <ostream>

namespace korvallo {

namespace {

// The reader refuses any file whose first line is not exactly this.
constexpr const char* magic = "Korvallo part listing 1";
constexpr std::size_t writeSize = std::size_t{1} << 16;

struct Hasher {
    std::uint64_t h = fnvStart;
    void bytes(const void* data, std::size_t n) { h = fnv1a(h, data, n); }
    // Hashes the value's in-memory bytes, so the fingerprint depends on the size and byte order of
    // long long on the machine.
    void number(long long v) { bytes(&v, sizeof v); }
};

std::string hex(std::uint64_t v) {
    char text[17];
    // Sixteen digits and the terminating null fill the 17 bytes; 0x1f becomes "000000000000001f".
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
}

} // namespace

std::uint64_t runFingerprint(const SplitInputs& in, const SplitPlan& plan) {
    Hasher h;
    const std::string version = "Korvallo " KORVALLO_VERSION;
    h.bytes(version.data(), version.size());
    const PieceSet& set = in.set;
    h.number(set.piececount);
    for (int j = 1; j <= set.piececount; ++j) {
        h.number(set.locked[j]);
        const TStein& p = set.piece(j);
        h.number(p.count);
        for (int m = 1; m <= p.count; ++m) {
            h.number(p.cells[m].x);
            h.number(p.cells[m].y);
            h.number(p.cells[m].mask);
        }
        h.number(p.edging);
        h.number(p.frequency);
        h.number(p.connection);
        // Orientation tables add to the hash only for pieces that have one.
        if (set.tables[j]) {
            const Tsteinlagen& t = *set.tables[j];
            h.number(t.lagecount);
            for (int k = 1; k <= t.lagecount; ++k) {
                h.number(t.lageparity[k]);
                for (int m = 1; m <= maxCells; ++m) {
                    h.number(t.lage[k][m].offset);
                    h.number(t.lage[k][m].mask);
                }
            }
        }
    }
    h.bytes(&in.attributes, sizeof in.attributes);
    const SearchOptions& o = in.options;
    // Each option is widened to long long so all of them hash at one width, whatever their
    // declared types.
    for (long long v :
         {static_cast<long long>(o.voidCheck), static_cast<long long>(o.edgingBound),
          static_cast<long long>(o.edgingC), static_cast<long long>(o.edgingA),
          static_cast<long long>(o.edgingR), static_cast<long long>(o.frequencyBound),
          static_cast<long long>(o.frequencyL), static_cast<long long>(o.frequencyS),
          static_cast<long long>(o.frequencyR), static_cast<long long>(o.connectionBound),
          static_cast<long long>(o.connectionL), static_cast<long long>(o.connectionS),
          static_cast<long long>(o.connectionR), static_cast<long long>(o.coverLastPlacesLate)})
        h.number(v);
    const Tbaustelle& b = in.board;
    h.number(b.fillCount);
    for (int i = 1; i <= b.fillCount; ++i) {
        h.number(b.fillOrder[i]);
        h.number(b.cells[static_cast<std::size_t>(b.fillOrder[i])]);
    }
    h.number(b.targetArea);
    h.number(b.partialArea);
    // Hashing draws from a copy, leaving in.rng untouched; eight draws stand for the seed's
    // effect.
    Random rng = in.rng; // the seed decides the order the run tries orientations in
    for (int i = 0; i < 8; ++i)
        h.number(rng.below(0x7fffffffU));
    h.number(plan.depth);
    h.number(plan.subtrees);
    return h.h;
}

PartSink::PartSink(std::ostream& out, std::string name, const PartHeader& header)
    : out_(out), name_(std::move(name)) {
    buffer_ = std::string(magic) + "\npart: " + std::to_string(header.part) + "/" +
              std::to_string(header.parts) + "\nfingerprint: " + hex(header.fingerprint) +
              "\nsubtrees: " + std::to_string(header.subtrees) +
              "\npieces: " + std::to_string(header.pieces) + "\n";
    // Written only in the distinct mode, where the merge must add the distinct closing lines.
    if (!header.distinct.empty()) buffer_ += "distinct: " + header.distinct + "\n";
}

void PartSink::segment(std::int64_t index, const std::vector<std::int32_t>& packings) {
    // Empty segments leave no trace; the reader accepts gaps in segment numbers.
    if (packings.empty()) return;
    buffer_ += "segment ";
    appendInt(buffer_, index, 0);
    buffer_.push_back('\n');
    PackingView p;
    for (std::size_t i = 0; i < packings.size();) {
        i = readPacking(packings, i, p);
        appendPieces(buffer_, p.pieces, p.count);
        // The pieces line already ends in a newline: for weight 4, the newline is removed, " *4"
        // added, and the newline put back. Weight 1 gets no suffix, which the reader reads as 1.
        if (p.weight != 1) { // a distinct packing: " *W" before the line end
            buffer_.pop_back();
            buffer_ += " *";
            appendInt(buffer_, p.weight, 0);
            buffer_.push_back('\n');
        }
        // Counts packing lines, not their weights.
        ++packings_;
        if (buffer_.size() >= writeSize) write();
    }
}

void PartSink::finish(bool finished) {
    // The merge refuses any part whose last line is not "end: finished".
    buffer_ += finished ? "end: finished\n" : "end: stopped\n";
    write();
}

void PartSink::flush() {
    write();
    out_.flush();
    if (!out_) throw WriteError(name_, "the part listing could not be written");
}

void PartSink::resumeAfter(long long packings, std::uint64_t bytes, std::uint64_t hash) {
    // The constructor put the header into the buffer; without clearing it the header would be
    // written a second time after the resumed bytes.
    buffer_.clear(); // the header is in the file already
    packings_ = packings;
    bytes_ = bytes;
    hash_ = hash;
}

void PartSink::write() {
    if (buffer_.empty()) return;
    hash_ = fnv1a(hash_, buffer_.data(), buffer_.size());
    out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    bytes_ += buffer_.size();
    buffer_.clear();
    if (!out_) throw WriteError(name_, "the part listing could not be written");
}

namespace {

// One part listing read line by line, so that merging needs no more memory than a line.
class PartReader {
  public:
    // The header lines must come in the fixed order the sink writes them; any mismatch throws
    // InputError naming the path.
    explicit PartReader(const std::string& path) : path_(path), in_(path, std::ios::binary) {
        if (!in_) throw InputError(path + ": cannot be read");
        std::string line;
        if (!next(line) || line != magic) fail("not a part listing");
        header_.part = 0;
        if (!next(line) ||
            std::sscanf(line.c_str(), "part: %d/%d", &header_.part, &header_.parts) != 2 ||
            header_.parts < 1 || header_.part < 1 || header_.part > header_.parts)
            fail("no valid part line");
        unsigned long long fp = 0;
        // At most 16 hex digits are read, the width hex() writes.
        if (!next(line) || std::sscanf(line.c_str(), "fingerprint: %16llx", &fp) != 1)
            fail("no valid fingerprint line");
        header_.fingerprint = fp;
        long long subtrees = 0;
        if (!next(line) || std::sscanf(line.c_str(), "subtrees: %lld", &subtrees) != 1 ||
            subtrees < 0)
            fail("no valid subtrees line");
        header_.subtrees = subtrees;
        if (!next(line) || std::sscanf(line.c_str(), "pieces: %d", &header_.pieces) != 1 ||
            header_.pieces < 0 || header_.pieces > storeSlots)
            fail("no valid pieces line");
        // After the pieces line comes either the distinct line or the first body line; the latter
        // is pushed back so advance() sees it.
        if (!next(line)) fail("no end line");
        if (line.rfind("distinct: ", 0) == 0)
            header_.distinct = line.substr(10);
        else
            pendingLine_ = line;
        advance();
    }
    const PartHeader& header() const { return header_; }
    const std::string& path() const { return path_; }
    // Checks the whole file to its end line without keeping it: the merge refuses a part
    // before it writes anything.
    bool finished() {
        // A second stream of its own reads the whole file, leaving in_'s position untouched.
        std::ifstream in(path_, std::ios::binary);
        std::string line, last;
        while (std::getline(in, line))
            last = line;
        return last == "end: finished";
    }
    // Appends the packings of `segment` (when this part holds any) to `sink`.
    void take(std::int64_t segment, std::vector<std::int32_t>& packings) {
        // A reader standing at another segment holds no packings for this one; `packings` is left
        // as it was.
        if (segment_ != segment) return;
        std::string line;
        while (next(line)) {
            // A segment or end line ends this segment; it is pushed back and advance() records the
            // number of the next one.
            if (line.rfind("segment ", 0) == 0 || line.rfind("end: ", 0) == 0) {
                pendingLine_ = line;
                advance();
                return;
            }
            std::int64_t weight = 1;
            // " *W" gives the weight and is cut off; "3 *0" or "3 *x" fail.
            if (const auto star = line.find(" *"); star != std::string::npos) {
                char* end = nullptr;
                weight = std::strtoll(line.c_str() + star + 2, &end, 10);
                if (*end != '\0' || weight < 1) fail("a damaged packing line");
                line.resize(star);
            }
            pieces_.clear();
            const char* p = line.c_str();
            while (*p != '\0') {
                char* end = nullptr;
                const long v = std::strtol(p, &end, 10);
                // Every piece number must lie in 1..pieces, as the ListingSink's counts require.
                if (end == p || v < 1 || v > header_.pieces) fail("a damaged packing line");
                pieces_.push_back(static_cast<std::int32_t>(v));
                p = end;
                // Numbers are separated by commas; strtol skips any leading spaces.
                if (*p == ',') ++p;
            }
            if (pieces_.empty()) fail("an empty packing line");
            appendPacking(packings, pieces_.data(), static_cast<int>(pieces_.size()), weight);
        }
        // Reached only when the file ends inside a segment.
        fail("no end line");
    }
    [[noreturn]] void fail(const std::string& why) const { throw InputError(path_ + ": " + why); }

  private:
    bool next(std::string& line) {
        // The one line of lookahead, used before reading further from the file.
        if (!pendingLine_.empty()) {
            line = std::move(pendingLine_);
            pendingLine_.clear();
            return true;
        }
        if (!std::getline(in_, line)) return false;
        // Lines ending in CRLF read the same as lines ending in LF.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return true;
    }
    // Reads up to the next segment line and notes its number (-1 at the end).
    void advance() {
        std::string line;
        if (!next(line)) fail("no end line");
        long long s = 0;
        if (std::sscanf(line.c_str(), "segment %lld", &s) == 1) {
            // Numbers must strictly increase and stay within 0..subtrees; starting from -1 allows
            // segment 0.
            if (s <= segment_ || s > header_.subtrees) fail("segments out of order");
            segment_ = s;
        } else if (line == "end: finished" || line == "end: stopped") {
            // Past every real segment, so take() matches none.
            segment_ = header_.subtrees + 1;
        } else {
            fail("a line outside any segment");
        }
    }

    std::string path_;
    std::ifstream in_;
    PartHeader header_;
    std::int64_t segment_ = -1;
    std::string pendingLine_;
    std::vector<std::int32_t> pieces_;
};

} // namespace

long long mergeParts(const std::vector<std::string>& paths, std::ostream& out,
                     const std::string& outName) {
    if (paths.empty()) throw InputError("merge: no part listings given");
    std::vector<std::unique_ptr<PartReader>> readers;
    for (const std::string& path : paths)
        readers.push_back(std::make_unique<PartReader>(path));
    const PartHeader& first = readers.front()->header();
    std::map<int, PartReader*> byPart;
    for (auto& r : readers) {
        const PartHeader& h = r->header();
        // Every part is compared with the first one given.
        if (h.fingerprint != first.fingerprint || h.parts != first.parts ||
            h.subtrees != first.subtrees || h.pieces != first.pieces ||
            h.distinct != first.distinct)
            r->fail("a part of another run than " + readers.front()->path());
        if (!r->finished()) r->fail("part " + std::to_string(h.part) + " did not finish");
        // Keyed by part number; a second file with the same number is refused.
        auto [at, inserted] = byPart.emplace(h.part, r.get());
        if (!inserted)
            r->fail("part " + std::to_string(h.part) + " is also given as " + at->second->path());
    }
    // Parts lie in 1..N and none is repeated, so this check leaves exactly N parts.
    for (int k = 1; k <= first.parts; ++k)
        if (byPart.count(k) == 0)
            throw InputError("merge: part " + std::to_string(k) + " of " +
                             std::to_string(first.parts) + " is missing");
    ListingSink sink(out, outName, first.pieces);
    std::vector<std::int32_t> packings;
    for (std::int64_t s = 0; s <= first.subtrees; ++s) {
        // Segment 0 belongs to part 1, and segment s >= 1 to part ((s - 1) mod N) + 1; with N = 3,
        // segments 1, 4, 7 go to part 1 and segments 2, 5 to part 2.
        const int owner = s == 0 ? 1 : static_cast<int>((s - 1) % first.parts) + 1;
        packings.clear();
        byPart[owner]->take(s, packings);
        // Called even for an empty segment; the sink then writes nothing for it.
        sink.segment(s, packings);
    }
    sink.finish();
    // In the distinct mode, the distinct closing lines follow the closing report and are built
    // from its totals.
    if (!first.distinct.empty())
        sink.append(distinctClosing(sink.packings(), sink.weight(), first.distinct));
    // Throws WriteError when the output stream has failed.
    sink.flush();
    return sink.packings();
}

} // namespace korvallo
