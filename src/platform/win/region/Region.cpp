/*
 * Set operations on banded rectangle lists. A combination first tries CombineSimple, which settles
 * cases of single rectangles by comparing edges. Otherwise CombineRects sweeps down both lists,
 * CombineSpans sweeps across each slice of rows, and Coalesce folds a slice into the band above it
 * when their spans match. The result gathers in a TSink, apart from both operands, and Assign
 * copies it in at the end, which is why an operand may be the target. The queries rely on the
 * banded order for their searches.
 */
#include "platform/win/region/Region.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <utility>

namespace {

// The sweeps run in 64 bits so that these two lie outside the range of LONG and no real edge can
// equal them.
constexpr int64_t kBefore = std::numeric_limits<int64_t>::min();
constexpr int64_t kAfter = std::numeric_limits<int64_t>::max();
constexpr size_t kNoBand = std::numeric_limits<size_t>::max();

// Returns the index just past the band that begins at Start; a Start at the end of the list comes
// back unchanged, which is how the sweep runs out of bands.
size_t BandEnd(std::span<const RECT> rects, size_t start) {
    size_t end = start;
    while (end < rects.size() && rects[end].top == rects[start].top) ++end;
    return end;
}

// Appends to Out the spans of [Top, Bottom) where Keep(in A, in B) holds.
// Both span lists are sorted, disjoint and non-touching, as the output is.
template <class Keep, class Out>
void CombineSpans(std::span<const RECT> a, std::span<const RECT> b, int64_t top, int64_t bottom, Keep keep,
                  Out& out) {
    const size_t bandStart = out.size();
    size_t i = 0, j = 0;
    // X moves from edge to edge, and between two edges membership is constant. For A = [0, 10) and
    // B = [5, 15) the pieces are [0, 5), [5, 10) and [10, 15): Xor keeps the first and last, Or
    // keeps all three and joins them into [0, 15).
    for (int64_t x = kBefore;;) {
        const bool inA = i < a.size() && a[i].left <= x;
        const bool inB = j < b.size() && b[j].left <= x;
        const int64_t nextA = i < a.size() ? (inA ? a[i].right : a[i].left) : kAfter;
        const int64_t nextB = j < b.size() ? (inB ? b[j].right : b[j].left) : kAfter;
        const int64_t next = std::min(nextA, nextB);
        if (next == kAfter) break;
        // Keep must be false when both arguments are, as it is for all four operations; otherwise
        // the stretch starting at kBefore would be emitted and its edge cut down to a LONG.
        if (keep(inA, inB)) {
            // Joins pieces split by an edge that did not change the outcome. The check against
            // bandStart keeps the first piece from growing a rectangle of the band above.
            if (out.size() > bandStart && out.back().right == x)
                out.back().right = LONG(next);
            else
                out.push_back({LONG(x), LONG(top), LONG(next), LONG(bottom)});
        }
        x = next;
        // Both lists may end a span at the same x, so each is tested on its own.
        if (i < a.size() && a[i].right == x) ++i;
        if (j < b.size() && b[j].right == x) ++j;
    }
}

// Merges the band just appended at BandStart into the band before it when
// they touch and have the same spans.
template <class Out>
void Coalesce(Out& out, size_t& previousBand, size_t bandStart) {
    const size_t count = out.size() - bandStart;
    // A slice that kept nothing leaves previousBand alone; the gap it makes shows up later as a
    // bottom that differs from the next top.
    if (count == 0) return;
    const auto sameSpans = [&] {
        for (size_t k = 0; k < count; ++k) {
            const RECT& above = out[previousBand + k];
            const RECT& below = out[bandStart + k];
            if (above.left != below.left || above.right != below.right) return false;
        }
        return true;
    };
    if (previousBand != kNoBand && bandStart - previousBand == count &&
        out[previousBand].bottom == out[bandStart].top && sameSpans()) {
        // The upper band grows and the new one is dropped. previousBand stays, so a third matching
        // band can join the same one.
        for (size_t k = previousBand; k < bandStart; ++k) out[k].bottom = out[bandStart].bottom;
        out.resize(bandStart);
    } else {
        previousBand = bandStart;
    }
}

} // namespace

