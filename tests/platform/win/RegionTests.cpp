/*
 * Checks that TRegion behaves as a set of pixels kept in one banded list of rectangles. Fixed
 * cases compare results with rectangle lists worked out by hand; a random test applies the same
 * operation to a region and to a bitset with one bit per pixel. Both go through IsCanonical,
 * because comparing a result with an expected region says little about the form of either.
 * FromMask then rebuilds a region from the bits along another route, so equality holds only if one
 * set of pixels has one form however it was made.
 */
#include <gtest/gtest.h>

#include <bitset>
#include <random>
#include <string>
#include <tuple>

#include "platform/win/region/Region.h"

namespace {

// The rectangles may come in any order and may overlap, since FromRects brings them into bands.
// Expected values therefore pass through the same normalising as the results.
TRegion Region(std::initializer_list<RECT> rects) { return TRegion::FromRects(rects); }

std::string Describe(const TRegion& region) {
    std::string text;
    for (const RECT& r : region.Rects())
        text += "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
                std::to_string(r.bottom) + ")";
    return text.empty() ? "empty" : text;
}

// The banded form: bands of equal top and bottom, sorted, with disjoint
// non-touching rectangles; touching bands differ in their spans.
testing::AssertionResult IsCanonical(const TRegion& region) {
    const std::span<const RECT> rects = region.Rects();
    size_t previousBand = 0, previousCount = 0;
    // Walks band by band: start is the first rectangle of a band and end runs on while the top
    // stays the same. Only the band before is remembered, as sorted bands can touch no other.
    for (size_t start = 0; start < rects.size();) {
        size_t end = start;
        while (end < rects.size() && rects[end].top == rects[start].top) {
            const RECT& r = rects[end];
            if (r.left >= r.right || r.top >= r.bottom || r.bottom != rects[start].bottom)
                return testing::AssertionFailure() << "bad rectangle in " << Describe(region);
            // Equality fails too: spans 0-10 and 10-20 in one band cover 0-20 without a gap and
            // have to be one rectangle, or the same pixels would have two forms.
            if (end > start && rects[end - 1].right >= r.left)
                return testing::AssertionFailure() << "touching or unsorted spans in " << Describe(region);
            ++end;
        }
        if (start > 0) {
            const RECT& above = rects[previousBand];
            // A gap between bands is allowed, so only a bottom below the next top is an error.
            if (above.bottom > rects[start].top)
                return testing::AssertionFailure() << "overlapping bands in " << Describe(region);
            // Bands must merge when they touch and hold the same spans. For
            // (0,0,10,10)(0,10,10,20) the bottom 10 meets the top 10, the counts are 1 and 1 and
            // the spans agree, so same stays true and the list is rejected. With a top of 11 in
            // the second band, same is false at once.
            bool same = above.bottom == rects[start].top && previousCount == end - start;
            for (size_t k = 0; same && k < previousCount; ++k)
                same = rects[previousBand + k].left == rects[start + k].left &&
                       rects[previousBand + k].right == rects[start + k].right;
            if (same) return testing::AssertionFailure() << "bands not coalesced in " << Describe(region);
        }
        previousBand = start;
        previousCount = end - start;
        start = end;
    }
    return testing::AssertionSuccess();
}

enum class Op { Or, And, Diff, Xor };

TRegion Apply(const TRegion& a, Op op, const TRegion& b) {
    switch (op) {
    case Op::Or: return a | b;
    case Op::And: return a & b;
    case Op::Diff: return a - b;
    case Op::Xor: return a ^ b;
    }
    // Reached only by a value outside the enumerators, since the four cases return.
    return {};
}

TEST(RegionTest, BooleanOperationsGiveTheBandedRectangles) {
    // A square frame of four rectangles, made by subtraction. Its exact list is checked at the end
    // of the test, because several cases use it as an operand or as the expected value.
    const TRegion hole = Region({{0, 0, 30, 30}}) - Region({{10, 10, 20, 20}});
    struct Case {
        const char* name;
        TRegion a;
        Op op;
        TRegion b;
        TRegion expected;
    };
    // Expected lists are written as bands from top to bottom. In the first case rows 0 to 5 hold
    // only the first square and rows 10 to 15 only the second; in rows 5 to 10 the spans 0-10 and
    // 5-15 join into 0-15. Where the second square is removed or the hole is filled, neighbouring
    // bands become alike and have to merge again.
    const Case cases[] = {
        {"overlapping squares join in three bands", Region({{0, 0, 10, 10}}), Op::Or, Region({{5, 5, 15, 15}}),
         Region({{0, 0, 10, 5}, {0, 5, 15, 10}, {5, 10, 15, 15}})},
        {"side by side squares merge", Region({{0, 0, 10, 10}}), Op::Or, Region({{10, 0, 20, 10}}),
         Region({{0, 0, 20, 10}})},
        {"stacked squares of one width coalesce", Region({{0, 0, 10, 10}}), Op::Or, Region({{0, 10, 10, 20}}),
         Region({{0, 0, 10, 20}})},
        {"a gap keeps bands apart", Region({{0, 0, 10, 10}}), Op::Or, Region({{0, 11, 10, 20}}),
         Region({{0, 0, 10, 10}, {0, 11, 10, 20}})},
        {"a hole leaves four rectangles", Region({{0, 0, 30, 30}}), Op::Diff, Region({{10, 10, 20, 20}}),
         Region({{0, 0, 30, 10}, {0, 10, 10, 20}, {20, 10, 30, 20}, {0, 20, 30, 30}})},
        {"filling the hole gives one rectangle", hole, Op::Or, Region({{10, 10, 20, 20}}),
         Region({{0, 0, 30, 30}})},
        {"removing the part that stuck out coalesces again", Region({{0, 0, 10, 10}, {10, 0, 20, 5}}), Op::Diff,
         Region({{10, 0, 20, 5}}), Region({{0, 0, 10, 10}})},
        {"corners touching do not intersect", Region({{0, 0, 10, 10}}), Op::And, Region({{10, 10, 20, 20}}),
         TRegion()},
        {"overlap of squares", Region({{0, 0, 10, 10}}), Op::And, Region({{5, 5, 15, 15}}),
         Region({{5, 5, 10, 10}})},
        {"hole and its filling do not intersect", hole, Op::And, Region({{10, 10, 20, 20}}), TRegion()},
        {"exclusive or of overlapping bars", Region({{0, 0, 10, 10}}), Op::Xor, Region({{5, 0, 15, 10}}),
         Region({{0, 0, 5, 10}, {10, 0, 15, 10}})},
        {"exclusive or with itself is empty", hole, Op::Xor, hole, TRegion()},
        {"subtracting everything is empty", hole, Op::Diff, Region({{-5, -5, 35, 35}}), TRegion()},
        {"empty is neutral for union", TRegion(), Op::Or, hole, hole},
        {"negative coordinates", Region({{-20, -20, -10, -10}}), Op::Or, Region({{-15, -15, 0, 0}}),
         Region({{-20, -20, -10, -15}, {-20, -15, 0, -10}, {-15, -10, 0, 0}})},
    };
    for (const Case& c : cases) {
        const TRegion result = Apply(c.a, c.op, c.b);
        EXPECT_EQ(result, c.expected) << c.name << ": " << Describe(result);
        // Needed beside the equality, which would also hold if the result and the expected region
        // shared the same badly formed list.
        EXPECT_TRUE(IsCanonical(result)) << c.name;
    }
    EXPECT_EQ(Describe(hole), "(0,0,30,10)(0,10,10,20)(20,10,30,20)(0,20,30,30)");
}

TEST(RegionTest, EmptyAndInvertedRectanglesAreEmpty) {
    // No width, no height, left beyond right, and top beyond bottom.
    for (const RECT& rect : {RECT{0, 0, 0, 10}, RECT{0, 0, 10, 0}, RECT{10, 0, 0, 10}, RECT{0, 10, 10, 0}}) {
        const TRegion region(rect);
        EXPECT_TRUE(region.IsEmpty());
        EXPECT_EQ(region.Complexity(), NULLREGION);
        // The parentheses keep the macro from splitting its arguments at the commas inside the
        // braces.
        EXPECT_EQ(region.Bounds(), (RECT{0, 0, 0, 0}));
    }
}

TEST(RegionTest, HitTestsBoundsComplexityAndOffset) {
    TRegion hole = Region({{0, 0, 30, 30}}) - Region({{10, 10, 20, 20}});
    EXPECT_EQ(hole.Complexity(), COMPLEXREGION);
    EXPECT_EQ(Region({{3, 4, 5, 6}}).Complexity(), SIMPLEREGION);
    EXPECT_EQ(hole.Bounds(), (RECT{0, 0, 30, 30}));

    EXPECT_TRUE(hole.Contains(0, 0));
    EXPECT_TRUE(hole.Contains(29, 29));
    EXPECT_FALSE(hole.Contains(30, 5)) << "right edge is exclusive";
    EXPECT_FALSE(hole.Contains(5, 30)) << "bottom edge is exclusive";
    // Row 15 crosses the hole, which covers x from 10 to 19: 9 and 20 are the frame pixels next to
    // it, 10 and 19 the first and last missing ones.
    EXPECT_TRUE(hole.Contains(9, 15));
    EXPECT_FALSE(hole.Contains(10, 15));
    EXPECT_FALSE(hole.Contains(19, 19));
    EXPECT_TRUE(hole.Contains(20, 19));
    EXPECT_FALSE(hole.Contains(-1, 0));

    // The bounds of the region cover this rectangle, yet no pixel of the region lies in it. One
    // more column, x = 9, is enough to meet the frame.
    EXPECT_FALSE(hole.Intersects({10, 10, 20, 20}));
    EXPECT_TRUE(hole.Intersects({9, 10, 20, 20}));
    EXPECT_FALSE(hole.Intersects({30, 0, 40, 40}));
    EXPECT_FALSE(hole.Intersects({12, 12, 12, 18})) << "an empty rectangle meets nothing";
    // Containing a rectangle means covering it wholly. The top band is rows 0 to 9; with row 10
    // added, the pixels 10 to 19 of that row fall into the hole.
    EXPECT_TRUE(hole.Contains(RECT{0, 0, 30, 10}));
    EXPECT_FALSE(hole.Contains(RECT{0, 0, 30, 11}));
    // An empty rectangle has no pixel that could be missing, so it counts as contained even inside
    // the hole, although it intersects nothing.
    EXPECT_TRUE(hole.Contains(RECT{12, 12, 12, 18}));

    // The hole moves along with the outline: its corner goes from (10, 10) to (5, 17), which
    // leaves (4, 17) on the frame.
    hole.Offset(-5, 7);
    EXPECT_EQ(hole, Region({{-5, 7, 25, 37}}) - Region({{5, 17, 15, 27}}));
    EXPECT_FALSE(hole.Contains(5, 17));
    EXPECT_TRUE(hole.Contains(4, 17));
}

// One object is carried through all the steps, so each one starts from whatever the last left
// behind; reordering them changes the expected lists.
TEST(RegionTest, ARegionTurnsComplexAndBackToSimple) {
    const RECT left{0, 0, 10, 10}, right{20, 0, 30, 10};
    TRegion region(left);
    region |= TRegion(right);
    EXPECT_EQ(region.Complexity(), COMPLEXREGION);
    EXPECT_EQ(Describe(region), "(0,0,10,10)(20,0,30,10)");
    EXPECT_EQ(region.Bounds(), (RECT{0, 0, 30, 10}));
    EXPECT_TRUE(region.Contains(25, 5));
    EXPECT_FALSE(region.Contains(15, 5));

    region -= TRegion(right);
    EXPECT_EQ(region.Complexity(), SIMPLEREGION);
    EXPECT_EQ(region, TRegion(left));
    EXPECT_EQ(region.Bounds(), left);
    EXPECT_FALSE(region.Contains(25, 5));
    // The rectangle shares just the pixel (9, 9) with the remaining square.
    EXPECT_TRUE(region.Intersects(RECT{9, 9, 20, 20}));

    region |= TRegion(right);
    // The two bars 0-10 and 20-30 are cut to x 5-25 and y 0-5, which leaves 5-10 and 20-25.
    region &= TRegion(RECT{5, 0, 25, 5});
    EXPECT_EQ(Describe(region), "(5,0,10,5)(20,0,25,5)") << "a list reused after turning simple";
    // The operand fills exactly the gap 10-20, so nothing cancels out and the three touching spans
    // become one.
    region ^= TRegion(RECT{10, 0, 20, 5});
    EXPECT_EQ(Describe(region), "(5,0,25,5)") << "exclusive or closing the gap";
    // Target and operand are the same object here, so the operator must not lose its input while
    // it writes its result.
    region |= region;
    EXPECT_EQ(Describe(region), "(5,0,25,5)") << "combined with itself";
    region ^= region;
    EXPECT_TRUE(region.IsEmpty());
    EXPECT_EQ(region.Bounds(), (RECT{0, 0, 0, 0}));
}

TEST(RegionTest, EmptyRegionsStayEmptyWhenMovedOffsetOrCopied) {
    TRegion empty;
    // Moving nothing must leave nothing: bounds of {5, 7, 5, 7} would make this region differ from
    // a fresh one.
    empty.Offset(5, 7);
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(empty.Bounds(), (RECT{0, 0, 0, 0}));
    EXPECT_EQ(empty, TRegion());
    EXPECT_EQ(empty | TRegion(RECT{1, 1, 2, 2}), TRegion(RECT{1, 1, 2, 2}));

    // The loop variable is a copy, because elements of an initializer list are const and could not
    // be moved from. One source is a single rectangle, the other a list of two.
    for (TRegion source : {TRegion(RECT{0, 0, 4, 4}), Region({{0, 0, 4, 4}, {6, 0, 8, 4}})}) {
        const TRegion copy = source;
        TRegion moved = std::move(source);
        EXPECT_EQ(moved, copy);
        // Stricter than the usual rule for moved-from objects, whose value is unspecified: here
        // the source has to be empty.
        EXPECT_TRUE(source.IsEmpty()) << "moved from " << Describe(copy);
        EXPECT_EQ(source.Complexity(), NULLREGION);
        // The target already holds two bands, so the move assignment has to replace an existing
        // list.
        TRegion target = Region({{0, 0, 1, 1}, {0, 5, 1, 6}});
        target = std::move(moved);
        EXPECT_EQ(target, copy);
        EXPECT_TRUE(moved.IsEmpty()) << "moved from " << Describe(copy);
    }
}

TEST(RegionTest, RegionsOfMoreRectanglesThanFitOnTheStackCombineAlike) {
    std::vector<RECT> bars, gaps;
    // Bars and gaps alternate, each 2 wide: 0-2 and 2-4 for i = 0, up to 156-158 and 158-160 for i
    // = 39. Together they tile 0-160 exactly.
    for (int i = 0; i < 40; ++i) {
        bars.push_back({i * 4, 0, i * 4 + 2, 10});
        gaps.push_back({i * 4 + 2, 0, i * 4 + 4, 10});
    }
    const TRegion comb = TRegion::FromRects(bars), combGaps = TRegion::FromRects(gaps);
    const TRegion all(RECT{0, 0, 160, 10});
    EXPECT_EQ(comb.Rects().size(), 40u);
    EXPECT_TRUE(IsCanonical(comb));
    EXPECT_EQ(all - comb, combGaps);
    // The two combs share no pixel, so exclusive or acts as a union and 80 touching spans collapse
    // into one rectangle.
    EXPECT_EQ(comb ^ combGaps, all);
    // The bar for i = 1; the whole strip in the next line fails because of the gaps.
    EXPECT_TRUE(comb.Contains(RECT{4, 0, 6, 10}));
    EXPECT_FALSE(comb.Contains(RECT{0, 0, 160, 10}));
    TRegion filled = comb;
    filled |= combGaps;
    EXPECT_EQ(filled.Complexity(), SIMPLEREGION);
    EXPECT_EQ(filled, all);
}

// Regions made of random rectangles on a small grid against a pixel mask.
class RegionModelTest : public testing::Test {
protected:
    static constexpr int kSize = 20;
    using Mask = std::bitset<kSize * kSize>;

