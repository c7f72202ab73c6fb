// The frame image of a skinned form: where each piece of the skin lands in
// it (border, caption band, button strip, menu line), the caption text with
// its plate and the added title, the title icon's fallbacks, what the form's
// OnPaint draws, and the plain fast path.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "PixelProbes.h"
#include "SkinningFixture.h"
#include "SolidIcon.h"
#include "platform/ui/Application.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/graphics/Icon.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/icons/Icons.h"
#include "platform/win/system/SystemMetrics.h"
#include "skinning/common/CommonData.h"
#include "skinning/forms/FormGeometry.h"
#include "skinning/forms/SkinProvider.h"
#include "skinning/forms/TitleOptions.h"
#include "skins/Bitmap32Blend.h"
#include "skins/PaintPrimitives.h"
#include "skins/SkinChangeTransition.h"
#include "skins/SkinProviderDouble.h"

namespace frameimagetest {

using skinningtest::BitmapPixel;
using skinningtest::MaskColours;
using skinningtest::SolidIcon;

constexpr int kWidth = 400, kHeight = 300;

// A run of columns on one row of the image.
struct TSpan {
    int first = -1, last = -1;
    bool Empty() const { return first < 0; }
};

// The border window of a provider, answering for its owner as the real one does.
class TProviderBorder : public TBorderFormDouble {
public:
    HWND OwnerHandle() override { return provider ? provider->Form->Handle() : nullptr; }
    int CaptionHeight(bool checkSkin) override { return provider ? provider->CaptionHeight(checkSkin) : 0; }

    TsSkinProvider* provider = nullptr;
};

class FrameImage : public skinningtest::TSkinningTest {
protected:
    void TearDown() override {
        if (border_.provider) border_.provider->BorderForm = nullptr;  // the stand-in is not the provider's to free
        forms_.clear();
        TSkinningTest::TearDown();
    }
    // A 400 x 300 form of that style (with a main menu of three items unless
    // told otherwise), its window made, and a provider prepared on it.
    TsSkinProvider& MakeProvider(TFormBorderStyle style = bsSizeable, bool withMenu = true) {
        forms_.push_back(std::make_unique<TForm>(nullptr));
        TForm* form = forms_.back().get();
        form->SetBorderStyle(style);
        form->SetBounds(60, 60, kWidth, kHeight);
        form->SetCaption(u"Wa");
        form->HandleNeeded();
        if (withMenu) {
            auto* menu = new TMainMenu(form);
            for (int i = 0; i < 3; ++i) {
                auto* item = new TMenuItem(menu);
                item->SetCaption(u"Item");
                menu->Items()->Add(item);
            }
            form->SetMenu(menu);
        }
        auto* provider = new TsSkinProvider(form);
        EXPECT_EQ(provider->SkinData()->SkinIndex, Section("FORM")) << "prepared at once";
        return *provider;
    }
    // The image rebuilt.
    static TBitmap* Build(TsSkinProvider& provider) {
        provider.SkinData()->BGChanged = true;
        provider.PaintAll();
        return provider.SkinData()->FCacheBmp;
    }
    // A section's background colour in the state of an active form.
    TColor ActiveColour(const char* section) {
        return Gd(section).States > 1 ? Colours(section).HotColor : Colours(section).Color;
    }
    static int TitleBottom(TsSkinProvider& provider) {
        return FormFrameHeight(provider.Form->Handle(), nullptr, false) + provider.CaptionHeight(true);
    }
    // The columns of Row between From and To whose pixel has that colour.
    static TSpan SpanOf(TBitmap* image, int row, TColor colour, int from = 0, int to = -1) {
        TSpan span;
        if (to < 0) to = image->Width();
        for (int x = from; x < to; ++x)
            if (BitmapPixel(image, x, row) == colour) {
                if (span.first < 0) span.first = x;
                span.last = x;
            }
        return span;
    }
    // The room the caption text is given (its left and right end).
    static std::pair<int, int> CaptionRoom(TsSkinProvider& provider, bool plate) {
        const TsSkinData& skin = *provider.SkinData()->SkinManager()->SkinData;
        const int left = FormFrameWidth(provider.Form->Handle(), nullptr, true) + provider.TitleIconWidth() +
                         skin.BILeftMargin + 4 + (plate ? 2 : 0);
        return {left, provider.CaptionWidth() - provider.ButtonsStripWidth() - 12};
    }

