// The dialog provider on raw standard dialogs: the dialog wrapper it puts on
// the dialog, the wrapper its class table picks for each child (by class and
// style, made in dialog mode, with the child's own geometry), the ban on the
// dialog's WM_PAINT lifted by edit-like children, children wrapped inside
// out and only once, children printed at their places, and everything given
// back when the provider goes.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <typeinfo>
#include <vector>

#include "RawDialog.h"
#include "SkinningFixture.h"
#include "platform/ui/Font.h"
#include "platform/ui/WinGeometry.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/stdctrls/Label.h"
#include "platform/ui/stdctrls/Panel.h"
#include "platform/win/controls/CommonControlConstants.h"
#include "platform/win/controls/ControlConstants.h"
#include "platform/win/controls/ScrollBarControl.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/window/Windows.h"
#include "skinning/common/CommonData.h"
#include "skinning/common/SkinningMessageBox.h"
#include "skinning/dialogs/DialogProviders.h"
#include "skinning/dialogs/DialogWnd.h"
#include "skinning/wrappers/ButtonWnd.h"
#include "skinning/wrappers/CheckBoxWnd.h"
#include "skinning/wrappers/ComboBoxWnd.h"
#include "skinning/wrappers/CommonCtrlWnd.h"
#include "skinning/wrappers/EditWnd.h"
#include "skinning/wrappers/ListViewWnd.h"
#include "skinning/wrappers/PanelWnd.h"
#include "skinning/wrappers/StaticWnd.h"
#include "skinning/wrappers/TabControlWnd.h"
#include "skinning/wrappers/TrackWnd.h"
#include "skinning/wrappers/TreeViewWnd.h"
#include "skinning/wrappers/WrapperBase.h"

namespace dialogprovidertest {

using skinningtest::AddRawChild;
using skinningtest::MakeRawDialog;

// Screen coordinates of the whole window, 320 by 220. The tests compare these with GetWindowRect,
// so the frame and caption are included.
constexpr TRect kDialogBounds{100, 100, 420, 320};
// The child is 120 by 34, unlike the dialog in both place and size, so a wrapper that took over
// the dialog's geometry would fail the comparison in the table test.
constexpr TRect kChildBounds{12, 14, 132, 48};
// WS_VISIBLE is left out, so the dialog starts hidden and Dialog shows it in a separate step.
constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;

// Window classes of the table the platform does not build.
constexpr const char16_t* kPlainClasses[] = {u"SHBrowseForFolder", u"Link Window",  u"SysLink",
                                             u"ComboBoxEx32",      u"TSilentPaintPanel"};

// Keeps at most one provider at a time and a list of the dialogs made. A test may drop the
// provider or destroy a dialog early; the tear-down copes with both.
class DialogProvider : public skinningtest::TSkinningTest {
protected:
    void SetUp() override {
        TSkinningTest::SetUp();
        // The classes must exist before a test creates a child of them, since window creation
        // fails for an unregistered class and the table test stops on a null child.
        for (const char16_t* cls : kPlainClasses) skinningtest::RegisterPlainWindowClass(cls);
    }
    void TearDown() override {
        // The provider goes while its dialogs still exist, so it gives back live windows.
        // Destroying the dialogs first would take the windows from under its wrappers.
        provider_.reset();
        // Handles are not removed from the list when a test destroys a dialog itself, as the table
        // test does for each row, so each one is checked before it is destroyed.
        for (const HWND window : windows_)
            if (IsWindow(window)) DestroyWindow(window);
        // These are globals that outlive the test. A test that stops at a failed assertion would
        // otherwise leave its position behind and move the dialogs of later tests.
        MessageBoxX = MessageBoxY = -1;
        TSkinningTest::TearDown();
    }

