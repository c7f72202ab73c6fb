// What lies under a control, asked of its parent: windows and controls that
// answer SkinCmdGetBackground, ones that do not and paint themselves into the
// asker's DC or are taken as a colour; the answer as a cache record; the key
// pixels of a border image's corners as region rectangles; and a control's
// cached image whose transparent corners are repainted from its parent.

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SkinAwareControls.h"
#include "platform/ui/CustomControl.h"
#include "platform/ui/GeometryPrinters.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/graphics/Bitmap32Fixture.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/window/Windows.h"
#include "skins/Bitmap32Blend.h"
#include "skins/PaintPrimitives.h"
#include "skins/SkinBackgroundQueries.h"
#include "skins/SkinData.h"
#include "skins/SkinManager.h"

// Named: the test files are compiled in batches, where unnamed namespaces meet.
namespace background_queries_test {

using graphicstest::Bitmap32;
using graphicstest::Pixel;
using graphicstest::Pixels;

constexpr uint32_t kWhite = 0xFFFFFFFF;
// The colours a parent paints itself with: red by its brush, blue marks.
constexpr TColor kParentColor = clRed;
constexpr TColor kMarkColor = clBlue;
// Bitmap pixels read as 0xRRGGBB while TColor keeps red in the low byte, so clRed comes back from
// a bitmap as 0xFF0000 and clBlue as 0x0000FF.
constexpr uint32_t kRedRgb = 0xFF0000, kBlueRgb = 0x0000FF;
// The mark a parent paints over its background, in its own coordinates.
constexpr TRect kMark{2, 2, 4, 4};

// A control that answers SkinCmdGetBackground with Answer when it has one,
// answers SkinCmdGetColor with BgColor when set, notes the painting
// messages it gets and paints a blue mark at kMark.
template <class Base>
class TBackgroundAware : public Base {
public:
    // The hook sees each message before WndProc does. The painting messages are noted and then
    // still handled, so a parent under test really paints. A skin command is kept from WndProc
    // only when an answer is set for it.
    explicit TBackgroundAware(TComponent* owner) : Base(owner) {
        this->SetWindowProc([this](TMessage& m) {
            if (m.Msg == WM_ERASEBKGND || m.Msg == WM_PAINT) painting.push_back(m.Msg);
            if (m.Msg == SkinMessage && HIWORD(m.WParam) == SkinCmdGetBackground) {
                auto* info = reinterpret_cast<TacBackgroundInfo*>(m.LParam);
                // Noted before Answer runs, so the test sees the flag as the asker sent it even if
                // the answer changes the record.
                askedToDraw.push_back(info->PleaseDraw);
                if (Answer) {
                    // LParam points at the asker's own record, so whatever Answer writes is what
                    // the asker gets back; m.Result plays no part in this command.
                    Answer(*info);
                    return;
                }
            }
            if (m.Msg == SkinMessage && HIWORD(m.WParam) == SkinCmdGetColor && BgColor) {
                // An engaged BgColor holding 0 also ends here, with a result of 0. That differs on
                // this side from an empty BgColor, which lets the command go on to WndProc.
                m.Result = *BgColor;
                return;
            }
            this->WndProc(m);
        });
    }
    // The hook captures this and writes to the vectors below. They are destroyed before the base
    // class destructor runs, so the hook has to go first, or a message sent during that teardown
    // would reach dead members.
    ~TBackgroundAware() override { this->SetWindowProc({}); }

    // While this is empty the background command goes to WndProc, which is how the tests get an
    // unanswered query.
    std::function<void(TacBackgroundInfo&)> Answer;
    std::optional<LRESULT> BgColor;
    std::vector<UINT> painting;
    // Holds one PleaseDraw value for each background command received, in order. It grows over the
    // life of the control, so a test that asks repeatedly compares sizes or clears it.
    std::vector<uint8_t> askedToDraw;

protected:
    // Reached through the WM_PAINT that the hook passes on. The canvas is in the control's own
    // coordinates, so a shifted viewport origin moves the mark along with it.
    void Paint() override {
        this->Canvas()->Brush()->SetColor(kMarkColor);
        this->Canvas()->FillRect(kMark);
    }
};
using TAnsweringPanel = TBackgroundAware<TCustomControl>;
using TAnsweringGraphic = TBackgroundAware<TGraphicControl>;

// Keeps the default manager of the program as it was.
class TDefaultManagerScope {
public:
    ~TDefaultManagerScope() { DefaultManager = saved_; }

private:
    // Read when the scope object is constructed, so the scope has to be declared before anything
    // that changes DefaultManager.
    TsSkinManager* saved_ = DefaultManager;
};

// A window, a windowed control and a window-less one, all answering through
// the same hooks, in a host window with the skin message numbered.
class BackgroundQueries : public ::testing::Test {
public:
    enum class TAsk { Window, WindowedControl, GraphicControl };

protected:
    // Builds host window, root, then the two controls, since a control is parented as it is made.
    // The window query takes panel's handle, so a panel without a window stops the test here
    // rather than failing later in a less obvious way.
    void SetUp() override {
        root_ = host_.Root();
        root_->SetBounds(0, 0, 100, 100);
        panel = Make<TAnsweringPanel>(root_, {0, 0, 30, 30});
        graphic = Make<TAnsweringGraphic>(root_, {40, 0, 30, 30});
        panel->SetColor(kParentColor);
        ASSERT_TRUE(panel->HandleAllocated());
    }