    // The stand-in serves one provider at a time.
    void AttachBorderForm(TsSkinProvider& provider) {
        if (border_.provider) border_.provider->BorderForm = nullptr;
        border_.provider = &provider;
        border_.SkinData = provider.FCommonData;
        provider.BorderForm = &border_;
    }

private:
    std::vector<std::unique_ptr<TForm>> forms_;
    TProviderBorder border_;
};

// Colours equal but for the rounding of an opaque blend (one step a channel).
bool Near(TColor a, TColor b) {
    for (int shift : {0, 8, 16})
        if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > 1) return false;
    return true;
}

// --- Where the skin's pieces land ------------------------------------------------------------

// The image covers the frame: the form's border from FORM's mask, the caption
// band from FORMTITLE, the strip behind the buttons from FORM's TITLEBAR and
// the menu line from MENULINE over its rows, each in the active state.
TEST_F(FrameImage, EachPieceOfTheSkinLandsInItsRectangle) {
    TsSkinProvider& provider = MakeProvider();
    TBitmap* image = Build(provider);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Width(), provider.CaptionWidth());
    EXPECT_EQ(image->Width(), kWidth);
    EXPECT_EQ(image->Height(), kHeight);
    EXPECT_EQ(image->PixelFormat(), pf32bit);

    const int titleBottom = TitleBottom(provider);
    const int menuBottom = titleBottom + provider.LinesCount() * provider.MenuHeight() + 1;
    ASSERT_GT(provider.MenuHeight(), 0);
    ASSERT_EQ(provider.LinesCount(), 1);
    const TColor formBorder = Colours("FORM").Border[1];
    EXPECT_EQ(BitmapPixel(image, 1, kHeight / 2), formBorder) << "left border";
    EXPECT_EQ(BitmapPixel(image, kWidth - 2, kHeight / 2), formBorder) << "right border";
    EXPECT_EQ(BitmapPixel(image, kWidth / 2, kHeight - 2), formBorder) << "bottom border";

    EXPECT_EQ(BitmapPixel(image, kWidth / 2, 1), Colours("FORMTITLE").Border[1]) << "the caption band's border";
    EXPECT_EQ(BitmapPixel(image, kWidth / 2, titleBottom / 2), ActiveColour("FORMTITLE")) << "the caption band";

    const int strip = Manager().GetMaskIndex(Section("FORM"), u"FORM", u"TITLEBAR");
    ASSERT_GE(strip, 0);
    ASSERT_GT(provider.SysButtonCount(), 0);
    const int stripLeft = provider.CaptionWidth() - provider.TitleBarStripWidth(strip);
    const TColor stripColour = MaskColours("FORM", "TITLEBAR").States[1];
    EXPECT_EQ(BitmapPixel(image, stripLeft + 1, titleBottom / 2), stripColour) << "the strip's left edge";
    EXPECT_NE(BitmapPixel(image, stripLeft - 1, titleBottom / 2), stripColour) << "nothing of it further left";

    const TColor menuLine = ActiveColour("MENULINE");
    EXPECT_EQ(BitmapPixel(image, kWidth / 2, titleBottom), menuLine) << "the menu line's first row";
    EXPECT_EQ(BitmapPixel(image, kWidth / 2, menuBottom - 1), menuLine) << "its last row";
    EXPECT_NE(BitmapPixel(image, kWidth / 2, menuBottom), menuLine) << "and no further";
}

// The menu line's background is kept beside the image, as wide as the image
// and as high as its rows, copied from the band where the menu bar lies.
TEST_F(FrameImage, TheMenuLineBackgroundIsKeptBesideTheImage) {
    TsSkinProvider& provider = MakeProvider();
    TBitmap* image = Build(provider);
    const int rows = provider.LinesCount() * provider.MenuHeight() + 1;
    ASSERT_EQ(provider.MenuLineBmp->Width(), kWidth);
    ASSERT_EQ(provider.MenuLineBmp->Height(), rows);
    const int x0 = provider.OffsetX() - provider.Form->BorderWidth();
    const int y0 = provider.OffsetY() - provider.LinesCount() * provider.MenuHeight() - 1;
    int compared = 0;
    for (const int x : {20, kWidth / 2})
        for (int y = 0; y < rows; ++y) {
            if (y0 + y < 0 || y0 + y >= kHeight) continue;
            EXPECT_EQ(BitmapPixel(provider.MenuLineBmp, x, y), BitmapPixel(image, x0 + x, y0 + y)) << x << ", " << y;
            ++compared;
        }
    EXPECT_GT(compared, rows) << "most of the band lies inside the image";
}