    // A shown raw dialog, destroyed by the tear-down.
    HWND Dialog(DWORD exStyle = 0) {
        const HWND dialog = MakeRawDialog(kDialogStyle, exStyle, kDialogBounds);
        EXPECT_NE(dialog, nullptr);
        // SW_SHOWNA shows the dialog without activating it. A child counts as visible to Windows
        // only when its parents are visible too, so the dialog is shown before any provider looks
        // at its children.
        ShowWindow(dialog, SW_SHOWNA);
        windows_.push_back(dialog);
        return dialog;
    }
    // A new provider on Dialog.
    TacProvider& Skin(HWND dialog) {
        // The new provider is built first, then the assignment destroys the previous one.
        // References and wrapper pointers obtained from an earlier Skin call are therefore dead
        // after this line.
        provider_ = std::make_unique<TacProvider>(nullptr);
        EXPECT_TRUE(provider_->InitSkin(dialog));
        return *provider_;
    }

    std::unique_ptr<TacProvider> provider_;
    std::vector<HWND> windows_;
};

// Position of the window's wrapper in the list, or the list's size when there is none. Comparing
// the result with size() is thus a membership test, and comparing two results gives the order of
// wrapping, as new wrappers go to the back.
size_t IndexOf(const std::vector<TacMainWnd*>& wrappers, HWND window) {
    const auto it = std::find_if(wrappers.begin(), wrappers.end(),
                                 [window](const TacMainWnd* w) { return w->CtrlHandle == window; });
    return size_t(it - wrappers.begin());
}

// Each child alone on its dialog: its wrapper's class and section (none for
// the classes and styles the table passes over), made in dialog mode with the
// child's own geometry, and whether it lifted the dialog's ban on WM_PAINT.
TEST_F(DialogProvider, TheClassTablePicksEachChildsWrapperAndSection) {
    // One child and what the provider should make of it. The type_info objects live as long as the
    // program, so keeping their addresses is fine. When wrapper is null, section is not looked at.
    struct TRow {
        const char* what;
        const char16_t* cls;
        DWORD style;
        DWORD exStyle;
        const std::type_info* wrapper;  // null: none
        const char16_t* section;
        bool liftsPaintBan;
    };
    // Neighbouring rows differ in one trait to show what decides. A static edge turns an icon's
    // TacIconWnd with CHECKBOX into TacEdgeWnd with EDIT, and TBSTYLE_WRAPABLE changes only a tool
    // bar's section. Of the button styles, the two group boxes, 7 (BS_GROUPBOX) and 15, have all
    // three low bits set; the others, such as 14 and 11, lack at least one. The section does not
    // foretell the paint ban: edits and list boxes lift it, while list views and tree views, also
    // EDIT, leave it.
    const TRow rows[] = {
        {"left text", u"STATIC", SS_LEFT, 0, &typeid(TacStaticWnd), u"CHECKBOX", false},
        {"centred text", u"Static", SS_CENTER, 0, &typeid(TacStaticWnd), u"CHECKBOX", false},
        {"right text", u"STATIC", SS_RIGHT, 0, &typeid(TacStaticWnd), u"CHECKBOX", false},
        {"no-wrap text", u"STATIC", SS_LEFTNOWORDWRAP, 0, &typeid(TacStaticWnd), u"CHECKBOX", false},
        {"icon", u"STATIC", SS_ICON, 0, &typeid(TacIconWnd), u"CHECKBOX", false},
        {"black frame", u"STATIC", 7, 0, &typeid(TacIconWnd), u"CHECKBOX", false},
        {"simple", u"STATIC", SS_SIMPLE, 0, &typeid(TacIconWnd), u"CHECKBOX", false},
        {"bitmap", u"STATIC", SS_BITMAP, 0, &typeid(TacIconWnd), u"CHECKBOX", false},
        {"metafile", u"STATIC", 15, 0, &typeid(TacIconWnd), u"CHECKBOX", false},
        {"icon with edge", u"STATIC", SS_ICON, WS_EX_STATICEDGE, &typeid(TacEdgeWnd), u"EDIT", false},
        {"bitmap with edge", u"STATIC", SS_BITMAP, WS_EX_STATICEDGE, &typeid(TacEdgeWnd), u"EDIT", false},
        {"gray rectangle", u"STATIC", 5, 0, nullptr, nullptr, false},
        {"white rectangle", u"STATIC", 6, 0, nullptr, nullptr, false},
        {"owner-drawn static", u"STATIC", SS_OWNERDRAW, 0, nullptr, nullptr, false},
        {"push button", u"BUTTON", BS_PUSHBUTTON, 0, &typeid(TacBtnWnd), u"BUTTON", false},
        {"default push button", u"BUTTON", BS_DEFPUSHBUTTON, 0, &typeid(TacBtnWnd), u"BUTTON", false},
        {"check box", u"BUTTON", BS_AUTOCHECKBOX, 0, &typeid(TacCheckBoxWnd), u"CHECKBOX", false},
        {"radio button", u"BUTTON", BS_AUTORADIOBUTTON, 0, &typeid(TacCheckBoxWnd), u"CHECKBOX", false},
        {"three states", u"BUTTON", BS_3STATE, 0, &typeid(TacCheckBoxWnd), u"CHECKBOX", false},
        {"owner-drawn button", u"BUTTON", BS_OWNERDRAW, 0, &typeid(TacCheckBoxWnd), u"CHECKBOX", false},
        {"command link", u"BUTTON", 14, 0, &typeid(TacCheckBoxWnd), u"CHECKBOX", false},
        {"group box", u"BUTTON", BS_GROUPBOX, 0, &typeid(TacGroupBoxWnd), u"GROUPBOX", false},
        {"button style 15", u"BUTTON", 15, 0, &typeid(TacGroupBoxWnd), u"GROUPBOX", false},
        {"edit", u"EDIT", 0, WS_EX_CLIENTEDGE, &typeid(TacEditWnd), u"EDIT", true},
        {"list box", u"LISTBOX", LBS_NOTIFY, 0, &typeid(TacEditWnd), u"EDIT", true},
        {"combo box", u"COMBOBOX", CBS_DROPDOWNLIST, 0, &typeid(TacComboBoxWnd), u"COMBOBOX", true},
        {"extended combo box", u"ComboBoxEx32", 0, 0, &typeid(TacComboBoxWnd), u"COMBOBOX", true},
        {"size grip", u"SCROLLBAR", SBS_SIZEGRIP, 0, &typeid(TacSizerWnd), u"CHECKBOX", false},
        {"scroll bar", u"SCROLLBAR", SBS_VERT, 0, nullptr, nullptr, false},
        {"tab control", u"SysTabControl32", 0, 0, &typeid(TacTabControlWnd), u"PAGECONTROL", false},
        {"owner-drawn tab control", u"SysTabControl32", TCS_OWNERDRAWFIXED, 0, nullptr, nullptr, false},
        {"list view", u"SysListView32", LVS_REPORT, 0, &typeid(TacListViewWnd), u"EDIT", false},
        {"up-down", u"msctls_updown32", 0, 0, &typeid(TacSpinWnd), u"SPEEDBUTTON_SMALL", false},
        {"track bar", u"msctls_trackbar32", 0, 0, &typeid(TacTrackWnd), u"TRACKBAR", false},
        {"link window", u"Link Window", 0, 0, &typeid(TacLinkWnd), u"CHECKBOX", false},
        {"sys link", u"SysLink", 0, 0, &typeid(TacLinkWnd), u"CHECKBOX", false},
        {"wrapping tool bar", u"ToolbarWindow32", TBSTYLE_WRAPABLE, 0, &typeid(TacToolBarWnd), u"BAR", false},
        {"tool bar", u"ToolbarWindow32", 0, 0, &typeid(TacToolBarWnd), u"CHECKBOX", false},
        {"tree view", u"SysTreeView32", 0, 0, &typeid(TacTreeViewWnd), u"EDIT", false},
        {"inner page", u"#32770", 0, 0, &typeid(TacTransPanelWnd), u"CHECKBOX", false},
        {"folder browser host", u"SHBrowseForFolder", 0, 0, &typeid(TacTransPanelWnd), u"CHECKBOX", false},
        {"silent panel", u"TSilentPaintPanel", 0, 0, &typeid(TacPanelWnd), u"GROUPBOX", false},
        {"status bar", u"msctls_statusbar32", 0, 0, nullptr, nullptr, false},
    };
    // Each row gets a fresh dialog and provider, because one edit-like child lifts the ban for its
    // whole dialog and would hide the effect of the rows after it.
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.what);
        const HWND dialog = Dialog();
        // The child is added before the provider arrives, so it is InitSkin's own pass over the
        // children that wraps it.
        const HWND child = AddRawChild(dialog, row.cls, u"文字", row.style, kChildBounds, row.exStyle);
        ASSERT_NE(child, nullptr);
        TacProvider& provider = Skin(dialog);
        ASSERT_NE(provider.ListSW, nullptr);
        // DialogMode is a global switch. The wrapper must have been made with it on, which its
        // DlgMode shows further down, but it must be off again here or wrappers made later for
        // other windows would take it too.
        EXPECT_FALSE(DialogMode) << "left on after wrapping";
        // True means the ban still stands, hence the negation: the edit row expects false, the
        // push button row true.
        EXPECT_EQ(provider.ListSW->FWMPaintForbidden, !row.liftsPaintBan);
        TacMainWnd* wrapper = GetWndWrapper(child);
        if (!row.wrapper) {
            EXPECT_EQ(wrapper, nullptr);
        } else {
            ASSERT_NE(wrapper, nullptr);
            // typeid on the dereferenced pointer gives the object's actual class, so a derived
            // wrapper fails here where a dynamic_cast to the expected class would let it pass.
            EXPECT_EQ(typeid(*wrapper), *row.wrapper) << typeid(*wrapper).name();
            EXPECT_EQ(wrapper->SkinData->SkinSection(), row.section);
            EXPECT_TRUE(wrapper->DlgMode);
            EXPECT_LT(IndexOf(provider.acSkinnedCtrls, child), provider.acSkinnedCtrls.size());
            RECT rect{};
            GetWindowRect(child, &rect);
            // Both rectangles are in screen coordinates, unlike kChildBounds, which is why the
            // expected value is read from the window and not computed.
            EXPECT_EQ(wrapper->WndRect, ToTRect(rect)) << "the geometry is the control's, not the dialog's";
            EXPECT_EQ(wrapper->WndSize, TSize(ToTRect(rect).Width(), ToTRect(rect).Height()));
            EXPECT_EQ(wrapper->ParentWnd, dialog);
            if (auto* spin = dynamic_cast<TacSpinWnd*>(wrapper)) {
                EXPECT_EQ(spin->lOffset, 2);
            }
        }
        // The provider goes before the dialog is destroyed, so that the missing wrapper below is
        // its own doing and not a result of the window's end.
        provider_.reset();
        EXPECT_EQ(GetWndWrapper(child), nullptr);
        DestroyWindow(dialog);
    }
}

