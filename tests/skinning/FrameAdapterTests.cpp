// The frame adapter on a frame standing on a backdrop whose pixels tell their
// places, in a form the skin manager's broadcasts reach: it answers as
// skinned, keeps the frame's painting messages to itself only while a skin is
// active, paints the frame's section (plain, cached, or see-through onto the
// parent's image), keeps a scroll-bar wrapper exactly while the frame is
// skinned, answers the frame's colour and passes commands to the children,
// and gives the frame back as it was.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "CommonCtrlFixture.h"
#include "RecordingProc.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/stdctrls/Panel.h"
#include "skinning/common/CommonData.h"
#include "skinning/common/LayerState.h"
#include "skinning/forms/FrameAdapter.h"
#include "skinning/wrappers/ScrollWnd.h"
#include "skins/SkinManager.h"

namespace frameadaptertest {

using commonctrltest::PlacedColour;
using commonctrltest::ShownAt;
using skinningtest::BitmapPixel;
using skinningtest::kBorderMargin;
using skinningtest::Mix;
using skinningtest::Near;
using skinningtest::SectionColours;
using skinningtest::TMessageLog;

// The frame is 160 by 120, since the right and bottom edges are exclusive. It stands away from the
// backdrop's corner, so the frame's point (x, y) lies at (40 + x, 30 + y) on the backdrop, and a
// copy taken from the wrong origin shows other colours.
constexpr TRect kFrameBounds{40, 30, 200, 150};
constexpr int kFrameWidth = kFrameBounds.Right - kFrameBounds.Left;
constexpr int kFrameHeight = kFrameBounds.Bottom - kFrameBounds.Top;
// Not a colour of the skin or of the backdrop.
constexpr TColor kMarker = 0x0A0B0C;
// The backdrop's Color property, which the tests of the frame's colour answer mix toward. It is
// separate from the backdrop's pixels, whose expected values come from PlacedColour.
constexpr TColor kBackdropColour = 0x305070;

// A 32-bit image of the frame's size filled with the marker, to paint into.
std::unique_ptr<TBitmap> MarkedImage() {
    auto bmp = std::make_unique<TBitmap>();
    bmp->SetPixelFormat(pf32bit);
    bmp->SetSize(kFrameWidth, kFrameHeight);
    const HBRUSH marker = CreateSolidBrush(kMarker);
    const RECT all{0, 0, kFrameWidth, kFrameHeight};
    FillRect(bmp->Canvas()->Handle(), &all, marker);
    // FillRect does not take the brush over, so it has to be deleted here.
    DeleteObject(ToGdiObject(marker));
    return bmp;
}

// Per red, green and blue byte, T out of 256 of the way from S to P.
TColor MixOutOf256(TColor s, TColor p, int t) {
    TColor out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int sc = int(s >> shift & 0xFF), pc = int(p >> shift & 0xFF);
        // With a section byte of 200, a parent byte of 112 and t = 50, this is (51200 - 4400) >> 8
        // = 182, rounded down. For t from 0 to 256 the sum cannot go below zero, so the shift is
        // well defined and no channel spills into the next.
        out |= TColor((sc * 256 + t * (pc - sc)) >> 8 & 0xFF) << shift;
    }
    return out;
}

// The base fixture supplies the form, the backdrop and the skin manager; this class adds a frame
// with a logging window procedure. The logger is installed before an adapter exists, so the
// adapter sits in front of it and the log shows what the adapter lets through.
class FrameAdapter : public commonctrltest::TCommonCtrlTest {
protected:
    void SetUp() override {
        TCommonCtrlTest::SetUp();
        // The manager's broadcasts go to the application's forms.
        Application().InsertComponent(form_.get());
        backdrop_->SetColor(kBackdropColour);
        // The frame has no parent yet. Each test chooses whether the adapter comes before the
        // frame is placed, through Adapt, or after it, through Place and a constructor call of its
        // own.
        frame_ = new TFrame(form_.get());
        // What reaches the frame's own handling.
        const TWindowProc own = frame_->WindowProc();
        frame_->SetWindowProc([this, own](TMessage& m) {
            // The message is logged before the frame handles it, so the entry holds the parameters
            // as they arrived, and messages sent during the handling come later in the log.
            log_.messages.push_back(m);
            own(m);
        });
    }
    void TearDown() override {
        // The flag is global, so it is reset here too, in case a test ends before its own reset
        // and would leave later tests in an animation.
        AnimationInProgress = false;
        TCommonCtrlTest::TearDown();
    }

