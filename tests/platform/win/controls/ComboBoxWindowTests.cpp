/*
 * Works "COMBOBOX" windows of the simple, drop-down and drop-down list styles through keys,
 * pointer, input method and messages, and checks selection, text, notifications and the list
 * window. Each test builds its combo with MakeCombo, which ends with an emptied record, so
 * Notifications then tells only what the test itself caused. The helpers all work on the combo
 * made last, and tests that need several destroy one before making the next. The list window is
 * mostly found by its place on the screen, which works only while it shows. A window procedure put
 * in front of the list's own records the tracking messages.
 */
#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "EditFixture.h"
#include "../WindowFixture.h"
#include "platform/win/controls/Controls.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/window/FindWindow.h"

namespace {

// Arrives in the low word of WM_COMMAND's wParam; Notifications checks it along with the sender's
// handle.
constexpr int kComboId = 7;

class ComboBoxWindowTest : public WindowTest {
protected:
    // The parent is activated so that the combo can take the keyboard, and so that one test can
    // take the activation away again.
    void SetUp() override {
        WindowTest::SetUp();
        parent_ = Create(WS_POPUP | WS_VISIBLE, {100, 100, 500, 400});
        DesktopActivate(parent_);
    }

    // For the drop-down styles the height of 200 includes the room for the open list; a simple
    // combo really is that high. The height of the closed face is therefore never 200 by this
    // argument alone.
    HWND MakeCombo(DWORD style, std::initializer_list<const char16_t*> items, int y = 10) {
        combo_ = CreateWindowExW(0, u"COMBOBOX", u"", WS_CHILD | WS_VISIBLE | style, 10, y, 150, 200, parent_,
                                 reinterpret_cast<HMENU>(intptr_t{kComboId}), nullptr, nullptr);
        for (const char16_t* item : items) SendMessageW(combo_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        SetFocus(combo_);
        // Taking the focus notifies the parent. Those messages are let through and then dropped,
        // so that tests start with an empty record.
        RunUntilIdle();
        ClearRecord();
        return combo_;
    }

    // -1 when nothing is selected, which is CB_ERR.
    int Current() const { return int(SendMessageW(combo_, CB_GETCURSEL, 0, 0)); }
    bool Dropped() const { return SendMessageW(combo_, CB_GETDROPPEDSTATE, 0, 0) != 0; }
    RECT DroppedRect() const {
        RECT r{};
        SendMessageW(combo_, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&r));
        return r;
    }
    // The drop-down list window, found where it shows.
    HWND ListWindow() const {
        // The rectangle is in screen coordinates and its middle is probed. With a closed list this
        // returns whatever else lies there, so tests that need the handle later fetch it while the
        // list is open.
        const RECT r = DroppedRect();
        return WindowFromPoint(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    }
    // The combo's notifications to its parent, in order.
    std::vector<WORD> Notifications() const {
        // Several combos in one test share the id, so the sender's handle in lParam must match as
        // well; messages of a combo already destroyed are not counted.
        std::vector<WORD> codes;
        for (const TRecord& r : Recorded({WM_COMMAND}))
            if (reinterpret_cast<HWND>(r.lParam) == combo_ && LOWORD(r.wParam) == kComboId) codes.push_back(HIWORD(r.wParam));
        return codes;
    }
    String Text() const {
        // Holds 63 characters and the terminator; longer texts would come back cut.
        char16_t buffer[64] = {};
        GetWindowTextW(combo_, buffer, 64);
        return buffer;
    }
    // The screen point of row Index of the open list.
    POINT RowPoint(int index) const {
        // The row's rectangle is in the list's own coordinates. The point lies 5 pixels in from
        // its left edge and halfway down. The list must be open, since ListWindow is asked twice.
        RECT item{};
        SendMessageW(ListWindow(), LB_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&item));
        return ScreenPoint(ListWindow(), item.left + 5, (item.top + item.bottom) / 2);
    }