// A child's children are wrapped before the child; a wrapped child is not
// wrapped again, and an edit hidden at the first pass is wrapped by a later
// one once it shows.
TEST_F(DialogProvider, ChildrenAreWrappedInsideOutOnceAndAHiddenEditWhenItShows) {
    // The tree built here: the dialog holds a page with a button, a folder browser host with a
    // tree view, and an edit. Both containers have one child each, so the order inside out can be
    // checked on two classes.
    const HWND dialog = Dialog();
    const HWND page = AddRawChild(dialog, u"#32770", u"", 0, {10, 10, 200, 120});
    const HWND pageButton = AddRawChild(page, u"BUTTON", u"确定", BS_PUSHBUTTON, {10, 10, 90, 35});
    const HWND host = AddRawChild(dialog, u"SHBrowseForFolder", u"", 0, {10, 130, 200, 210});
    const HWND tree = AddRawChild(host, u"SysTreeView32", u"", 0, {0, 0, 190, 80});
    const HWND edit = AddRawChild(dialog, u"EDIT", u"名称", 0, {210, 10, 300, 35});
    // Hidden before the provider comes, so that the first pass meets it in this state.
    ShowWindow(edit, SW_HIDE);

    TacProvider& provider = Skin(dialog);
    // A reference to the provider's own list, not a copy, so the checks after the later passes see
    // it grow.
    const std::vector<TacMainWnd*>& wrappers = provider.acSkinnedCtrls;
    // Page, button, host and tree view. The edit is passed over, and the dialog itself is not in
    // this list since its wrapper is kept in ListSW.
    ASSERT_EQ(wrappers.size(), 4u);
    EXPECT_LT(IndexOf(wrappers, pageButton), IndexOf(wrappers, page));
    EXPECT_LT(IndexOf(wrappers, tree), IndexOf(wrappers, host));
    EXPECT_EQ(GetWndWrapper(edit), nullptr) << "hidden at the first pass";
    // The edit is the only child here that lifts the ban, so the ban stands until the edit has a
    // wrapper.
    EXPECT_TRUE(provider.ListSW->FWMPaintForbidden);

    ShowWindow(edit, SW_SHOW);
    // The first call wraps the edit. The second finds nothing new and must neither add a wrapper
    // nor report failure.
    EXPECT_TRUE(provider.InitHwndControls(dialog));
    EXPECT_TRUE(provider.InitHwndControls(dialog));
    ASSERT_EQ(wrappers.size(), 5u) << "only the edit is new";
    EXPECT_EQ(wrappers.back()->CtrlHandle, edit);
    EXPECT_EQ(GetWndWrapper(edit), wrappers.back());
    EXPECT_FALSE(provider.ListSW->FWMPaintForbidden);
}

