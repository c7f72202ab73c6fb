// The standard controls' start with the window system: their window classes
// and the edit menu of "user32".

#include "platform/win/controls/ControlConstants.h"
#include "platform/win/controls/ControlTexts.h"
#include "platform/win/controls/ControlWindow.h"
#include "platform/win/controls/ScrollBarControl.h"
#include "platform/win/controls/StandardControls.h"
#include "platform/win/core/SystemUnits.h"
#include "platform/win/menus/Menus.h"
#include "platform/win/window/Windows.h"

namespace {

// One row per window class. The cursor is a resource name, not a handle; it is loaded when the
// class is registered.
struct TStandardClass {
    const char16_t* name;
    WNDPROC proc;
    UINT style;
    LPCWSTR cursor;
};

// CS_GLOBALCLASS on every row lets any module create these controls by name. Tooltips and the
// track bar lack CS_DBLCLKS, so a quick second press reaches them as a plain button-down message;
// the other procedures must handle the double-click messages as well.
const TStandardClass kStandardClasses[] = {
    {u"EDIT", &EditWindowProc, CS_DBLCLKS | CS_PARENTDC | CS_GLOBALCLASS, IDC_IBEAM},
    {u"BUTTON", &ButtonWindowProc, CS_DBLCLKS | CS_PARENTDC | CS_GLOBALCLASS, IDC_ARROW},
    {u"STATIC", &StaticWindowProc, CS_DBLCLKS | CS_PARENTDC | CS_GLOBALCLASS, IDC_ARROW},
    {u"LISTBOX", &ListBoxWindowProc, CS_DBLCLKS | CS_PARENTDC | CS_GLOBALCLASS, IDC_ARROW},
    {u"COMBOBOX", &ComboBoxWindowProc, CS_DBLCLKS | CS_PARENTDC | CS_GLOBALCLASS, IDC_ARROW},
    {u"SysTabControl32", &TabControlWindowProc, CS_DBLCLKS | CS_GLOBALCLASS, IDC_ARROW},
    {u"tooltips_class32", &ToolTipWindowProc, CS_SAVEBITS | CS_GLOBALCLASS, IDC_ARROW},
    {u"msctls_trackbar32", &TrackBarWindowProc, CS_GLOBALCLASS, IDC_ARROW},
    {u"msctls_updown32", &UpDownWindowProc, CS_DBLCLKS | CS_GLOBALCLASS, IDC_ARROW},
    {u"SysHeader32", &HeaderWindowProc, CS_DBLCLKS | CS_GLOBALCLASS, IDC_ARROW},
    {u"SysListView32", &ListViewWindowProc, CS_DBLCLKS | CS_GLOBALCLASS, IDC_ARROW},
    {u"msctls_statusbar32", &StatusBarWindowProc, CS_DBLCLKS | CS_GLOBALCLASS, IDC_ARROW},
    {u"SysTreeView32", &TreeViewWindowProc, CS_DBLCLKS | CS_GLOBALCLASS, IDC_ARROW},
    {u"ToolbarWindow32", &ToolBarWindowProc, CS_DBLCLKS | CS_GLOBALCLASS, IDC_ARROW},
    {u"MDICLIENT", &MdiClientWindowProc, CS_DBLCLKS | CS_GLOBALCLASS, IDC_ARROW},
    {u"SCROLLBAR", &ScrollBarWindowProc, CS_DBLCLKS | CS_PARENTDC | CS_GLOBALCLASS, IDC_ARROW},
};

void RegisterStandardClasses() {
    for (const TStandardClass& c : kStandardClasses) {
        // Fields not set below stay zero. There is thus no background brush, so default erasing
        // fills nothing and each control has to paint its own background.
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.style = c.style;
        wc.lpfnWndProc = c.proc;
        // Every class reserves the same number of extra bytes per window, so a control needing
        // more would raise it for all of them.
        wc.cbWndExtra = kControlExtraBytes;
        wc.hCursor = LoadCursorW(nullptr, c.cursor);
        wc.lpszClassName = c.name;
        RegisterClassExW(&wc);
    }
}

// "user32" menu 1: the edit control's context menu.
HMENU MakeEditMenu() {
    // The command ids are message numbers, so a chosen item names the message that carries it out.
    // EM_SETSEL differs from the others in needing a range in its parameters (0 and -1 select
    // everything), so its id alone is not enough.
    const HMENU edit = CreatePopupMenu();
    AppendMenuW(edit, MF_STRING, WM_UNDO, LoadResString(SEditUndo).c_str());
    AppendMenuW(edit, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(edit, MF_STRING, WM_CUT, LoadResString(SEditCut).c_str());
    AppendMenuW(edit, MF_STRING, WM_COPY, LoadResString(SEditCopy).c_str());
    AppendMenuW(edit, MF_STRING, WM_PASTE, LoadResString(SEditPaste).c_str());
    AppendMenuW(edit, MF_STRING, WM_CLEAR, LoadResString(SEditDelete).c_str());
    AppendMenuW(edit, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(edit, MF_STRING, EM_SETSEL, LoadResString(SEditSelectAll).c_str());
    // The popup sits as the only item of an outer menu, so it is reached as submenu 0. Once
    // attached it belongs to that menu and is destroyed along with it.
    const HMENU menu = CreateMenu();
    AppendMenuW(menu, MF_POPUP, UINT_PTR(edit), u"");
    return menu;
}

// The initializer runs during static initialization, and the comma expression drops Register's
// result and yields true; the constant exists just to make the call happen.
[[maybe_unused]] const bool registered = (WindowSystemUnits().Register(
                                              u"StandardControls",
                                              [] {
                                                  RegisterStandardClasses();
                                                  // The function is passed, not a finished menu, so
                                                  // the item texts are loaded when it is called.
                                                  RegisterBuiltinMenu(u"user32", 1, &MakeEditMenu);
                                              },
                                              nullptr),
                                          true);

} // namespace

// Named by the controls' link options: every program linking the controls
// keeps this file, and so their registration, though nothing calls into it.
extern "C" void OstrelLinkStandardControls() {}
