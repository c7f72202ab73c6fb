// Where the push-button wrappers put caption and glyph: a TBitBtn's glyph by
// its Layout, a TButton's image by its ImageAlignment and ImageMargins, each
// moved one pixel right and down while pressed. In the built-in test face a
// caption "ABCD" is 32 x 16; the glyphs and images are 16 x 16.

#include "ButtonWndFixture.h"
#include "platform/win/icons/Icons.h"

namespace buttonwndtest {

using skinningtest::BitmapPixel;

TRect Moved(const TRect& r, bool pressed) { return pressed ? ShiftedRect(r, 1, 1) : r; }
TPoint Middle(const TRect& r) { return TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; }

TEST_F(ButtonWndTest, ABitBtnsGlyphAndCaptionFollowItsLayout) {
    // A 100 x 40 button, Spacing 4: the caption is centred with the glyph
    // beside it without spacing, the glyph placed with it.
    struct TCase {
        const char* name;
        TButtonLayout layout;
        TRect caption, glyph;
    } cases[] = {
        {"glyph left", blGlyphLeft, {42, 12, 74, 28}, {24, 12, 40, 28}},
        {"glyph right", blGlyphRight, {26, 12, 58, 28}, {60, 12, 76, 28}},
        {"glyph on top", blGlyphTop, {34, 20, 66, 36}, {43, 2, 59, 18}},
        {"glyph below", blGlyphBottom, {34, 4, 66, 20}, {43, 22, 59, 38}},
    };
    for (const TCase& c : cases) {
        for (const bool pressed : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (pressed ? ", pressed" : ""));
            TBitBtn* button = GlyphButton(u"ABCD", TRect{10, 10, 110, 50});
            ASSERT_EQ(button->Spacing(), 4);
            button->SetLayout(c.layout);
            TacBitBtnWnd* wrapper = Wrap<TacBitBtnWnd>(button->Handle(), button);
            SendMessageW(button->Handle(), BM_SETSTATE, pressed ? 1 : 0, 0);
            UpdateWindow(button->Handle());
            EXPECT_EQ(wrapper->TextRectSize(), (TSize{32, 16}));
            EXPECT_EQ(wrapper->CaptionRect(), Moved(c.caption, pressed));
            EXPECT_EQ(wrapper->GlyphRect(), Moved(c.glyph, pressed));
            const TPoint glyph = Middle(Moved(c.glyph, pressed));
            EXPECT_EQ(BitmapPixel(wrapper->SkinData->FCacheBmp, glyph.X, glyph.Y), kGlyphColour);
            TacMainWnd* base = wrapper;
            Release(base);
            delete button;
        }
    }
}

TEST_F(ButtonWndTest, ATButtonsImageAndCaptionFollowItsAlignmentAndMargins) {
    // A 120 x 60 button, margins left 2, top 3, right 4, bottom 5: the image
    // 3 pixels plus its margin from its edge, the caption centred in the rest.
    struct TCase {
        const char* name;
        TImageAlignment alignment;
        int imageIndex;
        TRect caption, glyph;
    } cases[] = {
        {"left", TImageAlignment::iaLeft, 0, {53, 22, 88, 38}, {5, 22, 21, 38}},
        {"right", TImageAlignment::iaRight, 0, {31, 22, 66, 38}, {97, 22, 113, 38}},
        {"top", TImageAlignment::iaTop, 0, {43, 33, 78, 49}, {52, 6, 68, 22}},
        {"bottom", TImageAlignment::iaBottom, 0, {43, 10, 78, 26}, {52, 36, 68, 52}},
        {"centre", TImageAlignment::iaCenter, 0, {43, 22, 78, 38}, {52, 22, 68, 38}},
        {"left, no image", TImageAlignment::iaLeft, -1, {43, 22, 78, 38}, {}},
        {"left, index past the list", TImageAlignment::iaLeft, 5, {43, 22, 78, 38}, {}},
    };
    for (const TCase& c : cases) {
        for (const bool pressed : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (pressed ? ", pressed" : ""));
            TButton* button = ImageButton(u"ABCD", TRect{10, 10, 130, 70});
            button->SetImageIndex(c.imageIndex);
            button->SetImageAlignment(c.alignment);
            button->SetImageMargins(TImageMargins{2, 3, 4, 5});
            TacButtonWnd* wrapper = Wrap<TacButtonWnd>(button->Handle(), button);
            SendMessageW(button->Handle(), BM_SETSTATE, pressed ? 1 : 0, 0);
            UpdateWindow(button->Handle());
            EXPECT_EQ(wrapper->HaveImage(), c.imageIndex >= 0 && c.imageIndex < 5);
            EXPECT_EQ(wrapper->CaptionRect(), Moved(c.caption, pressed));
            EXPECT_EQ(wrapper->GlyphRect(), c.glyph == TRect{} ? TRect{} : Moved(c.glyph, pressed));
            if (wrapper->HaveImage()) {
                const TPoint glyph = Middle(Moved(c.glyph, pressed));
                EXPECT_EQ(BitmapPixel(wrapper->SkinData->FCacheBmp, glyph.X, glyph.Y),
                          kImageColours[pressed ? 2 : 0]);
            }
            TacMainWnd* base = wrapper;
            Release(base);
            delete button;
        }
    }
}

} // namespace buttonwndtest