// The dialog wrapper takes the dialog (section "DIALOG", the provider known
// to it), once; a position asked for by the message box moves the dialog.
TEST_F(DialogProvider, InitSkinPutsTheDialogWrapperOnTheDialogOnceAndMovesItWhereAsked) {
    // Set before Skin, because InitSkin is what reads the position. The dialog itself is still
    // created at kDialogBounds.
    MessageBoxX = 30;
    MessageBoxY = 40;
    // The extended style is what BiDiLeft reflects: true for this dialog, false for the second
    // one, which is made without it.
    const HWND dialog = Dialog(WS_EX_LEFTSCROLLBAR);
    TacProvider& provider = Skin(dialog);
    ASSERT_NE(provider.ListSW, nullptr);
    EXPECT_EQ(provider.CtrlHandle, dialog);
    EXPECT_EQ(GetWndWrapper(dialog), provider.ListSW);
    EXPECT_EQ(provider.ListSW->SkinData->SkinSection(), u"DIALOG");
    EXPECT_EQ(provider.ListSW->Provider, &provider);
    EXPECT_TRUE(provider.BiDiLeft);
    RECT rect{};
    GetWindowRect(dialog, &rect);
    // Only the place changes: with a size of 320 by 220 the dialog ends up at 30, 40, 350, 260.
    EXPECT_EQ(ToTRect(rect), TRect(30, 40, 30 + kDialogBounds.Width(), 40 + kDialogBounds.Height()));

    // A second InitSkin on the same dialog succeeds but keeps the wrapper it has, so pointers to
    // it stay good.
    TacDialogWnd* first = provider.ListSW;
    EXPECT_TRUE(provider.InitSkin(dialog));
    EXPECT_EQ(provider.ListSW, first);

    MessageBoxX = MessageBoxY = -1;
    const HWND other = Dialog();
    // This replaces the first provider, so neither its reference nor the wrapper pointer taken
    // from it may be used from here on.
    const TacProvider& plain = Skin(other);
    EXPECT_FALSE(plain.BiDiLeft);
    GetWindowRect(other, &rect);
    EXPECT_EQ(ToTRect(rect), kDialogBounds) << "no position asked for";
}