// A dialog's menu gets no menu line; a custom section replaces MENULINE.
TEST_F(FrameImage, MenuLineOnlyWhereTheFormShowsOne) {
    struct TCase {
        const char* name;
        TFormBorderStyle style;
        const char16_t* lineSkin;
        const char* expected;  // the section the band shows, or null for none
    };
    const TCase cases[] = {
        {"sizeable", bsSizeable, u"", "MENULINE"},
        {"own section", bsSizeable, u"BAR", "BAR"},
        {"dialog", bsDialog, u"", nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TsSkinProvider& provider = MakeProvider(c.style);
        provider.SetMenuLineSkin(c.lineSkin);
        TBitmap* image = Build(provider);
        const TColor shown = BitmapPixel(image, kWidth / 2, TitleBottom(provider) + 2);
        if (c.expected) {
            EXPECT_EQ(shown, ActiveColour(c.expected));
        } else {
            EXPECT_NE(shown, ActiveColour("MENULINE"));
            EXPECT_EQ(provider.MenuLineBmp->Width(), 0) << "no band was kept";
        }
    }
}

// --- The caption text -------------------------------------------------------------------------

// The CAPTION plate behind the text marks where the text is: from the room's
// start when left-aligned, at its end when right-aligned or when a
// right-to-left form asks for the left; a long caption is cut at the room's
// end (with an ellipsis) and the plate with it.
TEST_F(FrameImage, CaptionTextSitsByAlignmentAndIsCutAtTheRoomsEnd) {
    struct TCase {
        const char* name;
        TAlignment alignment;
        TBiDiMode bidi;
        bool longCaption;
        bool atStart;  // else at the end of the room
    };
    const TCase cases[] = {
        {"left", taLeftJustify, bdLeftToRight, false, true},
        {"right", taRightJustify, bdLeftToRight, false, false},
        {"left, right to left", taLeftJustify, bdRightToLeft, false, false},
        {"right, right to left", taRightJustify, bdRightToLeft, false, true},
        {"too long", taLeftJustify, bdLeftToRight, true, true},
    };
    const TColor plate = ActiveColour("CAPTION");
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TsSkinProvider& provider = MakeProvider();
        provider.SetCaptionAlignment(c.alignment);
        provider.Form->SetBiDiMode(c.bidi);
        if (c.longCaption) provider.Form->SetCaption(String(size_t(200), u'W'));
        TBitmap* image = Build(provider);
        const auto [left, right] = CaptionRoom(provider, true);
        const TSpan span = SpanOf(image, provider.VCenter, plate);
        ASSERT_FALSE(span.Empty()) << "the plate is painted";
        EXPECT_LE(span.last, right + 3) << "within the room and the plate's margin";
        if (c.atStart) {
            EXPECT_EQ(span.first, left - 4);
        } else {
            EXPECT_GT(span.first, (left + right) / 2);
            EXPECT_GE(span.last, right - 8) << "ends at the room's end";
        }
        if (c.longCaption) {
            EXPECT_GE(span.last, right - 12) << "cut at the room's end";
        } else if (c.atStart) {
            EXPECT_LT(span.last, (left + right) / 2);
        }
        // The text lies on the plate in CAPTION's font colour.
        EXPECT_FALSE(SpanOf(image, provider.VCenter, Colours("CAPTION").HotFontColor, span.first, span.last + 1)
                         .Empty());
    }
}

// A hidden caption draws nothing and makes no glow mask; shown, the glow of
// the text's section is made and kept for the active state.
TEST_F(FrameImage, AHiddenCaptionDrawsNoTextAndNoGlow) {
    Manager().gd[size_t(Section("CAPTION"))].HotGlowSize = 3;
    Manager().gd[size_t(Section("CAPTION"))].HotGlowColor = clLime;
    TsSkinProvider& provider = MakeProvider();
    provider.AddedTitle()->SetShowMainCaption(false);
    TBitmap* image = Build(provider);
    EXPECT_TRUE(SpanOf(image, provider.VCenter, ActiveColour("CAPTION")).Empty()) << "no plate";
    EXPECT_TRUE(SpanOf(image, provider.VCenter, Colours("CAPTION").HotFontColor).Empty()) << "no text";
    EXPECT_EQ(provider.FGlow1, nullptr);

    provider.AddedTitle()->SetShowMainCaption(true);
    Build(provider);
    EXPECT_NE(provider.FGlow1, nullptr);
    EXPECT_EQ(provider.FGlow2, nullptr) << "the inactive state's mask is made when inactive";
}