    // Text goes with the key going down, as typing does; keys that type nothing leave it empty.
    static void Press(UINT vk, const String& text = String()) {
        DesktopKey(vk, true, text);
        DesktopKey(vk, false);
        RunUntilIdle();
    }
    // Alt goes down first and comes up last, so that the key both arrives and leaves with Alt
    // held.
    static void AltPress(UINT vk) {
        DesktopKey(VK_MENU, true);
        DesktopKey(vk, true);
        DesktopKey(vk, false);
        DesktopKey(VK_MENU, false);
        RunUntilIdle();
    }
    static void ClickAt(POINT pt) {
        DesktopClick(pt);
        RunUntilIdle();
    }

    HWND parent_ = nullptr;
    HWND combo_ = nullptr;
};

// --- Items --------------------------------------------------------------------------------

TEST_F(ComboBoxWindowTest, ItemTextsAnswerExactLengthsFromTheOneItemStore) {
    // Lengths are counted in UTF-16 units: the third text is a surrogate pair and a letter, so 3,
    // and the last one is empty, so 0.
    const char16_t* texts[] = {u"Apple", u"视频 a", u"\U0001D11Ex", u""};
    MakeCombo(CBS_DROPDOWNLIST, {});
    for (const char16_t* text : texts) SendMessageW(combo_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    ASSERT_EQ(SendMessageW(combo_, CB_GETCOUNT, 0, 0), 4);
    // Opened so that ListWindow can find the list and its count can be compared with the combo's.
    SendMessageW(combo_, CB_SHOWDROPDOWN, TRUE, 0);
    EXPECT_EQ(SendMessageW(ListWindow(), LB_GETCOUNT, 0, 0), 4) << "the list holds the combo's items";
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const LRESULT length = SendMessageW(combo_, CB_GETLBTEXTLEN, WPARAM(i), 0);
        EXPECT_EQ(length, LRESULT(std::u16string(texts[i]).size()));
        // One unit for the terminator and one more as a guard. For "Apple" the length is 5 and the
        // buffer 7: index 5 must become zero and index 6 must stay '#'.
        std::u16string buffer(size_t(length) + 2, u'#');
        EXPECT_EQ(SendMessageW(combo_, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(buffer.data())), length);
        EXPECT_EQ(buffer.substr(0, size_t(length)), texts[i]);
        EXPECT_EQ(buffer[size_t(length)], u'\0');
        EXPECT_EQ(buffer[size_t(length) + 1], u'#') << "nothing written past the terminator";
    }
    // Four items have the indices 0 to 3, so 4 is the first one out of range.
    EXPECT_EQ(SendMessageW(combo_, CB_GETLBTEXTLEN, 4, 0), CB_ERR);
}

TEST_F(ComboBoxWindowTest, SelectionMessagesKeepFieldAndListInStep) {
    MakeCombo(CBS_DROPDOWNLIST, {u"Apple", u"Banana", u"Cherry"});
    EXPECT_EQ(SendMessageW(combo_, CB_SETCURSEL, 2, 0), 2);
    EXPECT_EQ(Text(), u"Cherry");
    // Starting after -1 searches from the first item. "ban" matches the beginning of "Banana"
    // regardless of case, and the item found is selected.
    EXPECT_EQ(SendMessageW(combo_, CB_SELECTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(u"ban")), 1);
    EXPECT_EQ(Text(), u"Banana");
    // Looks for the whole text, again regardless of case, and only finds: the selection is left
    // alone.
    EXPECT_EQ(SendMessageW(combo_, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(u"apple")), 0);
    // An index past the end is an error but still has an effect: the selection and the shown text
    // are cleared.
    EXPECT_EQ(SendMessageW(combo_, CB_SETCURSEL, 5, 0), CB_ERR);
    EXPECT_EQ(Current(), -1);
    EXPECT_EQ(Text(), u"");
    // A drop-down list has no free text, so setting a text picks the item that has it, here index
    // 2.
    EXPECT_EQ(SetWindowTextW(combo_, u"Cherry"), TRUE);
    EXPECT_EQ(Current(), 2);
    EXPECT_TRUE(Notifications().empty()) << "changes by messages are not the user's";
}

// --- Keys ---------------------------------------------------------------------------------

struct TKeyStep {
    UINT vk;
    // Null for keys that type nothing.
    const char16_t* text;
    // The selected index after the step, which is also where the next step starts.
    int expected;
};

TEST_F(ComboBoxWindowTest, KeysOnAClosedDropDownListMoveTheSelection) {
    MakeCombo(CBS_DROPDOWNLIST, {u"Apple", u"Banana", u"Berry", u"Cherry", u"Date"});
    // From no selection, Down gives 0, and at the last item, 4, it stays. Typing 'B' goes to the
    // next item with that letter and wraps: 0 to 1, then 2, then back to 1. 'Z' matches nothing
    // and leaves 1. With five items the page keys reach the ends.
    const TKeyStep script[] = {
        {VK_DOWN, nullptr, 0}, {VK_DOWN, nullptr, 1}, {VK_UP, nullptr, 0},   {VK_END, nullptr, 4},
        {VK_DOWN, nullptr, 4}, {VK_HOME, nullptr, 0}, {'B', u"b", 1},        {'B', u"B", 2},
        {'B', u"b", 1},        {'Z', u"z", 1},        {VK_NEXT, nullptr, 4}, {VK_PRIOR, nullptr, 0},
    };
    // Counts the steps that really move the selection. Down at the end and 'Z' add nothing, so the
    // twelve steps make ten changes, and as many CBN_SELCHANGE are expected.
    int changes = 0;
    int previous = -1;
    for (const TKeyStep& step : script) {
        SCOPED_TRACE(step.vk);
        Press(step.vk, step.text ? String(step.text) : String());
        EXPECT_EQ(Current(), step.expected);
        EXPECT_FALSE(Dropped());
        if (step.expected != previous) ++changes;
        previous = step.expected;
    }
    const std::vector<WORD> codes = Notifications();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), CBN_SELCHANGE), changes) << "one CBN_SELCHANGE per change";
}

