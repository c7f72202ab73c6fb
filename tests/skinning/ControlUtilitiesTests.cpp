// The skinning's small utilities over small trees of controls that answer
// the skin commands they are given answers for: commands to controls and
// child windows, the colour under a window, geometry and ownership queries,
// and the painting of a container's graphic children into a DC.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "SkinningFixture.h"
#include "app/RecordingMessageBoxes.h"
#include "platform/rtl/Alignment.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/Control.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StartedUiUnits.h"
#include "platform/ui/WinControl.h"
#include "platform/win/Constants.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/message/Messages.h"
#include "platform/win/text/TextTypes.h"
#include "platform/win/window/Windows.h"
#include "skinning/common/ControlUtilities.h"
#include "skinning/common/LayerState.h"
#include "skins/SkinAwareControls.h"
#include "skins/WindowSkinningServices.h"

namespace controlutilitiestest {

using TReceived = std::vector<std::pair<uint16_t, LPARAM>>;

class ControlUtilities : public ::testing::Test {
protected:
    TSkinPanel* Root(TReached* reached = nullptr) { return host_.Root(reached); }
    static TSkinPanel* Hidden(TWinControl* parent, const std::string& name) {
        auto* hidden = new TSkinPanel(parent, name);
        hidden->SetVisible(false);
        hidden->SetParent(parent);
        return hidden;
    }