// Without a CAPTION section the text has no plate and takes the title's font colour.
TEST_F(FrameImage, WithoutCaptionSectionTheTextTakesTheTitlesColours) {
    LoadEditedSkin("NoCaption", [](skintest::TTestSkin& skin) { skinningtest::RenameSection(skin, "CAPTION"); });
    TsSkinProvider& provider = MakeProvider();
    provider.Form->SetCaption(u"WWWW");
    ASSERT_EQ(provider.FCaptionSkinIndex, -1);
    TBitmap* image = Build(provider);
    const auto [left, right] = CaptionRoom(provider, false);
    const TSpan text = SpanOf(image, provider.VCenter, Colours("FORMTITLE").HotFontColor, left - 4, right);
    ASSERT_FALSE(text.Empty());
    EXPECT_GE(text.first, left);
    EXPECT_LT(text.first, left + 6) << "from the room's start";
}

// The added title follows the caption (or takes its place when it is
// hidden); a font colour of clNone or clWindowText takes the title section's
// font colour for the state, another colour is kept while active and mixed
// half with the title's font colour while inactive.
TEST_F(FrameImage, AddedTitleFollowsTheCaptionInItsColour) {
    const skinningtest::TSectionColours& title = Colours("FORMTITLE");
    struct TCase {
        const char* name;
        TColor font;
        bool active, caption;
        TColor shown;
    };
    const TCase cases[] = {
        {"none, active", clNone, true, true, title.HotFontColor},
        {"none, inactive", clNone, false, true, title.FontColor},
        {"window text, active", clWindowText, true, true, title.HotFontColor},
        {"own, active", 0x0000C0, true, true, 0x0000C0},
        {"own, inactive", 0x0000C0, false, true, MixColors(0x0000C0, title.FontColor, 0.5)},
        {"caption hidden", clNone, true, false, title.HotFontColor},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TsSkinProvider& provider = MakeProvider();
        provider.FormActive = c.active;
        provider.AddedTitle()->Font()->SetColor(c.font);
        provider.AddedTitle()->Font()->SetStyle(TFontStyles{fsBold});
        provider.AddedTitle()->SetText(u"WWWW");
        provider.AddedTitle()->SetShowMainCaption(c.caption);
        TBitmap* image = Build(provider);
        const TColor plateColour = c.active ? Colours("CAPTION").HotColor : Colours("CAPTION").Color;
        const TSpan plate = SpanOf(image, provider.VCenter, plateColour);
        const int row = provider.VCenter + 1;
        if (c.caption) {
            ASSERT_FALSE(plate.Empty());
            const TSpan added = SpanOf(image, row, c.shown, plate.last + 1);
            ASSERT_FALSE(added.Empty()) << "the added title is drawn";
            EXPECT_LT(added.first, plate.last + 12) << "just after the caption";
            EXPECT_TRUE(SpanOf(image, row, c.shown, 0, plate.first).Empty()) << "not before it";
        } else {
            EXPECT_TRUE(plate.Empty()) << "no caption, no plate";
            const int left = CaptionRoom(provider, true).first;
            const TSpan added = SpanOf(image, row, c.shown, left - 4, provider.CaptionWidth() / 2);
            ASSERT_FALSE(added.Empty());
            EXPECT_LT(added.first, left + 6) << "from the room's start";
        }
    }
}

// --- The title icon -----------------------------------------------------------------------------

