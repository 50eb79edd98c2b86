#pragma once
// How an exhaustive run shares its tree. Every node at one depth (the split depth) is the root
// of a subtree, numbered 0, 1, ... in the order the search enters them; the numbering is the
// same in every run on the same inputs, because the search above the split depth depends on
// nothing but the inputs and the shuffles the run makes at its start. A run with a gate
// walks the top of the tree, asks the gate at each subtree root whether to search below it,
// and hands every packing to the gate instead of numbering and listing it. Skipping a subtree
// leaves no trace: the search puts back everything a child changed.
//
// Packings found above the split depth (fewer pieces than the depth) belong to the segment
// they fall into: segment 0 before the first subtree root, segment s + 1 from the root of
// subtree s up to the next root. Listing segment 0, 1, 2, ... in order gives the listing of
// the undivided run.
//
// Inside a subtree a node is named by its path: for each level below the subtree root, the
// number (from 1) of the node among its parent's children, in the order the search enters
// them. The numbering is as fixed as the subtrees', so a path names the same node in every
// run, and "every packing before this node" is a place a later run can go on from: a run told
// to go on at a path skips every node before it, as it skips a subtree another run searches.

#include "search/packing_filter.h"

#include <cstdint>
#include <vector>

namespace korvallo {

class PackingGeometry;

// A node inside the current subtree: `at[0]` is its number among the subtree root's children,
// `at[1]` among that node's children, and so on, `length` levels down (0: not inside a
// subtree, so no node to go on from).
struct NodePath {
    const std::int32_t* at = nullptr;
    int length = 0;
};

// Going on at the path `at`: whether the node numbered `here` among its siblings, `level`
// levels below the subtree root, lies before the path and is skipped. While the nodes entered
// so far are the path's beginning a node numbered before the path's node at its level is;
// once the run reaches the path's node, or one after it, `resuming` turns false and
// everything from there on is searched.
inline bool beforeResumePath(const std::vector<std::int32_t>& at, std::size_t level,
                             std::int32_t here, bool& resuming) {
    if (level >= at.size()) {
        resuming = false;
        return false;
    }
    if (here < at[level]) return true;
    if (here > at[level] || level + 1 == at.size()) resuming = false;
    return false;
}

class SubtreeGate {
  public:
    virtual ~SubtreeGate() = default;
    // The deepest depth the gate is told about (2 or more: depth 1 is the root of the run);
    // for a split run, the depth whose nodes are the subtree roots.
    int depth() const { return depth_; }
    // The run entered a node at `depth` (2..depth()) after `placements` placements: true when
    // it should search below it.
    virtual bool enter(int depth, std::int64_t placements) = 0;
    // A packing of the current segment; `pieces` are its set positions in listing order,
    // `verdict` what the filter said of it (weight 1 without one), and `codes`, when the gate
    // asks for the geometry, each piece's place as (isometry << 24) | place (see
    // packing_geometry.h), in the same order; nullptr otherwise.
    virtual void packing(const std::int32_t* pieces, int count, const PackingVerdict& verdict,
                         const std::int32_t* codes) = 0;
    // The puzzle's geometry when the packings' places are wanted, else nullptr.
    virtual const PackingGeometry* geometry() const { return nullptr; }
    // The run's placements so far, told at every poll. A poll comes as the run enters a node
    // and before it searches below it: `here` is that node when it lies inside a subtree, and
    // every packing the gate was handed lies before it.
    virtual void progress(std::int64_t placements, NodePath here) {
        (void)placements;
        (void)here;
    }
    // Tracks node paths (the run then tells progress() where it stands). Asked once, as the run
    // starts; a gate that never goes on inside a subtree spares the run the counting.
    virtual bool wantsPaths() const { return false; }
    // Asked by the run right after enter() took a subtree root: the path inside it to go on
    // at, skipping every node before it (a resumed run's first subtree), or null to search the
    // whole subtree.
    virtual const std::vector<std::int32_t>* resumeInside() const { return nullptr; }

  protected:
    explicit SubtreeGate(int depth) : depth_(depth) {}

  private:
    int depth_;
};

} // namespace korvallo
