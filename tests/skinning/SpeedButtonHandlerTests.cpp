// The speed-button handler on a TSpeedButton: where glyph and caption go by
// Layout, Margin and Spacing; the section's state colours over the picture
// of a parent that answers the background question with an image; the fade
// of a disabled button; the skin commands it answers or passes on; and the
// control given back its own WindowProc and look.
//
// The button stands on a panel whose background answer is a picture with a
// colour of its own at every pixel (TPictureParent::At), so a probe tells
// where in the parent a pixel of the button came from. The button writes in
// the built-in test face (8 pixels a character, 16 a line); "ABCDE" is 40 x 16.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PictureParent.h"
#include "PixelProbes.h"
#include "SkinningFixture.h"
#include "platform/ui/Application.h"
#include "platform/ui/ControlMessages.h"
#include "platform/ui/Forms.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/stdctrls/Panel.h"
#include "platform/ui/stdctrls/SpeedButton.h"
#include "platform/win/text/FontEngine.h"
#include "skinning/common/CommonData.h"
#include "skinning/wrappers/SpeedButtonHandler.h"
#include "skins/SkinManager.h"
#include "skins/WindowSkinningServices.h"

namespace speedbuttonhandlertest {

using skinningtest::BitmapPixel;
using skinningtest::Mix;
using skinningtest::Near;
using skinningtest::SectionColours;
using skinningtest::TPictureParent;

inline constexpr TColor kGlyphColour = 0x1090D0;
inline constexpr TColor kSecondGlyphColour = 0x30B040;
inline constexpr int kGlyphSide = 16;
// The button's place on the panel.
inline constexpr int kLeft = 24, kTop = 16;

// The WindowProc a test puts on the button before hooking it: notes every
// message, then lets the button handle it. Found again through
// WindowProc().target<TNotingProc>().
struct TNotingProc {
    std::vector<TMessage>* seen;
    TWindowProc standard;
    int mark = 0;
    void operator()(TMessage& m) {
        seen->push_back(m);
        standard(m);
    }
};

class SpeedButtonHandlerTest : public skinningtest::TSkinningTest {
protected:
    void SetUp() override {
        TSkinningTest::SetUp();
        picture_.SetPixelFormat(pf32bit);
        picture_.SetSize(300, 200);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 300; ++x) picture_.Canvas()->SetPixel(x, y, TPictureParent::At(x, y));
        form_ = std::make_unique<TForm>(nullptr);
        form_->SetBounds(20, 20, 400, 300);
        panel_ = new TPanel(form_.get());
        panel_->SetParent(form_.get());
        panel_->SetBounds(10, 10, 300, 200);
        // The panel answers the background question with the picture.
        panel_->SetWindowProc([this, standard = panel_->WindowProc()](TMessage& m) {
            if (m.Msg == SkinMessage && SkinCommandOf(m.WParam) == SkinCmdGetBackground && m.LParam) {
                auto& info = *reinterpret_cast<TacBackgroundInfo*>(m.LParam);
                info.BgType = kBgTypeImage;
                info.Bmp = answer_;
                return;
            }
            standard(m);
        });
        form_->Show();
    }
    void TearDown() override {
        handlers_.clear();
        form_.reset();
        data_.clear();
        TSkinningTest::TearDown();
    }