    // The range includes kSize, since right and bottom are exclusive and have to reach the grid's
    // edge. The coordinates aren't sorted, so empty and inverted rectangles turn up as well.
    RECT RandomRect() {
        std::uniform_int_distribution<int> coordinate(0, kSize);
        return {coordinate(random_), coordinate(random_), coordinate(random_), coordinate(random_)};
    }

    // Draws up to five rectangles into the mask and hands the same ones to FromRects. An inverted
    // rectangle never enters the loops and sets no bit, which matches the rule that TRegion treats
    // it as empty. No rectangles at all gives an empty region and a blank mask.
    void RandomShape(TRegion& region, Mask& mask) {
        std::vector<RECT> rects(std::uniform_int_distribution<int>(0, 5)(random_));
        for (RECT& rect : rects) {
            rect = RandomRect();
            for (int y = rect.top; y < rect.bottom; ++y)
                for (int x = rect.left; x < rect.right; ++x) mask.set(y * kSize + x);
        }
        region = TRegion::FromRects(rects);
    }

    // The same pixels built the other way round: one rectangle per pixel run.
    static TRegion FromMask(const Mask& mask) {
        std::vector<RECT> runs;
        // Rows run from the bottom up and are one pixel high, so FromRects has to sort them and
        // merge equal rows to arrive at the banded form.
        for (int y = kSize - 1; y >= 0; --y) {
            for (int x = 0; x < kSize;) {
                if (!mask.test(y * kSize + x)) {
                    ++x;
                    continue;
                }
                // After the run x is its exclusive right edge: bits 3 to 5 set in row 7 give {3,
                // 7, 6, 8}.
                const int left = x;
                while (x < kSize && mask.test(y * kSize + x)) ++x;
                runs.push_back({left, y, x, y + 1});
            }
        }
        return TRegion::FromRects(runs);
    }