    // The parent is passed as owner too, and the tests never delete what is made here. The raw
    // pointer is just for access.
    template <class C>
    static C* Make(TWinControl* parent, const TRect& bounds) {
        auto* control = new C(parent);
        control->SetBoundsRect(bounds);
        control->SetParent(parent);
        return control;
    }

    static const char* Name(TAsk ask) {
        switch (ask) {
        case TAsk::Window: return "a window";
        case TAsk::WindowedControl: return "a windowed control";
        case TAsk::GraphicControl: return "a window-less control";
        }
        return "";
    }
    // The window and the windowed control are the same panel, asked once by its handle and once as
    // a control object. Whatever is set or noted on panel is therefore shared by these two askers;
    // the window-less control has its own.
    bool Ask(TAsk ask, TacBackgroundInfo& info, bool draw) {
        switch (ask) {
        case TAsk::Window: return QueryWndBGInfo(info, panel->Handle(), draw);
        case TAsk::WindowedControl: return QueryControlBGInfo(info, panel, draw);
        case TAsk::GraphicControl: return QueryControlBGInfo(info, graphic, draw);
        }
        return false;
    }
    // Returns a reference into the control, so assigning to the result installs the answer there.
    // An answer set for the window asker also stands for the windowed one.
    std::function<void(TacBackgroundInfo&)>& AnswerOf(TAsk ask) {
        return ask == TAsk::GraphicControl ? graphic->Answer : panel->Answer;
    }
    const std::vector<UINT>& PaintingOf(TAsk ask) const {
        return ask == TAsk::GraphicControl ? graphic->painting : panel->painting;
    }
    const std::vector<uint8_t>& AskedToDrawOf(TAsk ask) const {
        return ask == TAsk::GraphicControl ? graphic->askedToDraw : panel->askedToDraw;
    }