    // A 100 x 30 speed button on the panel with a caption, Margin -1,
    // blGlyphLeft, Spacing 4, a one-image 24-bit glyph (its bottom-left
    // pixel of the see-through colour), under a noting WindowProc; not hooked.
    TSpeedButton* Button(const char16_t* caption = u"ABCDE", TRect bounds = {kLeft, kTop, kLeft + 100, kTop + 30}) {
        auto* button = new TSpeedButton(form_.get());
        button->SetParent(panel_);
        button->SetBoundsRect(bounds);
        button->SetCaption(caption);
        button->Font()->SetName(kTestFaceName);
        button->Font()->SetHeight(16);
        button->SetGlyph(Glyph(pf24bit, 1).get());
        button->SetWindowProc(TNotingProc{&seen_, button->WindowProc()});
        UpdateWindow(panel_->Handle());
        return button;
    }
    // Images side by side, the first kGlyphColour, the others kSecondGlyphColour.
    static std::unique_ptr<TBitmap> Glyph(TPixelFormat format, int images) {
        auto glyph = std::make_unique<TBitmap>();
        glyph->SetPixelFormat(format);
        glyph->SetSize(kGlyphSide * images, kGlyphSide);
        glyph->Canvas()->Brush()->SetColor(kSecondGlyphColour);
        glyph->Canvas()->FillRect(TRect{0, 0, kGlyphSide * images, kGlyphSide});
        glyph->Canvas()->Brush()->SetColor(kGlyphColour);
        glyph->Canvas()->FillRect(TRect{0, 0, kGlyphSide, kGlyphSide});
        if (format == pf32bit) {
            for (int y = 0; y < kGlyphSide; ++y) {
                uint8_t* row = glyph->ScanLine(y);
                // Opaque in the left half, see-through in the right half.
                for (int x = 0; x < kGlyphSide * images; ++x) row[size_t(x) * 4 + 3] = (x % kGlyphSide) < 8 ? 255 : 0;
            }
        } else {
            glyph->Canvas()->SetPixel(0, kGlyphSide - 1, clFuchsia);
        }
        return glyph;
    }
    TacSpeedButtonHandler* Hook(TSpeedButton* button, bool repaint = true) {
        data_.push_back(std::make_unique<TsCommonData>(button, true));
        handlers_.push_back(std::make_unique<TacSpeedButtonHandler>(button, data_.back().get(), nullptr,
                                                                    String(u"SPEEDBUTTON"), repaint));
        return handlers_.back().get();
    }
    // What the panel shows at a point of the button.
    TColor Shown(TSpeedButton* button, int x, int y) {
        return skinningtest::WindowPixel(panel_->Handle(), button->Left() + x, button->Top() + y);
    }
    // The button painted by itself onto a DC of its size, row by row.
    static std::vector<TColor> Rendered(TSpeedButton* button) {
        skinningtest::TMemoryDC dc(button->Width(), button->Height(), 0x123456);
        button->Perform(WM_PAINT, WPARAM(dc.Handle()), 0);
        std::vector<TColor> pixels;
        for (int y = 0; y < button->Height(); ++y)
            for (int x = 0; x < button->Width(); ++x) pixels.push_back(skinningtest::DcPixel(dc.Handle(), x, y));
        return pixels;
    }
    int Seen(UINT msg) const {
        int n = 0;
        for (const TMessage& m : seen_) n += m.Msg == msg;
        return n;
    }
    static TPoint Middle(const TRect& r) { return TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; }
    static TRect Moved(const TRect& r, int dx, int dy) { return TRect{r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy}; }
    static void NoGlyph(TSpeedButton* button) {
        TBitmap none;
        button->SetGlyph(&none);
    }

    TBitmap picture_;
    // The image the panel answers with.
    TBitmap* answer_ = &picture_;
    std::unique_ptr<TForm> form_;
    TPanel* panel_ = nullptr;
    std::vector<TMessage> seen_;
    std::vector<std::unique_ptr<TsCommonData>> data_;
    std::vector<std::unique_ptr<TacSpeedButtonHandler>> handlers_;
};

// --- Where glyph and caption go ---------------------------------------------------------------

