// The tree view wrapper on a raw "SysTreeView32" window and on a framework
// tree view: the border from the cached image, the section's background and
// text colours given to the tree and erased with, a tree that draws itself
// (OnAdvancedCustomDraw) keeping its own erasing, and on release the
// window's procedure, its background and text colours, the owner's Color and
// Font.Color and the unskinned pixels exactly back — whatever colours the tree
// had before, the system's or its own.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PixelProbes.h"
#include "SkinningFixture.h"
#include "WrapperRelease.h"
#include "platform/ui/Font.h"
#include "platform/ui/Forms.h"
#include "platform/ui/comctrls/TreeView.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/controls/CommonControlConstants.h"
#include "platform/win/gdi/Gdi.h"
#include "skinning/common/CommonData.h"
#include "skinning/wrappers/TreeViewWnd.h"
#include "skins/SkinManager.h"

namespace treeviewwndtest {

using skinningtest::DcPixel;
using skinningtest::SectionColours;
using skinningtest::Shown;
using skinningtest::TMemoryDC;
using skinningtest::WindowPixel;

constexpr COLORREF kSystem = COLORREF(-1);
// Colours of the trees before wrapping: none of them a skin colour.
constexpr TColor kOwnColor = 0x1F3A5C, kOwnFontColor = 0x5C3A1F;

enum class TKind { RawSystem, RawOwn, Framework, FrameworkOwn };

struct TKindCase {
    TKind kind;
    const char* name;
};
constexpr TKindCase kKinds[] = {
    {TKind::RawSystem, "RawWithSystemColours"},
    {TKind::RawOwn, "RawWithItsOwnColours"},
    {TKind::Framework, "FrameworkWithWindowColours"},
    {TKind::FrameworkOwn, "FrameworkWithItsOwnColours"},
};

bool IsFramework(TKind kind) { return kind == TKind::Framework || kind == TKind::FrameworkOwn; }

// The window's background and text colours as it answers them.
struct TWindowColours {
    COLORREF back, text;
    bool operator==(const TWindowColours&) const = default;
};

TWindowColours WindowColours(HWND tree) {
    return {COLORREF(SendMessageW(tree, TVM_GETBKCOLOR, 0, 0)), COLORREF(SendMessageW(tree, TVM_GETTEXTCOLOR, 0, 0))};
}

void PrintTo(const TWindowColours& c, std::ostream* os) { *os << std::hex << "{" << c.back << ", " << c.text << "}"; }

// A form with a raw tree and a framework tree, each holding a few rows, and
// the focus on neither (the section's normal state).
class TreeViewWnd : public skinningtest::TSkinningTest {
protected:
    void SetUp() override {
        TSkinningTest::SetUp();
        form_ = std::make_unique<TForm>(nullptr);
        form_->SetBounds(20, 20, 360, 240);
        framework_ = new TTreeView(form_.get());
        framework_->SetParent(form_.get());
        framework_->SetBounds(180, 10, 150, 150);
        TTreeNode* root = framework_->Items()->Add(nullptr, u"根节点");
        framework_->Items()->AddChild(root, u"子节点");
        root->Expand(false);
        form_->Show();
        raw_ = CreateWindowExW(WS_EX_CLIENTEDGE, u"SysTreeView32", u"",
                               WS_CHILD | WS_VISIBLE | WS_VSCROLL | TVS_HASBUTTONS | TVS_LINESATROOT, 10, 10, 150, 150,
                               form_->Handle(), nullptr, nullptr, nullptr);
        ASSERT_NE(raw_, nullptr);
        TVINSERTSTRUCTW insert{};
        insert.hParent = TVI_ROOT;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT;
        insert.item.pszText = const_cast<char16_t*>(u"第一项");
        SendMessageW(raw_, TVM_INSERTITEMW, 0, LPARAM(&insert));
        SetFocus(form_->Handle());
    }
    void TearDown() override {
        for (TacTreeViewWnd*& w : wrappers_) Release(w);
        form_.reset();
        data_.reset();
        TSkinningTest::TearDown();
    }

