/*
 * Keeps per-piece frequency counts in the set's pieces: a packing's slots add to them and sum
 * them, frequency files save and reload them, and the lock functions turn frequencies or
 * connection numbers above a limit into lock flags. Pieces are addressed by their position
 * 1..piececount through set.piece. Loading reads every value into a temporary before it writes
 * any, so a failing read leaves the set unchanged.
 */
#include "solution/frequencies.h"

#include "base/errors.h"
#include "base/fileio.h"
#include "solution/solution.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace korvallo {

void TSolution::addfreq(PieceSet& set) const {
    // Every number is checked before the first count, so a bad slot changes nothing.
    for (int i = 1; i <= count; ++i)
        set.piece(slots[i].number);
    for (int i = 1; i <= count; ++i)
        ++set.piece(slots[i].number).frequency;
}

std::int32_t TSolution::freqsum(const PieceSet& set) const {
    // Summed in 64 bits: at most 2000 int32 terms cannot overflow it, so only the final clamp
    // limits the result.
    long long sum = 0;
    for (int i = 1; i <= count; ++i)
        sum += set.piece(slots[i].number).frequency;
    // Loaded frequencies can be anything; the sum saturates instead of wrapping.
    return static_cast<std::int32_t>(std::clamp<long long>(
        sum, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

void resetFrequencies(PieceSet& set) {
    for (int i = 1; i <= set.piececount; ++i)
        set.piece(i).frequency = 0;
}

void saveFrequencies(const std::string& path, const PieceSet& set) {
    ByteWriter out;
    // The count comes first, as loadFrequencies reads it, so the file is 4 + 4 * piececount bytes.
    out.i32(set.piececount);
    for (int i = 1; i <= set.piececount; ++i)
        out.i32(set.piece(i).frequency);
    writeFile(path, out.bytes());
}

void loadFrequencies(const std::string& path, PieceSet& set) {
    // readFile refuses a file larger than largestFrequencyFile before reading it.
    ByteReader in(readFile(path, largestFrequencyFile, "a frequency file"), path);
    std::int32_t m = in.i32();
    if (m < 0)
        throw ReadError(path, 0, "the frequency count " + std::to_string(m) + " is negative");
    // A count of 0 leaves every frequency as it was.
    if (m == 0) return;
    // Check the length before reading, so a huge count in a short file fails at once.
    if (in.remaining() / 4 < static_cast<std::size_t>(m))
        throw ReadError(path, in.offset(),
                        "the file announces " + std::to_string(m) + " frequencies but holds only " +
                            std::to_string(in.remaining() / 4));
    std::vector<std::int32_t> values(static_cast<std::size_t>(m));
    for (auto& v : values)
        v = in.i32();
    // Example: 5 values on a set of 3 pieces set positions 1..3 and drop values 4 and 5, while 2
    // values leave position 3 unchanged.
    int applied = std::min(m, set.piececount);
    for (int i = 1; i <= applied; ++i)
        set.piece(i).frequency = values[static_cast<std::size_t>(i - 1)];
}

void lockHighFrequencies(PieceSet& set, int limit) {
    // A frequency equal to the limit does not lock, and no flag is ever cleared here.
    for (int j = 1; j <= set.piececount; ++j)
        if (set.piece(j).frequency > limit) set.locked[j] = 1;
}

void lockHighConnection(PieceSet& set, int limit) {
    for (int j = 1; j <= set.piececount; ++j)
        if (set.piece(j).connection > limit) set.locked[j] = 1;
}

int defaultConnectionLimit(const PieceSet& set) {
    return set.piececount >= 1 ? set.piece(1).count : 0;
}

} // namespace korvallo