TEST_F(SpeedButtonHandlerTest, GlyphAndCaptionFollowLayoutMarginAndSpacing) {
    // A 100 x 60 button, Spacing 4, a 16 x 16 glyph, "ABCDE" 40 x 16; pressed
    // moves the glyph and what is placed from it by one pixel right and down.
    struct TCase {
        const char* name;
        TButtonLayout layout;
        int margin;
        bool glyph;
        TRect image, caption;
        TPoint pressedShift;  // of the caption
    } cases[] = {
        {"left, centred", blGlyphLeft, -1, true, {20, 22, 36, 38}, {40, 22, 80, 38}, {1, 1}},
        {"right, centred", blGlyphRight, -1, true, {64, 22, 80, 38}, {20, 22, 60, 38}, {1, 1}},
        {"top, centred", blGlyphTop, -1, true, {42, 12, 58, 28}, {30, 32, 70, 48}, {1, 1}},
        {"bottom, centred", blGlyphBottom, -1, true, {42, 32, 58, 48}, {30, 12, 70, 28}, {1, 1}},
        {"left, margin 5", blGlyphLeft, 5, true, {5, 22, 21, 38}, {25, 22, 65, 38}, {1, 1}},
        {"right, margin 5", blGlyphRight, 5, true, {79, 22, 95, 38}, {35, 22, 75, 38}, {1, 1}},
        {"top, margin 5", blGlyphTop, 5, true, {42, 5, 58, 21}, {30, 25, 70, 41}, {1, 1}},
        {"bottom, margin 5", blGlyphBottom, 5, true, {42, 39, 58, 55}, {30, 19, 70, 35}, {1, 1}},
        {"no glyph, centred", blGlyphLeft, -1, false, {}, {30, 22, 70, 38}, {1, 1}},
        {"no glyph, left margin 5", blGlyphLeft, 5, false, {}, {5, 22, 45, 38}, {0, 1}},
        {"no glyph, right margin 5", blGlyphRight, 5, false, {}, {55, 22, 95, 38}, {0, 1}},
        {"no glyph, top margin 5", blGlyphTop, 5, false, {}, {30, 5, 70, 21}, {1, 0}},
        {"no glyph, bottom margin 5", blGlyphBottom, 5, false, {}, {30, 39, 70, 55}, {1, 0}},
    };
    for (const TCase& c : cases) {
        for (const bool pressed : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (pressed ? ", pressed" : ""));
            TSpeedButton* button = Button(u"ABCDE", TRect{kLeft, kTop, kLeft + 100, kTop + 60});
            button->SetLayout(c.layout);
            button->SetMargin(c.margin);
            if (!c.glyph) NoGlyph(button);
            if (pressed) {
                button->SetGroupIndex(1);
                button->SetDown(true);
            }
            TacSpeedButtonHandler* handler = Hook(button);
            ASSERT_EQ(handler->CurrentState(), pressed ? 2 : 0);
            EXPECT_EQ(handler->TextRectSize(), (TSize{40, 16}));
            const TRect image = c.glyph && pressed ? Moved(c.image, 1, 1) : c.image;
            const TRect caption = pressed ? Moved(c.caption, c.pressedShift.X, c.pressedShift.Y) : c.caption;
            if (c.glyph) {
                EXPECT_EQ(handler->ImgRect(), image);
            } else {
                EXPECT_EQ(handler->ImgRect().Width(), 0);
                EXPECT_EQ(handler->ImgRect().Height(), 0);
            }
            EXPECT_EQ(handler->CaptionRect(), caption);
            if (c.glyph) {
                // The glyph is in the cache where it was placed, its see-through corner not.
                EXPECT_EQ(Shown(button, Middle(image).X, Middle(image).Y), kGlyphColour);
                EXPECT_NE(Shown(button, image.Left, image.Bottom - 1), kGlyphColour);
            }
            delete button;
        }
    }
}

TEST_F(SpeedButtonHandlerTest, CenteredGlyphAndCaptionShowWhereTheyArePlaced) {
    // 100 x 30, Margin -1, blGlyphLeft, 16-pixel glyph, Spacing 4, "ABCDE":
    // the glyph from x 20, the caption from x 40; pressed both one pixel on.
    for (const bool pressed : {false, true}) {
        SCOPED_TRACE(pressed ? "pressed" : "up");
        // A down button writes in the hot font colour.
        const TColor font = pressed ? SectionColours("SPEEDBUTTON").HotFontColor : SectionColours("SPEEDBUTTON").FontColor;
        TSpeedButton* button = Button();
        if (pressed) {
            button->SetGroupIndex(1);
            button->SetDown(true);
        }
        TacSpeedButtonHandler* handler = Hook(button);
        const int d = pressed ? 1 : 0;
        EXPECT_EQ(handler->ImgRect(), (TRect{20 + d, 7 + d, 36 + d, 23 + d}));
        EXPECT_EQ(handler->CaptionRect(), (TRect{40 + d, 7 + d, 80 + d, 23 + d}));
        // The glyph's first column, and the column before it.
        EXPECT_EQ(Shown(button, 20 + d, 12 + d), kGlyphColour);
        EXPECT_NE(Shown(button, 19 + d, 12 + d), kGlyphColour);
        // The first character's box is inset by one pixel in its cell.
        EXPECT_EQ(Shown(button, 41 + d, 14 + d), font);
        EXPECT_NE(Shown(button, 40 + d, 14 + d), font);
        delete button;
    }
}