    // A failed ASSERT leaves only this function, so the caller has to ask HasFatalFailure to stop.
    static void ExpectMatches(const TRegion& region, const Mask& mask, const std::string& what) {
        ASSERT_TRUE(IsCanonical(region)) << what;
        ASSERT_EQ(region, FromMask(mask)) << what << ": " << Describe(region);
        // Starts inside out, so the first set pixel replaces all four edges.
        RECT bounds{kSize, kSize, 0, 0};
        // Goes one pixel beyond the grid on each side to see that nothing outside is contained.
        for (int y = -1; y <= kSize; ++y) {
            for (int x = -1; x <= kSize; ++x) {
                // The range checks must come before the bit is read: x = -1 in row 1 would give
                // index 19, the last pixel of row 0.
                const bool set = x >= 0 && y >= 0 && x < kSize && y < kSize && mask.test(y * kSize + x);
                ASSERT_EQ(region.Contains(x, y), set) << what << " at " << x << "," << y;
                if (set) bounds = {std::min<LONG>(bounds.left, x), std::min<LONG>(bounds.top, y),
                                   std::max<LONG>(bounds.right, x + 1), std::max<LONG>(bounds.bottom, y + 1)};
            }
        }
        // With no pixel set, bounds still has its inside-out start value, so the zero rectangle is
        // expected instead.
        EXPECT_EQ(region.Bounds(), mask.none() ? RECT() : bounds) << what;
    }