    // The tree of the kind, with its colours of that kind set.
    HWND Prepare(TKind kind) {
        switch (kind) {
        case TKind::RawSystem: break;
        case TKind::RawOwn:
            SendMessageW(raw_, TVM_SETBKCOLOR, 0, LPARAM(kOwnColor));
            SendMessageW(raw_, TVM_SETTEXTCOLOR, 0, LPARAM(kOwnFontColor));
            break;
        case TKind::Framework: break;
        case TKind::FrameworkOwn:
            framework_->SetColor(kOwnColor);
            framework_->Font()->SetColor(kOwnFontColor);
            break;
        }
        const HWND window = IsFramework(kind) ? framework_->Handle() : raw_;
        UpdateWindow(window);
        return window;
    }
    TsCommonData* Data() {
        if (!data_) {
            data_ = std::make_unique<TsCommonData>(framework_, true);
            data_->SetSkinSection(u"EDIT");
        }
        return data_.get();
    }
    TacTreeViewWnd* Wrap(TKind kind, bool repaint = true) {
        const HWND window = IsFramework(kind) ? framework_->Handle() : raw_;
        auto* wrapper = new TacTreeViewWnd(window, IsFramework(kind) ? Data() : nullptr, &Manager(), u"EDIT", repaint);
        wrappers_.push_back(wrapper);
        return wrapper;
    }
    void Release(TacTreeViewWnd*& wrapper) { skinningtest::ReleaseWrapper(wrappers_, wrapper); }

    // A client point below the rows, in window coordinates.
    static TPoint BelowTheRows(HWND window) {
        RECT r{};
        GetWindowRect(window, &r);
        return TPoint{40, r.bottom - r.top - 12};
    }