TEST_F(ComboBoxWindowTest, WheelStepsTheSelectionOfAClosedList) {
    MakeCombo(CBS_DROPDOWNLIST, {u"Apple", u"Banana", u"Cherry"});
    const POINT at = ScreenPoint(combo_, 20, 5);
    // A negative turn moves down the list: no selection, then 0, then 1. The turn back up leads to
    // 0.
    DesktopMouseWheel(-WHEEL_DELTA, false, at);
    DesktopMouseWheel(-WHEEL_DELTA, false, at);
    RunUntilIdle();
    EXPECT_EQ(Current(), 1);
    DesktopMouseWheel(WHEEL_DELTA, false, at);
    RunUntilIdle();
    EXPECT_EQ(Current(), 0);
}

// --- The drop-down list -------------------------------------------------------------------

TEST_F(ComboBoxWindowTest, AltDownOpensBelowAndNearTheBottomAbove) {
    // GetMonitorInfoW needs the structure's size filled in before the call.
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(parent_, MONITOR_DEFAULTTONEAREST), &monitor);
    struct {
        int parentTop;
        bool below;
    } cases[] = {{100, true}, {int(monitor.rcWork.bottom) - 60, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parentTop);
        // In the second case the combo's top is 10 below a parent placed 60 above the end of the
        // work area. At most 50 pixels remain for the face and the list together, so the list has
        // to go up.
        SetWindowPos(parent_, nullptr, 100, c.parentTop, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        MakeCombo(CBS_DROPDOWNLIST, {u"Apple", u"Banana", u"Cherry"});
        AltPress(VK_DOWN);
        ASSERT_TRUE(Dropped());
        // Opening alone tells only CBN_DROPDOWN; no selection has changed yet.
        EXPECT_EQ(Notifications(), std::vector<WORD>{CBN_DROPDOWN});
        RECT combo{}, list{};
        GetWindowRect(combo_, &combo);
        GetWindowRect(ListWindow(), &list);
        EXPECT_TRUE(IsWindowVisible(ListWindow()));
        if (c.below)
            EXPECT_EQ(list.top, combo.bottom);
        else
            EXPECT_EQ(list.bottom, combo.top);
        EXPECT_EQ(GetCapture(), combo_) << "the open list holds the pointer";
        EXPECT_EQ(GetFocus(), combo_) << "the combo keeps the focus";
        // The same keys close an open list.
        AltPress(VK_DOWN);
        EXPECT_FALSE(Dropped());
        DestroyWindow(combo_);
    }
}