    // The adapter on the frame, with a section when given, and the frame
    // placed on the backdrop.
    TsFrameAdapter* Adapt(const char16_t* section = nullptr) {
        // The adapter is attached while the frame is still without a parent, so it is in place
        // when the frame is first shown. With no section given, the adapter keeps its default,
        // GROUPBOX.
        auto* adapter = new TsFrameAdapter(frame_);
        if (section) adapter->SkinData()->SetSkinSection(section);
        Place();
        return adapter;
    }
    void Place() {
        // Bounds come before the parent, so the frame turns up on the backdrop already at its
        // final place and size.
        frame_->SetBounds(kFrameBounds.Left, kFrameBounds.Top, kFrameWidth, kFrameHeight);
        frame_->SetParent(backdrop_);
    }
    HWND FrameWindow() { return frame_->Handle(); }
    std::vector<TColor> ShownFrame() { return skinningtest::Shown(FrameWindow()); }
    // The pixels are a flat list indexed by rows of the frame's standard width, so this does not
    // fit a list taken after a resize.
    static TColor At(const std::vector<TColor>& shown, int x, int y) { return ShownAt(shown, kFrameWidth, x, y); }
    // Sends a skin command to the frame's window.
    LRESULT Command(uint16_t command, LPARAM lParam = 0, uint16_t argument = 0) {
        // MakeWParam takes the argument before the command, the reverse of this helper's own
        // order. Both are 16-bit numbers, so swapping them would still compile.
        return SendMessageW(FrameWindow(), SkinMessage, MakeWParam(argument, command), lParam);
    }

    TFrame* frame_ = nullptr;
    // Placing the frame and making its window log messages as well, so tests clear the log just
    // before the step they measure.
    TMessageLog log_;
};

TEST_F(FrameAdapter, AnOwnerThatIsNoFrameIsRefusedAndKeepsNothing) {
    for (TComponent* owner : std::initializer_list<TComponent*>{form_.get(), backdrop_, nullptr}) {
        SCOPED_TRACE(owner ? owner->ClassName().ToUtf8() : "no owner");
        // The count is taken before the attempt, because a constructor that throws must also undo
        // any entry it made in the owner's component list.
        const int owned = owner ? owner->ComponentCount() : 0;
        try {
            new TsFrameAdapter(owner);
            ADD_FAILURE() << "no exception";
        } catch (const Exception& error) {
            // The exact text is compared, so an exception from some other cause does not pass for
            // the refusal.
            EXPECT_EQ(error.Message(), String(u"TsFrameAdapter adapter must be placed on the handled frame"));
        }
        if (owner) {
            EXPECT_EQ(owner->ComponentCount(), owned);
        }
    }
}

TEST_F(FrameAdapter, SkinDataGivenToTheAdapterIsCopiedNotTaken) {
    auto* adapter = Adapt();
    TsCommonData* own = adapter->SkinData();
    {
        // The given data is destroyed at the end of this block. The checks after it therefore read
        // what the adapter holds itself, and would fail if it had kept a pointer to the caller's
        // object.
        TsCommonData given;
        given.SetSkinSection(u"panel");
        given.SetCustomColor(true);
        adapter->SetSkinData(&given);
    }
    EXPECT_EQ(adapter->SkinData(), own);
    // The section was given in lower case and reads back in upper case.
    EXPECT_EQ(own->SkinSection(), String(u"PANEL"));
    EXPECT_EQ(own->SkinIndex, Section("PANEL"));
    EXPECT_TRUE(own->CustomColor());
    // The owner is not part of what is copied: the given data was never tied to a control, and the
    // adapter's data must still point at the frame.
    EXPECT_EQ(own->FOwnerControl, frame_);
}