// The icon in the caption: the form's own, else the one the application's
// window answers for ICON_SMALL2, else the system's application icon.
TEST_F(FrameImage, TitleIconFromTheFormTheApplicationOrTheSystem) {
    const HWND application = Application().Handle();
    const LRESULT oldSmall = SendMessageW(application, WM_SETICON, ICON_SMALL, 0);
    const LRESULT oldBig = SendMessageW(application, WM_SETICON, ICON_BIG, 0);
    std::unique_ptr<TIcon> smallShell = std::move(ProgramSmallIcon), largeShell = std::move(ProgramLargeIcon);
    const HICON applicationIcon = SolidIcon(0x00A05020);

    struct TCase {
        const char* name;
        std::optional<TColor> formIcon;
        bool applicationHasIcon;
    };
    const TCase cases[] = {
        {"the form's", TColor(0x002060C0), true},
        {"the application's", std::nullopt, true},
        {"the system's", std::nullopt, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        SendMessageW(application, WM_SETICON, ICON_SMALL, c.applicationHasIcon ? LPARAM(applicationIcon) : 0);
        TsSkinProvider& provider = MakeProvider();
        if (c.formIcon) {
            TIcon icon;
            icon.SetHandle(SolidIcon(*c.formIcon));
            provider.Form->SetIcon(&icon);
        }
        // What lies under the icon (the caption text would move into its
        // place without it), then the image with it.
        provider.AddedTitle()->SetShowMainCaption(false);
        provider.TitleIcon()->SetVisible(false);
        TBitmap* image = Build(provider);
        TBitmap expected;
        expected.Assign(image);
        provider.TitleIcon()->SetVisible(true);
        ASSERT_TRUE(provider.TitleIconVisible());
        Build(provider);
        const TRect r = provider.IconRect();
        ASSERT_EQ(r.Width(), 16);
        if (c.formIcon) {
            EXPECT_EQ(BitmapPixel(image, r.Left + 8, r.Top + 8), *c.formIcon);
        } else if (c.applicationHasIcon) {
            EXPECT_EQ(BitmapPixel(image, r.Left + 8, r.Top + 8), TColor(0x00A05020));
        } else {
            ASSERT_EQ(SendMessageW(application, WM_GETICON, ICON_SMALL2, 0), 0) << "the application shows none";
            DrawIconEx(expected.Canvas()->Handle(), r.Left, r.Top, LoadIconW(nullptr, IDI_APPLICATION), r.Width(),
                       r.Height(), 0, nullptr, DI_NORMAL);
            int differing = 0;
            for (int y = r.Top; y < r.Bottom; ++y)
                for (int x = r.Left; x < r.Right; ++x)
                    if (BitmapPixel(image, x, y) != BitmapPixel(&expected, x, y)) ++differing;
            EXPECT_EQ(differing, 0);
        }
    }
    SendMessageW(application, WM_SETICON, ICON_SMALL, oldSmall);
    SendMessageW(application, WM_SETICON, ICON_BIG, oldBig);
    DestroyIcon(applicationIcon);
    ProgramSmallIcon = std::move(smallShell);
    ProgramLargeIcon = std::move(largeShell);
}

// A glyph of the title icon is drawn in its own size, its key colour left out.
TEST_F(FrameImage, TitleIconGlyphIsDrawnWithoutItsKeyColour) {
    TsSkinProvider& provider = MakeProvider();
    TBitmap glyph;
    glyph.SetPixelFormat(pf24bit);
    glyph.SetSize(12, 12);
    glyph.Canvas()->Brush()->SetColor(TColor(0xFF00FF));
    glyph.Canvas()->FillRect(TRect{0, 0, 12, 12});
    glyph.Canvas()->Brush()->SetColor(TColor(0x0030A0));
    glyph.Canvas()->FillRect(TRect{0, 0, 6, 12});
    provider.TitleIcon()->SetGlyph(&glyph);
    provider.TitleIcon()->SetWidth(12);
    provider.TitleIcon()->SetHeight(12);
    TBitmap* image = Build(provider);
    const TRect r = provider.IconRect();
    EXPECT_TRUE(Near(BitmapPixel(image, r.Left + 2, r.Top + 6), TColor(0x0030A0))) << "drawn opaque";
    EXPECT_NE(BitmapPixel(image, r.Left + 9, r.Top + 6), TColor(0xFF00FF)) << "the key colour is not drawn";
    EXPECT_EQ(provider.TitleIcon()->Glyph()->PixelFormat(), pf32bit) << "converted once";
}

// --- What the form paints and the plain path ----------------------------------------------------

// What OnPaint draws lands in the image at the client's offset.
TEST_F(FrameImage, OnPaintDrawsIntoTheImageAtTheClientOffset) {
    TsSkinProvider& provider = MakeProvider();
    provider.Form->OnPaint = [&provider](TObject*) {
        TCanvas* canvas = provider.Form->Canvas();
        canvas->Brush()->SetColor(TColor(0x00123456));
        canvas->FillRect(TRect{0, 0, 10, 10});
    };
    TBitmap* image = Build(provider);
    const int x = provider.OffsetX(), y = provider.OffsetY();
    EXPECT_EQ(BitmapPixel(image, x, y), TColor(0x00123456));
    EXPECT_EQ(BitmapPixel(image, x + 9, y + 9), TColor(0x00123456));
    EXPECT_NE(BitmapPixel(image, x + 10, y + 10), TColor(0x00123456));
    if (y > 0) {
        EXPECT_NE(BitmapPixel(image, x, y - 1), TColor(0x00123456));
    }
}

// A form whose section is plain colour fills its frame with the form colour
// and draws its border through the control-border painter; a gradient form
// paints its section over the whole frame instead.
TEST_F(FrameImage, PlainFormFillsTheFormColourAndDrawsItsBorder) {
    TsSkinProvider& gradient = MakeProvider(bsSizeable, false);
    TBitmap* image = Build(gradient);
    ASSERT_FALSE(gradient.SkinData()->CtrlSkinState() & kCtrlSkinStatePlain);
    const int row = TitleBottom(gradient);
    EXPECT_NE(BitmapPixel(image, kWidth / 2, row), gradient.FormColor());

    LoadEditedSkin("PlainForm", skinningtest::MakeFormPlain);
    TsSkinProvider& plain = MakeProvider(bsSizeable, false);
    image = Build(plain);
    ASSERT_TRUE(plain.SkinData()->CtrlSkinState() & kCtrlSkinStatePlain);
    EXPECT_EQ(BitmapPixel(image, kWidth / 2, row), plain.FormColor()) << "the band below the caption";
    EXPECT_EQ(BitmapPixel(image, 1, kHeight / 2), Colours("FORM").Border[1]) << "the border mask";
    EXPECT_EQ(BitmapPixel(image, kWidth / 2, kHeight - 2), Colours("FORM").Border[1]);
    const int frame = plain.BorderWidth(true);
    if (frame > skinningtest::kBorderMargin) {
        EXPECT_EQ(BitmapPixel(image, frame - 1, kHeight / 2), GetCtrlColor(*plain.SkinData(), 1))
            << "the frame inside the mask in the form's colour";
    }
}

// --- The extended border -----------------------------------------------------------------------

// A shadow template of four quadrants, one colour each.
constexpr TColor kQuadrants[2][2] = {{0x000000C0, 0x0000C000}, {0x00C00000, 0x0000C0C0}};
constexpr int kTemplateSide = 40;

std::unique_ptr<TBitmap> QuadrantTemplate() {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(pf32bit);
    bitmap->SetSize(kTemplateSide, kTemplateSide);
    const int half = kTemplateSide / 2;
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 2; ++column)
            FillRect32(bitmap.get(), TRect{column * half, row * half, (column + 1) * half, (row + 1) * half},
                       kQuadrants[row][column], 255);
    return bitmap;
}