// Without an active skin the provider takes nothing; a dialog wrapper that
// lost its window is replaced, and without a skin freed.
TEST_F(DialogProvider, TheDialogWrapperFollowsTheSkin) {
    const HWND dialog = Dialog();
    // Gives the provider a child it would wrap under an active skin, so that the empty list at the
    // end means something.
    AddRawChild(dialog, u"BUTTON", u"确定", BS_PUSHBUTTON, kChildBounds);

    // InitDialogWnd works on the caller's pointer: it fills it, replaces a dead wrapper in it, or
    // frees the wrapper and sets it to null. The test needs no clean-up of its own because the
    // last call does the freeing.
    TacDialogWnd* wrapper = nullptr;
    InitDialogWnd(dialog, wrapper);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(GetWndWrapper(dialog), wrapper);
    TacMainWnd* base = wrapper;
    // Detaching takes the wrapper off the window but does not free it. The object stays readable
    // and is marked Destroyed, which is the state the next call has to recognise.
    DetachWnd(dialog, false, false, base);
    ASSERT_TRUE(wrapper->Destroyed);
    // The new wrapper may land at the old address, so the checks look at Destroyed and at the
    // window's wrapper and do not compare pointers.
    InitDialogWnd(dialog, wrapper);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_FALSE(wrapper->Destroyed);
    EXPECT_EQ(GetWndWrapper(dialog), wrapper) << "a fresh wrapper on the window";

    Manager().SetActive(false);
    InitDialogWnd(dialog, wrapper);
    EXPECT_EQ(wrapper, nullptr);
    EXPECT_EQ(GetWndWrapper(dialog), nullptr);

    // Skin also expects InitSkin to return true, so doing nothing for want of a skin is not
    // reported as a failure.
    TacProvider& provider = Skin(dialog);
    EXPECT_EQ(provider.ListSW, nullptr);
    EXPECT_TRUE(provider.acSkinnedCtrls.empty());
    EXPECT_TRUE(skinningtest::WrappedWindows().empty());
}

