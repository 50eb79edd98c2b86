#include "set/generate.h"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

namespace korvallo {

namespace {

// The slots a generation command works on, kept apart from the store until the command has
// finished. Slots up to `base` are read from the store; the slots behind it live in `fresh`.
// A family command starts from an empty store (base 0), every other kind from the current
// one, so a failed step can simply drop the draft.
class Draft {
  public:
    Draft(PieceSet& set, bool cleared)
        : set_(set), base_(cleared ? 0 : set.lastslot), firstslot(cleared ? 1 : set.firstslot),
          lastslot(cleared ? 0 : set.lastslot) {}

    TStein& at(int slot) {
        if (slot > base_) return *fresh_[static_cast<std::size_t>(slot - base_ - 1)];
        return *set_.store[slot];
    }

    // Starts a new generation behind the current set.
    void beginGeneration() {
        newLast = lastslot;
        seen_.clear();
    }

    // Appends a produced piece unless an equal shape is already in the new generation.
    // Equality is that of `vergleich`: the same cell count and the same cell keys. The
    // generation is searched through a hash of those keys; it holds no other pieces.
    void insert(std::unique_ptr<TStein> r) {
        if (!r) return;
        std::string key = keyOf(*r);
        if (seen_.count(key) != 0) return;
        if (newLast + 1 > storeSlots) throw RangeError("piece store", newLast + 1, 1, storeSlots);
        seen_.insert(std::move(key));
        fresh_.push_back(std::move(r));
        ++newLast;
    }

    // The new generation becomes the set.
    void endGeneration() {
        firstslot = lastslot + 1;
        lastslot = newLast;
        ++stepsDone_;
    }

    // Source piece k of n of the current step is grown.
    void pieceDone(int k, int n) {
        if (progress) progress((stepsDone_ + static_cast<double>(k) / n) / std::max(1, steps));
    }

    // The renormalising step keeps no earlier generation: the new pieces take the slots of
    // the set they replace, starting at firstslot.
    void moveDown() { moveTo_ = set_.firstslot; }

    // Numbers, measures and areas of the set's pieces, computed before anything is
    // committed so that a piece whose measures cannot be taken leaves the store untouched.
    void finishPieces() {
        for (int s = firstslot; s <= lastslot; ++s) {
            TStein& p = at(s);
            p.number = s - firstslot + 1;
            p.maxrand();
            p.triangles = p.area();
        }
    }

    void commit() {
        if (moveTo_ != 0) {
            for (int s = moveTo_; s <= base_; ++s)
                set_.store[s].reset();
            int slot = moveTo_;
            for (auto& p : fresh_)
                set_.store[slot++] = std::move(p);
            set_.firstslot = moveTo_;
            set_.lastslot = slot - 1;
            return;
        }
        if (base_ == 0)
            for (int s = 1; s <= storeSlots; ++s)
                set_.store[s].reset();
        int slot = base_;
        for (auto& p : fresh_)
            set_.store[++slot] = std::move(p);
        set_.firstslot = firstslot;
        set_.lastslot = lastslot;
    }

    // The family command's first generation: the single hexagon in slot 1.
    void startWithHexagon() {
        auto hexagon = std::make_unique<TStein>();
        hexagon->append({0, 0, fullHex});
        fresh_.push_back(std::move(hexagon));
        lastslot = 1;
    }

    int newLast = 0;
    GenerationProgress progress;
    int steps = 1; // generation steps of the command, for the progress fraction

  private:
    static std::string keyOf(const TStein& p) {
        std::string key;
        key.reserve(static_cast<std::size_t>(p.count) * sizeof(long long));
        for (int c = 1; c <= p.count; ++c) {
            long long k = cellKey(p.cells[c]);
            key.append(reinterpret_cast<const char*>(&k), sizeof k);
        }
        return key;
    }

    PieceSet& set_;
    int base_;
    std::vector<std::unique_ptr<TStein>> fresh_;
    std::unordered_set<std::string> seen_;
    int moveTo_ = 0; // the renormalising step's first slot; 0 for the other kinds
    int stepsDone_ = 0;

