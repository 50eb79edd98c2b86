/*
 * Converts an area to and from the fixed-size bytes of a pattern file and checks what it reads.
 * The reader takes the fields in the writer's order. It then checks the count, the box, every
 * fill-order entry and the triangle total before it returns the area. The two file functions wrap
 * these byte functions around the file helpers.
 */
#include "pattern/patternfile.h"

#include "base/fileio.h"

#include <string>
#include <vector>

namespace korvallo {

Bytes patternBytes(const Tflaeche& area) {
    ByteWriter out;
    out.i32(area.xmax);
    out.i32(area.ymax);
    out.raw(area.maskData.data(), area.maskData.size());
    // Slot 0 of the fill order is neither written nor read; slots past count are written as they
    // stand.
    for (int i = 1; i <= storeSlots; ++i) {
        out.u8(area.fillOrder[i].column);
        out.u8(area.fillOrder[i].row);
    }
    out.i32(area.count);
    out.i32(area.area);
    return out.take();
}

Tflaeche patternFromBytes(Bytes bytes, const std::string& source) {
    ByteReader in(std::move(bytes), source);
    // A short file is reported at its end, a long one at the size it should have had.
    if (in.size() < patternFileSize)
        throw ReadError(source, in.size(),
                        "a pattern file has " + std::to_string(patternFileSize) +
                            " bytes, this one only " + std::to_string(in.size()));
    if (in.size() > patternFileSize)
        throw ReadError(source, patternFileSize,
                        "a pattern file has " + std::to_string(patternFileSize) +
                            " bytes, this one " + std::to_string(in.size()));
    Tflaeche t;
    t.xmax = in.i32();
    t.ymax = in.i32();
    in.raw(t.maskData.data(), t.maskData.size());
    for (int i = 1; i <= storeSlots; ++i) {
        t.fillOrder[i].column = in.u8();
        t.fillOrder[i].row = in.u8();
    }
    t.count = in.i32();
    t.area = in.i32();

    // This builds the exception; each use throws it.
    auto bad = [&](const std::string& what) {
        return InputError("The pattern file " + source + " is damaged: " + what + ".");
    };
    if (t.count < 0 || t.count > storeSlots)
        throw bad("its place count " + std::to_string(t.count) + " is not in 0.." +
                  std::to_string(storeSlots));
    if (t.xmax < lowestBoxColumn || t.xmax >= areaColumns || t.ymax < lowestBoxRow ||
        t.ymax >= areaRows)
        throw bad("its box " + std::to_string(t.xmax) + ", " + std::to_string(t.ymax) +
                  " lies outside columns " + std::to_string(lowestBoxColumn) + ".." +
                  std::to_string(areaColumns - 1) + " and rows " + std::to_string(lowestBoxRow) +
                  ".." + std::to_string(areaRows - 1));
    // Every fill-order place lies in the grid, has a mask, and is listed once.
    std::vector<bool> listed(t.maskData.size(), false);
    int total = 0;
    // Only entries 1..count are checked; later slots are ignored.
    for (int i = 1; i <= t.count; ++i) {
        const TPlace p = t.fillOrder[i];
        const std::string where = "fill-order entry " + std::to_string(i) + " (" +
                                  std::to_string(p.column) + ", " + std::to_string(p.row) + ")";
        // Read as unsigned bytes, the fields cannot be negative, so only the upper bounds are
        // checked.
        if (p.column >= areaColumns || p.row >= areaRows) throw bad(where + " lies off the grid");
        const int m = t.mask(p.column, p.row);
        if (m == 0) throw bad(where + " is not part of the area");
        if (m > fullHex) throw bad(where + " has the invalid mask " + std::to_string(m));
        // Column-major, the same order as the mask bytes and as the place named by the check
        // below.
        const std::size_t key = static_cast<std::size_t>(p.column) * areaRows + p.row;
        if (listed[key]) throw bad(where + " is listed twice");
        listed[key] = true;
        if (p.column > t.xmax || p.row > t.ymax)
            throw bad(where + " lies outside the box " + std::to_string(t.xmax) + ", " +
                      std::to_string(t.ymax));
        // A full hexagon counts 6 triangles and any other accepted mask 3, whether or not a tool
        // makes it.
        total += m == fullHex ? 6 : 3;
    }
    // ... and every place with a mask is in the fill order.
    for (std::size_t key = 0; key < t.maskData.size(); ++key)
        if (t.maskData[key] != 0 && !listed[key])
            throw bad("the place (" + std::to_string(key / areaRows) + ", " +
                      std::to_string(key % areaRows) + ") is not in the fill order");
    // For example, two full hexagons and one half hexagon must store an area of 15.
    if (t.area != total)
        throw bad("its area " + std::to_string(t.area) + " does not match its places (" +
                  std::to_string(total) + " triangles)");
    return t;
}

void savePattern(const std::string& path, const Tflaeche& area) {
    writeFile(path, patternBytes(area));
}

void loadPattern(const std::string& path, Tflaeche& area) {
    // If anything throws, area is never assigned and keeps its old contents.
    Tflaeche loaded = patternFromBytes(readFile(path, patternFileSize, "a pattern file"), path);
    area = loaded;
}

} // namespace korvallo