// A framework panel shown in a dialog: its wrapper knows the panel, the
// panel takes the skin's colour, its labels the skin's font colour over a
// transparent face, and its windowed children are wrapped with it.
TEST_F(DialogProvider, AFrameworkPanelTakesTheSkinsColoursAndBringsItsChildren) {
    // The provider is put on the empty dialog first, so the wrappers counted below come from
    // AddControl alone.
    const HWND dialog = Dialog();
    TacProvider& provider = Skin(dialog);
    auto panel = std::make_unique<TPanel>(nullptr);
    // The dialog is a raw window and no framework control, so the panel is attached by handle and
    // has no framework parent.
    panel->SetParentWindow(dialog);
    panel->SetBounds(10, 10, 240, 140);
    auto* label = new TLabel(panel.get());
    label->SetParent(panel.get());
    // Set to the opposite of the expected result, so that a transparent label afterwards proves
    // the wrapper changed it.
    label->SetTransparent(false);
    label->SetCaption(u"标签");
    auto* inner = new TPanel(panel.get());
    inner->SetParent(panel.get());
    inner->SetBounds(10, 40, 100, 60);
    ASSERT_TRUE(panel->HandleAllocated() && inner->HandleAllocated());

    // One call with the outer panel's handle is enough: the inner panel is wrapped along with it.
    EXPECT_TRUE(provider.AddControl(panel->Handle()));
    auto* wrapper = dynamic_cast<TacPanelWnd*>(GetWndWrapper(panel->Handle()));
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(wrapper->SkinData->FOwnerControl, panel.get());
    EXPECT_EQ(wrapper->Panel, panel.get());
    EXPECT_EQ(panel->Color(), Manager().GetGlobalColor());
    EXPECT_EQ(label->Font()->Color(), Manager().GetGlobalFontColor());
    EXPECT_TRUE(label->Transparent());
    EXPECT_NE(GetWndWrapper(inner->Handle()), nullptr);
    // The panel and the inner panel. The label gets no wrapper; it is reached through the panel
    // and only recoloured.
    EXPECT_EQ(provider.acSkinnedCtrls.size(), 2u);
    EXPECT_FALSE(DialogMode);

    // The wrapper points to the panel, so the provider must let go first. Left to the tear-down,
    // it would outlive the panel, which is a local of this test.
    provider_.reset();
    panel.reset();
}

// A probe child noting the print commands and WM_PRINT it gets, with where
// the DC's window origin stood at WM_PRINT.
struct TPrintNote {
    // The origin is filled in for WM_PRINT only; a print command leaves it at zero. On withdrawal
    // the dc is 0.
    HWND window;
    UINT msg;
    LPARAM dc;  // the DC of a print command
    POINT origin;
};
// Shared by all probe windows, because a plain window procedure has no object to write to. It
// lives on between runs, so a test has to clear it first.
std::vector<TPrintNote>& PrintNotes() {
    static std::vector<TPrintNote> notes;
    return notes;
}
LRESULT PrintProbeProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The command is packed into wParam and the DC travels in lParam. Other skin commands fall
    // through to the default procedure and leave no note.
    if (msg == SkinMessage && SkinCommandOf(wParam) == SkinCmdSetPrintDC) {
        PrintNotes().push_back({window, msg, lParam, {}});
        return 0;
    }
    // Answered here and not handed on: the default procedure can itself print a window's children,
    // which would give the inner probe extra notes.
    if (msg == WM_PRINT) {
        POINT origin{};
        GetWindowOrgEx(HDC(wParam), &origin);
        PrintNotes().push_back({window, msg, LPARAM(wParam), origin});
        return 0;
    }
    return DefWindowProcW(window, msg, wParam, lParam);
}