    TAnsweringPanel* panel = nullptr;
    TAnsweringGraphic* graphic = nullptr;

private:
    TSkinCommandHost host_;
    TSkinPanel* root_ = nullptr;
};

constexpr BackgroundQueries::TAsk kEveryAsker[] = {BackgroundQueries::TAsk::Window,
                                                   BackgroundQueries::TAsk::WindowedControl,
                                                   BackgroundQueries::TAsk::GraphicControl};

// The query must hand the record to the parent, keep what the parent wrote and do nothing more,
// whether or not drawing was asked for.
TEST_F(BackgroundQueries, AnAnswerStandsAndNothingIsPainted) {
    auto parentImage = Bitmap32(4, 4, {0xFF123456});
    for (TAsk ask : kEveryAsker) {
        SCOPED_TRACE(Name(ask));
        for (bool draw : {false, true}) {
            SCOPED_TRACE(draw ? "drawing asked" : "no drawing asked");
            AnswerOf(ask) = [&](TacBackgroundInfo& info) {
                info.BgType = kBgTypeImage;
                info.Bmp = parentImage.get();
                // Adds rather than assigns, so the final 4 and 6 prove two things at once: the
                // asker's 1 and 2 reached the parent, and the parent's changes came back (1 + 3
                // and 2 + 4).
                info.X += 3;
                info.Y += 4;
            };
            auto target = Bitmap32(10, 10, {kWhite});
            TacBackgroundInfo info;
            info.BgType = kBgTypeColor; // left over from an earlier answer
            // Set to the opposite of what is asked, so the later checks pass only if the query
            // itself writes the flag from its draw argument.
            info.PleaseDraw = draw ? 0 : 1;
            info.X = 1;
            info.Y = 2;
            info.R = {0, 0, 10, 10};
            // The DC is given in both rounds. The target staying white therefore shows that an
            // answered query draws nothing even where it could.
            info.DC = target->Canvas()->Handle();
            // Two rounds and two askers share panel's notes, so the count is compared with the one
            // from before this call instead of with 1.
            const size_t askedBefore = AskedToDrawOf(ask).size();

            EXPECT_TRUE(Ask(ask, info, draw));
            ASSERT_EQ(AskedToDrawOf(ask).size(), askedBefore + 1);
            EXPECT_EQ(AskedToDrawOf(ask).back(), draw ? 1 : 0) << "the record carries the drawing flag";
            EXPECT_EQ(info.BgType, kBgTypeImage);
            EXPECT_EQ(info.Bmp, parentImage.get());
            EXPECT_EQ(info.X, 4);
            EXPECT_EQ(info.Y, 6);
            EXPECT_EQ(info.PleaseDraw, draw ? 1 : 0);
            EXPECT_TRUE(PaintingOf(ask).empty()) << "an answered query sends no WM_ERASEBKGND or WM_PAINT";
            EXPECT_EQ(Pixels(*target), Pixels(*Bitmap32(10, 10, {kWhite})));
        }
    }
}

// Asked by its handle alone, the panel yields the default manager's global colour and not its own
// clRed. Asked as a control it would give its own colour, as the next test shows.
TEST_F(BackgroundQueries, AnUnansweredWindowIsTakenAsTheGlobalColour) {
    // Constructed ahead of the managers, so the saved value is the one from before either of them
    // existed.
    TDefaultManagerScope keep;
    TsSkinManager skinned(nullptr), plain(nullptr);
    skinned.SkinData = std::make_unique<TsSkinData>();
    // One general data entry, which IndexGLobalInfo then names by its index 0. The manager called
    // plain gets no SkinData, so it stands for a manager with no skin loaded.
    skinned.gd.resize(1);
    skinned.gd[0].Color = 0x123456;
    skinned.ConstData.IndexGLobalInfo = 0;
    struct TCase {
        const char* name;
        TsSkinManager* manager;
        TColor expected;
    };
    // The first and last rows differ in form: without a manager the symbolic clBtnFace is passed
    // through, while a manager without a skin gives the same colour already resolved to RGB.
    const TCase cases[] = {
        {"no manager: the button face constant", nullptr, clBtnFace},
        {"a skin's global section", &skinned, 0x123456},
        {"a manager without a skin: the button face", &plain, TColor(ColorToRGB(clBtnFace))},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        DefaultManager = c.manager;
        // Drawing asked without a DC to draw into answers the colour too.
        for (bool draw : {false, true}) {
            TacBackgroundInfo info;
            info.BgType = kBgTypeImage; // left over from an earlier answer
            info.Color = clLime;
            EXPECT_FALSE(QueryWndBGInfo(info, panel->Handle(), draw));
            EXPECT_EQ(info.BgType, kBgTypeColor);
            EXPECT_EQ(info.Color, c.expected);
            // The first query has already filled in the expected colour. Starting from a fresh
            // record keeps that result from passing for the answer to the query without a control.
            info = TacBackgroundInfo{};
            info.BgType = kBgTypeImage;
            EXPECT_FALSE(QueryControlBGInfo(info, nullptr, draw)) << "no control";
            EXPECT_EQ(info.BgType, kBgTypeColor);
            EXPECT_EQ(info.Color, c.expected);
        }
    }
    EXPECT_TRUE(panel->painting.empty());
}

// The order of preference is a nonzero answer to the colour command, then the control's own Color.
// Either one is resolved to RGB if it is a system colour.
TEST_F(BackgroundQueries, AnUnansweredControlGivesItsChildrensColourElseItsOwn) {
    struct TCase {
        const char* name;
        // Empty means the command goes unanswered, while 0 means it is answered with 0. Both rows
        // expect the control's own colour, so a control cannot give black through this command.
        std::optional<LRESULT> answer;
        TColor own;
        TColor expected;
    };
    const TCase cases[] = {
        {"its answer to the colour command", 0x345678, clGreen, 0x345678},
        {"a system colour answered, as RGB", LRESULT(clWindow), clGreen, TColor(ColorToRGB(clWindow))},
        {"no answer: its own colour", std::nullopt, clGreen, clGreen},
        {"an answer of 0: its own colour", 0, clGreen, clGreen},
        {"its own system colour, as RGB", std::nullopt, clBtnShadow, TColor(ColorToRGB(clBtnShadow))},
    };
    for (TAsk ask : {TAsk::WindowedControl, TAsk::GraphicControl}) {
        SCOPED_TRACE(Name(ask));
        // The cast gives both arms of the conditional the common type TControl*, which the two
        // sibling classes do not have by themselves.
        TControl* control = ask == TAsk::GraphicControl ? static_cast<TControl*>(graphic) : panel;
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.name);
            // Both controls get the answer, though just one of them is asked in this round; that
            // saves choosing between two unrelated types.
            panel->BgColor = graphic->BgColor = c.answer;
            control->SetColor(c.own);
            TacBackgroundInfo info;
            info.BgType = kBgTypeImage;
            EXPECT_FALSE(QueryControlBGInfo(info, control, false));
            EXPECT_EQ(info.BgType, kBgTypeColor);
            EXPECT_EQ(info.Color, c.expected);
        }
        EXPECT_TRUE(PaintingOf(ask).empty());
    }
}