    // A fixed seed makes a failing round come back on the next run with the same library.
    std::mt19937 random_{20240611};
};

TEST_F(RegionModelTest, OperationsMatchAPixelMask) {
    for (int round = 0; round < 1500; ++round) {
        TRegion a, b;
        Mask maskA, maskB;
        RandomShape(a, maskA);
        RandomShape(b, maskB);
        ExpectMatches(a, maskA, "shape");
        // Holds both shapes, so a failure can be replayed without its random numbers.
        const std::string what = "round " + std::to_string(round) + " " + Describe(a) + " and " + Describe(b);
        ExpectMatches(a | b, maskA | maskB, "union " + what);
        ExpectMatches(a & b, maskA & maskB, "intersection " + what);
        ExpectMatches(a - b, maskA & ~maskB, "difference " + what);
        ExpectMatches(a ^ b, maskA ^ maskB, "exclusive or " + what);
        using TInPlace = void (*)(TRegion&, const TRegion&);
        using TInPlaceCase = std::tuple<const char*, TInPlace, Mask>;
        // The assigning operators are checked apart from the ones that return a new region, as
        // they write over their left operand.
        for (const auto& [name, combine, expected] :
             {TInPlaceCase{"union", [](TRegion& r, const TRegion& o) { r |= o; }, maskA | maskB},
              TInPlaceCase{"intersection", [](TRegion& r, const TRegion& o) { r &= o; }, maskA & maskB},
              TInPlaceCase{"difference", [](TRegion& r, const TRegion& o) { r -= o; }, maskA & ~maskB}}) {
            // A fresh copy each time, since a is needed unchanged by the next operator and by the
            // probe below.
            TRegion inPlace = a;
            combine(inPlace, b);
            ExpectMatches(inPlace, expected, std::string(name) + " in place " + what);
        }
        // Stops at the first bad round instead of reporting similar failures for the rest.
        if (HasFatalFailure()) return;

        const RECT probe = RandomRect();
        // For an empty or inverted probe the loops do nothing, so any stays false and all stays
        // true: it meets nothing and is contained everywhere.
        bool any = false, all = true;
        for (int y = probe.top; y < probe.bottom; ++y)
            for (int x = probe.left; x < probe.right; ++x) {
                if (maskA.test(y * kSize + x))
                    any = true;
                else
                    all = false;
            }
        EXPECT_EQ(a.Intersects(probe), any) << what;
        EXPECT_EQ(a.Contains(probe), all) << what;
    }
}

} // namespace
