#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "controls/XcThemes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/ControlFixture.h"
#include "platform/ui/DibFixture.h"

namespace {

// A pixel of the pattern parent: red tells its x, green its y.
COLORREF XcPlaceColour(int x, int y) { return RGB(x * 4, y * 4, 0x80); }

// A parent whose background shows each pixel's place in it, painted in its
// own coordinates wherever the DC lets it; it can raise after painting.
class TXcPatternParent : public TCustomControl {
public:
    explicit TXcPatternParent(TComponent* owner) : TCustomControl(owner) { SetBounds(0, 0, 60, 60); }
    int erases = 0;
    bool raises = false;

protected:
    void WndProc(TMessage& message) override {
        if (message.Msg != WM_ERASEBKGND) return TCustomControl::WndProc(message);
        ++erases;
        const HDC dc = reinterpret_cast<HDC>(message.WParam);
        RECT box{};
        GetClipBox(dc, &box);
        for (int y = std::max(0, int(box.top)); y < std::min(Height(), int(box.bottom)); ++y)
            for (int x = std::max(0, int(box.left)); x < std::min(Width(), int(box.right)); ++x)
                SetPixelV(dc, x, y, XcPlaceColour(x, y));
        if (raises) throw Exception(u"the parent failed to erase");
        message.Result = 1;
    }
};

// What the erase must give back.
struct TXcDcState {
    POINT origin{};
    RECT clipBox{};
    friend bool operator==(const TXcDcState& a, const TXcDcState& b) {
        return a.origin.x == b.origin.x && a.origin.y == b.origin.y && a.clipBox.left == b.clipBox.left &&
               a.clipBox.top == b.clipBox.top && a.clipBox.right == b.clipBox.right &&
               a.clipBox.bottom == b.clipBox.bottom;
    }
};

TXcDcState XcStateOf(HDC dc) {
    TXcDcState state;
    GetWindowOrgEx(dc, &state.origin);
    GetClipBox(dc, &state.clipBox);
    return state;
}

// A child of the pattern parent erased into a white bitmap through the DC it
// paints on: a windowed control's own (the bitmap is its client area), a
// graphic control's the parent's (the bitmap is the parent's, with the origin
// and clip the framework gives the control).
class XcParentBackgroundTest : public GdiObjectsTest {
protected:
    static constexpr int kChildWidth = 12, kChildHeight = 8;

    TControl* Child(bool windowed, TPoint place) {
        TControl* child = windowed ? static_cast<TControl*>(new TTestPanel(parent.get()))
                                   : static_cast<TControl*>(new TTestGraphic(parent.get()));
        child->SetBounds(place.X, place.Y, kChildWidth, kChildHeight);
        child->SetParent(parent.get());
        return child;
    }
    std::unique_ptr<TDibDc> DcFor(TControl* child, bool windowed) {
        if (windowed) return std::make_unique<TDibDc>(kChildWidth, kChildHeight);
        auto dib = std::make_unique<TDibDc>(parent->Width(), parent->Height());
        OffsetWindowOrgEx(dib->dc, -child->Left(), -child->Top(), nullptr);
        IntersectClipRect(dib->dc, 0, 0, kChildWidth, kChildHeight);
        return dib;
    }
    // The count of the bitmap's pixels that differ from what the parent shows
    // under the child's area within Clip (white elsewhere), with the first few.
    static std::string Mismatches(const TDibDc& dib, TControl* child, bool windowed, const TRect& clip) {
        SetWindowOrgEx(dib.dc, 0, 0, nullptr);
        SelectClipRgn(dib.dc, nullptr);
        const TPoint place{child->Left(), child->Top()};
        const TPoint shown = windowed ? TPoint{} : place; // the child's (0, 0) in the bitmap
        std::string mismatches;
        int count = 0;
        for (int y = 0; y < dib.height; ++y)
            for (int x = 0; x < dib.width; ++x) {
                const int cx = x - shown.X, cy = y - shown.Y; // in the child's coordinates
                const bool painted = cx >= 0 && cx < kChildWidth && cy >= 0 && cy < kChildHeight &&
                                     (clip == kXcNoClipRect || (cx >= clip.Left && cx < clip.Right &&
                                                                 cy >= clip.Top && cy < clip.Bottom));
                const COLORREF expected = painted ? XcPlaceColour(place.X + cx, place.Y + cy) : RGB(255, 255, 255);
                if (dib.At(x, y) != expected && count++ < 4)
                    mismatches += "(" + std::to_string(x) + "," + std::to_string(y) + ")";
            }
        return count ? std::to_string(count) + " pixels, as " + mismatches : "";
    }