TEST_F(SpeedButtonHandlerTest, GlyphsOfEveryKindAreDrawn) {
    struct TCase {
        const char* name;
        TPixelFormat format;
        int images;
        TColor left, right;  // at the middle row, columns 4 and 12 of the glyph
    } cases[] = {
        {"24-bit, one image", pf24bit, 1, kGlyphColour, kGlyphColour},
        {"24-bit, two images: the first", pf24bit, 2, kGlyphColour, kGlyphColour},
        {"32-bit, one image by its alpha", pf32bit, 1, kGlyphColour, SectionColours("SPEEDBUTTON").Color},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TSpeedButton* button = Button();
        button->SetGlyph(Glyph(c.format, c.images).get());
        button->SetNumGlyphs(c.images);
        TacSpeedButtonHandler* handler = Hook(button);
        EXPECT_EQ(handler->GlyphSize(), (TSize{kGlyphSide, kGlyphSide}));
        const TRect r = handler->ImgRect();
        // An opaque pixel blended by its alpha may lose one level (the blend divides by 256).
        EXPECT_TRUE(Near(Shown(button, r.Left + 4, r.Top + 8), c.left));
        EXPECT_EQ(Shown(button, r.Left + 12, r.Top + 8), c.right);
        delete button;
    }
}

// --- The section and its states ---------------------------------------------------------------

TEST_F(SpeedButtonHandlerTest, ShowsTheSectionInTheButtonsLiveState) {
    const skinningtest::TSectionColours& section = SectionColours("SPEEDBUTTON");
    ASSERT_EQ(section.Border.size(), 3u);
    struct TCase {
        const char* name;
        int state;
        TColor face, font;
    } cases[] = {
        {"up", 0, section.Color, section.FontColor},
        {"under the mouse", 1, section.HotColor, section.HotFontColor},
        {"down", 2, section.HotColor, section.HotFontColor},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TSpeedButton* button = Button(u"ABCDE", TRect{kLeft, kTop, kLeft + 100, kTop + 40});
        NoGlyph(button);
        TacSpeedButtonHandler* handler = Hook(button);
        if (c.state == 1) button->Perform(CM_MOUSEENTER, 0, 0);
        if (c.state == 2) {
            button->SetGroupIndex(1);
            button->SetDown(true);
        }
        EXPECT_EQ(handler->CurrentState(), c.state);
        EXPECT_EQ(Shown(button, 10, 1), section.Border[size_t(c.state)]) << "top border";
        EXPECT_EQ(Shown(button, 8, 20), c.face) << "face";
        const TRect caption = handler->CaptionRect();
        EXPECT_EQ(Shown(button, caption.Left + 2, caption.Top + 8), c.font) << "caption";
        // The key-coloured corners show the parent's picture at the button's place.
        EXPECT_EQ(Shown(button, 0, 0), TPictureParent::At(kLeft, kTop));
        EXPECT_EQ(Shown(button, 99, 39), TPictureParent::At(kLeft + 99, kTop + 39));
        delete button;
    }
}

TEST_F(SpeedButtonHandlerTest, MouseEnterAndLeaveRepaintHotAndBack) {
    const skinningtest::TSectionColours& section = SectionColours("SPEEDBUTTON");
    TSpeedButton* button = Button();
    Hook(button);
    EXPECT_EQ(Shown(button, 10, 1), section.Border[0]);
    button->Perform(CM_MOUSEENTER, 0, 0);
    EXPECT_TRUE(button->MouseInControl()) << "the button's own handling ran";
    EXPECT_EQ(Shown(button, 10, 1), section.Border[1]);
    button->Perform(CM_MOUSELEAVE, 0, 0);
    EXPECT_FALSE(button->MouseInControl());
    EXPECT_EQ(Shown(button, 10, 1), section.Border[0]);
    EXPECT_EQ(Seen(CM_MOUSEENTER), 1);
    EXPECT_EQ(Seen(CM_MOUSELEAVE), 1);
}

TEST_F(SpeedButtonHandlerTest, ADisabledButtonFadesTowardItsParent) {
    const skinningtest::TSectionColours& section = SectionColours("SPEEDBUTTON");
    TSpeedButton* button = Button(u"ABCDE", TRect{kLeft, kTop, kLeft + 100, kTop + 40});
    NoGlyph(button);
    button->SetEnabled(false);
    TacSpeedButtonHandler* handler = Hook(button);
    EXPECT_EQ(handler->CurrentState(), 0);
    // 40 percent of the button over 60 percent of the picture under it.
    for (const TPoint p : {TPoint{8, 20}, TPoint{90, 30}}) {
        SCOPED_TRACE(testing::Message() << "at " << p.X << ", " << p.Y);
        const TColor under = TPictureParent::At(kLeft + p.X, kTop + p.Y);
        EXPECT_TRUE(Near(Shown(button, p.X, p.Y), Mix(section.Color, under, 0.4)));
    }
    EXPECT_TRUE(Near(Shown(button, 10, 1), Mix(section.Border[0], TPictureParent::At(kLeft + 10, kTop + 1), 0.4)));
}