    TStartedUiUnits ui_;
    TSkinCommandHost host_;
};

// Not even to answer 0 does a windowed control get a window made.
TEST_F(ControlUtilities, ACommandToAControlWithoutAWindowMakesNone) {
    TSkinPanel* root = Root();
    TSkinPanel* hidden = Hidden(root, "hidden");
    hidden->answers[SkinCmdIsSkinned] = 1;
    EXPECT_EQ(SendSkinCommand(hidden, SkinCmdIsSkinned), 0);
    SendRepaintToChildren(root);
    RequestChildAdaptation(hidden);
    EXPECT_FALSE(hidden->HandleAllocated());
    EXPECT_TRUE(hidden->received.empty());
}

// Repaint goes to the windowed children by their windows and to the ones
// without a window not at all; graphic children and children being destroyed
// get nothing, nor does anyone while an animation plays.
TEST_F(ControlUtilities, RepaintGoesToTheWindowedChildren) {
    for (bool animating : {false, true}) {
        SCOPED_TRACE(animating);
        TSkinPanel* root = Root();
        auto* graphic = Child<TSkinGraphic>(root, "graphic");
        auto* windowed = Child<TSkinPanel>(root, "windowed");
        auto* grandchild = Child<TSkinPanel>(windowed, "grandchild");
        auto* dying = Child<TSkinPanel>(root, "dying");
        TSkinPanel* hidden = Hidden(root, "hidden");
        dying->Destroying();
        AnimationInProgress = animating;
        SendRepaintToChildren(root);
        AnimationInProgress = false;
        const TReceived repaint = animating ? TReceived{} : TReceived{{SkinCmdRepaint, 0}};
        EXPECT_EQ(windowed->received, repaint);
        EXPECT_TRUE(graphic->received.empty());
        EXPECT_TRUE(grandchild->received.empty());
        EXPECT_TRUE(dying->received.empty());
        EXPECT_TRUE(hidden->received.empty());
    }
}

// The child windows of a window: repaint to those of its child list, any
// message to the direct children only, however deep the enumeration goes.
TEST_F(ControlUtilities, ChildWindowsGetCommandsAndMessagesOneLevelDown) {
    TSkinPanel* root = Root();
    auto* a = Child<TSkinPanel>(root, "a");
    auto* b = Child<TSkinPanel>(root, "b");
    auto* inner = Child<TSkinPanel>(a, "inner");
    SendRepaintToChildWindows(root->Handle());
    for (TSkinPanel* child : {a, b}) EXPECT_EQ(child->received, (TReceived{{SkinCmdRepaint, 0}}));
    EXPECT_TRUE(inner->received.empty());
    SendRepaintToChildWindows(nullptr);

    TMessage refresh{SkinMessage, MakeWParam(0, SkinCmdRefresh), 77, 0};
    for (TSkinPanel* child : {a, b, inner}) child->received.clear();
    SendToChildWindows(root->Handle(), refresh);
    for (TSkinPanel* child : {a, b}) EXPECT_EQ(child->received, (TReceived{{SkinCmdRefresh, 77}}));
    EXPECT_TRUE(inner->received.empty());
}

TEST_F(ControlUtilities, TheColourUnderAWindowIsItsAnswer) {
    TSkinPanel* root = Root();
    auto* answering = Child<TSkinPanel>(root, "answering");
    answering->answers[SkinCmdGetColor] = clBtnFace;
    EXPECT_EQ(GetWndBGColor(answering->Handle()), TColor(ColorToRGB(clBtnFace)));
    EXPECT_EQ(answering->received, (TReceived{{SkinCmdGetColor, 0xFF00FF}}));
    EXPECT_EQ(GetWndBGColor(nullptr), TColor(0xFF00FF));
}

// Heights of the top and bottom children, widths of the left and right ones;
// only visible children, graphic ones when asked; other alignments count nothing.
TEST_F(ControlUtilities, AlignedChildrenSizeAddsUpOneSide) {
    TSkinPanel* root = Root();
    root->SetBounds(0, 0, 300, 200);
    const auto add = [&](auto* child, TAlign align, int width, int height, bool visible = true) {
        child->SetVisible(visible);
        child->SetBounds(0, 0, width, height);
        child->SetAlign(align);
        child->SetParent(root);
    };
    add(new TSkinPanel(root, "top"), alTop, 50, 10);
    add(new TSkinPanel(root, "top 2"), alTop, 50, 12);
    add(new TSkinPanel(root, "hidden top"), alTop, 50, 100, false);
    add(new TSkinGraphic(root, "graphic top"), alTop, 50, 3);
    add(new TSkinPanel(root, "bottom"), alBottom, 50, 20);
    add(new TSkinPanel(root, "left"), alLeft, 5, 30);
    add(new TSkinGraphic(root, "graphic left"), alLeft, 4, 30);
    add(new TSkinPanel(root, "right"), alRight, 7, 30);
    add(new TSkinPanel(root, "client"), alClient, 40, 40);
    add(new TSkinPanel(root, "none"), alNone, 60, 60);
    const struct {
        TAlign align;
        bool withGraphic;
        int size;
    } cases[] = {
        {alTop, false, 22}, {alTop, true, 25},   {alBottom, false, 20}, {alLeft, false, 5}, {alLeft, true, 9},
        {alRight, true, 7}, {alClient, true, 0}, {alNone, true, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AlignedChildrenSize(root, c.align, c.withGraphic), c.size) << int(c.align) << " " << c.withGraphic;
    EXPECT_EQ(AlignedChildrenSize(nullptr, alTop, true), 0);
}

TEST_F(ControlUtilities, CanUpdateOnlyAPlacedControlThatIsNotBeingMadeOrUnmade) {
    TSkinPanel* root = Root();
    TSkinPanel* hidden = Hidden(root, "no window");
    auto* placed = Child<TSkinPanel>(root, "placed");
    auto* graphic = Child<TSkinGraphic>(root, "graphic");
    auto* loose = new TSkinGraphic(root, "no parent");
    auto* loading = Child<TSkinGraphic>(root, "loading");
    loading->BeginLoading();
    auto* dying = Child<TSkinGraphic>(root, "dying");
    dying->Destroying();
    auto* creating = Child<TSkinGraphic>(root, "creating");
    creating->SetControlState(TControlState{csCreating});
    auto* reading = Child<TSkinGraphic>(root, "reading");
    reading->SetControlState(TControlState{csReadingState});
    const struct {
        const char* name;
        TControl* control;
        bool can;
    } cases[] = {
        {"none", nullptr, false},         {"a windowed control without a window", hidden, false},
        {"placed", placed, true},          {"a graphic control", graphic, true},
        {"without a parent", loose, false}, {"loading", loading, false},
        {"being destroyed", dying, false}, {"being created", creating, false},
        {"reading its state", reading, false},
    };
    for (const auto& c : cases) EXPECT_EQ(CanUpdateControl(c.control), c.can) << c.name;
    loading->EndLoading();
}

TEST_F(ControlUtilities, AlignmentTextFlags) {
    TSkinPanel* root = Root();
    const struct {
        TAlignment alignment;
        UINT flags;
    } cases[] = {
        {taLeftJustify, DT_LEFT | DT_VCENTER | DT_EXPANDTABS},
        {taRightJustify, DT_RIGHT | DT_VCENTER | DT_EXPANDTABS},
        {taCenter, DT_CENTER | DT_VCENTER | DT_EXPANDTABS},
        {TAlignment(0x81), DT_RIGHT | DT_VCENTER | DT_EXPANDTABS}, // the high bit is not part of it
    };
    for (const auto& c : cases) EXPECT_EQ(AlignmentTextFlags(root, c.alignment), c.flags) << int(c.alignment);
    EXPECT_EQ(DT_VCENTER | DT_EXPANDTABS, 0x44u);
}

TEST_F(ControlUtilities, WindowGeometry) {
    TSkinPanel* root = Root();
    auto* child = Child<TSkinPanel>(root, "child");
    auto* grandchild = Child<TSkinPanel>(child, "grandchild");
    const HWND top = GetParent(root->Handle());
    EXPECT_EQ(TopLevelWindow(grandchild->Handle()), top);
    EXPECT_EQ(TopLevelWindow(top), top);
    EXPECT_EQ(TopLevelWindow(nullptr), nullptr);

    // A bordered window: the client area starts one pixel in.
    const HWND bordered = CreateWindowExW(0, u"STATIC", u"", WS_CHILD | WS_BORDER, 5, 5, 40, 30, root->Handle(),
                                          nullptr, nullptr, nullptr);
    TRect r;
    ClientRectInWindow(bordered, r);
    EXPECT_EQ(r, (TRect{1, 1, 39, 29}));
    DestroyWindow(bordered);
}

TEST_F(ControlUtilities, OwnerFormAndFrameUpTheOwnerChain) {
    TForm form(nullptr);
    auto* frame = new TFrame(&form);
    auto* inFrame = new TComponent(frame);
    auto* onForm = new TComponent(&form);
    TComponent loose(nullptr);
    EXPECT_EQ(GetOwnerForm(inFrame), &form);
    EXPECT_EQ(GetOwnerForm(onForm), &form);
    EXPECT_EQ(GetOwnerForm(&loose), nullptr);
    EXPECT_EQ(GetOwnerForm(nullptr), nullptr);
    EXPECT_EQ(GetOwnerFrame(inFrame), frame);
    EXPECT_EQ(GetOwnerFrame(onForm), nullptr);
    EXPECT_EQ(GetOwnerFrame(nullptr), nullptr);
}

// --- Painting graphic children -------------------------------------------------------------

// A graphic control that paints its left half in Ink and its right half in
// the key colour (unpainted), or nothing.
class TInkGraphic : public TGraphicControl {
public:
    TInkGraphic(TWinControl* parent, const TRect& bounds, COLORREF ink, bool painting = true)
        : TGraphicControl(parent), ink_(ink), paints_(painting) {
        SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
        SetParent(parent);
        SetWindowProc([this](TMessage& m) {
            if (m.Msg == WM_PAINT) {
                ++paints;
                if (!paints_) return;
                const HDC dc = reinterpret_cast<HDC>(m.WParam);
                Fill(dc, RECT{0, 0, Width() / 2, Height()}, ink_);
                Fill(dc, RECT{Width() / 2, 0, Width(), Height()}, 0xFF00FF);
                return;
            }
            WndProc(m);
        });
    }
    ~TInkGraphic() override { SetWindowProc({}); }

    static void Fill(HDC dc, RECT r, COLORREF colour) {
        const HBRUSH brush = CreateSolidBrush(colour);
        FillRect(dc, &r, brush);
        DeleteObject(ToGdiObject(brush));
    }
    int paints = 0;

private:
    COLORREF ink_;
    bool paints_;
};

// A 100 x 60 picture filled blue, as the DC painted into.
class TTarget {
public:
    TTarget() : dc_(CreateCompatibleDC(nullptr)) {
        const HDC screen = GetDC(nullptr);
        bitmap_ = CreateCompatibleBitmap(screen, 100, 60);
        ReleaseDC(nullptr, screen);
        previous_ = SelectObject(dc_, ToGdiObject(bitmap_));
        TInkGraphic::Fill(dc_, RECT{0, 0, 100, 60}, kBlue);
    }
    ~TTarget() {
        SelectObject(dc_, previous_);
        DeleteObject(ToGdiObject(bitmap_));
        DeleteDC(dc_);
    }
    HDC Dc() const { return dc_; }
    COLORREF At(int x, int y) const { return GetPixel(dc_, x, y); }
    static constexpr COLORREF kBlue = 0xFF0000;

private:
    HDC dc_;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
};

// A container answering green as its colour holds graphic children: a red
// one, an opaque one showing its own yellow and a plain one (both paint
// nothing themselves), a hidden one and a 0-wide one. Painted at offset (5, 3): each child stands
// on what is under it, its key-colour pixels leave the DC's own, and nothing
// outside the children changes.
TEST_F(ControlUtilities, PaintGraphicChildrenPaintsEachOverWhatItStandsOn) {
    constexpr COLORREF kGreen = 0x00C000, kRed = 0x0000FF, kYellow = 0x00FFFF;
    TSkinPanel* root = Root();
    root->SetBounds(0, 0, 80, 50);
    root->answers[SkinCmdGetColor] = kGreen;
    auto* red = new TInkGraphic(root, TRect{10, 10, 30, 20}, kRed);
    auto* opaque = new TInkGraphic(root, TRect{40, 10, 50, 20}, kRed, false);
    opaque->SetColor(TColor(kYellow));
    opaque->SetControlStyle(TControlStyle(opaque->ControlStyle()).Include(csOpaque));
    auto* plain = new TInkGraphic(root, TRect{60, 10, 70, 20}, kRed, false);
    auto* hidden = new TInkGraphic(root, TRect{0, 30, 10, 40}, kRed);
    hidden->SetVisible(false);
    auto* empty = new TInkGraphic(root, TRect{20, 30, 20, 40}, kRed);
    TTarget target;
    PaintGraphicChildren(target.Dc(), root, TPoint{5, 3}, true);

    EXPECT_EQ(red->paints, 1);
    EXPECT_EQ(opaque->paints, 1);
    EXPECT_EQ(plain->paints, 1);
    EXPECT_EQ(hidden->paints, 0);
    EXPECT_EQ(empty->paints, 0);
    const struct {
        const char* name;
        int x, y;
        COLORREF colour;
    } probes[] = {
        {"the red child's left half", 15 + 2, 13 + 5, kRed},
        {"its right half keeps the DC's pixel", 15 + 15, 13 + 5, TTarget::kBlue},
        {"the opaque child shows its own colour", 45 + 5, 13 + 5, kYellow},
        {"a child that paints nothing shows the container's", 65 + 5, 13 + 5, kGreen},
        {"between the children", 15 + 25, 13 + 5, TTarget::kBlue},
        {"where the hidden child is", 5 + 5, 3 + 35, TTarget::kBlue},
        {"the child's place without the offset", 10, 10, TTarget::kBlue},
    };
    for (const auto& p : probes) EXPECT_EQ(target.At(p.x, p.y), p.colour) << p.name;
}

// A DC whose clip box is empty: nothing is painted, the container is told it
// is half visible.
TEST_F(ControlUtilities, PaintGraphicChildrenIntoAnEmptyClipBoxPaintsNothing) {
    TSkinPanel* root = Root();
    root->SetBounds(0, 0, 80, 50);
    auto* red = new TInkGraphic(root, TRect{10, 10, 30, 20}, 0x0000FF);
    TTarget target;
    IntersectClipRect(target.Dc(), 0, 0, 0, 0);
    PaintGraphicChildren(target.Dc(), root, TPoint{0, 0}, true);
    EXPECT_EQ(red->paints, 0);
    EXPECT_EQ(root->received, (TReceived{{SkinCmdSetHalfVisible, 0}}));
    SelectClipRgn(target.Dc(), nullptr);
    EXPECT_EQ(target.At(15, 15), TTarget::kBlue);
}

// A child painting its container's graphic children again gets nothing
// painted; a hidden container only when asked to paint anyway.
TEST_F(ControlUtilities, PaintGraphicChildrenDoesNotStartAgainWhileItRuns) {
    TSkinPanel* root = Root();
    root->SetBounds(0, 0, 80, 50);
    auto* red = new TInkGraphic(root, TRect{10, 10, 30, 20}, 0x0000FF);
    TTarget target;
    int nestedPaints = -1;
    auto* nesting = new TInkGraphic(root, TRect{40, 10, 50, 20}, 0x0000FF);
    nesting->SetWindowProc([&](TMessage& m) {
        if (m.Msg == WM_PAINT && nestedPaints < 0) {
            const int before = red->paints;
            PaintGraphicChildren(target.Dc(), root, TPoint{0, 0}, true);
            nestedPaints = red->paints - before;
        }
    });
    PaintGraphicChildren(target.Dc(), root, TPoint{0, 0}, true);
    EXPECT_EQ(nestedPaints, 0);
    EXPECT_EQ(red->paints, 1);

    root->SetVisible(false);
    PaintGraphicChildren(target.Dc(), root, TPoint{0, 0}, true);
    EXPECT_EQ(red->paints, 1);
    PaintGraphicChildren(target.Dc(), root, TPoint{0, 0}, false);
    EXPECT_EQ(red->paints, 2);
}

// --- The skin engine's view of the window skinning --------------------------------------------

// Calls every entry the skin engine uses of the window skinning over a small
// tree (a skinned root answering its skin data, a plain windowed child and a
// graphic child) and writes down the answers, one line each. The broadcast
// reaches the graphic child; the plain child's window is passed into, and it
// has no children.
std::vector<std::string> AskEveryEntry(TSkinCommandHost& host, TsSkinManager* manager, int skinIndex) {
    TReached reached;
    TSkinPanel* root = host.Root(&reached);
    root->answers[SkinCmdIsSkinned] = 1;
    root->answers[SkinCmdGetColor] = 0x123456;
    TacCommonDataCore data(root);
    data.FSkinSection = u"PANEL";
    data.SkinIndex = skinIndex;
    root->answers[SkinCmdGetSkinData] = LRESULT(&data);
    auto* plain = Child<TSkinPanel>(root, "plain", &reached);
    plain->SetColor(0x00A0B0);
    auto* graphic = Child<TSkinGraphic>(root, "graphic", &reached);
    graphic->answers[SkinCmdRefresh] = 5;

    std::vector<std::string> lines;
    const auto note = [&](const std::string& name, auto answer) { lines.push_back(name + " " + std::to_string(answer)); };
    note("SendSkinCommandToWnd", SendSkinCommandToWnd(root->Handle(), SkinCmdGetColor));
    note("SendSkinCommand graphic", SendSkinCommand(graphic, SkinCmdRefresh));
    note("SendSkinCommand plain", SendSkinCommand(plain, SkinCmdRefresh));
    note("IsSkinnedWnd root", IsSkinnedWnd(root->Handle()));
    note("IsSkinnedWnd plain", IsSkinnedWnd(plain->Handle()));
    const TBroadcastFilter previous = SetBroadcastFilter([](TControl*) { return false; });
    TMessage probe{kProbe, 0, 0, 0};
    BroadcastToChildren(root, probe);
    SetBroadcastFilter(previous);
    note("BroadcastToChildren", reached.size());
    note("GetControlBGColor root", GetControlBGColor(root));
    note("GetControlBGColor plain", GetControlBGColor(plain));
    note("GetWndClassName", GetWndClassName(root->Handle()).empty());
    note("ParentFontSkinIndex", ParentFontSkinIndex(graphic, 99, manager, false));
    note("SkinManager", data.SkinManager() == manager);
    note("Skinned", data.Skinned(true));
    note("ShowMessageBox", ShowMessageBox(u"text", mtError, mbOK));
    ClearGlowEffects(true);
    ClearMenuWndList();
    PlaySkinChangeAnimation(nullptr, 120, 255, atFading);
    SkinChangeAnimating = true;
    PlayFormHideAnimation(nullptr);
    note("SkinChangeAnimating", SkinChangeAnimating);
    note("MakeFormSnapshot", MakeFormSnapshot(nullptr) != nullptr);
    TBitmap bitmap;
    SetLayeredBitmap(root->Handle(), &bitmap, 255);
    HideWindowLayered(root->Handle(), true);
    RefreshIconicBitmaps(root->Handle());
    note("SendIconicThumbnail", SendIconicThumbnail(root->Handle(), nullptr, 10, 10));
    note("SendIconicLivePreview", SendIconicLivePreview(root->Handle(), nullptr));
    note("DialogHookProc", DialogHookProc(3, 0, 0));
    note("IsDwmCompositionEnabled", IsDwmCompositionEnabled());
    note("SetDwmWindowAttribute", SetDwmWindowAttribute(root->Handle(), 2, nullptr, 0) == E_NOTIMPL);
    note("GetWndBGColor", GetWndBGColor(root->Handle()));
    return lines;
}

// What every entry answers; with a skin active the root's skin data is
// skinned and its font section is its own when the section gives its font.
std::vector<std::string> EveryEntryExpected(bool skinActive, int fontIndex) {
    return {"SendSkinCommandToWnd 1193046",
            "SendSkinCommand graphic 5",
            "SendSkinCommand plain 0",
            "IsSkinnedWnd root 1",
            "IsSkinnedWnd plain 0",
            "BroadcastToChildren 1",
            "GetControlBGColor root 1193046",
            "GetControlBGColor plain 41136",
            "GetWndClassName 0",
            "ParentFontSkinIndex " + std::to_string(fontIndex),
            "SkinManager 1",
            std::string("Skinned ") + (skinActive ? "1" : "0"),
            "ShowMessageBox 1",
            "SkinChangeAnimating 0",
            "MakeFormSnapshot 0",
            "SendIconicThumbnail 0",
            "SendIconicLivePreview 0",
            "DialogHookProc 0",
            "IsDwmCompositionEnabled 0",
            "SetDwmWindowAttribute 1",
            "GetWndBGColor 1193046"};
}

class SkinEngineEntries : public skinningtest::TSkinningTest {};

TEST_F(SkinEngineEntries, AnswerWithASkinActive) {
    TSkinCommandHost host;
    const int panel = Section("PANEL");
    ASSERT_GE(panel, 0);
    EXPECT_EQ(AskEveryEntry(host, &Manager(), panel), EveryEntryExpected(true, Gd("PANEL").GiveOwnFont ? panel : 99));
    ASSERT_EQ(Boxes.Boxes.size(), 1u);
    EXPECT_EQ(Boxes.Boxes[0].Caption, u"Error");
    Boxes.Boxes.clear();
}

TEST(SkinEngineEntriesWithoutSkin, AnswerWithNoSkin) {
    ASSERT_EQ(DefaultManager, nullptr);
    TStartedUiUnits ui;
    TSkinCommandHost host;
    TRecordingMessageBoxes boxes;
    TMessageBoxServiceScope scope(boxes);
    EXPECT_EQ(AskEveryEntry(host, nullptr, 0), EveryEntryExpected(false, 99));
    EXPECT_EQ(boxes.Boxes.size(), 1u);
}

} // namespace controlutilitiestest