// With a border form the image also holds the skin's wider border and the
// shadow, drawn from the shadow template of the form's state: around the
// frame it shows the template, and the frame's transparent corners show it
// too; in draw mode 1 the template is the whole frame, caption band
// included, and only the caption's items are painted over it.
TEST_F(FrameImage, ExtendedBorderComesFromTheShadowTemplate) {
    const TRect shadow{10, 8, 12, 14};
    for (const bool drawMode1 : {false, true}) {
        SCOPED_TRACE(drawMode1 ? "draw mode 1" : "other draw modes");
        TsSkinProvider& provider = MakeProvider();
        AttachBorderForm(provider);
        TsSkinData& skin = *Manager().SkinData;
        skin.ExTitleHeight = 30;
        skin.ExBorderWidth = 7;
        skin.ExDrawMode = drawMode1 ? 1 : 0;
        Manager().FormShadowSize = shadow;
        Manager().ShdaTemplate = QuadrantTemplate();
        ASSERT_GE(Manager().ConstData.ExBorder, 0);
        TsMaskData& exBorder = Manager().ma[size_t(Manager().ConstData.ExBorder)];
        exBorder.WL = exBorder.WT = exBorder.WR = exBorder.WB = kTemplateSide / 2 - 1;
        exBorder.DrawMode = 0;  // tiled edges, no centre

        TBitmap* image = Build(provider);
        EXPECT_EQ(provider.BorderForm->ShadowTemplate, Manager().ShdaTemplate.get());
        const int width = provider.CaptionWidth(), height = image->Height();
        EXPECT_EQ(image->Width(), width);
        EXPECT_EQ(height, kHeight + ExBorderDelta(provider.BorderForm) + ExTitleDelta(provider.BorderForm) +
                              shadow.Top + shadow.Bottom + 1);
        EXPECT_EQ(BitmapPixel(image, 0, 0), kQuadrants[0][0]);
        EXPECT_EQ(BitmapPixel(image, width - 1, 0), kQuadrants[0][1]);
        EXPECT_EQ(BitmapPixel(image, 0, height - 1), kQuadrants[1][0]);
        EXPECT_EQ(BitmapPixel(image, width - 1, height - 1), kQuadrants[1][1]);
        const int titleMiddle = shadow.Top + provider.CaptionHeight(true) / 2;
        if (drawMode1) {
            EXPECT_NE(BitmapPixel(image, width / 2, titleMiddle), ActiveColour("FORMTITLE")) << "the template's band";
            const int strip = Manager().GetMaskIndex(Section("FORM"), u"FORM", u"TITLEBAR");
            const int stripLeft = width - provider.TitleBarStripWidth(strip);
            EXPECT_EQ(BitmapPixel(image, stripLeft + 1, provider.CaptionHeight(true) / 2),
                      MaskColours("FORM", "TITLEBAR").States[1])
                << "the button strip over it";
        } else {
            EXPECT_EQ(BitmapPixel(image, width / 2, titleMiddle), ActiveColour("FORMTITLE")) << "the title over it";
            EXPECT_EQ(BitmapPixel(image, shadow.Left + 1, height / 2), Colours("FORM").Border[1]) << "the frame";
            EXPECT_EQ(BitmapPixel(image, shadow.Left, shadow.Top), kQuadrants[0][0]) << "a transparent corner";
            EXPECT_EQ(BitmapPixel(image, width - shadow.Right - 1, height - shadow.Bottom - 1), kQuadrants[1][1]);
        }
        provider.FormActive = false;
        Build(provider);
        EXPECT_EQ(provider.BorderForm->ShadowTemplate, nullptr) << "the inactive template (none here)";
        Manager().ShdaTemplate.reset();
    }
}