namespace buttonwndtest {

TEST_F(ButtonWndTest, ARawBitmapButtonMakesRoomForTheSizeRecordedWithItsBitmapNotItsPixels) {
    // A plain button beside it, of the same size and caption, gives the caption's place without a glyph.
    TacBtnWnd* plain = Wrap<TacBtnWnd>(Raw(BS_PUSHBUTTON, u"ABCD", TRect{10, 60, 110, 90}));
    const HWND window = Raw(BS_PUSHBUTTON, u"ABCD", TRect{10, 10, 110, 40});
    const HBITMAP bitmap = CreateBitmap(16, 16, 1, 32, nullptr);
    SendMessageW(window, BM_SETIMAGE, IMAGE_BITMAP, LPARAM(bitmap));
    TacBitBtnWnd* wrapper = Wrap<TacBitBtnWnd>(window);
    struct TCase {
        const char* name;
        SIZE recorded;
        bool pressed;
    } cases[] = {
        {"nothing recorded: no room", {0, 0}, false},
        {"20 x 12 recorded", {20, 12}, false},
        {"20 x 12 recorded, pressed", {20, 12}, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetBitmapDimensionEx(bitmap, c.recorded.cx, c.recorded.cy, nullptr);
        for (const HWND w : {window, plain->CtrlHandle}) SendMessageW(w, BM_SETSTATE, c.pressed ? 1 : 0, 0);
        UpdateWindow(window);
        UpdateWindow(plain->CtrlHandle);
        EXPECT_EQ(wrapper->GlyphSize(), (TSize{c.recorded.cx, c.recorded.cy}));
        const TRect bare = plain->CaptionRect();
        if (c.recorded.cx == 0) {
            EXPECT_EQ(wrapper->CaptionRect(), bare);
            EXPECT_EQ(wrapper->GlyphRect(), TRect{});
            continue;
        }
        // Moved right by half the glyph and one; the glyph ends 2 pixels left of it, centred down.
        const TRect caption = ShiftedRect(bare, 20 / 2 + 1, 0);
        EXPECT_EQ(wrapper->CaptionRect(), caption);
        const int top = (30 - 12) / 2 + (c.pressed ? 1 : 0);
        EXPECT_EQ(wrapper->GlyphRect(), (TRect{caption.Left - 2 - 20, top, caption.Left - 2, top + 12}));
    }
    SendMessageW(window, BM_SETSTATE, 0, 0);
    SendMessageW(plain->CtrlHandle, BM_SETSTATE, 0, 0);
    TacMainWnd* base = wrapper;
    Release(base);
    DestroyWindow(window);
    DeleteObject(ToGdiObject(bitmap));
}

} // namespace buttonwndtest