// --- Messages ---------------------------------------------------------------------------------

TEST_F(SpeedButtonHandlerTest, APaintWithoutADcDrawsNothing) {
    TSpeedButton* button = Button();
    TacSpeedButtonHandler* handler = Hook(button, false);
    seen_.clear();
    EXPECT_EQ(button->Perform(WM_PAINT, 0, 0), 0);
    EXPECT_EQ(handler->SkinData->FCacheBmp->Width(), 0) << "nothing rendered";
    EXPECT_TRUE(handler->SkinData->BGChanged);
    EXPECT_EQ(Seen(WM_PAINT), 0) << "nor passed to the button";
    // With a DC the button is rendered.
    skinningtest::TMemoryDC dc(100, 30);
    button->Perform(WM_PAINT, WPARAM(dc.Handle()), 0);
    EXPECT_EQ(skinningtest::DcPixel(dc.Handle(), 10, 1), SectionColours("SPEEDBUTTON").Border[0]);
    EXPECT_FALSE(handler->SkinData->BGChanged);
    EXPECT_EQ(Seen(WM_PAINT), 0);
}

TEST_F(SpeedButtonHandlerTest, NothingIsPaintedOverAParentWithoutAnImageYet) {
    TBitmap empty;
    struct TCase {
        const char* name;
        TBitmap* image;
    } cases[] = {{"an image of no width", &empty}, {"no image", nullptr}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TSpeedButton* button = Button();
        TacSpeedButtonHandler* handler = Hook(button, false);
        answer_ = c.image;
        skinningtest::TMemoryDC dc(100, 30);
        button->Perform(WM_PAINT, WPARAM(dc.Handle()), 0);
        EXPECT_TRUE(handler->SkinData->BGChanged) << "the cache is not up to date";
        EXPECT_NE(skinningtest::DcPixel(dc.Handle(), 10, 1), SectionColours("SPEEDBUTTON").Border[0]);
        // Once the parent has its image, the button is painted.
        answer_ = &picture_;
        button->Perform(WM_PAINT, WPARAM(dc.Handle()), 0);
        EXPECT_EQ(skinningtest::DcPixel(dc.Handle(), 10, 1), SectionColours("SPEEDBUTTON").Border[0]);
        delete button;
    }
}