// An unanswered query with drawing: the parent paints itself into the DC with
// the child's offset at the DC's origin, only inside R, and the DC comes back
// as it was.
TEST_F(BackgroundQueries, AnUnansweredParentPaintsItselfIntoTheDC) {
    for (TAsk ask : kEveryAsker) {
        SCOPED_TRACE(Name(ask));
        // A window-less control has no background of its own to erase.
        const bool erases = ask != TAsk::GraphicControl;
        auto target = Bitmap32(12, 12, {kWhite});
        const HDC dc = target->Canvas()->Handle();
        // Makes the clip region 11x11, smaller than the bitmap. If the query left its own narrower
        // clip in place or dropped the clip altogether, the clip box compared below would differ.
        IntersectClipRect(dc, 0, 0, 11, 11);
        RECT clipBefore{};
        GetClipBox(dc, &clipBefore);
        TacBackgroundInfo info;
        // The DC's pixel (0, 0) lies over the parent's point (1, 2). The parent's mark, which
        // covers points 2 and 3 both ways, should thus land on DC columns 1 and 2 and rows 0 and
        // 1.
        info.X = 1;
        info.Y = 2;
        // Starts at column 1 and ends before column 6 and row 5, so there are pixels on three
        // sides that must stay white although the parent's painting would cover them.
        info.R = {1, 0, 6, 5};
        info.DC = dc;

        EXPECT_FALSE(Ask(ask, info, true));
        EXPECT_EQ(info.BgType, kBgTypeNone);
        // The order matters, since erasing after painting would cover the blue mark with red. The
        // window-less control gets both messages too, though erasing changes nothing there.
        EXPECT_EQ(PaintingOf(ask), (std::vector<UINT>{WM_ERASEBKGND, WM_PAINT}));
        EXPECT_EQ(info.R, (TRect{1, 0, 6, 5})) << "the record's rectangle stays in the child's coordinates";
        // Starts at a value the test does not expect, so a call that fails to fill it in shows up
        // as an error.
        POINT origin{-1, -1};
        GetViewportOrgEx(dc, &origin);
        EXPECT_EQ(origin.x, 0);
        EXPECT_EQ(origin.y, 0);
        RECT clipAfter{};
        GetClipBox(dc, &clipAfter);
        EXPECT_EQ((TRect{clipAfter.left, clipAfter.top, clipAfter.right, clipAfter.bottom}),
                  (TRect{clipBefore.left, clipBefore.top, clipBefore.right, clipBefore.bottom}));

        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x) {
                const int px = x + info.X, py = y + info.Y; // the parent's point under the DC's pixel
                const bool inside = x >= 1 && x < 6 && y >= 0 && y < 5;
                const bool mark = px >= kMark.Left && px < kMark.Right && py >= kMark.Top && py < kMark.Bottom;
                // Outside R the target stays white. Inside, the mark wins over the background,
                // which is red for the panel and still white for the window-less control. For
                // example, with X = 1 and Y = 2, pixel (1, 0) is blue and (3, 0) is red.
                const uint32_t expected = !inside ? 0xFFFFFF : mark ? kBlueRgb : erases ? kRedRgb : 0xFFFFFF;
                // The alpha byte is masked off because GDI fills do not keep it at 0xFF.
                EXPECT_EQ(Pixel(*target, x, y) & 0xFFFFFF, expected) << "at " << x << ", " << y;
            }
        // The window and the windowed control note into the same vector, so without this the
        // second of them would find four messages instead of two.
        panel->painting.clear();
        graphic->painting.clear();
    }
}

// Drawing is asked for with a usable DC, so the destroying state alone is what turns the painting
// parent of the last test into a plain colour answer.
TEST_F(BackgroundQueries, AControlBeingDestroyedPaintsNothingAndGivesItsColour) {
    auto* dying = Make<TAnsweringGraphic>(panel, {0, 0, 10, 10});
    dying->SetColor(clGreen);
    // Puts the control into its destroying state without deleting it, so it can still be asked and
    // its notes read afterwards.
    dying->Destroying();
    auto target = Bitmap32(6, 6, {kWhite});
    TacBackgroundInfo info;
    info.R = {0, 0, 6, 6};
    info.DC = target->Canvas()->Handle();
    EXPECT_FALSE(QueryControlBGInfo(info, dying, true));
    EXPECT_EQ(info.BgType, kBgTypeColor);
    EXPECT_EQ(info.Color, clGreen);
    EXPECT_TRUE(dying->painting.empty());
    EXPECT_EQ(Pixels(*target), Pixels(*Bitmap32(6, 6, {kWhite})));
}