// The rectangles of a result being built: the first ones on the stack, the
// rest, past what small regions need, on the heap.
class TRegion::TSink {
public:
    size_t size() const noexcept { return spilled_ ? heap_.size() : count_; }
    RECT& operator[](size_t i) noexcept { return spilled_ ? heap_[i] : inline_[i]; }
    RECT& back() noexcept { return (*this)[size() - 1]; }
    void push_back(const RECT& rect) {
        if (!spilled_ && count_ < inline_.size()) {
            inline_[count_++] = rect;
            return;
        }
        // The 33rd rectangle moves everything to the heap. From then on heap_ alone counts, even
        // if a later resize brings the size back under 32.
        if (!spilled_) {
            heap_.assign(inline_.begin(), inline_.end());
            spilled_ = true;
        }
        heap_.push_back(rect);
    }
    // Drops the rectangles from Count on.
    void resize(size_t count) noexcept {
        if (spilled_) heap_.resize(count);
        else count_ = count;
    }
    std::span<const RECT> Rects() const noexcept {
        return spilled_ ? std::span<const RECT>(heap_) : std::span<const RECT>(inline_.data(), count_);
    }

private:
    std::array<RECT, 32> inline_;
    size_t count_ = 0;
    bool spilled_ = false;
    std::vector<RECT> heap_;
};

// Each turn of the loop takes the next slice of rows and consumes a band only once its bottom is
// reached. With A on rows 0 to 10 and B on rows 5 to 15 the slices are [0, 5), [5, 10) and [10,
// 15).
void TRegion::CombineRects(std::span<const RECT> ra, std::span<const RECT> rb, TOp op, TSink& out) {
    const auto keep = [op](bool inA, bool inB) {
        switch (op) {
        case TOp::Or: return inA || inB;
        case TOp::And: return inA && inB;
        case TOp::Diff: return inA && !inB;
        case TOp::Xor: return inA != inB;
        }
        return false;
    };
    size_t ia = 0, ib = 0;
    size_t ja = BandEnd(ra, ia), jb = BandEnd(rb, ib);
    size_t previousBand = kNoBand;
    // Y walks down the plane; each step handles the rows [top, bottom) in
    // which neither region changes its spans.
    for (int64_t y = kBefore;;) {
        const bool moreA = ia < ra.size(), moreB = ib < rb.size();
        if (!moreA && !moreB) break;
        // Past the end of either list And can add nothing, and past the end of A neither can Diff.
        if (op == TOp::And && !(moreA && moreB)) break;
        if (op == TOp::Diff && !moreA) break;
        // A band partly handled by earlier slices resumes at y, not at its own top.
        const int64_t topA = moreA ? std::max<int64_t>(ra[ia].top, y) : kAfter;
        const int64_t topB = moreB ? std::max<int64_t>(rb[ib].top, y) : kAfter;
        const int64_t top = std::min(topA, topB);
        const bool inA = topA == top, inB = topB == top;
        // A band that has started limits the slice by its bottom, one still to come by its top.
        const int64_t bottom = std::min(inA ? ra[ia].bottom : topA, inB ? rb[ib].bottom : topB);
        const std::span<const RECT> spansA = inA ? ra.subspan(ia, ja - ia) : std::span<const RECT>();
        const std::span<const RECT> spansB = inB ? rb.subspan(ib, jb - ib) : std::span<const RECT>();
        const size_t bandStart = out.size();
        CombineSpans(spansA, spansB, top, bottom, keep, out);
        Coalesce(out, previousBand, bandStart);
        y = bottom;
        if (inA && ra[ia].bottom == bottom) {
            ia = ja;
            ja = BandEnd(ra, ia);
        }
        if (inB && rb[ib].bottom == bottom) {
            ib = jb;
            jb = BandEnd(rb, ib);
        }
    }
}