TEST_F(FrameAdapter, TheFrameAnswersAsSkinnedAlsoWithoutAnActiveSkin) {
    Place();
    EXPECT_EQ(Command(SkinCmdIsSkinned), 0) << "a frame of its own";
    // Here the adapter joins a frame that is already placed, the reverse of the order in Adapt.
    auto* adapter = new TsFrameAdapter(frame_);
    EXPECT_EQ(adapter->SkinData()->SkinSection(), String(u"GROUPBOX"));
    EXPECT_EQ(adapter->SkinData()->COC, 226);
    EXPECT_EQ(adapter->SkinData()->FOwnerControl, frame_);
    EXPECT_EQ(Command(SkinCmdIsSkinned), 1);
    Manager().SetActive(false);
    EXPECT_EQ(Command(SkinCmdIsSkinned), 1);
}

TEST_F(FrameAdapter, PaintingMessagesReachTheFrameOnlyWhileNoSkinIsActive) {
    Adapt();
    skinningtest::TMemoryDC dc(kFrameWidth, kFrameHeight);
    for (const bool active : {true, false}) {
        // The active round has to run first, because the skin is switched off here and not
        // switched on again.
        if (!active) Manager().SetActive(false);
        for (const UINT msg : {UINT(WM_PAINT), UINT(WM_ERASEBKGND), UINT(WM_NCPAINT)}) {
            SCOPED_TRACE(testing::Message() << (active ? "active " : "inactive ") << msg);
            log_.messages.clear();
            // WM_NCPAINT carries an update region rather than a device context, and 1 stands for
            // the whole window. The other two messages get the memory image to paint into.
            const WPARAM wParam = msg == WM_NCPAINT ? 1 : WPARAM(dc.Handle());
            const LRESULT answer = SendMessageW(FrameWindow(), msg, wParam, 0);
            // This must stop the test on a mismatch, since the inactive branch reads the first log
            // entry and an empty log has none.
            ASSERT_EQ(log_.Count(msg), active ? 0 : 1);
            if (!active) {
                const TMessage& reached = log_.messages.front();
                EXPECT_EQ(reached.WParam, wParam) << "passed on unchanged";
                EXPECT_EQ(reached.LParam, 0);
            } else if (msg != WM_PAINT) {
                // An erase answered with 1 tells the system that the background is done, so it is
                // not erased again. WM_NCPAINT is answered with 0, and the answer to WM_PAINT is
                // left unchecked.
                EXPECT_EQ(answer, msg == WM_ERASEBKGND ? 1 : 0);
            }
        }
    }
}

TEST_F(FrameAdapter, TheFrameShowsItsSection) {
    struct TCase {
        const char16_t* section;
        // The colour shown at a point of the frame.
        TColor (*expected)(int x, int y);
    } cases[] = {
        // Plain: the section's colour inside its border strips.
        {u"GROUPBOX",
         [](int x, int y) {
             const bool strip = x < kBorderMargin || y < kBorderMargin || x >= kFrameWidth - kBorderMargin ||
                                y >= kFrameHeight - kBorderMargin;
             return strip ? SectionColours("GROUPBOX").Border[0] : SectionColours("GROUPBOX").Color;
         }},
        // Cached: half the section, half what lies under the frame.
        {u"HALF",
         [](int x, int y) {
             // The frame's middle, (80, 60), lies over the backdrop's (120, 90), so the expected
             // colour is halfway between the section's colour and the backdrop's pixel there.
             return Mix(SectionColours("HALF").Color, PlacedColour(kFrameBounds.Left + x, kFrameBounds.Top + y), 0.5);
         }},
        // See-through: exactly the backdrop.
        {u"TRANSPARENT", [](int x, int y) { return PlacedColour(kFrameBounds.Left + x, kFrameBounds.Top + y); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(String(c.section).ToUtf8());
        auto* adapter = Adapt(c.section);
        const std::vector<TColor> shown = ShownFrame();
        // The points are (2, 3), (80, 60), (157, 117) and (10, 118): two opposite corners, the
        // middle, and the bottom edge away from the corners.
        for (const auto& [x, y] : {std::pair{2, 3}, std::pair{kFrameWidth / 2, kFrameHeight / 2},
                                   std::pair{kFrameWidth - 3, kFrameHeight - 3}, std::pair{10, kFrameHeight - 2}})
            EXPECT_TRUE(Near(At(shown, x, y), c.expected(x, y)))
                << x << "," << y << ": " << std::hex << At(shown, x, y) << " for " << c.expected(x, y);
        // The adapter is removed and the frame taken off the backdrop, so the next case starts
        // from an unskinned, unplaced frame and Adapt can place it afresh.
        delete adapter;
        frame_->SetParent(nullptr);
    }
}

TEST_F(FrameAdapter, ASeeThroughSectionCopiesTheParentsImageAtTheFramePlusTheAnswersOffset) {
    // The backdrop answers with its image and an offset of its own inside it.
    const TWindowProc answer = backdrop_->WindowProc();
    TPoint offset;
    backdrop_->SetWindowProc([answer, &offset](TMessage& m) {
        // The backdrop has to answer first, because the offset is added to the position it writes
        // into the record. A question without a record is left alone.
        answer(m);
        if (m.Msg == SkinMessage && SkinCommandOf(m.WParam) == SkinCmdGetBackground && m.LParam) {
            auto& info = *reinterpret_cast<TacBackgroundInfo*>(m.LParam);
            info.X += offset.X;
            info.Y += offset.Y;
        }
    });
    Adapt(u"TRANSPARENT");
    for (const TPoint o : {TPoint{0, 0}, TPoint{7, 5}}) {
        SCOPED_TRACE(testing::Message() << o.X << "," << o.Y);
        offset = o;
        // A fresh image for each offset, so a pixel that was not painted shows the marker instead
        // of the colour from the round before.
        std::unique_ptr<TBitmap> image = MarkedImage();
        // WM_PRINT with PRF_CLIENT has the client area painted into the given device context, so
        // the result can be read without going through the screen.
        SendMessageW(FrameWindow(), WM_PRINT, WPARAM(image->Canvas()->Handle()), PRF_CLIENT);
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{31, 17}, std::pair{kFrameWidth - 1, kFrameHeight - 1}})
            EXPECT_EQ(BitmapPixel(image.get(), x, y), PlacedColour(kFrameBounds.Left + o.X + x, kFrameBounds.Top + o.Y + y))
                << x << "," << y;
    }
}