// Only an image answer makes a ready record. The other types drop the bitmap even when the answer
// carries one, and the offsets pass through unchanged in each case.
TEST(BackgroundAnswers, BecomeCacheRecords) {
    auto image = Bitmap32(2, 2, {0xFF000000});
    struct TCase {
        const char* name;
        TacBackgroundInfo info;
        TCacheInfo expected;
    };
    const auto Info = [](uint8_t type, TBitmap* bmp, TColor color) {
        TacBackgroundInfo info;
        info.BgType = type;
        info.Bmp = bmp;
        info.Color = color;
        info.X = 7;
        info.Y = -3;
        return info;
    };
    // The image row carries clRed but expects kKeyColor: for an image the fill colour is not taken
    // from the answer. In the other rows it is the answer's colour, resolved to RGB.
    const TCase cases[] = {
        {"an image: ready, keyed", Info(kBgTypeImage, image.get(), clRed), {image.get(), 7, -3, kKeyColor, true}},
        {"a colour: not ready, no image", Info(kBgTypeColor, image.get(), clRed), {nullptr, 7, -3, clRed, false}},
        {"a system colour as RGB", Info(kBgTypeColor, nullptr, clBtnFace),
         {nullptr, 7, -3, TColor(ColorToRGB(clBtnFace)), false}},
        {"no answer: its colour", Info(kBgTypeNone, image.get(), 0x010203), {nullptr, 7, -3, 0x010203, false}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Filled with a ready record that matches none of the expected ones, so a field the
        // conversion forgets to write keeps a wrong value and fails.
        TCacheInfo byReference{image.get(), 1, 1, 0, true};
        BGInfoToCacheInfo(c.info, byReference);
        // Runs the same checks on both overloads, the one that fills a given record and the one
        // that returns a new one.
        for (const TCacheInfo& got : {byReference, BGInfoToCacheInfo(c.info)}) {
            EXPECT_EQ(got.Bmp, c.expected.Bmp);
            EXPECT_EQ(got.X, c.expected.X);
            EXPECT_EQ(got.Y, c.expected.Y);
            EXPECT_EQ(got.FillColor, c.expected.FillColor);
            EXPECT_EQ(got.Ready, c.expected.Ready);
        }
    }
}

// --- Region rectangles of a border image's corners ---------------------------------------

// A bitmap from rows of characters: 'K' the key pixel, 'k' the key colour with
// full alpha, anything else an opaque grey.
std::unique_ptr<TBitmap> Picture(const std::vector<std::string>& rows) {
    // The rows are joined into one run of pixels and the width comes from the first, so there must
    // be at least one row and all must be equally long.
    std::vector<uint32_t> pixels;
    for (const std::string& row : rows)
        for (char c : row) pixels.push_back(c == 'K' ? kKeyPixel : c == 'k' ? 0xFFFF00FF : 0xFF808080);
    return Bitmap32(int(rows.front().size()), int(rows.size()), pixels);
}

struct TMargins {
    int16_t WL, WT, WR, WB;
};

// R is the frame of all state images together, lying side by side in the bitmap; one state is R's
// width divided by ImageCount. A null bmp means the image lies in the manager's MasterBitmap.
TsMaskData BorderMask(TBitmap* bmp, TsSkinManager* manager, const TRect& r, int images, TMargins m) {
    TsMaskData mask;
    mask.Bmp = bmp;
    mask.Manager = manager;
    mask.R = r;
    mask.ImageCount = int16_t(images);
    mask.WL = m.WL;
    mask.WT = m.WT;
    mask.WR = m.WR;
    mask.WB = m.WB;
    return mask;
}

// Each corner row gives one rectangle per unbroken run of key pixels, one pixel high. Rows go from
// top to bottom, and within a row the left part comes before the right.
TEST(MaskRegionRects, KeyPixelRunsOfTheCornersBecomeRowRectangles) {
    TsSkinManager manager(nullptr);
    struct TCase {
        const char* name;
        std::vector<std::string> picture;
        TRect r;
        int images;
        TMargins margins;
        bool bottom;
        // The target's width places the right part: a source column keeps its distance from the
        // right edge. rowOffset is the target row of the first row scanned, for the bottom corners
        // as well as the top ones.
        int width, rowOffset;
        std::vector<TRect> expected;
    };
    // In the right-part case the image is 10 wide and the target 50, so source column 7 moves by
    // 40 to 47. In the two-state case a state is 12 / 2 = 6 wide, so column 5 is its last and
    // lands on 29 of 30. Where margins exceed the frame, both parts cover the whole row and its
    // runs appear twice.
    const std::vector<TCase> cases{
        {"three key pixels over two: 3x1 and 2x1",
         {"KKK.......", "KK........", "..........", ".........."}, {0, 0, 10, 4}, 1, {3, 3, 3, 3}, false, 10, 0,
         {{0, 0, 3, 1}, {0, 1, 2, 2}}},
        {"the row offset moves them down",
         {"KKK.......", "KK........", "..........", ".........."}, {0, 0, 10, 4}, 1, {3, 3, 3, 3}, false, 10, 5,
         {{0, 5, 3, 6}, {0, 6, 2, 7}}},
        {"rows below the top margin are not scanned",
         {"..........", "..........", "KKK.......", "KKKK......"}, {0, 0, 10, 4}, 1, {3, 2, 3, 3}, false, 10, 0, {}},
        {"the bottom rows, counted from the offset",
         {"KKK.......", "..........", "K........K", "KK......KK"}, {0, 0, 10, 4}, 1, {3, 1, 3, 2}, true, 10, 20,
         {{0, 20, 1, 21}, {9, 20, 10, 21}, {0, 21, 2, 22}, {8, 21, 10, 22}}},
        {"right-part runs against the target's right edge",
         {".......KKK", "........K.", "..........", ".........."}, {0, 0, 10, 4}, 1, {3, 3, 3, 3}, false, 50, 0,
         {{47, 0, 50, 1}, {48, 1, 49, 2}}},
        {"a run ends at another pixel and at the end of a part",
         {"K.KKKKK.KK"}, {0, 0, 10, 1}, 1, {5, 1, 3, 1}, false, 10, 0,
         {{0, 0, 1, 1}, {2, 0, 5, 1}, {8, 0, 10, 1}}},
        {"parts that meet give a run each",
         {"KKKKKK"}, {0, 0, 6, 1}, 1, {3, 1, 3, 1}, false, 6, 0, {{0, 0, 3, 1}, {3, 0, 6, 1}}},
        {"the first state image only",
         {"K....KKKKKKK", "............"}, {0, 0, 12, 2}, 2, {1, 1, 1, 1}, false, 30, 0,
         {{0, 0, 1, 1}, {29, 0, 30, 1}}},
        {"the key colour counts whatever its alpha",
         {"kkK...", "......"}, {0, 0, 6, 2}, 1, {3, 1, 3, 1}, false, 6, 0, {{0, 0, 3, 1}}},
        {"an image inside a larger bitmap",
         {"KKKKKKKK", "KK....KK", "K.K..K.K", "KKKKKKKK"}, {1, 1, 7, 3}, 1, {2, 1, 2, 1}, false, 20, 0,
         {{0, 0, 1, 1}, {19, 0, 20, 1}}},
        {"margins beyond the frame stop at it",
         {"KK..K"}, {0, 0, 5, 1}, 1, {9, 9, 9, 9}, false, 5, 0, {{0, 0, 2, 1}, {4, 0, 5, 1}, {0, 0, 2, 1}, {4, 0, 5, 1}}},
        {"an image reaching past its bitmap: only the bitmap's pixels",
         {"KKKKKK", "......", "...KKK"}, {0, 0, 10, 6}, 1, {4, 4, 4, 4}, false, 10, 0,
         {{0, 0, 4, 1}, {3, 2, 4, 3}}},
        {"an image left of and above its bitmap",
         {"KK....", "K.....", "......"}, {-2, -1, 4, 3}, 1, {3, 3, 3, 3}, false, 6, 0,
         {{2, 1, 3, 2}, {3, 1, 4, 2}, {2, 2, 3, 3}}},
        {"an image wider than an int counts",
         {"KKK..."}, {-2, 0, INT_MAX, 1}, 1, {3, 1, 3, 1}, false, 10, 0, {{2, 0, 3, 1}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto bitmap = Picture(c.picture);
        const TsMaskData mask = BorderMask(bitmap.get(), &manager, c.r, c.images, c.margins);
        // Starts with a marker rectangle to show that the results are appended and the array is
        // not cleared.
        TAOR rects{{-1, -1, -1, -1}};
        CollectMaskRgnRects(rects, c.width, mask, c.bottom, c.rowOffset);
        std::vector<TRect> expected{{-1, -1, -1, -1}}; // what the array held stays
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(rects, expected);
    }
}

// The frame starts at (2, 1), so bitmap row 1 reads K..KKK inside it. The left margin of 2 gives a
// run of one, and the last two columns land on 14 and 15 of the 16 wide target. Bitmap row 0 is
// all key pixels and must not show up.
TEST(MaskRegionRects, AnImageOfTheMasterBitmapIsScannedThere) {
    TsSkinManager manager(nullptr);
    manager.MasterBitmap = Picture({"KKKKKKKK", "KKK..KKK", "KK....KK"});
    const TsMaskData mask = BorderMask(nullptr, &manager, {2, 1, 8, 3}, 1, {2, 2, 2, 2});
    TAOR rects;
    CollectMaskRgnRects(rects, 16, mask, false, 0);
    EXPECT_EQ(rects, (TAOR{{0, 0, 1, 1}, {14, 0, 16, 1}, {14, 1, 16, 2}}));
}

TEST(MaskRegionRects, NothingWithoutAManagerOrA32BitImage) {
    TsSkinManager manager(nullptr);
    // Made of key pixels alone, so any scan that did take place would leave at least one
    // rectangle.
    auto keyed = Picture({"KKK", "KKK"});
    TBitmap plain;
    plain.SetPixelFormat(pf24bit);
    plain.SetSize(3, 2);
    TBitmap empty;
    empty.SetPixelFormat(pf32bit);
    struct TCase {
        const char* name;
        TsMaskData mask;
    };
    const TCase cases[] = {
        {"no manager", BorderMask(keyed.get(), nullptr, {0, 0, 3, 2}, 1, {1, 1, 1, 1})},
        {"a 24-bit image", BorderMask(&plain, &manager, {0, 0, 3, 2}, 1, {1, 1, 1, 1})},
        {"an empty image", BorderMask(&empty, &manager, {0, 0, 3, 2}, 1, {1, 1, 1, 1})},
        {"no image and no master bitmap", BorderMask(nullptr, &manager, {0, 0, 3, 2}, 1, {1, 1, 1, 1})},
        {"an empty frame", BorderMask(keyed.get(), &manager, {0, 0, 0, 2}, 1, {1, 1, 1, 1})},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool bottom : {false, true}) {
            TAOR rects;
            CollectMaskRgnRects(rects, 3, c.mask, bottom, 0);
            EXPECT_TRUE(rects.empty());
        }
    }
}

// --- Cache corners repainted from the parent ----------------------------------------------

// The parent's image: every pixel tells where it lies.
uint32_t ParentPixel(int x, int y) { return 0xFF000000u | uint32_t(x) << 8 | uint32_t(y); }

// Adds to the panel and its hooks a bordered control with a cached image of its own. The panel
// says what lies beneath, the manager's border image says which corner pixels are transparent, and
// RefreshCacheCorners combines both into the cache.
class CacheCorners : public BackgroundQueries {
protected:
    void SetUp() override {
        BackgroundQueries::SetUp();
        // A border image of two states, 6x4 each, margins 2, in the manager's
        // master bitmap: state 0 has no key pixels, state 1 has three in its
        // top-left corner, one top-right, one bottom-left and two bottom-right.
        manager_ = std::make_unique<TsSkinManager>(nullptr);
        manager_->MasterBitmap = Picture({
            "..............KK...K",
            "..............K.....",
            "....................",
            "..............K...KK",
        });
        // The frame runs from column 8 to 20 and holds two images, so state 0 takes columns 8 to
        // 13 and state 1 columns 14 to 19. BorderIndex 0 below refers to this entry in ma.
        TsMaskData mask = BorderMask(nullptr, manager_.get(), {8, 0, 20, 4}, 2, {2, 2, 2, 2});
        manager_->ma.push_back(mask);
        parentImage = Bitmap32(40, 40, {0});
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) reinterpret_cast<uint32_t*>(parentImage->ScanLine(y))[x] = ParentPixel(x, y);
        // The bounds are left, top, right and bottom, so the control is 8x6 at (5, 6), just the
        // size of the cache.
        owner = Make<TAnsweringGraphic>(panel, {5, 6, 13, 12});
        cache = Bitmap32(8, 6, {kCachePixel});
        data = std::make_unique<TacCommonDataCore>(owner);
        data->SetOwnSkinManager(manager_.get());
        data->BorderIndex = 0;
        // A plain pointer to a bitmap the fixture owns. Whenever a test replaces cache, the old
        // bitmap is freed and this has to be set again before the next refresh.
        data->FCacheBmp = cache.get();
    }

    // The parent answers with its image, the child two pixels right and three
    // down inside it.
    void AnswerWithImage(TAnsweringPanel* parent) {
        parent->Answer = [this](TacBackgroundInfo& info) {
            info.BgType = kBgTypeImage;
            info.Bmp = parentImage.get();
            // The record arrives with the control's place in the parent, so adding keeps that
            // part: for the owner at (5, 6) the result is (7, 9).
            info.X += 2;
            info.Y += 3;
        };
    }

    static constexpr uint32_t kCachePixel = 0xFF445566;
    std::unique_ptr<TBitmap> parentImage, cache;
    TAnsweringGraphic* owner = nullptr;
    std::unique_ptr<TacCommonDataCore> data;

private:
    std::unique_ptr<TsSkinManager> manager_;
};

// The cache pixels under the key pixels of state 1, by corner flag.
struct TCornerPixel {
    int flag, x, y;
};
// The cache is two pixels wider and two higher than the 6x4 border image. Left and top corners
// keep their coordinates, while right ones move by 2 in x and bottom ones by 2 in y: the key pixel
// at (5, 3) of the image falls on (7, 5).
constexpr TCornerPixel kKeyedCachePixels[] = {
    {kCornerTopLeft, 0, 0},    {kCornerTopLeft, 1, 0},     {kCornerTopLeft, 0, 1},     {kCornerTopRight, 7, 0},
    {kCornerBottomLeft, 0, 5}, {kCornerBottomRight, 6, 5}, {kCornerBottomRight, 7, 5},
};

// The cache as RefreshCacheCorners should leave it: the pixels of the flagged
// corners from Under, the rest as they were.
std::vector<uint32_t> ExpectedCache(int flags, const std::function<uint32_t(int x, int y)>& under) {
    auto expected = Bitmap32(8, 6, {0xFF445566});
    // Pixels of corners that are not flagged keep the cache colour, so flags of 0 give an
    // untouched cache.
    for (const TCornerPixel& p : kKeyedCachePixels)
        if (flags & p.flag) reinterpret_cast<uint32_t*>(expected->ScanLine(p.y))[p.x] = under(p.x, p.y);
    return Pixels(*expected);
}

TEST_F(CacheCorners, KeyedCornerPixelsTakeTheParentsImage) {
    AnswerWithImage(panel);
    // The cache's pixel (x, y) lies over the parent image's (x + 5 + 2, y + 6 + 3).
    const auto under = [](int x, int y) { return ParentPixel(x + 7, y + 9); };
    struct TCase {
        const char* name;
        int state, flags;
        // The corners that should really change, which can be fewer than those asked for: state 0
        // has no key pixels, and a state of -4 is taken as state 0. State 9 is taken as the last
        // image, state 1.
        int expectedFlags;
    };
    const TCase cases[] = {
        {"all corners", 1, kAllCorners, kAllCorners},
        {"top-left", 1, kCornerTopLeft, kCornerTopLeft},
        {"bottom-left", 1, kCornerBottomLeft, kCornerBottomLeft},
        {"top-right", 1, kCornerTopRight, kCornerTopRight},
        {"bottom-right", 1, kCornerBottomRight, kCornerBottomRight},
        {"top-left and bottom-right", 1, kCornerTopLeft | kCornerBottomRight, kCornerTopLeft | kCornerBottomRight},
        {"no flags", 1, 0, 0},
        {"a state past the images: the last one", 9, kAllCorners, kAllCorners},
        {"state 0 has no key pixels", 0, kAllCorners, 0},
        {"a negative state: the first image", -4, kAllCorners, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        cache = Bitmap32(8, 6, {kCachePixel});
        // The assignment above has freed the bitmap the data pointed at, so the pointer must
        // follow before the refresh.
        data->FCacheBmp = cache.get();
        RefreshCacheCorners(*data, c.state, c.flags);
        EXPECT_EQ(Pixels(*cache), ExpectedCache(c.expectedFlags, under));
    }
    for (uint8_t drawn : panel->askedToDraw) EXPECT_EQ(drawn, 0) << "the parent is asked without drawing";
    EXPECT_TRUE(panel->painting.empty());
}

TEST_F(CacheCorners, KeyedCornerPixelsTakeTheParentsColour) {
    panel->Answer = [](TacBackgroundInfo& info) {
        info.BgType = kBgTypeColor;
        info.Color = clBtnFace;
    };
    RefreshCacheCorners(*data, 1, kAllCorners);
    // Resolves the system colour, converts it to the bitmap's pixel order and adds full alpha,
    // since the whole 32-bit value is compared.
    const uint32_t face = 0xFF000000u | ColorToPixel(TColor(ColorToRGB(clBtnFace)));
    EXPECT_EQ(Pixels(*cache), ExpectedCache(kAllCorners, [&](int, int) { return face; }));
}

// The control has a parent window but no parent control, so the query has to go by window handle.
// It sits at (1, 1), which gives offsets of 1 + 2 = 3 and 1 + 3 = 4 into the parent's image.
TEST_F(CacheCorners, AWindowedControlWithoutAParentAsksItsParentWindow) {
    AnswerWithImage(panel);
    auto* windowed = new TAnsweringPanel(nullptr);
    std::unique_ptr<TAnsweringPanel> keep(windowed);
    windowed->SetBounds(1, 1, 8, 6);
    windowed->SetParentWindow(panel->Handle());
    data->FOwnerControl = windowed;
    RefreshCacheCorners(*data, 1, kAllCorners);
    EXPECT_EQ(Pixels(*cache), ExpectedCache(kAllCorners, [](int x, int y) { return ParentPixel(x + 3, y + 4); }));
}

TEST_F(CacheCorners, PixelsOutsideEitherBitmapAreLeft) {
    AnswerWithImage(panel);
    struct TCase {
        const char* name;
        TRect ownerBounds;
        int cacheWidth, cacheHeight;
        std::vector<uint32_t> expected;
    };
    // A 1x1 cache takes only the top-left corner's first pixel; a control at
    // the parent image's far edge takes nothing where the image ends.
    const TCase cases[] = {
        {"a cache smaller than a corner", {5, 6, 13, 12}, 1, 1, {ParentPixel(7, 9)}},
        {"the parent's image ends under the control", {33, 30, 41, 36}, 8, 6, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        owner->SetBoundsRect(c.ownerBounds);
        cache = Bitmap32(c.cacheWidth, c.cacheHeight, {kCachePixel});
        data->FCacheBmp = cache.get();
        RefreshCacheCorners(*data, 1, kAllCorners);
        // An empty list marks the case whose pixels are worked out below rather than written in
        // the table.
        if (!c.expected.empty()) {
            EXPECT_EQ(Pixels(*cache), c.expected);
            continue;
        }
        // Owner at (33, 30) + (2, 3): the parent's pixels end at column 39,
        // so only the left corners' pixels (columns 35, 36) are inside.
        auto expected = Bitmap32(8, 6, {kCachePixel});
        for (const TCornerPixel& p : kKeyedCachePixels) {
            const int px = p.x + 35, py = p.y + 33;
            // The rows reach 33 + 5 = 38 at the lowest and are inside the 40x40 image. The right
            // corners' columns 6 and 7 would be 41 and 42, past its end, and so keep the cache
            // colour.
            if (px < 40 && py < 40) reinterpret_cast<uint32_t*>(expected->ScanLine(p.y))[p.x] = ParentPixel(px, py);
        }
        EXPECT_EQ(Pixels(*cache), Pixels(*expected));
    }
}

// Each case takes a complete setup and spoils one part of it. The parent does answer with an
// image, so the missing part is what keeps the cache unchanged.
TEST_F(CacheCorners, NothingWithoutWhatTheCornersComeFrom) {
    AnswerWithImage(panel);
    auto* orphan = new TAnsweringGraphic(nullptr);
    std::unique_ptr<TAnsweringGraphic> keep(orphan);
    TBitmap plain;
    plain.SetPixelFormat(pf24bit);
    plain.SetSize(8, 6);
    struct TCase {
        const char* name;
        std::function<void(TacCommonDataCore&)> spoil;
    };
    const TCase cases[] = {
        {"no border", [](TacCommonDataCore& d) { d.BorderIndex = -1; }},
        {"a border index past the images", [](TacCommonDataCore& d) { d.BorderIndex = 1; }},
        {"no cache image", [](TacCommonDataCore& d) { d.FCacheBmp = nullptr; }},
        {"a 24-bit cache image", [&](TacCommonDataCore& d) { d.FCacheBmp = &plain; }},
        {"no owner", [](TacCommonDataCore& d) { d.FOwnerControl = nullptr; }},
        {"an owner without a parent", [&](TacCommonDataCore& d) { d.FOwnerControl = orphan; }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh object for each case, so one spoilt field does not carry over into the next. The
        // cache can be shared because each case must leave it as it was.
        TacCommonDataCore spoilt(owner);
        spoilt.SetOwnSkinManager(data->SkinManager());
        spoilt.BorderIndex = 0;
        spoilt.FCacheBmp = cache.get();
        c.spoil(spoilt);
        RefreshCacheCorners(spoilt, 1, kAllCorners);
        EXPECT_EQ(Pixels(*cache), Pixels(*Bitmap32(8, 6, {kCachePixel})));
    }
}

} // namespace background_queries_test