TEST_F(SpeedButtonHandlerTest, SkinCommandsAreAnsweredOrPassedOn) {
    struct TCase {
        const char* name;
        uint16_t command;
        bool fromManager;
        bool updating;     // the skin data's updating flag before
        bool passedOn;
        LRESULT result;    // -1: not checked
    } cases[] = {
        {"skin loaded", SkinCmdSkinLoaded, true, false, false, 0},
        {"skin loaded by another", SkinCmdSkinLoaded, false, false, true, -1},
        {"refresh", SkinCmdRefresh, true, false, false, 0},
        {"refresh by another", SkinCmdRefresh, false, false, true, -1},
        {"skin removed by another", SkinCmdSkinRemoved, false, false, true, -1},
        {"repaint while updating", SkinCmdRepaint, false, true, false, 0},
        {"repaint", SkinCmdRepaint, false, false, true, -1},
        {"is skinned", SkinCmdIsSkinned, false, false, false, 1},
        {"force repaint", SkinCmdForceRepaint, false, true, true, -1},
        {"application", SkinCmdGetApplication, false, false, false, LRESULT(&Application())},
        {"another command", SkinCmdGetSkinIndex, false, false, true, -1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TSpeedButton* button = Button();
        TacSpeedButtonHandler* handler = Hook(button);
        handler->SkinData->SetUpdating(c.updating);
        seen_.clear();
        const LPARAM lParam = c.fromManager ? LPARAM(&Manager()) : LPARAM(0x1234);
        const LRESULT result = button->Perform(SkinMessage, MakeWParam(0, c.command), lParam);
        EXPECT_EQ(Seen(SkinMessage), c.passedOn ? 1 : 0);
        if (c.result != -1) {
            EXPECT_EQ(result, c.result);
        }
        EXPECT_FALSE(handler->Destroyed);
        EXPECT_EQ(button->WindowProc().target<TNotingProc>(), nullptr) << "still hooked";
        if (c.updating && (c.command == SkinCmdRepaint || c.command == SkinCmdForceRepaint)) {
            EXPECT_FALSE(handler->SkinData->UpdatingFlag());
            // The repaint rendered the button again.
            EXPECT_FALSE(handler->SkinData->BGChanged);
            EXPECT_EQ(handler->SkinData->FCacheBmp->Width(), 100);
        }
        delete button;
    }
}

// --- Giving the control back ------------------------------------------------------------------

TEST_F(SpeedButtonHandlerTest, TheControlGetsItsOwnProcedureAndLookBack) {
    const TColor border = SectionColours("SPEEDBUTTON").Border[0];
    for (const bool bySkinRemoval : {true, false}) {
        SCOPED_TRACE(bySkinRemoval ? "skin removed" : "handler freed");
        TSpeedButton* button = Button();
        const std::vector<TColor> own = Rendered(button);
        const TColor shownBefore = Shown(button, 10, 1);
        ASSERT_NE(shownBefore, border);
        TacSpeedButtonHandler* handler = Hook(button);
        EXPECT_EQ(button->WindowProc().target<TNotingProc>(), nullptr);
        EXPECT_EQ(Shown(button, 10, 1), border);
        EXPECT_NE(Rendered(button), own);
        if (bySkinRemoval) {
            seen_.clear();
            button->Perform(SkinMessage, MakeWParam(0, SkinCmdSkinRemoved), LPARAM(&Manager()));
            EXPECT_TRUE(handler->Destroyed);
            EXPECT_EQ(Seen(SkinMessage), 0) << "not passed on";
        } else {
            handlers_.pop_back();
            button->Invalidate();
        }
        ASSERT_NE(button->WindowProc().target<TNotingProc>(), nullptr);
        EXPECT_EQ(button->WindowProc().target<TNotingProc>()->seen, &seen_);
        EXPECT_EQ(Rendered(button), own);
        EXPECT_EQ(Shown(button, 10, 1), shownBefore);
        seen_.clear();
        button->Perform(CM_MOUSEENTER, 0, 0);
        EXPECT_EQ(Seen(CM_MOUSEENTER), 1);
        delete button;
    }
}

TEST_F(SpeedButtonHandlerTest, FreeingAGivenBackHandlerLeavesALaterProcedure) {
    // After the skin is removed the control may be hooked again before the
    // old handler goes: freeing it must not put its old procedure back.
    TSpeedButton* button = Button();
    TacSpeedButtonHandler* handler = Hook(button);
    button->Perform(SkinMessage, MakeWParam(0, SkinCmdSkinRemoved), LPARAM(&Manager()));
    ASSERT_TRUE(handler->Destroyed);
    // Noting into the fixture's list, which outlives the form and its messages.
    button->SetWindowProc(TNotingProc{&seen_, button->WindowProc(), 7});
    handlers_.pop_back();
    const TNotingProc* current = button->WindowProc().target<TNotingProc>();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->mark, 7);
}

TEST_F(SpeedButtonHandlerTest, AControlFreedWhileHookedLeavesTheHandlerWithout) {
    TSpeedButton* button = Button();
    TacSpeedButtonHandler* handler = Hook(button);
    delete button;
    EXPECT_EQ(handler->Ctrl, nullptr);
    handlers_.pop_back();  // must not touch the freed control
}

TEST_F(SpeedButtonHandlerTest, AnEmptySectionBecomesTheGivenOneAndASetOneStays) {
    struct TCase {
        const char16_t* before;
        const char16_t* after;
    } cases[] = {{nullptr, u"SPEEDBUTTON"}, {u"BUTTON", u"BUTTON"}};
    for (const TCase& c : cases) {
        TSpeedButton* button = Button();
        data_.push_back(std::make_unique<TsCommonData>(button, true));
        if (c.before) data_.back()->SetSkinSection(c.before);
        handlers_.push_back(std::make_unique<TacSpeedButtonHandler>(button, data_.back().get()));
        EXPECT_EQ(data_.back()->SkinSection(), String(c.after));
        EXPECT_EQ(handlers_.back()->SkinManager, &Manager()) << "the skin data's manager";
    }
}

} // namespace speedbuttonhandlertest