TEST_F(FrameAdapter, DuringAFormAnimationOnlyThePrintDCIsPainted) {
    auto* adapter = Adapt();
    // One image stands for the ordinary device context, which must stay untouched, the other for
    // the print device context announced to the adapter.
    std::unique_ptr<TBitmap> screen = MarkedImage(), print = MarkedImage();
    const HDC printDC = print->Canvas()->Handle();
    Command(SkinCmdSetPrintDC, LPARAM(printDC));
    AnimationInProgress = true;
    log_.messages.clear();
    // The answer is 0 here, unlike the 1 for an erase with an active skin outside an animation,
    // because nothing was painted.
    EXPECT_EQ(SendMessageW(FrameWindow(), WM_ERASEBKGND, WPARAM(screen->Canvas()->Handle()), 0), 0);
    EXPECT_EQ(log_.Count(WM_ERASEBKGND), 0) << "kept from the frame";
    EXPECT_EQ(BitmapPixel(screen.get(), kFrameWidth / 2, kFrameHeight / 2), kMarker);
    adapter->PaintFrame(printDC);
    EXPECT_EQ(BitmapPixel(print.get(), kFrameWidth / 2, kFrameHeight / 2), SectionColours("GROUPBOX").Color);
    EXPECT_EQ(BitmapPixel(print.get(), 2, 2), SectionColours("GROUPBOX").Border[0]);
    AnimationInProgress = false;
    // The adapter is told to forget the device context while the image behind it still exists; the
    // image goes at the end of the test, before the adapter does.
    Command(SkinCmdSetPrintDC, 0);
}

TEST_F(FrameAdapter, TheNonClientAreaIsNeitherPaintedNorPassedOn) {
    Adapt(u"TRANSPARENT");
    // A frame with a border of its own, so that there is something to paint.
    const HWND window = FrameWindow();
    SetWindowLongW(window, GWL_STYLE, GetWindowLongW(window, GWL_STYLE) | WS_BORDER);
    // A changed border style takes effect only once the window recalculates its frame, which
    // SWP_FRAMECHANGED asks for.
    SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    // Taken after the border was added, so that the style change itself does not count as a
    // difference.
    const std::vector<TColor> before = ShownFrame();
    log_.messages.clear();
    EXPECT_EQ(SendMessageW(window, WM_NCPAINT, 1, 0), 0);
    EXPECT_EQ(log_.Count(WM_NCPAINT), 0);
    EXPECT_EQ(skinningtest::Shown(window), before) << "nothing drawn";
}