TRegion::TRegion(const RECT& rect) {
    if (rect.left < rect.right && rect.top < rect.bottom) box_ = rect;
}

TRegion::TRegion(TRegion&& other) noexcept
    : box_(std::exchange(other.box_, RECT{})), list_(std::move(other.list_)) {
    other.list_.clear();
}

TRegion& TRegion::operator=(TRegion&& other) noexcept {
    // A complex region moved onto itself would otherwise lose its list in the swap and clear
    // below.
    if (this == &other) return *this;
    box_ = std::exchange(other.box_, RECT{});
    if (other.list_.empty()) {
        list_.clear();
    } else {
        list_.swap(other.list_);
        other.list_.clear();
    }
    return *this;
}

TRegion TRegion::FromRects(std::span<const RECT> rects) {
    if (rects.empty()) return {};
    if (rects.size() == 1) return TRegion(rects.front());
    // Halving keeps the unions balanced: eight rectangles take three levels, and each is swept
    // about three times, not up to seven as when added one by one.
    const size_t half = rects.size() / 2;
    return FromRects(rects.first(half)) | FromRects(rects.subspan(half));
}

int TRegion::Complexity() const noexcept {
    return IsEmpty() ? NULLREGION : list_.empty() ? SIMPLEREGION : COMPLEXREGION;
}

RECT TRegion::Bounds() const noexcept {
    if (IsEmpty()) return {0, 0, 0, 0};
    if (list_.empty()) return box_;
    // Band order gives top and bottom from the first and last rectangle; left and right can come
    // from any band, hence the scan.
    RECT bounds{list_.front().left, list_.front().top, list_.front().right, list_.back().bottom};
    for (const RECT& rect : list_) {
        bounds.left = std::min(bounds.left, rect.left);
        bounds.right = std::max(bounds.right, rect.right);
    }
    return bounds;
}

bool TRegion::Contains(int x, int y) const noexcept {
    const std::span<const RECT> rects = Rects();
    // Bottoms never decrease along the list, so a binary search finds the first band ending below
    // y. A top greater than y means the point falls in a gap between bands.
    auto it = std::partition_point(rects.begin(), rects.end(), [y](const RECT& r) { return r.bottom <= y; });
    if (it == rects.end() || it->top > y) return false;
    const LONG bandTop = it->top;
    // The predicate turns false at the next band, so this second search stays within the band
    // found.
    it = std::partition_point(it, rects.end(),
                              [x, bandTop](const RECT& r) { return r.top == bandTop && r.right <= x; });
    return it != rects.end() && it->top == bandTop && it->left <= x;
}

bool TRegion::Intersects(const RECT& rect) const noexcept {
    if (rect.left >= rect.right || rect.top >= rect.bottom) return false;
    const std::span<const RECT> rects = Rects();
    auto it = std::partition_point(rects.begin(), rects.end(), [&](const RECT& r) { return r.bottom <= rect.top; });
    for (; it != rects.end() && it->top < rect.bottom; ++it) {
        if (it->left < rect.right && it->right > rect.left) return true;
    }
    return false;
}

bool TRegion::Contains(const RECT& rect) const {
    TSink outside;
    // The rectangle is inside when subtracting the region leaves nothing. The temporary region
    // lives until the call ends, so the span into it stays valid.
    CombineRects(TRegion(rect).Rects(), Rects(), TOp::Diff, outside);
    return outside.size() == 0;
}

// Moving every rectangle by the same amount preserves order and gaps, so the banded form needs no
// rebuilding.
void TRegion::Offset(int dx, int dy) noexcept {
    const auto move = [dx, dy](RECT& rect) {
        rect.left += dx;
        rect.right += dx;
        rect.top += dy;
        rect.bottom += dy;
    };
    if (!list_.empty())
        for (RECT& rect : list_) move(rect);
    else if (!IsEmpty())
        move(box_);
}

