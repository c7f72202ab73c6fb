#pragma once
// A set of pixels kept as banded rectangles: rows of the plane ("bands") of
// equal top and bottom, each holding disjoint, non-touching rectangles from
// left to right; bands run from top to bottom and two touching bands never
// have the same horizontal spans. This form is canonical: two regions cover
// the same pixels exactly when their rectangle lists are equal. Right and
// bottom edges are exclusive.
//
// A region of one rectangle, the common case, keeps it inline; a list on the
// heap holds the rectangles only while there are two or more, and keeps its
// capacity when the region turns simple again, so that a region reused (an
// update region, a DC's clip) stops allocating once it has been as complex as
// it gets. Combining builds its result on the stack, so that combining small
// regions never touches the heap.

#include <span>
#include <vector>

#include "platform/win/Constants.h"

class TRegion {
public:
    TRegion() = default;
    TRegion(const TRegion&) = default;
    TRegion& operator=(const TRegion&) = default;
    // Leave Other empty; assigning keeps this region's list unless Other brings one.
    TRegion(TRegion&& other) noexcept;
    TRegion& operator=(TRegion&& other) noexcept;
    // A rectangle with right <= left or bottom <= top is empty.
    explicit TRegion(const RECT& rect);
    // The union of the rectangles, in any order and overlapping.
    static TRegion FromRects(std::span<const RECT> rects);

    bool IsEmpty() const noexcept { return list_.empty() && box_.left >= box_.right; }
    // NULLREGION, SIMPLEREGION or COMPLEXREGION.
    int Complexity() const noexcept;
    // The smallest rectangle holding the region; all zero when empty.
    RECT Bounds() const noexcept;
    // In banded order: by top, then left.
    std::span<const RECT> Rects() const noexcept {
        if (!list_.empty()) return list_;
        return std::span(&box_, IsEmpty() ? 0 : 1);
    }

    bool Contains(int x, int y) const noexcept;
    // Whether any pixel of Rect is in the region.
    bool Intersects(const RECT& rect) const noexcept;
    // Whether every pixel of Rect is in the region (an empty rectangle is).
    bool Contains(const RECT& rect) const;

    void Offset(int dx, int dy) noexcept;

    friend TRegion operator|(const TRegion& a, const TRegion& b);
    friend TRegion operator&(const TRegion& a, const TRegion& b);
    friend TRegion operator-(const TRegion& a, const TRegion& b);
    friend TRegion operator^(const TRegion& a, const TRegion& b);
    // In place: the result reuses this region's rectangle list.
    TRegion& operator|=(const TRegion& other);
    TRegion& operator&=(const TRegion& other);
    TRegion& operator-=(const TRegion& other);
    TRegion& operator^=(const TRegion& other);
    friend bool operator==(const TRegion& a, const TRegion& b) noexcept;

private:
    enum class TOp { Or, And, Diff, Xor };
    class TSink;
    // Appends the banded rectangles of A op B to Out.
    static void CombineRects(std::span<const RECT> a, std::span<const RECT> b, TOp op, TSink& out);
    static TRegion Combined(const TRegion& a, const TRegion& b, TOp op);
    // Sets this region to A op B; either may be this region.
    void Combine(const TRegion& a, const TRegion& b, TOp op);
    // The same without the band sweep where A and B are at most one rectangle
    // each and so is the result (invalidating a window: a rectangle clipped,
    // added to an update region that holds it already); false elsewhere.
    bool CombineSimple(const TRegion& a, const TRegion& b, TOp op);
    // Takes over banded rectangles, inline when there is at most one.
    void Assign(std::span<const RECT> rects);

    RECT box_{};             // the rectangle of a simple region; empty otherwise
    std::vector<RECT> list_; // those of a complex region (two or more); empty otherwise
};