// --- The button strip -------------------------------------------------------------------------------

// The clean caption under the buttons is kept, and put back over whatever
// was drawn there since.
TEST_F(FrameImage, ButtonStripIsKeptAndPutBack) {
    TsSkinProvider& provider = MakeProvider();
    TBitmap* image = Build(provider);
    ASSERT_FALSE(provider.TempBmp->Empty()) << "kept by the rebuild";
    const int width = provider.TempBmp->Width();
    EXPECT_EQ(width, FormFrameWidth(provider.Form->Handle(), nullptr) + provider.ButtonsStripWidth() + 10);
    const int x = provider.CaptionWidth() - 1 - width + width / 2, y = TitleBottom(provider) / 2;
    // The caption buttons are painted over the image; the strip holds the caption without them.
    const TColor clean = BitmapPixel(provider.TempBmp, width / 2, y);
    FillRect32(image, TRect{x - 2, y - 2, x + 3, y + 3}, TColor(0x00010203), 255);
    provider.RestoreButtonStrip();
    EXPECT_EQ(BitmapPixel(image, x, y), clean);
}

// The size grip is part of the image of a sizeable form that asks for one,
// at its place in the bottom right corner; other forms have none there.
TEST_F(FrameImage, TheGripIsPaintedIntoTheImageOfASizeableFormAskingForIt) {
    const int gripMask = Manager().ConstData.GripRightBottom;
    ASSERT_TRUE(Manager().IsValidImgIndex(gripMask));
    const int middle = skinningtest::kGripSide / 2;
    const struct {
        const char* name;
        TFormBorderStyle style;
        TsGripMode mode;
        bool grip;
    } cases[] = {
        {"sizeable with a grip", bsSizeable, gmRightBottom, true},
        {"sizeable without", bsSizeable, gmNone, false},
        {"fixed size", bsSingle, gmRightBottom, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TsSkinProvider& provider = MakeProvider(c.style, false);
        provider.SetGripMode(c.mode);
        TBitmap* image = Build(provider);
        const TPoint at = provider.GripPosition(gripMask);
        EXPECT_EQ(BitmapPixel(image, at.X + middle, at.Y + middle) == skinningtest::GripColour(), c.grip);
    }
}

} // namespace frameimagetest