    std::unique_ptr<TXcPatternParent> parent = std::make_unique<TXcPatternParent>(nullptr);
};

TEST_F(XcParentBackgroundTest, TheChildShowsExactlyTheParentsPixelsAtItsPlaceWithinTheClip) {
    struct Case {
        TPoint place;
        TRect clip;
    } const cases[] = {
        {{0, 10}, kXcNoClipRect}, {{7, 0}, kXcNoClipRect}, {{5, 9}, kXcNoClipRect},
        {{0, 0}, kXcNoClipRect},  {{5, 9}, {2, 3, 6, 7}},  {{0, 10}, {-4, -4, 3, 20}},
    };
    for (const bool windowed : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << (windowed ? "windowed" : "graphic") << " at " << c.place.X << ","
                                            << c.place.Y << " clip " << c.clip.Left << "," << c.clip.Top);
            TControl* child = Child(windowed, c.place);
            const std::unique_ptr<TDibDc> dib = DcFor(child, windowed);
            const TXcDcState before = XcStateOf(dib->dc);
            EraseWithParentBackground(child, dib->dc, c.clip);
            EXPECT_TRUE(XcStateOf(dib->dc) == before) << "origin and clip are given back";
            EXPECT_EQ(Mismatches(*dib, child, windowed, c.clip), "");
            delete child;
        }
}

TEST_F(XcParentBackgroundTest, TheOffsetIsTheParentsPointThatLandsOnTheDcsOrigin) {
    TControl* child = Child(true, {5, 9});
    TDibDc dib(kChildWidth, kChildHeight);
    EraseWithParentBackground(child, dib.dc, TPoint{20, 30});
    EXPECT_EQ(dib.At(0, 0), XcPlaceColour(20, 30));
    EXPECT_EQ(dib.At(3, 2), XcPlaceColour(23, 32));
}

TEST_F(XcParentBackgroundTest, OriginAndClipComeBackWhenTheParentRaises) {
    parent->raises = true;
    for (const bool windowed : {false, true}) {
        TControl* child = Child(windowed, {5, 9});
        const std::unique_ptr<TDibDc> dib = DcFor(child, windowed);
        const TXcDcState before = XcStateOf(dib->dc);
        EXPECT_THROW(EraseWithParentBackground(child, dib->dc, TRect{1, 1, 4, 4}), Exception);
        EXPECT_EQ(parent->erases, windowed ? 2 : 1);
        EXPECT_TRUE(XcStateOf(dib->dc) == before) << (windowed ? "windowed" : "graphic");
        delete child;
    }
}

TEST_F(XcParentBackgroundTest, AControlWithoutAParentIsLeftAlone) {
    TTestGraphic orphan(nullptr);
    orphan.SetBounds(5, 9, kChildWidth, kChildHeight);
    TDibDc dib(kChildWidth, kChildHeight);
    EraseWithParentBackground(&orphan, dib.dc);
    EraseWithParentBackground(nullptr, dib.dc);
    EXPECT_EQ(dib.At(0, 0), RGB(255, 255, 255));
    EXPECT_EQ(parent->erases, 0);
}

} // namespace