    std::unique_ptr<TForm> form_;
    TTreeView* framework_ = nullptr;
    HWND raw_ = nullptr;
    std::unique_ptr<TsCommonData> data_;
    std::vector<TacTreeViewWnd*> wrappers_;
};

class TreeViewWndKinds : public TreeViewWnd, public ::testing::WithParamInterface<TKindCase> {};

INSTANTIATE_TEST_SUITE_P(Trees, TreeViewWndKinds, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(TreeViewWndKinds, TheTreeTakesTheSectionsColoursAndHasItsOwnBackExactly) {
    const TKind kind = GetParam().kind;
    const HWND window = Prepare(kind);
    const TWindowColours before = WindowColours(window);
    const TColor ownerColor = framework_->Color(), ownerFont = framework_->Font()->Color();
    const std::vector<TColor> pixels = Shown(window);
    const WNDPROC procedure = WNDPROC(GetWindowLongPtrW(window, GWLP_WNDPROC));
    const auto& edit = SectionColours("EDIT");

    // Released through DetachWnd, and freed while still on the window.
    for (const bool detach : {true, false}) {
        SCOPED_TRACE(detach ? "detached" : "freed on its window");
        TacTreeViewWnd* wrapper = Wrap(kind);
        const std::vector<TColor> skinned = Shown(window);
        EXPECT_EQ(WindowColours(window), (TWindowColours{ColorToRGB(edit.Color), ColorToRGB(edit.FontColor)}));
        if (IsFramework(kind)) {
            EXPECT_EQ(framework_->Font()->Color(), edit.FontColor);
            EXPECT_EQ(framework_->Color(), ownerColor) << "the tree's own Color is not taken";
        }
        const TPoint below = BelowTheRows(window);
        EXPECT_EQ(WindowPixel(window, below.X, below.Y), edit.Color) << "the background";
        EXPECT_EQ(WindowPixel(window, 40, 0), TColor(edit.Border[0])) << "the border";
        EXPECT_NE(skinned, pixels);

        if (detach) {
            Release(wrapper);
        } else {
            std::erase(wrappers_, wrapper);
            delete wrapper;
        }
        EXPECT_EQ(GetWndWrapper(window), nullptr);
        EXPECT_EQ(WNDPROC(GetWindowLongPtrW(window, GWLP_WNDPROC)), procedure);
        EXPECT_EQ(WindowColours(window), before);
        EXPECT_EQ(framework_->Color(), ownerColor);
        EXPECT_EQ(framework_->Font()->Color(), ownerFont);
        EXPECT_EQ(Shown(window), pixels);
    }
}

// The label edit stands on the tree's background, whatever it is at the
// time: the section's (normal, or hot while the edit holds the focus) while
// skinned, the tree's own once released.
TEST_P(TreeViewWndKinds, TheLabelEditTakesTheTreesSkinnedColours) {
    const TKind kind = GetParam().kind;
    const HWND window = Prepare(kind);
    const HTREEITEM first = HTREEITEM(SendMessageW(window, TVM_GETNEXTITEM, TVGN_ROOT, 0));
    // The edit's background and the tree's, as the tree answers it while the edit is open.
    auto edited = [&] {
        const auto edit = HWND(SendMessageW(window, TVM_EDITLABELW, 0, LPARAM(first)));
        EXPECT_NE(edit, nullptr);
        UpdateWindow(edit);
        RECT r{};
        GetWindowRect(edit, &r);
        const TColor pixel = WindowPixel(edit, r.right - r.left - 4, (r.bottom - r.top) / 2);
        const auto tree = COLORREF(SendMessageW(window, TVM_GETBKCOLOR, 0, 0));
        SendMessageW(window, TVM_ENDEDITLABELNOW, TRUE, 0);
        return std::pair{pixel, TColor(tree == COLORREF(-1) ? ColorToRGB(clWindow) : tree)};
    };
    const auto own = edited();
    EXPECT_EQ(own.first, own.second);
    TacTreeViewWnd* wrapper = Wrap(kind);
    const auto skinned = edited();
    EXPECT_EQ(skinned.first, skinned.second);
    const auto& section = SectionColours("EDIT");
    EXPECT_TRUE(skinned.second == section.Color || skinned.second == section.HotColor) << std::hex << skinned.second;
    Release(wrapper);
    EXPECT_EQ(edited(), own);
}

TEST_P(TreeViewWndKinds, ErasingFillsTheClientWithTheTreesSkinnedBackground) {
    const TKind kind = GetParam().kind;
    const HWND window = Prepare(kind);
    Wrap(kind);
    UpdateWindow(window);
    TMemoryDC memory(200, 200, 0x010203);
    EXPECT_EQ(SendMessageW(window, WM_ERASEBKGND, WPARAM(memory.Handle()), 0), 0);
    RECT client{};
    GetClientRect(window, &client);
    const TColor color = SectionColours("EDIT").Color;
    EXPECT_EQ(DcPixel(memory.Handle(), 0, 0), color);
    EXPECT_EQ(DcPixel(memory.Handle(), client.right - 1, client.bottom - 1), color);
    EXPECT_EQ(DcPixel(memory.Handle(), client.right, client.bottom), TColor(0x010203)) << "only the client";
}

TEST_F(TreeViewWnd, ATreeThatDrawsItselfKeepsItsOwnErasing) {
    int drawn = 0;
    framework_->OnAdvancedCustomDraw = [&](TCustomTreeView*, const TRect&, TCustomDrawStage stage, bool&) {
        if (stage == cdPrePaint) ++drawn;
    };
    const HWND window = Prepare(TKind::Framework);
    TacTreeViewWnd* wrapper = Wrap(TKind::Framework);
    UpdateWindow(window);
    TMemoryDC memory(200, 200, 0x010203);
    // The control's own procedure answers, erasing in the control's own Color.
    EXPECT_EQ(SendMessageW(window, WM_ERASEBKGND, WPARAM(memory.Handle()), 0), 1);
    EXPECT_EQ(DcPixel(memory.Handle(), 5, 5), TColor(ColorToRGB(framework_->Color())));
    EXPECT_NE(DcPixel(memory.Handle(), 5, 5), SectionColours("EDIT").Color);
    // It still shows the section's colours through its own painting.
    const TPoint below = BelowTheRows(window);
    EXPECT_EQ(WindowPixel(window, below.X, below.Y), SectionColours("EDIT").Color);
    EXPECT_GT(drawn, 0);
    Release(wrapper);
    EXPECT_EQ(WindowColours(window), (TWindowColours{kSystem, kSystem}));
}

TEST_F(TreeViewWnd, CustomColoursOfTheOwnerAreLeftAlone) {
    struct {
        const char* name;
        bool customColor, customFont;
        COLORREF back, text;  // the window's colours while skinned
    } const cases[] = {
        {"custom colour", true, false, ColorToRGB(kOwnColor), ColorToRGB(SectionColours("EDIT").FontColor)},
        {"custom font", false, true, ColorToRGB(SectionColours("EDIT").Color), ColorToRGB(kOwnFontColor)},
    };
    const HWND window = Prepare(TKind::FrameworkOwn);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Data()->SetCustomColor(c.customColor);
        Data()->SetCustomFont(c.customFont);
        TacTreeViewWnd* wrapper = Wrap(TKind::FrameworkOwn);
        UpdateWindow(window);
        EXPECT_EQ(WindowColours(window), (TWindowColours{c.back, c.text}));
        TMemoryDC memory(20, 20);
        SendMessageW(window, WM_ERASEBKGND, WPARAM(memory.Handle()), 0);
        EXPECT_EQ(DcPixel(memory.Handle(), 2, 2), TColor(ColorToRGB(c.back))) << "erased in the colour shown";
        Release(wrapper);
        EXPECT_EQ(WindowColours(window), (TWindowColours{ColorToRGB(kOwnColor), ColorToRGB(kOwnFontColor)}));
    }
}

TEST_F(TreeViewWnd, ReleasingTheLeftButtonReleasesTheTreesCapture) {
    const HWND window = Prepare(TKind::RawSystem);
    Wrap(TKind::RawSystem);
    SetCapture(window);
    ASSERT_EQ(GetCapture(), window);
    SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(GetCapture(), nullptr);
}

} // namespace treeviewwndtest