  public:
    int firstslot;
    int lastslot;
};

// Runs one generation step: `produce` is called for every piece of the set in slot order
// and hands what the growth operator returns to the insertion.
template <class Produce> void generationStep(Draft& d, Produce produce) {
    d.beginGeneration();
    int first = d.firstslot, last = d.lastslot;
    for (int s = first; s <= last; ++s) {
        produce(d.at(s), [&d](std::unique_ptr<TStein> r) { d.insert(std::move(r)); });
        d.pieceDone(s - first + 1, last - first + 1);
    }
    d.endGeneration();
}

void growthStep(Draft& d, const TSetAttributes& a) {
    generationStep(d, [&a](const TStein& p, auto&& insert) {
        for (int c = 1; c <= p.count; ++c)
            for (int side = 0; side < 6; ++side)
                insert(p.erweitern(c, side, a));
    });
}

void hexagonStep(Draft& d, const TSetAttributes& a) {
    generationStep(d, [&a](const TStein& p, auto&& insert) {
        for (int c = 1; c <= p.count; ++c)
            for (int direction = 0; direction < 6; ++direction)
                insert(p.addhex(c, direction, a));
    });
}

// The addition meets every piece in the same sequence of orientations: six turns bring it
// back, and two reflections undo each other. Its cells are visited in their current order,
// which turning keeps and reflecting sorts.
void additionStep(Draft& d, TStein& h, const TSetAttributes& a) {
    generationStep(d, [&h, &a](const TStein& p, auto&& insert) {
        for (int pass = 1; pass <= 2; ++pass) {
            for (int turn = 1; turn <= 6; ++turn) {
                for (int mode = 0; mode <= 6; ++mode)
                    for (int c = 1; c <= p.count; ++c)
                        for (int e = 1; e <= h.count; ++e)
                            insert(p.ergmoeglich(h, c, e, mode, a));
                h.drehe();
                h.ecke();
            }
            if (a.onesided == 1) break;
            h.klappe(a);
            h.ecke();
        }
    });
}

// The dohex has a half turn of symmetry: three turns, no reflection, no completion. After
// the three turns of one piece its cells stand in reverse order for the next piece.
void dohexStep(Draft& d, TStein& h, const TSetAttributes& a) {
    generationStep(d, [&h, &a](const TStein& p, auto&& insert) {
        for (int turn = 1; turn <= 3; ++turn) {
            for (int mode = 0; mode <= 5; ++mode)
                for (int c = 1; c <= p.count; ++c)
                    for (int e = 1; e <= 2; ++e)
                        insert(p.ergmoeglich(h, c, e, mode, a));
            h.drehe();
            h.ecke();
        }
    });
}

// Every piece is taken in all twelve orientations, whatever the attributes; each is brought
// to canonical form under the new attributes and each distinct form is kept once.
void renormalisingStep(Draft& d, const TSetAttributes& a) {
    generationStep(d, [&a](const TStein& piece, auto&& insert) {
        TStein p = piece;
        for (int pass = 1; pass <= 2; ++pass) {
            for (int turn = 1; turn <= 6; ++turn) {
                auto r = std::make_unique<TStein>();
                r->copy(p);
                r->normlage(a);
                insert(std::move(r));
                p.drehe();
                p.ecke();
            }
            p.klappe(a);
            p.ecke();
        }
    });
    d.moveDown();
}

TStein additionOf(std::initializer_list<TCell> cells) {
    TStein p;
    for (const TCell& c : cells)
        p.append(c);
    return p;
}

} // namespace

void generateSet(PieceSet& set, int count, int kind, const TSetAttributes& attributes,
                 const GenerationProgress& progress) {
    const TSetAttributes& a = attributes;
    Draft d(set, kind == kindFamily);
    d.progress = progress;
    d.steps = kind == kindFamily                               ? count - 1
              : kind == kindPattern || kind == kindRenormalise ? 1
                                                               : count;
    switch (kind) {
    case kindFamily:
        d.startWithHexagon();
        for (int i = 2; i <= count; ++i)
            growthStep(d, a);
        break;
    case kindHalfhex:
        for (int i = 1; i <= count; ++i) {
            TStein h = additionOf({{0, 0, halfHexMasks[0]}});
            additionStep(d, h, a);
        }
        break;
    case kindHexagon:
        for (int i = 1; i <= count; ++i)
            hexagonStep(d, a);
        break;
    case kindDohex:
        for (int i = 1; i <= count; ++i) {
            TStein h = additionOf({{0, 0, fullHex}, {2, 0, fullHex}});
            dohexStep(d, h, a);
        }
        break;
    case kindPattern: {
        if (!set.patternpiece) throw InputError("There is no pattern piece to add.");
        // Worked on a copy so that a failing step leaves it too as it was.
        TStein h = *set.patternpiece;
        additionStep(d, h, a);
        d.finishPieces();
        d.commit();
        *set.patternpiece = h;
        break;
    }
    case kindRenormalise:
        renormalisingStep(d, a);
        break;
    default:
        throw InputError("Unknown generation kind " + std::to_string(kind) + ".");
    }
    if (kind != kindPattern) {
        d.finishPieces();
        d.commit();
    }

    set.locked.fill(0);
    set.clicklocked.fill(0);
    set.piececount = set.lastslot - set.firstslot + 1;
    set.freetotals();
    if (progress) progress(1.0);
}

void generateFamily(PieceSet& set, const TSetAttributes& attributes, int count,
                    const GenerationProgress& progress) {
    generateSet(set, count, kindFamily, attributes, progress);
    buildtables(set, attributes);
}

void addToSet(PieceSet& set, const TSetAttributes& attributes, int kind,
              const GenerationProgress& progress) {
    generateSet(set, 1, kind, attributes, progress);
    buildtables(set, attributes);
}

void addPatternToSet(PieceSet& set, const TSetAttributes& attributes, std::unique_ptr<TStein> piece,
                     const GenerationProgress& progress) {
    set.patternpiece = std::move(piece);
    if (!set.patternpiece) return;
    generateSet(set, 1, kindPattern, attributes, progress);
    buildtables(set, attributes);
}

void useFamilies(PieceSet& set, const TSetAttributes& attributes,
                 std::initializer_list<int> sizes) {
    std::vector<TStein> pieces;
    for (int n : sizes) {
        PieceSet family;
        generateFamily(family, attributes, n);
        for (int i = 1; i <= family.piececount; ++i)
            pieces.push_back(family.piece(i));
    }
    if (pieces.size() > static_cast<std::size_t>(storeSlots))
        throw RangeError("piece store", static_cast<long long>(pieces.size()), 1, storeSlots);
    for (int i = 1; i <= storeSlots; ++i)
        set.store[i].reset();
    set.firstslot = 1;
    set.lastslot = set.piececount = static_cast<int>(pieces.size());
    set.locked.fill(0);
    set.clicklocked.fill(0);
    for (int i = 1; i <= set.piececount; ++i) {
        set.store[i] = std::make_unique<TStein>(pieces[static_cast<std::size_t>(i - 1)]);
        set.store[i]->number = i;
    }
    buildtables(set, attributes);
    set.freetotals();
}

} // namespace korvallo