TEST_F(FrameAdapter, TheScrollWrapperExistsExactlyWhileTheFrameIsSkinned) {
    auto* adapter = Adapt();
    const auto wrapped = [this] { return GetWndWrapper(FrameWindow()); };
    // Without this check the comparison below would also pass if both the adapter and the window
    // had no wrapper at all.
    ASSERT_NE(adapter->ListSW, nullptr) << "the shown frame is skinned";
    EXPECT_EQ(wrapped(), adapter->ListSW);

    Manager().SetActive(false);
    EXPECT_EQ(adapter->ListSW, nullptr);
    EXPECT_EQ(wrapped(), nullptr);
    EXPECT_EQ(Command(SkinCmdIsSkinned), 1) << "the adapter is still there";

    Manager().SetActive(true);
    ASSERT_NE(adapter->ListSW, nullptr) << "the refresh after loading";
    EXPECT_EQ(wrapped(), adapter->ListSW);

    // Hidden and shown again, the frame keeps one wrapper.
    TacScrollWnd* first = adapter->ListSW;
    frame_->SetVisible(false);
    frame_->SetVisible(true);
    EXPECT_EQ(adapter->ListSW, first);
}

TEST_F(FrameAdapter, ReleasedTheFrameHasItsProcedureAndPixelsBack) {
    Place();
    // The frame's look before any adapter exists, which the last check expects back pixel for
    // pixel.
    const std::vector<TColor> own = ShownFrame();
    auto* adapter = new TsFrameAdapter(frame_);
    RedrawWindow(FrameWindow(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
    // If the skin had changed nothing, the final comparison would prove nothing, so the test stops
    // here in that case.
    ASSERT_NE(ShownFrame(), own) << "skinned";
    delete adapter;
    EXPECT_EQ(GetWndWrapper(FrameWindow()), nullptr);
    EXPECT_EQ(Command(SkinCmdIsSkinned), 0);
    log_.messages.clear();
    skinningtest::TMemoryDC dc(kFrameWidth, kFrameHeight);
    SendMessageW(FrameWindow(), WM_ERASEBKGND, WPARAM(dc.Handle()), 0);
    EXPECT_EQ(log_.Count(WM_ERASEBKGND), 1) << "the frame's own handling again";
    // The frame is made to repaint itself first, so the last picture shows its own painting and
    // not leftovers of the skin.
    RedrawWindow(FrameWindow(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
    EXPECT_EQ(ShownFrame(), own);
}

TEST_F(FrameAdapter, TheFrameGoesWithItsAdapterAndScrollWrapper) {
    auto* adapter = Adapt();
    ASSERT_NE(adapter->ListSW, nullptr);
    // The handle is read now because the frame cannot be asked for it once it is deleted.
    const HWND window = FrameWindow();
    delete frame_;
    frame_ = nullptr;
    EXPECT_FALSE(IsWindow(window));
    EXPECT_TRUE(skinningtest::WrappedWindows().empty());
}

TEST_F(FrameAdapter, SetUpdatingReachesEveryChild) {
    auto* adapter = Adapt();
    auto* panel = new TPanel(form_.get());
    panel->SetParent(frame_);
    // This child has no window of its own, so the adapter can reach it only as a control, not by
    // sending to child windows.
    auto* graphic = new TGraphicControl(form_.get());
    graphic->SetParent(frame_);
    std::vector<TControl*> reached;
    for (TControl* child : std::initializer_list<TControl*>{panel, graphic}) {
        const TWindowProc own = child->WindowProc();
        child->SetWindowProc([child, own, &reached](TMessage& m) {
            if (m.Msg == SkinMessage && SkinCommandOf(m.WParam) == SkinCmdSetUpdating && SkinArgumentOf(m.WParam) == 1)
                reached.push_back(child);
            own(m);
        });
    }
    Command(SkinCmdSetUpdating, 0, 1);
    // The order in which the children are told does not matter, so both lists are sorted by
    // address. A child told twice would still fail, as the lists would differ in length.
    std::sort(reached.begin(), reached.end());
    std::vector<TControl*> children{panel, graphic};
    std::sort(children.begin(), children.end());
    EXPECT_EQ(reached, children);
    EXPECT_TRUE(adapter->SkinData()->UpdatingFlag());
    // The procedures refer to the local list, so they are taken off before it goes out of scope.
    for (TControl* child : std::initializer_list<TControl*>{panel, graphic}) child->SetWindowProc(nullptr);
}

TEST_F(FrameAdapter, TheFramesColourMixesTheSectionTowardItsParentOutOf256) {
    auto* adapter = Adapt();
    TsCommonData& data = *adapter->SkinData();
    struct TCase {
        const char16_t* section;
        TColor expected;
    } cases[] = {
        {u"GROUPBOX", SectionColours("GROUPBOX").Color},
        {u"HALF", MixOutOf256(SectionColours("HALF").Color, kBackdropColour, 50)},
        {u"TRANSPARENT", kBackdropColour},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(String(c.section).ToUtf8());
        data.SetSkinSection(c.section);
        // The colour is answered for a frame painted plain; one with a
        // cached image has no single colour.
        data.ClearPlainPaint();
        EXPECT_EQ(Command(SkinCmdGetColor), 0xFF00FF);
        // The plain state is set by hand, so the answer can be tested without painting the frame
        // first.
        data.PlainPaintEvaluated(true);
        EXPECT_EQ(TColor(Command(SkinCmdGetColor)), c.expected);
    }
}

TEST_F(FrameAdapter, QuestionsAboutTheFrameAreAnsweredFromItsSkin) {
    auto* adapter = Adapt(u"GRADIENT");
    TsCommonData& data = *adapter->SkinData();
    // A start value of -2 lets the check below pass only if the command writes the index through
    // the pointer.
    int32_t index = -2;
    Command(SkinCmdGetSkinIndex, LPARAM(&index));
    EXPECT_EQ(index, Section("GRADIENT"));
    Command(SkinCmdGetSkinIndex, 0);  // no record, nothing written
    EXPECT_EQ(Command(SkinCmdGetApplication), LRESULT(&Application()));
    // A gradient depends on the frame's place; a plain section does not.
    EXPECT_EQ(Command(SkinCmdNeedsMoveRepaint), 1);
    data.SetSkinSection(u"GROUPBOX");
    EXPECT_EQ(Command(SkinCmdNeedsMoveRepaint), 0);
    // Updating is told only by a frame that paints through its own image.
    data.SetUpdating(true);
    data.PlainPaintEvaluated(true);
    EXPECT_EQ(Command(SkinCmdGetUpdating), 0);
    data.ClearPlainPaint();
    EXPECT_EQ(Command(SkinCmdGetUpdating), 1);
    data.SetUpdating(false);
    // With the same unpainted state as the check before, the answer now follows the updating flag
    // alone.
    EXPECT_EQ(Command(SkinCmdGetUpdating), 0);
}

TEST_F(FrameAdapter, ABackgroundThatMovesWithTheFrameIsRedrawnOnceAScrollIsOver) {
    struct TCase {
        const char16_t* section;
        std::vector<WPARAM> redraw;  // the WM_SETREDRAW switches the frame gets
    } cases[] = {{u"GRADIENT", {0, 1}}, {u"GROUPBOX", {}}};
    auto* adapter = Adapt();
    for (const TCase& c : cases) {
        SCOPED_TRACE(String(c.section).ToUtf8());
        adapter->SkinData()->SetSkinSection(c.section);
        // Cleared after the section change, so only messages caused by the two scroll commands are
        // counted.
        log_.messages.clear();
        Command(SkinCmdBeforeScroll);
        Command(SkinCmdAfterScroll);
        std::vector<WPARAM> redraw;
        for (const TMessage& m : log_.messages)
            if (m.Msg == WM_SETREDRAW) redraw.push_back(m.WParam);
        // The order counts as well: redrawing must be switched off and then on again. A plain
        // section looks the same wherever the frame stands, so it gets neither switch.
        EXPECT_EQ(redraw, c.redraw);
    }
}

TEST_F(FrameAdapter, EnteringTheFrameTellsTheChildrenUnderTheMouseThatItLeftThem) {
    Adapt();
    // Three skinned children; the first two think the mouse is above them.
    std::vector<TPanel*> panels;
    std::vector<TacMainWnd*> wrappers;
    std::vector<int> left(3, 0);
    for (int i = 0; i < 3; ++i) {
        auto* panel = new TPanel(form_.get());
        panel->SetParent(frame_);
        // The panels start at x = 5, 55 and 105 and are 40 wide, so they do not overlap.
        panel->SetBounds(5 + 50 * i, 10, 40, 30);
        const TWindowProc own = panel->WindowProc();
        panel->SetWindowProc([own, &left, i](TMessage& m) {
            left[size_t(i)] += m.Msg == CM_MOUSELEAVE;
            own(m);
        });
        auto* wrapper = new TacMainWnd(panel->Handle(), nullptr, &Manager(), u"PANEL");
        wrapper->SkinData->FMouseAbove = i < 2;
        panels.push_back(panel);
        wrappers.push_back(wrapper);
    }
    // The mouse came from the second one.
    frame_->Perform(CM_MOUSEENTER, 0, LPARAM(panels[1]));
    // Only the first panel is told. The second is named in the message as the control the mouse
    // came from, and the third never thought the mouse was above it.
    EXPECT_EQ(left, (std::vector<int>{1, 0, 0}));
    EXPECT_EQ(Manager().ActiveControl(), FrameWindow());
    for (size_t i = 0; i < wrappers.size(); ++i) {
        // The wrappers are detached while the panels' windows still exist, and each panel's
        // procedure is then reset because it refers to the local counters.
        DetachWnd(panels[i]->Handle(), true, false, wrappers[i]);
        panels[i]->SetWindowProc(nullptr);
    }
}

TEST_F(FrameAdapter, ResizingTellsTheChildrenTheirBackgroundChanged) {
    Adapt();
    auto* panel = new TPanel(form_.get());
    panel->SetParent(frame_);
    int told = 0;
    const TWindowProc own = panel->WindowProc();
    panel->SetWindowProc([own, &told](TMessage& m) {
        told += m.Msg == SkinMessage && SkinCommandOf(m.WParam) == SkinCmdSetBGChanged;
        own(m);
    });
    // The width grows from 160 to 180 while the position stays, so the notice comes from the
    // resize alone.
    frame_->SetBounds(kFrameBounds.Left, kFrameBounds.Top, kFrameWidth + 20, kFrameHeight);
    // At least one notice is required; a single resize may lead to several.
    EXPECT_GE(told, 1);
    panel->SetWindowProc(nullptr);
}

TEST_F(FrameAdapter, NewChildrenAndLoadingAskTheFormToAdaptTheFramesChildren) {
    std::vector<LPARAM> asked;
    const TWindowProc own = form_->WindowProc();
    form_->SetWindowProc([own, &asked](TMessage& m) {
        if (m.Msg == SkinMessage && SkinCommandOf(m.WParam) == SkinCmdAdaptChildren) asked.push_back(m.LParam);
        own(m);
    });
    // Both the frame and its adapter are put into the loading state before the window exists, so
    // that the end of loading can be watched on its own.
    frame_->BeginLoading();
    auto* adapter = new TsFrameAdapter(frame_);
    adapter->BeginLoading();
    Place();
    frame_->HandleNeeded();
    // Requests made while the frame was placed and its window created are dropped, leaving just
    // the one from the end of loading.
    asked.clear();
    frame_->EndLoading();
    EXPECT_EQ(asked, std::vector<LPARAM>{LPARAM(frame_)}) << "loaded";

    asked.clear();
    // A bare system window, not a control of the library: the system itself notifies the parent
    // window when such a child is created.
    const HWND child = CreateWindowExW(0, u"STATIC", u"", WS_CHILD | WS_VISIBLE, 0, 0, 20, 20, FrameWindow(), nullptr,
                                       nullptr, nullptr);
    EXPECT_EQ(asked, std::vector<LPARAM>{LPARAM(frame_)}) << "a child window made";
    DestroyWindow(child);

    Manager().SetSkinningRules({srStdForms, srStdDialogs});
    // Cleared after the first child was destroyed and the rules changed, so neither of those can
    // be taken for a request caused by the second child.
    asked.clear();
    const HWND other = CreateWindowExW(0, u"STATIC", u"", WS_CHILD | WS_VISIBLE, 0, 0, 20, 20, FrameWindow(), nullptr,
                                       nullptr, nullptr);
    EXPECT_TRUE(asked.empty()) << "without the third-party rule";
    DestroyWindow(other);
    form_->SetWindowProc(nullptr);
}

} // namespace frameadaptertest