// The framework asks its combos for WS_VSCROLL: a bar is the list's affair, the face keeps its width.
TEST_F(ComboBoxWindowTest, AScrollBarAskedOfTheComboGoesToItsList) {
    MakeCombo(CBS_DROPDOWNLIST | WS_VSCROLL, {u"Apple"});
    RECT window{}, client{};
    GetWindowRect(combo_, &window);
    GetClientRect(combo_, &client);
    EXPECT_EQ(GetWindowLongPtrW(combo_, GWL_STYLE) & WS_VSCROLL, 0);
    // A bar on the combo itself would take its width from the client area; equal widths show there
    // is none.
    EXPECT_EQ(client.right, window.right - window.left);
}

TEST_F(ComboBoxWindowTest, ClickOnAnItemChoosesItOnceAndCloses) {
    MakeCombo(CBS_DROPDOWNLIST, {u"Apple", u"Banana", u"Cherry"});
    // Starting at 0 makes the click on row 2 a real change, so CBN_SELCHANGE is due.
    SendMessageW(combo_, CB_SETCURSEL, 0, 0);
    Press(VK_F4);
    ASSERT_TRUE(Dropped());
    // Kept from before the click, as the list can no longer be found by its place once it is
    // hidden.
    const HWND list = ListWindow();
    ClickAt(RowPoint(2));
    EXPECT_FALSE(Dropped());
    EXPECT_EQ(Current(), 2);
    EXPECT_EQ(Text(), u"Cherry");
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_FALSE(IsWindowVisible(list));
    // The order is part of the check: the change is told before the choice is confirmed, and the
    // closing comes last, each exactly once.
    EXPECT_EQ(Notifications(), (std::vector<WORD>{CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
}

TEST_F(ComboBoxWindowTest, ClosingWithoutAChoiceBringsTheSelectionBack) {
    struct {
        const char* how;
        // A plain function pointer, so the entries capture nothing and are handed the parent.
        void (*close)(HWND parent);
    } ways[] = {
        {"Escape", [](HWND) { Press(VK_ESCAPE); }},
        {"click outside", [](HWND parent) { ClickAt(ScreenPoint(parent, 300, 250)); }},
        {"focus loss", [](HWND parent) {
             SetFocus(parent);
             RunUntilIdle();
         }},
        {"the program losing the activation", [](HWND) {
             DesktopActivate(nullptr);
             RunUntilIdle();
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        MakeCombo(CBS_DROPDOWNLIST, {u"Apple", u"Banana", u"Cherry"});
        SendMessageW(combo_, CB_SETCURSEL, 0, 0);
        AltPress(VK_DOWN);
        Press(VK_DOWN);
        Press(VK_DOWN);
        // In an open list the keys move the selection at once, from 0 to 2, before anything is
        // confirmed. Closing without a choice therefore has something to undo.
        EXPECT_EQ(Current(), 2);
        way.close(parent_);
        EXPECT_FALSE(Dropped());
        EXPECT_EQ(Current(), 0);
        EXPECT_EQ(Text(), u"Apple");
        EXPECT_EQ(GetCapture(), nullptr);
        std::vector<WORD> codes = Notifications();
        // Ways that take the focus away may add CBN_KILLFOCUS at the end. Removing it lets one
        // check of the last three codes serve all the ways.
        if (!codes.empty() && codes.back() == CBN_KILLFOCUS) codes.pop_back();
        // Stops here if there are fewer, since the checks below index back from the end.
        ASSERT_GE(codes.size(), 3u);
        EXPECT_EQ(codes.back(), CBN_CLOSEUP);
        EXPECT_EQ(codes[codes.size() - 2], CBN_SELENDCANCEL);
        EXPECT_EQ(codes[codes.size() - 3], CBN_SELCHANGE) << "the restored selection is told";
        DestroyWindow(combo_);
    }
}

TEST_F(ComboBoxWindowTest, ListColoursComeFromTheParentAskedWithTheListWindow) {
    MakeCombo(CBS_DROPDOWNLIST, {u"Apple", u"Banana"});
    HBRUSH yellow = CreateSolidBrush(RGB(255, 255, 0));
    std::vector<HWND> asked;
    // lParam carries the window being coloured, which must be the list itself and not the combo.
    Answer(parent_, WM_CTLCOLORLISTBOX, [&](WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        asked.push_back(reinterpret_cast<HWND>(lParam));
        return reinterpret_cast<LRESULT>(yellow);
    });
    AltPress(VK_DOWN);
    const HWND list = ListWindow();
    // Paints the list at once, so that the colour has been asked for before the record is
    // searched.
    UpdateWindow(list);
    RunUntilIdle();
    EXPECT_NE(std::find(asked.begin(), asked.end(), list), asked.end());
    // The handler uses the brush and a local vector by reference, so it goes before either of them
    // does.
    Answer(parent_, WM_CTLCOLORLISTBOX, {});
    DeleteObject(HGDIOBJ(yellow));
}

// --- The editable combo ---------------------------------------------------------------------

TEST_F(ComboBoxWindowTest, EditableComboKeepsItsTextInTheEdit) {
    MakeCombo(CBS_DROPDOWN, {u"Apple", u"Banana"});
    // The edit is the combo's first child window.
    const HWND edit = GetWindow(combo_, GW_CHILD);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(GetFocus(), edit) << "the combo gives the focus to its edit";
    SendMessageW(combo_, CB_SETCURSEL, 1, 0);
    EXPECT_EQ(Text(), u"Banana");
    EXPECT_TRUE(Notifications().empty());
    Press('X', u"x");
    EXPECT_EQ(Text(), u"x") << "the item's text was selected and typing replaced it";
    // "x" is the text of no item, so the list's selection is dropped as soon as the text changes.
    EXPECT_EQ(Current(), -1);
    // The update is told before the change, one of each for a single typed letter.
    EXPECT_EQ(Notifications(), (std::vector<WORD>{CBN_EDITUPDATE, CBN_EDITCHANGE}));
    // With nothing selected, Down begins at the first item and puts its text into the edit.
    Press(VK_DOWN);
    EXPECT_EQ(Text(), u"Apple") << "Down works the list from the edit";
}

TEST_F(ComboBoxWindowTest, ClipboardCommandsToTheComboWorkOnItsEdit) {
    TEditTestClipboard clipboard;
    // Declared after the clipboard it refers to, so it ends first.
    TTextClipboardScope clipboardScope(clipboard);
    MakeCombo(CBS_DROPDOWN, {});
    SetWindowTextW(combo_, u"Apple");
    // The start goes in the low word and the end, exclusive, in the high word.
    const auto select = [&](int start, int end) { SendMessageW(combo_, CB_SETEDITSEL, 0, MAKELPARAM(start, end)); };
    // In "Apple" the range 1 to 3 is "pp"; cutting it leaves "Ale". An empty range at 3 is the
    // caret at the end, so pasting gives "Alepp".
    select(1, 3);
    SendMessageW(combo_, WM_CUT, 0, 0);
    EXPECT_EQ(Text(), u"Ale");
    EXPECT_EQ(clipboard.text, std::optional<String>(u"pp"));
    select(3, 3);
    SendMessageW(combo_, WM_PASTE, 0, 0);
    EXPECT_EQ(Text(), u"Alepp");
    select(0, 1);
    SendMessageW(combo_, WM_COPY, 0, 0);
    EXPECT_EQ(clipboard.text, std::optional<String>(u"A"));
    // Removes the selected "A" without touching the clipboard, unlike WM_CUT.
    SendMessageW(combo_, WM_CLEAR, 0, 0);
    EXPECT_EQ(Text(), u"lepp");

    DestroyWindow(combo_);
    MakeCombo(CBS_DROPDOWNLIST, {u"Apple"});
    SendMessageW(combo_, CB_SETCURSEL, 0, 0);
    // Both commands must leave a drop-down list's text alone, and the clipboard keeps the "A"
    // copied above.
    SendMessageW(combo_, WM_CUT, 0, 0);
    SendMessageW(combo_, WM_CLEAR, 0, 0);
    EXPECT_EQ(Text(), u"Apple") << "a drop-down list has no edit to change";
    EXPECT_EQ(clipboard.text, std::optional<String>(u"A"));
}

TEST_F(ComboBoxWindowTest, CommittedInputMethodTextReachesTheEdit) {
    MakeCombo(CBS_DROPDOWN, {u"Apple"});
    // Text still being composed is no part of the edit's text; only the commit puts it there.
    DesktopImePreedit(u"shi", 3);
    RunUntilIdle();
    EXPECT_EQ(Text(), u"");
    DesktopImeCommit(u"视频");
    RunUntilIdle();
    EXPECT_EQ(Text(), u"视频");
    const std::vector<WORD> codes = Notifications();
    // Two characters committed together count as one change.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), CBN_EDITCHANGE), 1);
}

// --- Owner draw -----------------------------------------------------------------------------

TEST_F(ComboBoxWindowTest, OwnerDrawnFieldAndRowsAreAskedOfTheParentAsTheCombos) {
    std::vector<DRAWITEMSTRUCT> draws;
    Answer(parent_, WM_DRAWITEM, [&](WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        draws.push_back(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    });
    MakeCombo(CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, {u"Apple", u"Banana"});
    SendMessageW(combo_, CB_SETCURSEL, 1, 0);
    // Drops what creation and focusing drew, so that only the repaint after the new selection is
    // judged.
    draws.clear();
    UpdateWindow(combo_);
    ASSERT_FALSE(draws.empty());
    EXPECT_EQ(draws.back().CtlType, ODT_COMBOBOX);
    EXPECT_EQ(draws.back().CtlID, UINT(kComboId));
    EXPECT_EQ(draws.back().hwndItem, combo_);
    EXPECT_EQ(draws.back().itemID, 1u);
    // This flag tells the closed field from the rows, which must come without it; owners use it to
    // draw the two differently.
    EXPECT_TRUE(draws.back().itemState & ODS_COMBOBOXEDIT);
    EXPECT_TRUE(draws.back().itemState & ODS_FOCUS);
    AltPress(VK_DOWN);
    InvalidateRect(ListWindow(), nullptr, TRUE);
    // Cleared between invalidating and painting, so that the record holds rows of the list only.
    draws.clear();
    UpdateWindow(ListWindow());
    ASSERT_FALSE(draws.empty());
    for (const DRAWITEMSTRUCT& d : draws) {
        EXPECT_EQ(d.hwndItem, combo_) << "rows come as the combo's";
        EXPECT_EQ(d.CtlType, ODT_COMBOBOX);
        EXPECT_FALSE(d.itemState & ODS_COMBOBOXEDIT);
    }
    // The handler writes to a local vector and must not outlive it.
    Answer(parent_, WM_DRAWITEM, {});
}

// --- The list window --------------------------------------------------------------------------

// The messages a combo's list window is sent about its tracking, in order.
std::vector<UINT> trackingSeen;
// Every message to the spied list goes on to this procedure, so it is set as the spy is installed.
// It lives outside the fixture because a window procedure can capture nothing.
WNDPROC listProcBefore = nullptr;
// Notes the two tracking messages and passes everything on, those included, so that the list
// behaves as before.
LRESULT TrackingSpy(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == LBCB_STARTTRACK || message == LBCB_ENDTRACK) trackingSeen.push_back(message);
    return CallWindowProcW(listProcBefore, hwnd, message, wParam, lParam);
}

String ListClassOf(HWND hwnd) {
    char16_t name[64] = {};
    GetClassNameW(hwnd, name, 64);
    return name;
}

TEST_F(ComboBoxWindowTest, TheListOfEveryStyleIsAComboListBox) {
    const struct {
        const char* name;
        DWORD style;
    } styles[] = {{"simple", CBS_SIMPLE}, {"drop-down", CBS_DROPDOWN}, {"drop-down list", CBS_DROPDOWNLIST}};
    for (const auto& c : styles) {
        SCOPED_TRACE(c.name);
        MakeCombo(c.style, {u"Apple", u"Banana"});
        // A simple combo's list shows without this; the message has no effect there, so one loop
        // serves all three styles.
        SendMessageW(combo_, CB_SHOWDROPDOWN, TRUE, 0);
        const HWND list = ListWindow();
        EXPECT_EQ(ListClassOf(list), u"ComboLBox");
        EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 2) << "a list box under that name";
        SendMessageW(combo_, CB_SHOWDROPDOWN, FALSE, 0);
        DestroyWindow(combo_);
    }
    // The counterpart: a list box made directly must not take on the combo's class name.
    const HWND own = CreateWindowExW(0, u"LISTBOX", u"", WS_CHILD, 0, 0, 50, 50, parent_, nullptr, nullptr, nullptr);
    EXPECT_EQ(ListClassOf(own), u"LISTBOX") << "the application's list boxes keep theirs";
}

TEST_F(ComboBoxWindowTest, TheListIsToldWhenItStartsAndEndsTracking) {
    const struct {
        const char* how;
        // These are called while the list is closed and open respectively, so RowPoint is worked
        // out only when there is a list to find.
        std::function<void()> open, close;
    } ways[] = {
        {"F4 and Escape", [] { Press(VK_F4); }, [] { Press(VK_ESCAPE); }},
        {"Alt+Down and a click on an item", [] { AltPress(VK_DOWN); }, [this] { ClickAt(RowPoint(1)); }},
        {"the message, both ways", [this] { SendMessageW(combo_, CB_SHOWDROPDOWN, TRUE, 0); },
         [this] { SendMessageW(combo_, CB_SHOWDROPDOWN, FALSE, 0); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        MakeCombo(CBS_DROPDOWNLIST, {u"Apple", u"Banana"});
        // Opened once only to learn the list's handle and closed again before the spy goes in, so
        // this round is not recorded. The same list window must serve later openings for the spy
        // to see them.
        SendMessageW(combo_, CB_SHOWDROPDOWN, TRUE, 0);
        const HWND list = ListWindow();
        SendMessageW(combo_, CB_SHOWDROPDOWN, FALSE, 0);
        listProcBefore = WNDPROC(SetWindowLongPtrW(list, GWLP_WNDPROC, LONG_PTR(&TrackingSpy)));
        trackingSeen.clear();
        way.open();
        ASSERT_TRUE(Dropped());
        EXPECT_EQ(trackingSeen, std::vector<UINT>{LBCB_STARTTRACK}) << "sent once the list shows";
        way.close();
        EXPECT_FALSE(Dropped());
        EXPECT_EQ(trackingSeen, (std::vector<UINT>{LBCB_STARTTRACK, LBCB_ENDTRACK}));
        // The list is closed already, so this must not send a second LBCB_ENDTRACK.
        SendMessageW(combo_, CB_SHOWDROPDOWN, FALSE, 0);
        EXPECT_EQ(trackingSeen.size(), 2u) << "closing a closed list tells nothing";
        // The list gets its own procedure back before it is destroyed with the combo, so the spy
        // sees nothing of its end.
        SetWindowLongPtrW(list, GWLP_WNDPROC, LONG_PTR(listProcBefore));
        DestroyWindow(combo_);
    }
}

// --- The simple combo ---------------------------------------------------------------------------

TEST_F(ComboBoxWindowTest, ASimpleComboShowsItsListBelowTheEditAlways) {
    MakeCombo(CBS_SIMPLE, {u"Apple", u"Banana", u"Cherry"});
    RECT window{};
    GetWindowRect(combo_, &window);
    EXPECT_EQ(window.bottom - window.top, 200) << "the height asked for is kept";
    // The search covers only direct children, so finding the list here shows that it is part of
    // the combo and not a window of its own.
    const HWND list = FindWindowExW(combo_, nullptr, u"ComboLBox", nullptr);
    const HWND edit = FindWindowExW(combo_, nullptr, u"EDIT", nullptr);
    ASSERT_NE(list, nullptr) << "a child of the combo";
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(IsWindowVisible(list));
    RECT listRect{}, editRect{};
    GetWindowRect(list, &listRect);
    GetWindowRect(edit, &editRect);
    EXPECT_GE(listRect.top, editRect.bottom) << "below the edit";
    EXPECT_EQ(listRect.bottom, window.bottom) << "filling the rest of the window";
    EXPECT_EQ(listRect.left, window.left);
    EXPECT_EQ(listRect.right, window.right);
    EXPECT_EQ(GetFocus(), edit);

    // Resized, the list follows.
    SetWindowPos(combo_, nullptr, 0, 0, 150, 120, SWP_NOMOVE | SWP_NOZORDER);
    GetWindowRect(combo_, &window);
    GetWindowRect(list, &listRect);
    EXPECT_EQ(window.bottom - window.top, 120);
    EXPECT_EQ(listRect.bottom, window.bottom);

    // Nothing drops down: no button, F4 and the message do nothing.
    Press(VK_F4);
    SendMessageW(combo_, CB_SHOWDROPDOWN, TRUE, 0);
    EXPECT_FALSE(Dropped());
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_TRUE(Notifications().empty());
    RECT dropped = DroppedRect();
    // Compared as lists of numbers, so that a failure prints all four edges.
    EXPECT_EQ(std::vector<LONG>({dropped.left, dropped.top, dropped.right, dropped.bottom}),
              std::vector<LONG>({listRect.left, listRect.top, listRect.right, listRect.bottom}))
        << "the list's own place";

    // A click on an item shows it in the edit as the user's choice; the edit keeps the focus.
    SendMessageW(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&dropped));
    // The rectangle now holds row 1 in the list's own coordinates, hence the conversion to a
    // screen point.
    ClickAt(ScreenPoint(list, dropped.left + 5, (dropped.top + dropped.bottom) / 2));
    EXPECT_EQ(Current(), 1);
    EXPECT_EQ(Text(), u"Banana");
    EXPECT_EQ(GetFocus(), edit);
    std::vector<WORD> codes = Notifications();
    EXPECT_NE(std::find(codes.begin(), codes.end(), CBN_SELCHANGE), codes.end());
    // The choice is told as the user's, but with no list dropping down there must be no
    // CBN_DROPDOWN.
    EXPECT_EQ(std::find(codes.begin(), codes.end(), CBN_DROPDOWN), codes.end());

    // Down from the edit steps the list.
    Press(VK_DOWN);
    // Continues from the clicked item, 1, to 2; the combo, its edit and the list itself must
    // agree.
    EXPECT_EQ(Current(), 2);
    EXPECT_EQ(Text(), u"Cherry");
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 2);
}

} // namespace