// Every visible child is printed with the print DC announced before and
// withdrawn after, the DC's origin moved to the child's place (a grandchild's
// inside its parent's), and the DC as it was afterwards; hidden children not.
TEST_F(DialogProvider, ChildrenArePrintedAtTheirPlaces) {
    constexpr char16_t kProbeClass[] = u"SkinningTestPrintProbe";
    WNDCLASSW cls{};
    cls.lpfnWndProc = &PrintProbeProc;
    cls.lpszClassName = kProbeClass;
    RegisterClassW(&cls);
    // Notes left from an earlier run in the same process would upset the count below.
    PrintNotes().clear();
    const HWND dialog = Dialog();
    const HWND outer = AddRawChild(dialog, kProbeClass, u"", 0, {20, 30, 220, 130});
    const HWND inner = AddRawChild(outer, kProbeClass, u"", 0, {5, 7, 55, 37});
    const HWND hidden = AddRawChild(dialog, kProbeClass, u"", 0, {20, 140, 60, 160});
    ShowWindow(hidden, SW_HIDE);

    TBitmap bmp;
    bmp.SetSize(kDialogBounds.Width(), kDialogBounds.Height());
    const HDC dc = bmp.Canvas()->Handle();
    // A start other than 0, 0 shows that the origin is moved relative to where it stood and is put
    // back to that value, not to zero.
    SetWindowOrgEx(dc, 3, 4, nullptr);
    // This provider never gets InitSkin, so the printing is tested without any wrapper on the
    // dialog or its children.
    TacProvider provider(nullptr);
    provider.PrintHwndControls(dialog, dc);
    POINT after{};
    GetWindowOrgEx(dc, &after);
    EXPECT_EQ(after.x, 3);
    EXPECT_EQ(after.y, 4);

    const LPARAM dcParam = LPARAM(dc);
    const UINT skin = SkinMessage;
    // Outer is finished, withdrawal included, before inner begins, so a child prints over its
    // parent. Moving the origin back by the child's place puts the child's 0, 0 where it belongs:
    // for outer the origin becomes -17, -26, so its corner lands at device point 17, 26, just
    // where 20, 30 fell with the origin at 3, 4. Inner sits at 20 + 5 and 30 + 7 in the dialog,
    // which gives -22, -33.
    struct TExpected {
        HWND window;
        UINT msg;
        LPARAM dc;
        POINT origin;
    } expected[] = {{outer, skin, dcParam, {}},
                    {outer, WM_PRINT, dcParam, {3 - 20, 4 - 30}},
                    {outer, skin, 0, {}},
                    {inner, skin, dcParam, {}},
                    {inner, WM_PRINT, dcParam, {3 - 25, 4 - 37}},
                    {inner, skin, 0, {}}};
    // Three notes for each of the two visible probes. A note from the hidden one would make the
    // count wrong and stop the test before the loop indexes the list.
    ASSERT_EQ(PrintNotes().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        const TPrintNote& note = PrintNotes()[i];
        EXPECT_EQ(note.window, expected[i].window);
        EXPECT_EQ(note.msg, expected[i].msg);
        EXPECT_EQ(note.dc, expected[i].dc);
        if (note.msg == WM_PRINT) {
            EXPECT_EQ(note.origin.x, expected[i].origin.x);
            EXPECT_EQ(note.origin.y, expected[i].origin.y);
        }
    }
    // A class can be unregistered only when no window of it is left, so the dialog and its probes
    // go first.
    DestroyWindow(dialog);
    UnregisterClassW(kProbeClass, nullptr);
}

} // namespace dialogprovidertest