// Rects must not point into this region's own list, which is overwritten here; Combine passes the
// sink's.
void TRegion::Assign(std::span<const RECT> rects) {
    if (rects.size() > 1) {
        box_ = RECT{};
        list_.assign(rects.begin(), rects.end());
    } else {
        box_ = rects.empty() ? RECT{} : rects.front();
        list_.clear();
    }
}

// Writes only box_, and only when returning true: on false the sweep still has to read the
// operands, one of which may be this region. list_ needs no clearing, since the target is either
// A, simple by the first check, or the fresh region of Combined.
bool TRegion::CombineSimple(const TRegion& a, const TRegion& b, TOp op) {
    if (!a.list_.empty() || !b.list_.empty()) return false;
    const RECT ra = a.box_, rb = b.box_; // either region may be this one
    const RECT overlap{std::max(ra.left, rb.left), std::max(ra.top, rb.top), std::min(ra.right, rb.right),
                       std::min(ra.bottom, rb.bottom)};
    const bool overlaps = overlap.left < overlap.right && overlap.top < overlap.bottom;
    const auto covers = [](const RECT& outer, const RECT& inner) {
        return outer.left <= inner.left && outer.top <= inner.top && inner.right <= outer.right &&
               inner.bottom <= outer.bottom;
    };
    switch (op) {
    case TOp::And: box_ = overlaps ? overlap : RECT{}; return true;
    case TOp::Or:
        // Rectangles that merely touch go to the sweep even if their union is one rectangle;
        // Assign then stores it inline.
        if (b.IsEmpty() || covers(ra, rb)) box_ = ra;
        else if (a.IsEmpty() || covers(rb, ra)) box_ = rb;
        else return false;
        return true;
    case TOp::Diff:
        // An empty operand never overlaps, so this also covers subtracting nothing and subtracting
        // from nothing.
        if (!overlaps) box_ = ra;
        else if (covers(rb, ra)) box_ = RECT{};
        else return false;
        return true;
    case TOp::Xor: return false;
    }
    return false;
}

void TRegion::Combine(const TRegion& a, const TRegion& b, TOp op) {
    if (CombineSimple(a, b, op)) return;
    TSink result;
    CombineRects(a.Rects(), b.Rects(), op, result);
    Assign(result.Rects());
}

// Comparing the lists is enough because the banded form of a set of pixels is unique.
bool operator==(const TRegion& a, const TRegion& b) noexcept { return std::ranges::equal(a.Rects(), b.Rects()); }

TRegion& TRegion::operator|=(const TRegion& other) {
    Combine(*this, other, TOp::Or);
    return *this;
}
TRegion& TRegion::operator&=(const TRegion& other) {
    Combine(*this, other, TOp::And);
    return *this;
}
TRegion& TRegion::operator-=(const TRegion& other) {
    Combine(*this, other, TOp::Diff);
    return *this;
}
TRegion& TRegion::operator^=(const TRegion& other) {
    Combine(*this, other, TOp::Xor);
    return *this;
}

TRegion TRegion::Combined(const TRegion& a, const TRegion& b, TOp op) {
    TRegion result;
    result.Combine(a, b, op);
    return result;
}

TRegion operator|(const TRegion& a, const TRegion& b) { return TRegion::Combined(a, b, TRegion::TOp::Or); }
TRegion operator&(const TRegion& a, const TRegion& b) { return TRegion::Combined(a, b, TRegion::TOp::And); }
TRegion operator-(const TRegion& a, const TRegion& b) { return TRegion::Combined(a, b, TRegion::TOp::Diff); }
TRegion operator^(const TRegion& a, const TRegion& b) { return TRegion::Combined(a, b, TRegion::TOp::Xor); }
