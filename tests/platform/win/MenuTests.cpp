/*
 * Exercises menus from the data up to the screen: item lookup and editing by command or position,
 * popups tracked by TrackPopupMenu, menu bars in a window's frame, and the window menu. The
 * interactive tests first hand WhileOpen a list of steps, then start the menu. The menu's own loop
 * sends the owner WM_ENTERIDLE whenever it waits, and each wait runs the next step, which feeds in
 * a key or a mouse event. A step must therefore give the menu something to do, and the list must
 * end with the menu closing, or the fixture reports a failure. Afterwards the tests compare return
 * values, recorded messages and pixels of the window surfaces.
 */
#include "MenuFixture.h"

#include <algorithm>

#include "platform/win/LinuxAdaptations.h"
#include "platform/win/controls/Controls.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/imagelist/ImageList.h"
#include "platform/win/text/Text.h"

namespace {

using namespace menutest;

// Works on the menu data alone, with no window and nothing shown. The parts build on each other:
// the positions used later depend on the item inserted and the items removed before them.
TEST_F(Menus, ItemsAreFoundByCommandThroughSubmenusAndByPosition) {
    HMENU file = nullptr, recent = nullptr;
    const HMENU bar = Keep(MainMenu(&file, &recent));
    EXPECT_TRUE(IsMenu(bar));
    EXPECT_EQ(GetMenuItemCount(bar), 2);
    EXPECT_EQ(GetSubMenu(bar, 0), file);
    // An item that opens a submenu has no command to report, so the answer is the same -1 that
    // would stand for a missing item.
    EXPECT_EQ(GetMenuItemID(bar, 0), UINT(-1)); // a submenu
    EXPECT_EQ(GetMenuItemID(file, 1), kSave);
    EXPECT_EQ(GetMenuItemCount(nullptr), -1);

    struct TCase {
        const char* name;
        UINT item, flags, state;
    };
    // The commands are looked up from the bar, so finding kRecent means descending through the
    // File menu into its submenu. Positions are not searched for in that way and count only within
    // the menu given, which is why those rows use the File menu itself.
    for (const TCase& c : {TCase{"plain by command from the bar", kOpen, MF_BYCOMMAND, MF_STRING},
                           TCase{"checked", kShutdown, MF_BYCOMMAND, MF_CHECKED},
                           TCase{"greyed", kExit, MF_BYCOMMAND, MF_GRAYED},
                           TCase{"two levels down", kRecent, MF_BYCOMMAND, MF_STRING},
                           TCase{"separator by position", 2, MF_BYPOSITION, MF_SEPARATOR},
                           TCase{"submenu: its count in the high byte", 5, MF_BYPOSITION, MF_POPUP | 1 << 8},
                           TCase{"missing", 999, MF_BYCOMMAND, UINT(-1)}}) {
        SCOPED_TRACE(c.name);
        const HMENU menu = c.flags & MF_BYPOSITION ? file : bar;
        // For a submenu the flags sit in the low byte and the item count in the next one: the
        // submenu with its single item gives MF_POPUP | 1 << 8, or 0x110.
        EXPECT_EQ(GetMenuState(menu, c.item, c.flags), c.state);
    }

    // The answer is the state before the call, so greying reports enabled and enabling again
    // reports greyed. The pair also leaves the item as it was for the checks that follow.
    EXPECT_EQ(EnableMenuItem(bar, kOpen, MF_GRAYED), UINT(MF_ENABLED));
    EXPECT_EQ(EnableMenuItem(bar, kOpen, MF_ENABLED), UINT(MF_GRAYED));
    // Position 0 of the File menu is kOpen. Checking it there by position and reading it back from
    // the bar by command shows that both routes reach the same item.
    EXPECT_EQ(CheckMenuItem(file, 0, MF_BYPOSITION | MF_CHECKED), DWORD(MF_UNCHECKED));
    EXPECT_EQ(GetMenuState(bar, kOpen, MF_BYCOMMAND), UINT(MF_CHECKED));
    EXPECT_EQ(EnableMenuItem(bar, 999, MF_GRAYED), UINT(-1));

    // Inserting before a command lands in the submenu that holds it.
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    // Only the fields named in the mask are taken from the structure, so each value set below
    // needs its flag here. The same mask is reused for reading, which makes the comparison cover
    // what was written.
    info.fMask = MIIM_ID | MIIM_STRING | MIIM_STATE | MIIM_DATA | MIIM_IMAGE | MIIM_FTYPE;
    info.fType = MFT_RADIOCHECK;
    info.fState = MFS_DEFAULT;
    info.wID = 106;
    info.dwItemData = 77;
    info.iImage = 3;
    info.dwTypeData = const_cast<LPWSTR>(u"新建(&N)\tCtrl+N");
    ASSERT_TRUE(InsertMenuItemW(bar, kSave, FALSE, &info));
    // Save was at position 1, so the new item takes that position in the File menu and everything
    // from Save on moves down by one.
    EXPECT_EQ(GetMenuItemID(file, 1), 106u);
    MENUITEMINFOW read{};
    read.cbSize = sizeof read;
    read.fMask = info.fMask;
    WCHAR text[5];
    read.dwTypeData = text;
    // The count includes the terminator. Five units hold four characters of the 13-unit caption,
    // cut after the ampersand, while cch comes back with the full length so that a caller can size
    // a second buffer.
    read.cch = 5;
    ASSERT_TRUE(GetMenuItemInfoW(file, 1, TRUE, &read));
    EXPECT_EQ(read.wID, 106u);
    EXPECT_EQ(read.fType, MFT_RADIOCHECK);
    EXPECT_EQ(read.fState, MFS_DEFAULT);
    EXPECT_EQ(read.dwItemData, 77u);
    EXPECT_EQ(read.iImage, 3);
    EXPECT_EQ(String(text), String(u"新建(&"));
    EXPECT_EQ(read.cch, 13u); // the whole text's length

    // DeleteMenu destroys a submenu, RemoveMenu keeps it.
    ASSERT_TRUE(RemoveMenu(file, 6, MF_BYPOSITION));
    // After the insertion the submenu stands at position 6 and not 5. Once removed it is a menu of
    // its own: its handle still works, but a search from the bar no longer reaches its command.
    EXPECT_TRUE(IsMenu(recent));
    EXPECT_EQ(GetMenuState(bar, kRecent, MF_BYCOMMAND), UINT(-1));
    ASSERT_TRUE(AppendMenuW(file, MF_POPUP, UINT_PTR(recent), u"最近(&R)"));
    ASSERT_TRUE(DeleteMenu(bar, kOpen, MF_BYCOMMAND));
    // The position is computed because the item count has changed again. The submenu was just
    // appended at the end, so count minus one names it, and deleting it this time destroys the
    // menu behind it.
    ASSERT_TRUE(DeleteMenu(file, UINT(GetMenuItemCount(file) - 1), MF_BYPOSITION));
    EXPECT_FALSE(IsMenu(recent));
    EXPECT_FALSE(AppendMenuW(file, MF_POPUP, UINT_PTR(recent), u"stale"));

    // Destroying a menu destroys its submenus; stale handles stay stale.
    ASSERT_TRUE(DestroyMenu(bar));
    // The File menu is still attached to the bar and goes with it. The submenu had already been
    // destroyed above.
    EXPECT_FALSE(IsMenu(file));
    EXPECT_FALSE(DestroyMenu(bar));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_MENU_HANDLE);
    // A new menu must not get the value of a destroyed one. The fixture relies on this too: it
    // still holds the bar's old handle and passes it to DestroyMenu at the end, which must not hit
    // some other menu.
    const HMENU fresh = Keep(CreatePopupMenu());
    EXPECT_NE(fresh, bar);
    EXPECT_NE(fresh, file);
}

// The count given to GetMenuStringW includes the terminator, while the answer leaves it out. A cut
// must also not fall inside a surrogate pair.
TEST_F(Menus, MenuStringsKeepTheWholeTextWithinTheCountGiven) {
    const HMENU menu = Keep(CreatePopupMenu());
    AppendMenuW(menu, MF_STRING, 1, u"保存(&S)\tCtrl+S");
    AppendMenuW(menu, MF_STRING, 2, u"a\U0001F600b");
    struct TCase {
        UINT id;
        int max;
        const char16_t* expected;
        int answer;
    };
    // The first caption has 13 units, so a count of 3 leaves room for two characters and a count
    // of 1 for the terminator alone. In the second the emoji takes two units: a count of 3 could
    // hold "a" and half of it, so only "a" is copied, while 4 holds the whole pair and answers 3.
    for (const TCase& c : {TCase{1, 64, u"保存(&S)\tCtrl+S", 13}, TCase{1, 3, u"保存", 2}, TCase{1, 1, u"", 0},
                           TCase{2, 3, u"a", 1}, TCase{2, 4, u"a\U0001F600", 3}}) {
        SCOPED_TRACE(c.max);
        // One unit longer than the largest count tried, so that the guard mark at buffer[c.max]
        // exists even for a count of 64.
        WCHAR buffer[65];
        std::fill(std::begin(buffer), std::end(buffer), u'#');
        EXPECT_EQ(GetMenuStringW(menu, c.id, buffer, c.max, MF_BYCOMMAND), c.answer);
        EXPECT_EQ(String(buffer), String(c.expected));
        EXPECT_EQ(buffer[c.max], u'#'); // nothing written past the count
    }
    // With no buffer the call only measures, and it answers the untruncated length. A command that
    // is not in the menu answers 0.
    EXPECT_EQ(GetMenuStringW(menu, 1, nullptr, 0, MF_BYCOMMAND), 13);
    EXPECT_EQ(GetMenuStringW(menu, 9, nullptr, 0, MF_BYCOMMAND), 0);
}

TEST_F(Menus, TheSystemEditMenuOfUser32AnswersItsChineseCaptions) {
    // The loaded menu is a container whose first item holds the edit commands, hence the step down
    // to submenu 0. Keep hands the outer menu to the fixture, and the submenu is destroyed along
    // with it.
    const HMENU menu = Keep(LoadMenuW(GetModuleHandleW(u"user32.dll"), MAKEINTRESOURCEW(1)));
    ASSERT_TRUE(menu);
    const HMENU edit = GetSubMenu(menu, 0);
    ASSERT_TRUE(edit);
    // The commands are the edit messages themselves, with EM_SETSEL for selecting everything, so a
    // choice can be sent on to an edit control as a message number.
    for (const auto& [command, caption] :
         {std::pair{WM_UNDO, u"撤销(&U)"}, std::pair{WM_CUT, u"剪切(&T)"}, std::pair{WM_COPY, u"复制(&C)"},
          std::pair{WM_PASTE, u"粘贴(&P)"}, std::pair{WM_CLEAR, u"删除(&D)"}, std::pair{EM_SETSEL, u"全选(&A)"}}) {
        WCHAR buffer[32];
        EXPECT_GT(GetMenuStringW(edit, command, buffer, 32, MF_BYCOMMAND), 0);
        EXPECT_EQ(String(buffer), String(caption));
    }
    // A buffer of three units takes two characters and the terminator, the same rule as for menus
    // built by hand.
    WCHAR cut[3] = {u'#', u'#', u'#'};
    EXPECT_EQ(GetMenuStringW(edit, WM_UNDO, cut, 3, MF_BYCOMMAND), 2);
    EXPECT_EQ(String(cut), String(u"撤销"));
    // The resource belongs to one module and one number: another number in user32, or the same
    // number in comctl32, loads nothing.
    EXPECT_FALSE(LoadMenuW(GetModuleHandleW(u"user32"), MAKEINTRESOURCEW(2)));
    EXPECT_FALSE(LoadMenuW(GetModuleHandleW(u"comctl32"), MAKEINTRESOURCEW(1)));
}


TEST_F(PopupMenus, APopupIsPlacedByItsAlignmentAndFlippedInsideTheWorkArea) {
    struct TCase {
        const char* name;
        POINT pt;
        UINT flags;
        const char* horizontal; // where the popup lies against the point
        const char* vertical;
    };
    // The work area is 1024 x 740. From (1020, 735) a popup would have only 4 pixels to the right
    // and 5 below, so it flips and its bottom-right corner lands on the point. The right-aligned
    // popup at x = 5 flips the other way and starts at 5. The point stays on an edge of the popup
    // in both cases.
    for (const TCase& c : {TCase{"room everywhere", {400, 300}, TPM_LEFTALIGN | TPM_TOPALIGN, "right", "below"},
                           TCase{"bottom-right corner", {1020, 735}, TPM_LEFTALIGN | TPM_TOPALIGN, "left", "above"},
                           TCase{"right-aligned", {400, 300}, TPM_RIGHTALIGN | TPM_BOTTOMALIGN, "left", "above"},
                           TCase{"right-aligned at the left edge", {5, 300}, TPM_RIGHTALIGN, "right", "below"},
                           TCase{"centred", {400, 300}, TPM_CENTERALIGN | TPM_VCENTERALIGN, "centre", "centre"}}) {
        SCOPED_TRACE(c.name);
        RECT shown{};
        // The rectangle has to be read inside the step, because the popup window exists only while
        // TrackPopupMenu runs.
        WhileOpen(owner, {[&](HWND popup) {
            GetWindowRect(popup, &shown);
            DesktopPress(VK_ESCAPE);
        }});
        // With TPM_RETURNCMD the answer is the chosen command, and 0 means that Escape closed the
        // menu without a choice.
        EXPECT_EQ(TrackPopupMenu(menu, c.flags | TPM_RETURNCMD, c.pt.x, c.pt.y, 0, owner, nullptr), 0);
        ASSERT_EQ(StepsRun(), 1u);
        EXPECT_GE(shown.left, kWork.left);
        EXPECT_GE(shown.top, kWork.top);
        EXPECT_LE(shown.right, kWork.right);
        EXPECT_LE(shown.bottom, kWork.bottom);
        const std::string h = c.horizontal, v = c.vertical;
        if (h == "right") { EXPECT_EQ(shown.left, c.pt.x); }
        if (h == "left") { EXPECT_EQ(shown.right, c.pt.x); }
        // Half the size is added to the near edge, rather than halving the sum of both edges, so
        // that an odd width or height rounds in one direction only.
        if (h == "centre") { EXPECT_EQ(shown.left + (shown.right - shown.left) / 2, c.pt.x); }
        if (v == "below") { EXPECT_EQ(shown.top, c.pt.y); }
        if (v == "above") { EXPECT_EQ(shown.bottom, c.pt.y); }
        if (v == "centre") { EXPECT_EQ(shown.top + (shown.bottom - shown.top) / 2, c.pt.y); }
    }
}

TEST_F(PopupMenus, PopupWindowsAreOfTheMenuClassByNameAndAtom) {
    // The submenu is not passed to Keep: once appended it belongs to the fixture's menu, which
    // destroys it.
    const HMENU sub = CreatePopupMenu();
    AppendMenuW(sub, MF_STRING, 21, u"a.avi");
    AppendMenuW(menu, MF_POPUP, UINT_PTR(sub), u"最近(&R)");
    struct TSeen {
        String name;
        int length;
        ULONG_PTR atom;
    };
    std::vector<HWND> popups;
    std::vector<TSeen> seen;
    // Collects the answers while the popup lives and leaves the comparison for later. The window
    // is gone when tracking ends, and the handles are kept only to be compared with each other.
    const auto look = [&](HWND popup) {
        popups.push_back(popup);
        WCHAR name[128]{};
        const int length = GetClassNameW(popup, name, 128);
        seen.push_back({String(name), length, GetClassLongPtrW(popup, GCW_ATOM)});
    };
    // With nothing selected, Up wraps round to the last item, which is the submenu appended above.
    // Right opens it, so the third wait reports the submenu's window as the deepest popup. EndMenu
    // then closes both levels at once.
    WhileOpen(owner, {[&](HWND popup) {
                          look(popup);
                          DesktopPress(VK_UP); // the submenu's item, last
                      },
                      [&](HWND) { DesktopPress(VK_RIGHT); },
                      [&](HWND popup) {
                          look(popup);
                          EndMenu();
                      }});
    TrackPopupMenu(menu, TPM_RETURNCMD, 400, 300, 0, owner, nullptr);
    ASSERT_EQ(popups.size(), 2u);
    EXPECT_NE(popups[0], popups[1]);
    ASSERT_EQ(seen.size(), 2u);
    for (const TSeen& s : seen) {
        EXPECT_EQ(s.name, String(u"#32768"));
        EXPECT_EQ(s.length, 6);
        EXPECT_EQ(s.atom, 0x8000u);
    }
    // The class answers by its name and by its atom alike, and is there once.
    WNDCLASSW byName{}, byAtom{};
    // The atom 0x8000 is 32768 in decimal, which is the number in the class name. GetClassInfoW
    // answers with the atom, so both lookups must give that value and the same window procedure.
    EXPECT_EQ(GetClassInfoW(nullptr, u"#32768", &byName), 0x8000);
    EXPECT_EQ(GetClassInfoW(nullptr, MAKEINTATOM(0x8000), &byAtom), 0x8000);
    EXPECT_EQ(byName.lpfnWndProc, byAtom.lpfnWndProc);
    WNDCLASSW again = byName;
    SetLastError(0);
    // The copied description carries the same name, so registering it must fail. The last error is
    // cleared beforehand so that an older value cannot pass for the expected one.
    EXPECT_EQ(RegisterClassW(&again), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CLASS_ALREADY_EXISTS));
}

TEST_F(PopupMenus, TrackingTellsTheOwnerAndAChoiceIsReturnedOrPosted) {
    // The capture holder is told first; then the owner hears the menu's life.
    const HWND holder = Create(WS_POPUP | WS_VISIBLE, {800, 600, 900, 700});
    // The record is cleared after the capture is set, so the checks below see only the messages
    // caused by tracking.
    SetCapture(holder);
    ClearRecord();
    // The menu opens with nothing selected. The first Down selects command 11, the second 12, and
    // Enter chooses it.
    WhileOpen(owner, {[&](HWND) { DesktopPress(VK_DOWN); }, [&](HWND) { DesktopPress(VK_DOWN); },
                      [&](HWND) { DesktopPress(VK_RETURN); }});
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 400, 300, 0, owner, nullptr), 12);
    EXPECT_EQ(MessagesOf(holder, {WM_CANCELMODE}), std::vector<UINT>{WM_CANCELMODE});
    EXPECT_EQ(MessagesOf(owner, {WM_ENTERMENULOOP, WM_INITMENU, WM_INITMENUPOPUP, WM_EXITMENULOOP}),
              (std::vector<UINT>{WM_ENTERMENULOOP, WM_INITMENU, WM_INITMENUPOPUP, WM_EXITMENULOOP}));
    std::vector<WPARAM> selected;
    for (const TRecord& r : Recorded({WM_MENUSELECT})) selected.push_back(r.wParam);
    // Each change of selection is reported with the command and its flags. The final pair, 0 and
    // 0xFFFF, is how WM_MENUSELECT says that the menu has closed.
    EXPECT_EQ(selected, (std::vector<WPARAM>{MAKEWPARAM(11, MF_HILITE), MAKEWPARAM(12, MF_HILITE),
                                             MAKEWPARAM(0, 0xFFFF)}));
    EXPECT_TRUE(Posted(owner, WM_COMMAND).empty()); // TPM_RETURNCMD posts nothing

    // Without it the choice (a click on the item) is posted as WM_COMMAND.
    WhileOpen(owner, {[&](HWND) {
        RECT item;
        ASSERT_TRUE(GetMenuItemRect(owner, menu, 3, &item));
        ClickAt(Center(item));
    }});
    // Without TPM_RETURNCMD the result only tells that the menu was shown and tracked. Position 3
    // is command 13, as the separator occupies position 2, and the command waits in the queue
    // until Posted drains it.
    EXPECT_EQ(TrackPopupMenu(menu, 0, 400, 300, 0, owner, nullptr), TRUE);
    EXPECT_EQ(Posted(owner, WM_COMMAND), std::vector<WPARAM>{13});

    // TPM_NONOTIFY: not a word to the owner (a click queued beforehand ends it).
    ClearRecord();
    // No step can end this menu, since steps run on WM_ENTERIDLE and that message is suppressed as
    // well. The earlier step list is also used up, so a stray WM_ENTERIDLE would make the fixture
    // report a failure.
    ClickAt(POINT{10, 10}); // queued: a click outside closes it at once
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY, 400, 300, 0, owner, nullptr), 0);
    EXPECT_TRUE(MessagesOf(owner, {WM_ENTERMENULOOP, WM_INITMENU, WM_INITMENUPOPUP, WM_MENUSELECT, WM_ENTERIDLE,
                                   WM_EXITMENULOOP})
                    .empty());
}

TEST_F(PopupMenus, TheRightButtonChoosesOnlyWhenAskedAndEndMenuCancels) {
    // Both rounds right-click the same item. With TPM_RIGHTBUTTON the click chooses 12 during the
    // first step. Without it the menu stays open and waits again, so a second step runs and
    // cancels it, and the result is 0.
    for (const auto& [flags, expected] : {std::pair{UINT(TPM_RIGHTBUTTON), 12}, std::pair{0u, 0}}) {
        SCOPED_TRACE(flags);
        WhileOpen(owner, {[&](HWND) {
                              RECT item;
                              ASSERT_TRUE(GetMenuItemRect(owner, menu, 1, &item));
                              ClickAt(Center(item), TDesktopButton::Right);
                          },
                          [&](HWND) { EXPECT_TRUE(EndMenu()); }});
        EXPECT_EQ(TrackPopupMenu(menu, flags | TPM_RETURNCMD, 400, 300, 0, owner, nullptr), expected);
        EXPECT_EQ(StepsRun(), expected ? 1u : 2u);
    }
    // EndMenu answers whether there was a menu to end, so outside tracking it fails.
    EXPECT_FALSE(EndMenu()); // nothing tracked
}

TEST_F(PopupMenus, AClickOutsideClosesTheMenuAndReachesNoWindow) {
    // The point lies over the window that fills the work area, clear of both the owner and the
    // popup. That window would receive the click if the menu let it through.
    WhileOpen(owner, {[&](HWND) { ClickAt(POINT{50, 600}); }});
    // TRUE although nothing was chosen: only TPM_RETURNCMD turns the result into a command.
    EXPECT_EQ(TrackPopupMenu(menu, 0, 400, 300, 0, owner, nullptr), TRUE);
    RunUntilIdle();
    EXPECT_TRUE(MessagesOf(below, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_MOUSEACTIVATE}).empty());
    // A command still in the queue and one already delivered to a window are looked for
    // separately, because RunUntilIdle may have dispatched it by now.
    EXPECT_TRUE(Posted(owner, WM_COMMAND).empty());
    EXPECT_TRUE(Recorded({WM_COMMAND}).empty());

    // A separator or a press elsewhere in the popup chooses nothing.
    WhileOpen(owner, {[&](HWND) {
                          RECT separator;
                          ASSERT_TRUE(GetMenuItemRect(owner, menu, 2, &separator));
                          ClickAt(Center(separator));
                      },
                      [&](HWND) { DesktopPress(VK_ESCAPE); }});
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 400, 300, 0, owner, nullptr), 0);
    // The second step ran, so the click on the separator left the menu open and waiting.
    EXPECT_EQ(StepsRun(), 2u);
}

// The added item shares the mnemonic C with command 11, which gives the letter two matches. The
// items are then 11, 12, a separator, 13 and 14 at positions 0 to 4.
TEST_F(PopupMenus, MnemonicsChooseAndLettersNoItemAnswersAskTheOwner) {
    AppendMenuW(menu, MF_STRING, 14, u"复制(&C)");
    struct TCase {
        const char* name;
        std::vector<const char16_t*> letters;
        LRESULT menuChar; // the owner's WM_MENUCHAR answer
        int chosen;
    };
    // With two matches a letter only moves the selection: C goes to 11, then to 14, then round to
    // 11, and Enter chooses that. A letter nobody answers becomes a WM_MENUCHAR to the owner. The
    // low word of its reply is a position for MNC_EXECUTE, so 3 runs command 13.
    for (const TCase& c : {TCase{"one match chooses", {u"d"}, 0, 12},
                           TCase{"upper case too", {u"F"}, 0, 13},
                           TCase{"two matches move between them", {u"c", u"c", u"c", u"\r"}, 0, 11},
                           TCase{"the owner executes an item", {u"z"}, MAKELRESULT(3, MNC_EXECUTE), 13},
                           TCase{"the owner closes the menu", {u"z"}, MAKELRESULT(0, MNC_CLOSE), 0}}) {
        SCOPED_TRACE(c.name);
        ClearRecord();
        // The reply is installed again for each row, and a row with 0 leaves the decision to the
        // menu.
        Answer(owner, WM_MENUCHAR, [&](WPARAM, LPARAM) { return std::optional<LRESULT>(c.menuChar); });
        std::vector<TStep> steps;
        for (const char16_t* letter : c.letters)
            steps.push_back([letter](HWND) {
                // The carriage return stands for the Enter key. For letters the virtual key is the
                // capital one, so "d" is pressed as key 'D' with the text "d", while "F" is used
                // as it is. The pointer is captured by value because the step runs long after this
                // loop has moved on.
                if (letter[0] == u'\r')
                    DesktopPress(VK_RETURN);
                else
                    DesktopPress(letter[0] >= u'a' ? letter[0] - u'a' + 'A' : letter[0], letter);
            });
        WhileOpen(owner, steps);
        EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 400, 300, 0, owner, nullptr), c.chosen);
        // Closing also counts as a reply here: MNC_CLOSE sits in the high word, so the value is
        // not 0 even though the position is. The request must arrive once, with the letter and the
        // menu it was typed in.
        if (c.menuChar) {
            const auto asked = Recorded({WM_MENUCHAR});
            ASSERT_EQ(asked.size(), 1u);
            EXPECT_EQ(asked[0].wParam, MAKEWPARAM(u'z', MF_POPUP));
            EXPECT_EQ(asked[0].lParam, LPARAM(menu));
        }
    }
}

// Seven steps follow the submenu at position 4. Hovering alone must not open it before the delay
// is over, leaving the item must cancel the wait, and the keyboard must not wait at all. The
// variable for the first popup tells each step which level is the deepest.
TEST_F(PopupMenus, SubmenusOpenAfterTheDelayUnderThePointerAndAtOnceByKeyboard) {
    const HMENU sub = CreatePopupMenu();
    AppendMenuW(sub, MF_STRING, 21, u"MP4");
    AppendMenuW(sub, MF_STRING, 22, u"AVI");
    AppendMenuW(menu, MF_POPUP, UINT_PTR(sub), u"转换为(&T)");
    UINT delay = 0;
    // The delay is read from the system settings, so the steps below stay exact when that setting
    // changes.
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETMENUSHOWDELAY, 0, &delay, 0));
    HWND first = nullptr;
    std::vector<LPARAM> popups;
    Answer(owner, WM_INITMENUPOPUP, [&](WPARAM wParam, LPARAM lParam) {
        popups.push_back(lParam);
        EXPECT_TRUE(wParam == WPARAM(menu) || wParam == WPARAM(sub));
        return std::optional<LRESULT>(0);
    });
    WhileOpen(owner, {[&](HWND popup) {
                          first = popup;
                          RECT item;
                          ASSERT_TRUE(GetMenuItemRect(owner, menu, 4, &item));
                          DesktopMouseMove(Center(item));
                      },
                      [&](HWND popup) {
                          EXPECT_EQ(popup, first);
                          // One millisecond short of the delay nothing may have opened. Moving off
                          // the item now has to drop the wait that was already running, otherwise
                          // the submenu would still appear.
                          Advance(delay - 1);
                          DesktopMouseMove(POINT{401, 301}); // still on the menu, off the item
                      },
                      [&](HWND popup) {
                          EXPECT_EQ(popup, first); // moving off cancelled the opening
                          RECT item;
                          ASSERT_TRUE(GetMenuItemRect(owner, menu, 4, &item));
                          DesktopMouseMove(Center(item));
                      },
                      [&](HWND) { Advance(delay); },
                      [&](HWND popup) {
                          EXPECT_NE(popup, first); // the submenu's window
                          RECT item;
                          EXPECT_FALSE(GetMenuItemRect(owner, menu, 9, &item));
                          ASSERT_TRUE(GetMenuItemRect(owner, sub, 0, &item));
                          RECT parent;
                          GetWindowRect(first, &parent);
                          // The submenu may overlap its parent's right border by up to 3 pixels.
                          EXPECT_GE(item.left, parent.right - 3); // beside its parent
                          DesktopPress(VK_ESCAPE);                      // closes one level
                      },
                      [&](HWND popup) {
                          EXPECT_EQ(popup, first);
                          DesktopPress(VK_RIGHT); // opens it again at once with its first item
                      },
                      [&](HWND) { DesktopPress(VK_DOWN); },
                      [&](HWND) { DesktopPress(VK_RETURN); }});
    // Right opened the submenu with command 21 selected, Down moved to 22 and Enter chose it.
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 400, 300, 0, owner, nullptr), 22);
    // The low word is the position of the item that opened the popup and the high word says
    // whether it is the window menu. There is one entry for the popup itself and two for the
    // submenu, by pointer and by keyboard. The cancelled hover leaves no entry.
    EXPECT_EQ(popups, (std::vector<LPARAM>{MAKELPARAM(0, FALSE), MAKELPARAM(4, FALSE), MAKELPARAM(4, FALSE)}));
}

// A popup with a checked item, a radio item, a disabled item, a default
// item, a shortcut, a submenu and images from a list of red squares.
class PaintedPopups : public PopupMenus {
protected:
    void SetUp() override {
        PopupMenus::SetUp();
        images = ImageList_Create(16, 16, ILC_COLOR32, 2, 0);
        // The bitmap is made compatible with the screen and not with the memory DC, which starts
        // out with a monochrome bitmap and would give a strip without colour.
        const HDC screen = GetDC(nullptr);
        const HBITMAP strip = CreateCompatibleBitmap(screen, 32, 16);
        ReleaseDC(nullptr, screen);
        const HDC dc = CreateCompatibleDC(nullptr);
        const HGDIOBJ old = SelectObject(dc, ToGdiObject(strip));
        const HBRUSH red = CreateSolidBrush(kRed);
        const RECT all{0, 0, 32, 16};
        FillRect(dc, &all, red);
        DeleteObject(ToGdiObject(red));
        // The strip must be out of the DC before it goes to the image list, as a bitmap can't be
        // used freely while it is selected. It is 32 pixels wide and so makes two images of 16,
        // the first of which gets index 0.
        SelectObject(dc, old);
        DeleteDC(dc);
        ASSERT_EQ(ImageList_Add(images, strip, nullptr), 0);
        DeleteObject(ToGdiObject(strip));

        painted = Keep(CreatePopupMenu());
        const HMENU sub = CreatePopupMenu();
        AppendMenuW(sub, MF_STRING, 40, u"x");
        AppendMenuW(painted, MF_STRING | MF_CHECKED, 31, u"完成后关机");                 // 0
        AppendMenuW(painted, MF_STRING, 32, u"没有勾选");                                 // 1
        AppendMenuW(painted, MF_STRING | MF_GRAYED, 33, u"已禁用");                       // 2
        AppendMenuW(painted, MF_STRING, 34, u"新建\tCtrl+N");                             // 3
        AppendMenuW(painted, MF_STRING | MF_GRAYED, 35, u"禁用图像");                     // 4
        AppendMenuW(painted, MF_POPUP, UINT_PTR(sub), u"更多");                           // 5
        AppendMenuW(painted, MF_STRING | MF_CHECKED, 36, u"单选");                        // 6
        AppendMenuW(painted, MF_STRING | MF_DEFAULT, 37, u"默认项");                      // 7
        // AppendMenuW has no way to pass the radio mark or an image, so these are set afterwards.
        // The mask names a single field each time, which leaves the caption, command and state of
        // the item alone.
        MENUITEMINFOW radio{};
        radio.cbSize = sizeof radio;
        radio.fMask = MIIM_FTYPE;
        radio.fType = MFT_RADIOCHECK;
        SetMenuItemInfoW(painted, 36, FALSE, &radio);
        MENUITEMINFOW image{};
        image.cbSize = sizeof image;
        image.fMask = MIIM_IMAGE;
        image.iImage = 0;
        // The enabled item 34 and the disabled item 35 share one image, so a difference in how
        // they are drawn can only come from their state.
        SetMenuItemInfoW(painted, 34, FALSE, &image);
        SetMenuItemInfoW(painted, 35, FALSE, &image);
        MENUINFO info{};
        info.cbSize = sizeof info;
        info.fMask = MIM_IMAGELIST;
        info.hImageList = images;
        SetMenuInfo(painted, &info);
    }
    void TearDown() override {
        // The fixture frees the list itself, and before the base class destroys the menus, so
        // destroying a menu has to leave its image list alone.
        ImageList_Destroy(images);
        PopupMenus::TearDown();
    }
    static constexpr COLORREF kRed = RGB(255, 0, 0);
    HIMAGELIST images = nullptr;
    HMENU painted = nullptr;
};

// The popup is measured and copied in a single step and judged after it has closed. Rectangles are
// converted to window coordinates there, since ToWindow needs the live window.
TEST_F(PaintedPopups, ItemsShowMarksImagesShortcutsArrowsAndGreyText) {
    std::vector<RECT> items(8);
    RECT popupRect{};
    HWND shown = nullptr;
    std::vector<uint32_t> pixels;
    int width = 0;
    WhileOpen(owner, {[&](HWND popup) {
        shown = popup;
        GetWindowRect(popup, &popupRect);
        for (UINT i = 0; i < items.size(); ++i) {
            RECT r;
            ASSERT_TRUE(GetMenuItemRect(owner, painted, i, &r));
            items[i] = ToWindow(popup, r);
        }
        const TSurface* surface = WindowSurface(popup);
        // This copies the whole surface. The original goes away with the popup, before any of the
        // counts below are made.
        pixels = surface->pixels;
        width = surface->width;
        DesktopPress(VK_ESCAPE);
    }});
    TrackPopupMenu(painted, TPM_RETURNCMD, 400, 100, 0, owner, nullptr);
    ASSERT_FALSE(pixels.empty());
    // Does the work of CountPixels on the saved copy. Pixels are stored row by row, so (x, y) is
    // found at y * width + x, and the top byte is masked off before the colour is compared.
    const auto count = [&](const RECT& r, auto test) {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += test(pixels[size_t(y) * size_t(width) + size_t(x)] & 0xFFFFFF);
        return n;
    };
    // The strips divide an item into its mark or image on the left, its caption from pixel 24 on,
    // and its shortcut at the right end. Items 1 and 3 have no check mark and serve as plain and
    // decorated counterparts of the others.
    const auto gutter = [&](int i) { return RECT{items[i].left, items[i].top, items[i].left + 20, items[i].bottom}; };
    const auto caption = [&](int i) { return RECT{items[i].left + 24, items[i].top, items[i].left + 110, items[i].bottom}; };
    const auto tail = [&](int i) { return RECT{items[i].right - 60, items[i].top, items[i].right, items[i].bottom}; };
    const auto red = [](uint32_t p) { return p == Rgb(kRed); };
    const auto grey = [](uint32_t p) { return p == Rgb(GetSysColor(COLOR_GRAYTEXT)); };

    EXPECT_GT(count(gutter(0), Dark), 4) << "check mark";
    EXPECT_EQ(count(gutter(1), Dark), 0) << "no check mark";
    EXPECT_GT(count(gutter(6), Dark), 4) << "radio bullet";
    EXPECT_NE(count(gutter(6), Dark), count(gutter(0), Dark)) << "a bullet is not a tick";
    EXPECT_GT(count(caption(0), Dark), 10) << "enabled text is dark";
    EXPECT_EQ(count(caption(2), Dark), 0) << "disabled text has nothing dark";
    EXPECT_GT(count(caption(2), grey), 5) << "disabled text is grey";
    // An image has 16 x 16 = 256 pixels, so more than 100 red ones mean that it was really drawn.
    // The disabled twin must show no red at all and a similar amount of grey instead.
    EXPECT_GT(count(gutter(3), red), 100) << "the image beside the caption";
    EXPECT_EQ(count(gutter(4), red), 0) << "a disabled image is embossed";
    EXPECT_GT(count(gutter(4), grey), 100);
    EXPECT_GT(count(tail(3), Dark), 5) << "the shortcut right-aligned";
    EXPECT_EQ(count(tail(1), Dark), 0);
    EXPECT_GT(count(RECT{items[5].right - 14, items[5].top, items[5].right, items[5].bottom}, Dark), 6) << "arrow";
    // The popup is shown without taking the activation from the owner.
    EXPECT_EQ(GetActiveWindow(), owner);
}

// Pixels of Text drawn alone in the menu font that differ from the menu's
// background, as a popup item draws it.
int CaptionInk(const String& text) {
    // Builds the same caption by hand, outside any menu, to give the test below a number to
    // compare with. Font and colours come from the system settings the menu uses, so the result
    // follows them without fixed values.
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    const HFONT font = CreateFontIndirectW(&metrics.lfMenuFont);
    const HDC dc = CreateCompatibleDC(nullptr);
    const HBITMAP bitmap = CreateBitmap(400, 40, 1, 32, nullptr);
    const HGDIOBJ oldBitmap = SelectObject(dc, ToGdiObject(bitmap)), oldFont = SelectObject(dc, ToGdiObject(font));
    RECT all{0, 0, 400, 40};
    // The background has to be the exact menu colour, because every pixel that differs from it is
    // counted, including the softened edges of the glyphs.
    FillRect(dc, &all, GetSysColorBrush(COLOR_MENU));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_MENUTEXT));
    RECT at{10, 0, 400, 40};
    // Vertical centring works only together with DT_SINGLELINE. DT_NOCLIP lets strokes that reach
    // past the rectangle be drawn and counted too.
    DrawTextW(dc, text.c_str(), text.Length(), &at, DT_SINGLELINE | DT_VCENTER | DT_NOCLIP);
    int ink = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 400; ++x) ink += GetPixel(dc, x, y) != GetSysColor(COLOR_MENU);
    // The old objects go back first, because a font or bitmap that is still selected into a DC
    // must not be deleted.
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBitmap);
    DeleteDC(dc);
    DeleteObject(ToGdiObject(bitmap));
    DeleteObject(ToGdiObject(font));
    return ink;
}

// A caption cut off at the end would lose pixels of its last glyph, so the ink counted in the
// popup must equal the ink of the text drawn alone. The item is not selected and carries no mark
// or image, so nothing else adds to the count.
TEST_F(PopupMenus, TheWidestCaptionShowsWhole) {
    const String widest = u"添加LOGO图片水印";
    const HMENU effects = Keep(CreatePopupMenu());
    AppendMenuW(effects, MF_STRING, 21, u"裁剪");
    AppendMenuW(effects, MF_STRING, 22, widest.c_str());
    // No count can be -1, so the comparison fails if the step never ran.
    int ink = -1;
    WhileOpen(owner, {[&](HWND popup) {
        RECT item;
        ASSERT_TRUE(GetMenuItemRect(owner, effects, 1, &item));
        ink = CountPixels(popup, ToWindow(popup, item), [](uint32_t p) { return p != Rgb(GetSysColor(COLOR_MENU)); });
        DesktopPress(VK_ESCAPE);
    }});
    TrackPopupMenu(effects, TPM_RETURNCMD, 400, 100, 0, owner, nullptr);
    EXPECT_EQ(ink, CaptionInk(widest)) << "every pixel of the caption, its last glyph too";
}

TEST_F(PaintedPopups, TheHotItemIsHighlightedAsTheSelectionMoves) {
    std::vector<RECT> items(2);
    const auto highlight = [](uint32_t p) { return p == Rgb(GetSysColor(COLOR_HIGHLIGHT)); };
    std::vector<std::pair<int, int>> shown; // highlighted pixels of items 0 and 1 at each step
    // Items are measured again at each wait and only the highlight colour is counted, which keeps
    // captions and marks out of the numbers.
    const auto measure = [&](HWND popup) {
        for (UINT i = 0; i < 2; ++i) {
            RECT r;
            ASSERT_TRUE(GetMenuItemRect(owner, painted, i, &r));
            items[i] = ToWindow(popup, r);
        }
        shown.emplace_back(CountPixels(popup, items[0], highlight), CountPixels(popup, items[1], highlight));
    };
    WhileOpen(owner, {[&](HWND popup) {
                          measure(popup);
                          DesktopPress(VK_DOWN);
                      },
                      [&](HWND popup) {
                          measure(popup);
                          DesktopPress(VK_DOWN);
                      },
                      [&](HWND popup) {
                          measure(popup);
                          DesktopPress(VK_ESCAPE);
                      }});
    TrackPopupMenu(painted, TPM_RETURNCMD, 400, 100, 0, owner, nullptr);
    ASSERT_EQ(shown.size(), 3u);
    const int area = (items[0].right - items[0].left) * (items[0].bottom - items[0].top);
    // The three waits see no selection, then item 0, then item 1. Half the item's area is enough
    // for a highlighted item because its caption and mark cover part of the fill, while an
    // unselected item must not have a single such pixel.
    EXPECT_EQ(shown[0], std::make_pair(0, 0));
    EXPECT_GT(shown[1].first, area / 2);
    EXPECT_EQ(shown[1].second, 0);
    EXPECT_EQ(shown[2].first, 0);
    EXPECT_GT(shown[2].second, area / 2);
}

// Bars in these tests are not passed to Keep: a window destroys its menu along with itself.
class MenuBars : public Menus {};

TEST_F(MenuBars, TheBarTakesARowOfTheFrameIsHitAndPaintsItsItems) {
    HMENU file = nullptr;
    const HMENU bar = MainMenu(&file);
    // The form starts without a menu so that its client area can be measured before and after the
    // bar is set.
    const HWND form = Form(nullptr);
    RECT before;
    GetClientRect(form, &before);
    ASSERT_TRUE(SetMenu(form, bar));
    EXPECT_EQ(GetMenu(form), bar);
    RECT after;
    GetClientRect(form, &after);
    // Client rectangles start at 0, so their bottom is the height. It has to shrink by exactly one
    // menu row as soon as SetMenu returns, without waiting for messages.
    EXPECT_EQ(after.bottom, before.bottom - GetSystemMetrics(SM_CYMENU));
    RunUntilIdle();

    RECT fileItem, helpItem;
    ASSERT_TRUE(GetMenuItemRect(form, bar, 0, &fileItem));
    ASSERT_TRUE(GetMenuItemRect(form, bar, 1, &helpItem));
    RECT none;
    EXPECT_FALSE(GetMenuItemRect(form, bar, 2, &none));
    EXPECT_EQ(fileItem.right, helpItem.left);
    EXPECT_EQ(fileItem.bottom - fileItem.top, GetSystemMetrics(SM_CYMENU));
    // WM_NCHITTEST takes screen coordinates packed into two words, and item rectangles of a bar
    // are given in screen coordinates as well.
    EXPECT_EQ(SendMessageW(form, WM_NCHITTEST, 0, MAKELPARAM(WORD(Center(fileItem).x), WORD(Center(fileItem).y))),
              HTMENU);
    EXPECT_GT(CountPixels(form, ToWindow(form, fileItem), Dark), 10);
    EXPECT_GT(CountPixels(form, ToWindow(form, helpItem), Dark), 10);
    // The strip begins 2 pixels past the last item and must show nothing but the bar's own colour.
    const RECT beyond{helpItem.right + 2, helpItem.top, helpItem.right + 60, helpItem.bottom};
    EXPECT_EQ(CountPixels(form, ToWindow(form, beyond), [](uint32_t p) { return p != Rgb(GetSysColor(COLOR_MENUBAR)); }),
              0);

    // Destroying the window destroys its menu.
    DestroyWindow(form);
    EXPECT_FALSE(IsMenu(bar));
    EXPECT_FALSE(IsMenu(file));
}

TEST_F(MenuBars, AltThenDownOpensTheFirstPopupBelowItsItemAndEnterSendsTheCommand) {
    HMENU file = nullptr;
    const HMENU bar = MainMenu(&file);
    const HWND form = Form(bar);
    RECT fileItem;
    ASSERT_TRUE(GetMenuItemRect(form, bar, 0, &fileItem));
    int selectedInk = 0, idleInk = 0;
    // The steps are set before any key is pressed, because the menu loop starts while the messages
    // are being run. The first wait has a null popup: Alt alone only selects the first bar item,
    // drawn raised, and Down then opens it.
    WhileOpen(form, {[&](HWND popup) {
                         EXPECT_EQ(popup, nullptr); // the bar item is selected, nothing open
                         idleInk = CountPixels(form, ToWindow(form, fileItem), [](uint32_t p) { return p == Rgb(GetSysColor(COLOR_3DHILIGHT)); });
                         DesktopPress(VK_DOWN);
                     },
                     [&](HWND popup) {
                         ASSERT_TRUE(popup);
                         RECT shown;
                         GetWindowRect(popup, &shown);
                         EXPECT_EQ(shown.left, fileItem.left);
                         EXPECT_EQ(shown.top, fileItem.bottom);
                         selectedInk = CountPixels(form, ToWindow(form, fileItem), [](uint32_t p) { return p == Rgb(GetSysColor(COLOR_BTNSHADOW)); });
                         DesktopPress(VK_DOWN); // Open is selected; Save next
                     },
                     [&](HWND) { DesktopPress(VK_RETURN); }});
    DesktopPress(VK_MENU);
    RunUntilIdle();
    EXPECT_GT(idleInk, 10) << "the selected bar item is raised";
    EXPECT_GT(selectedInk, 10) << "pressed while its popup is open";
    // The command comes after WM_EXITMENULOOP, so a handler that opens a dialog or another menu
    // runs when this one is over.
    EXPECT_EQ(MessagesOf(form, {WM_ENTERMENULOOP, WM_INITMENU, WM_INITMENUPOPUP, WM_EXITMENULOOP, WM_COMMAND}),
              (std::vector<UINT>{WM_ENTERMENULOOP, WM_INITMENU, WM_INITMENUPOPUP, WM_EXITMENULOOP, WM_COMMAND}));
    const auto commands = Recorded({WM_COMMAND});
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wParam, WPARAM(kSave));
    EXPECT_EQ(Recorded({WM_INITMENU})[0].wParam, WPARAM(bar));
    EXPECT_EQ(Recorded({WM_INITMENUPOPUP})[0].wParam, WPARAM(file));
}

TEST_F(MenuBars, EscapeClosesThePopupThenLeavesTheBar) {
    const HWND form = Form(MainMenu());
    // Enter opens the popup of the item that F10 selected. The first Escape takes back just that
    // level, so the menu loop goes on with no popup and no WM_EXITMENULOOP yet, and the second one
    // ends it.
    WhileOpen(form, {[&](HWND) { DesktopPress(VK_RETURN); },
                     [&](HWND popup) {
                         EXPECT_TRUE(popup);
                         DesktopPress(VK_ESCAPE);
                     },
                     [&](HWND popup) {
                         EXPECT_EQ(popup, nullptr);
                         EXPECT_TRUE(MessagesOf(form, {WM_EXITMENULOOP}).empty());
                         DesktopPress(VK_ESCAPE);
                     }});
    DesktopPress(VK_F10);
    RunUntilIdle();
    EXPECT_EQ(StepsRun(), 3u);
    EXPECT_EQ(MessagesOf(form, {WM_EXITMENULOOP}).size(), 1u);
    EXPECT_TRUE(Recorded({WM_COMMAND}).empty());
}

// With no popup open, a press off the bar ends the menu and goes on to the
// window under the pointer; a press off an open popup only closes it.
TEST_F(MenuBars, APressOffTheBarWithNoPopupOpenEndsTheMenuAndReachesItsWindow) {
    const HMENU bar = MainMenu();
    const HWND form = Form(bar);
    // Right of and below where the popup opens.
    const HWND child = Create(WS_CHILD | WS_VISIBLE, {200, 120, 380, 240}, form);
    // The point is turned into screen coordinates once, since the desktop mouse functions work in
    // those. It lies clear of the open popup, so a click there is outside in each case.
    POINT inChild{40, 40};
    ClientToScreen(child, &inChild);
    RECT fileItem;
    ASSERT_TRUE(GetMenuItemRect(form, bar, 0, &fileItem));
    // Each row has an action that starts the menu, the steps that follow, and how many clicks the
    // child should get.
    struct TCase {
        const char* name;
        std::function<void()> start;
        std::vector<TStep> steps;
        size_t clicksReached;
    };
    const TCase cases[] = {
        {"a press on the bar item, Escape, a click",
         [&] { ClickAt(Center(fileItem)); },
         {[&](HWND popup) {
              EXPECT_TRUE(popup);
              DesktopPress(VK_ESCAPE);
          },
          [&](HWND popup) {
              EXPECT_EQ(popup, nullptr);
              ClickAt(inChild);
          }},
         1},
        {"F10, a click", [&] { DesktopPress(VK_F10); }, {[&](HWND) { ClickAt(inChild); }}, 1},
        {"a press on the bar item, a click", [&] { ClickAt(Center(fileItem)); }, {[&](HWND) { ClickAt(inChild); }}, 0},
    };
    // Escape in the first row and F10 in the second leave the bar active with nothing open, so the
    // click reaches the child. In the third the popup is still open and swallows it.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        ClearRecord();
        WhileOpen(form, c.steps);
        c.start();
        RunUntilIdle();
        EXPECT_EQ(StepsRun(), c.steps.size());
        EXPECT_EQ(MessagesOf(form, {WM_EXITMENULOOP}).size(), 1u);
        EXPECT_EQ(MessagesOf(child, {WM_LBUTTONDOWN}).size(), c.clicksReached);
        // The release is counted with the press. A child that got only one of them would be left
        // with half a click.
        EXPECT_EQ(MessagesOf(child, {WM_LBUTTONUP}).size(), c.clicksReached);
        EXPECT_TRUE(Recorded({WM_COMMAND}).empty());
    }
}

TEST_F(MenuBars, AltLetterOpensTheNamedItemAndLeftRightMoveBetweenPopups) {
    HMENU file = nullptr;
    const HMENU bar = MainMenu(&file);
    const HWND form = Form(bar);
    const HMENU help = GetSubMenu(bar, 1);
    std::vector<WPARAM> opened;
    // Every popup that opens is noted in order, which gives a trace of how the selection moved.
    Answer(form, WM_INITMENUPOPUP, [&](WPARAM wParam, LPARAM) {
        opened.push_back(wParam);
        return std::optional<LRESULT>(0);
    });
    // Alt+H opens Help. Right wraps round to File, the next Right goes to Help and Left back to
    // File. The first Escape closes that popup and the second leaves the bar, which makes five
    // steps and four popups.
    WhileOpen(form, {[&](HWND) { DesktopPress(VK_RIGHT); }, [&](HWND) { DesktopPress(VK_RIGHT); }, [&](HWND) { DesktopPress(VK_LEFT); },
                     [&](HWND) { DesktopPress(VK_ESCAPE); }, [&](HWND) { DesktopPress(VK_ESCAPE); }});
    DesktopKey(VK_MENU, true);
    DesktopPress('H', u"h");
    DesktopKey(VK_MENU, false);
    RunUntilIdle();
    EXPECT_EQ(opened, (std::vector<WPARAM>{WPARAM(help), WPARAM(file), WPARAM(help), WPARAM(file)}));
    EXPECT_EQ(StepsRun(), 5u);

    // Alt+F opens "&File" at once with its first item selected.
    opened.clear();
    // Enter is the only step, so the first item must already be selected when the popup opens by
    // its letter. The selection starts at Open, and that is the command expected below.
    WhileOpen(form, {[&](HWND) { DesktopPress(VK_RETURN); }});
    DesktopKey(VK_MENU, true);
    DesktopPress('F', u"f");
    DesktopKey(VK_MENU, false);
    RunUntilIdle();
    EXPECT_EQ(opened, std::vector<WPARAM>{WPARAM(file)});
    const auto commands = Recorded({WM_COMMAND});
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wParam, WPARAM(kOpen));
}

TEST_F(MenuBars, APressOnTheBarOpensItsItemAndAClickChoosesFromThePopup) {
    HMENU file = nullptr;
    const HMENU bar = MainMenu(&file);
    const HWND form = Form(bar);
    RECT fileItem, helpItem;
    ASSERT_TRUE(GetMenuItemRect(form, bar, 0, &fileItem));
    ASSERT_TRUE(GetMenuItemRect(form, bar, 1, &helpItem));
    WhileOpen(form, {[&](HWND popup) {
                         EXPECT_TRUE(popup);
                         // With a popup open, hovering over another bar item is enough to switch,
                         // without a press.
                         DesktopMouseMove(Center(helpItem)); // moves to the other popup
                     },
                     [&](HWND) {
                         RECT about;
                         ASSERT_TRUE(GetMenuItemRect(form, GetSubMenu(bar, 1), 0, &about));
                         ClickAt(Center(about));
                     }});
    ClickAt(Center(fileItem));
    RunUntilIdle();
    const auto commands = Recorded({WM_COMMAND});
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wParam, WPARAM(kAbout));

    // Disabled items cannot be chosen; a press on the open item's bar entry closes everything.
    ClearRecord();
    // Position 4 of the File menu is the greyed Exit item. Clicking it leaves the menu open, so a
    // second wait follows, and the click on File then ends the whole menu instead of opening the
    // popup again.
    WhileOpen(form, {[&](HWND) {
                         RECT exit;
                         ASSERT_TRUE(GetMenuItemRect(form, file, 4, &exit));
                         ClickAt(Center(exit));
                     },
                     [&](HWND) { ClickAt(Center(fileItem)); }});
    ClickAt(Center(fileItem));
    RunUntilIdle();
    EXPECT_TRUE(Recorded({WM_COMMAND}).empty());
    EXPECT_EQ(MessagesOf(form, {WM_EXITMENULOOP}).size(), 1u);
}

// Bar items of one width (two ideographs each), each opening a popup with one
// command (kFirstCommand + its position), in a form whose client area is as
// wide as its bar.
class WrappedMenuBars : public Menus {
protected:
    static constexpr UINT kFirstCommand = 300;
    static constexpr const char16_t* kCaptions[] = {u"文件", u"编辑", u"查看", u"工具", u"窗口", u"帮助"};

    void SetUp() override {
        Menus::SetUp();
        bar_ = CreateMenu();
        for (int i = 0; i < 6; ++i) AppendItem();
        form_ = Form(bar_, RECT{100, 100, 900, 500});
        // Windows normally keeps a form from getting very narrow. Lowering the smallest tracking
        // size lets the tests make the bar narrower than one item.
        Answer(form_, WM_GETMINMAXINFO, [](WPARAM, LPARAM lParam) { // narrower than one item
            reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = POINT{1, 1};
            return std::optional<LRESULT>(0);
        });
        RECT first;
        ASSERT_TRUE(GetMenuItemRect(form_, bar_, 0, &first));
        row_ = GetSystemMetrics(SM_CYMENU);
        item_ = first.right - first.left;
        barLeft_ = first.left;
        barTop_ = first.top;
        // Expected positions are calculated as a column times one item width, so the tests make
        // sense only if the captions are equally wide. This stops the fixture at once if the font
        // breaks that.
        for (int i = 1; i < 6; ++i) {
            RECT r;
            ASSERT_TRUE(GetMenuItemRect(form_, bar_, UINT(i), &r));
            ASSERT_EQ(r.right - r.left, item_) << "the captions measure alike";
        }
        ASSERT_EQ(ClientTop(), barTop_ + row_);
    }

    // The position is read before the item is added and decides both command and caption. At
    // position 7 the command is 307 and the caption is the second one again, as there are six of
    // them.
    void AppendItem() {
        const int position = GetMenuItemCount(bar_);
        const HMENU popup = CreatePopupMenu();
        AppendMenuW(popup, MF_STRING, kFirstCommand + UINT(position), u"执行");
        AppendMenuW(bar_, MF_POPUP, UINT_PTR(popup), kCaptions[position % 6]);
    }
    // Makes the client area, and with it the bar, Width pixels wide.
    void SetBarWidth(int width) {
        // The frame's share is the difference between the window's and the client's width and has
        // to be added to the width wanted: with 8 pixels of frame, a bar of 300 needs a window of
        // 308. The height stays, so rows added to the bar come out of the client area.
        RECT window, client;
        GetWindowRect(form_, &window);
        GetClientRect(form_, &client);
        SetWindowPos(form_, nullptr, 0, 0, width + (window.right - window.left) - client.right, window.bottom - window.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        RunUntilIdle();
    }
    int ClientTop() const {
        POINT origin{0, 0};
        ClientToScreen(form_, &origin);
        return origin.y;
    }
    RECT Item(int position) const {
        RECT r{};
        EXPECT_TRUE(GetMenuItemRect(form_, bar_, UINT(position), &r));
        return r;
    }

    HMENU bar_ = nullptr;
    HWND form_ = nullptr;
    int row_ = 0, item_ = 0, barLeft_ = 0, barTop_ = 0;
};

// Items are laid out from left to right and move to a new row when they do not fit whole or carry
// MFT_MENUBREAK. The test checks each item's rectangle, then the height of the bar, hit testing
// and painting.
TEST_F(WrappedMenuBars, ItemsThatDoNotFitWrapIntoRowsThatPushTheClientAreaDown) {
    struct TCase {
        const char* name;
        // Halves allow a width of two and a half items without fractions: 5 means 5 * item_ / 2.
        // That still holds two items a row, since half an item does not fit. With 1 the bar is
        // half an item wide, and each item gets a row of its own.
        int halfItems, pixels; // the bar's width: halfItems / 2 items and pixels more
        int items;             // the bar's items, added or removed before DrawMenuBar
        int breakAt;           // an item given MFT_MENUBREAK, -1 for none
        std::vector<int> rows; // each item's row
    };
    const TCase cases[] = {
        {"all fit", 12, 0, 6, -1, {0, 0, 0, 0, 0, 0}},
        {"a pixel short", 12, -1, 6, -1, {0, 0, 0, 0, 0, 1}},
        {"narrowed to three a row", 6, 0, 6, -1, {0, 0, 0, 1, 1, 1}},
        {"narrowed to two and a half", 5, 0, 6, -1, {0, 0, 1, 1, 2, 2}},
        {"narrower than one item", 1, 0, 6, -1, {0, 1, 2, 3, 4, 5}},
        {"widened again", 8, 0, 6, -1, {0, 0, 0, 0, 1, 1}},
        // The width stays: DrawMenuBar alone lays the bar and the frame out again.
        {"items added", 8, 0, 9, -1, {0, 0, 0, 0, 1, 1, 1, 1, 2}},
        {"items removed", 8, 0, 2, -1, {0, 0}},
        {"a break starts a row", 8, 0, 6, 2, {0, 0, 1, 1, 1, 1}},
        {"a break on the first item", 8, 0, 6, 0, {0, 0, 0, 0, 1, 1}},
        {"a break and a wrap", 6, 0, 6, 1, {0, 1, 1, 1, 2, 2}},
    };
    // All rows use one form in sequence, so each begins with the width, items and break of the row
    // before. Items are added and removed at the end, which keeps the command of an item equal to
    // 300 plus its position.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        while (GetMenuItemCount(bar_) > c.items) DeleteMenu(bar_, UINT(GetMenuItemCount(bar_) - 1), MF_BYPOSITION);
        while (GetMenuItemCount(bar_) < c.items) AppendItem();
        // The type is written for each item and not just for the one with the break, so that a
        // break left by the previous row is cleared.
        for (int i = 0; i < c.items; ++i) {
            MENUITEMINFOW info{};
            info.cbSize = sizeof info;
            info.fMask = MIIM_FTYPE;
            info.fType = MFT_STRING | (i == c.breakAt ? MFT_MENUBREAK : 0);
            SetMenuItemInfoW(bar_, UINT(i), TRUE, &info);
        }
        ASSERT_TRUE(DrawMenuBar(form_));
        const int width = c.halfItems * item_ / 2 + c.pixels;
        SetBarWidth(width);

        int column = 0;
        for (int i = 0; i < c.items; ++i) {
            SCOPED_TRACE(i);
            // The column goes back to 0 whenever the row differs from the previous item's. Rows
            // {0, 1, 1, 1, 2, 2} give the columns 0, 0, 1, 2, 0, 1.
            column = i > 0 && c.rows[size_t(i)] == c.rows[size_t(i) - 1] ? column + 1 : 0;
            const RECT r = Item(i);
            EXPECT_EQ(r.top, barTop_ + c.rows[size_t(i)] * row_);
            EXPECT_EQ(r.bottom, r.top + row_);
            EXPECT_EQ(r.left, barLeft_ + column * item_);
            EXPECT_EQ(r.right, r.left + item_);
        }
        // Rows never decrease along the items, so the last item's row gives the number of rows.
        const int rows = c.rows.back() + 1;
        EXPECT_EQ(ClientTop(), barTop_ + rows * row_) << "the client area gives way to the bar's rows";

        // The last item is hit and painted in its row; the rest of that row is bar.
        const RECT last = Item(c.items - 1);
        EXPECT_EQ(SendMessageW(form_, WM_NCHITTEST, 0, MAKELPARAM(WORD(last.left + 1), WORD(Center(last).y))), HTMENU);
        // A rectangle's bottom lies just outside it, so this point is the first line below the
        // last row and belongs to the client area already. One pixel from the left edge keeps both
        // points inside even a very narrow form.
        EXPECT_EQ(SendMessageW(form_, WM_NCHITTEST, 0, MAKELPARAM(WORD(last.left + 1), WORD(last.bottom))), HTCLIENT);
        // An item wider than the bar is cut off, so its caption is checked only when it fits.
        if (last.right <= barLeft_ + width) { EXPECT_GT(CountPixels(form_, ToWindow(form_, last), Dark), 10); }
        // When the last item reaches the end of the bar this rectangle is empty or reversed.
        // CountPixels then visits no pixel and answers 0, so no special case is needed.
        const RECT rest{last.right + 2, last.top, barLeft_ + width, last.bottom};
        EXPECT_EQ(CountPixels(form_, ToWindow(form_, rest), [](uint32_t p) { return p != Rgb(GetSysColor(COLOR_MENUBAR)); }),
                  0);
    }

    // A bar set on a narrow window takes its rows at once; taking it away gives them back.
    ASSERT_TRUE(SetMenu(form_, nullptr));
    EXPECT_EQ(ClientTop(), barTop_);
    ASSERT_TRUE(SetMenu(form_, bar_));
    // The last row of the table left a width of three items and a break on item 1, which makes one
    // item, three items and two items: three rows.
    EXPECT_EQ(ClientTop(), barTop_ + 3 * row_);
}

TEST_F(WrappedMenuBars, APopupOfASecondRowItemOpensBelowItAndArrowsCrossTheRows) {
    SetBarWidth(3 * item_); // items 3 to 5 in the second row
    std::vector<RECT> opened;
    const auto shown = [&](HWND popup) {
        RECT r{};
        EXPECT_TRUE(popup);
        GetWindowRect(popup, &r);
        opened.push_back(r);
    };
    // The click opens item 4 in the second row. Left goes to 3, then to 2 at the end of the first
    // row, and Right comes back to 3, where the click picks the command 300 + 3.
    WhileOpen(form_, {[&](HWND popup) {
                          shown(popup);
                          DesktopPress(VK_LEFT);
                      },
                      [&](HWND popup) {
                          shown(popup);
                          DesktopPress(VK_LEFT);
                      },
                      [&](HWND popup) {
                          shown(popup);
                          DesktopPress(VK_RIGHT);
                      },
                      [&](HWND popup) {
                          shown(popup);
                          RECT run;
                          ASSERT_TRUE(GetMenuItemRect(form_, GetSubMenu(bar_, 3), 0, &run));
                          ClickAt(Center(run));
                      }});
    ClickAt(Center(Item(4)));
    RunUntilIdle();
    ASSERT_EQ(opened.size(), 4u);
    // The bar item each popup should hang from, in the order the steps saw them. The popup's top
    // must meet the bottom of its own item and not the bottom of the whole bar, which matters for
    // item 2 with a row below it.
    const int under[] = {4, 3, 2, 3};
    for (size_t i = 0; i < opened.size(); ++i) {
        SCOPED_TRACE(i);
        const RECT item = Item(under[i]);
        EXPECT_EQ(opened[i].left, item.left);
        EXPECT_EQ(opened[i].top, item.bottom);
    }
    const auto commands = Recorded({WM_COMMAND});
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wParam, WPARAM(kFirstCommand + 3));
}

class WindowMenus : public Menus {};

TEST_F(WindowMenus, AltSpaceOpensTheWindowMenuWhoseChoiceIsASystemCommand) {
    const HWND form = Form(nullptr);
    const HMENU windowMenu = GetSystemMenu(form, FALSE);
    ASSERT_TRUE(windowMenu);
    // Asking again must return the same menu, since changes made through the handle, such as
    // greying an item, would otherwise be lost.
    EXPECT_EQ(GetSystemMenu(form, FALSE), windowMenu);
    for (const auto& [command, caption] :
         {std::pair{SC_RESTORE, u"还原(&R)"}, std::pair{SC_MOVE, u"移动(&M)"}, std::pair{SC_SIZE, u"大小(&S)"},
          std::pair{SC_MINIMIZE, u"最小化(&N)"}, std::pair{SC_MAXIMIZE, u"最大化(&X)"},
          std::pair{SC_CLOSE, u"关闭(&C)\tAlt+F4"}}) {
        WCHAR text[32];
        GetMenuStringW(windowMenu, command, text, 32, MF_BYCOMMAND);
        EXPECT_EQ(String(text), String(caption));
    }
    // The owner greys "大小" when the window menu opens, as a form that must not be resized does.
    std::vector<LPARAM> flags;
    // The change is made while the menu is about to open, so it must already show when the popup
    // is painted. The step below checks this by counting pixels.
    Answer(form, WM_INITMENUPOPUP, [&](WPARAM wParam, LPARAM lParam) {
        EXPECT_EQ(wParam, WPARAM(windowMenu));
        flags.push_back(lParam);
        EnableMenuItem(windowMenu, SC_SIZE, MF_GRAYED);
        return std::optional<LRESULT>(0);
    });
    int greyInk = -1, darkInk = -1;
    // The greyed item ignores both its letter and a click, and each time the menu stays open and
    // waits again. Only C in the third step chooses something, the close command.
    WhileOpen(form, {[&](HWND popup) {
                         RECT size;
                         ASSERT_TRUE(GetMenuItemRect(form, windowMenu, 2, &size));
                         const RECT text = ToWindow(popup, RECT{size.left + 24, size.top, size.left + 80, size.bottom});
                         greyInk = CountPixels(popup, text, [](uint32_t p) { return p == Rgb(GetSysColor(COLOR_GRAYTEXT)); });
                         darkInk = CountPixels(popup, text, Dark);
                         DesktopPress('S', u"s"); // chooses nothing
                     },
                     [&](HWND) {
                         RECT size;
                         ASSERT_TRUE(GetMenuItemRect(form, windowMenu, 2, &size));
                         ClickAt(Center(size)); // nor does a click
                     },
                     [&](HWND) { DesktopPress('C', u"c"); }});
    DesktopKey(VK_MENU, true);
    DesktopPress(VK_SPACE, u" ");
    DesktopKey(VK_MENU, false);
    RunUntilIdle();
    // The window menu is marked by TRUE in the high word, where ordinary popups have FALSE.
    EXPECT_EQ(flags, std::vector<LPARAM>{MAKELPARAM(0, TRUE)});
    EXPECT_GT(greyInk, 5);
    EXPECT_EQ(darkInk, 0);
    std::vector<WPARAM> commands;
    for (const TRecord& r : Recorded({WM_SYSCOMMAND}))
        if (r.wParam != SC_KEYMENU) commands.push_back(r.wParam);
    EXPECT_EQ(commands, std::vector<WPARAM>{SC_CLOSE});
    EXPECT_FALSE(IsWindow(form));
    EXPECT_FALSE(IsMenu(windowMenu)); // went with the window
}

TEST_F(WindowMenus, APressOnTheCaptionIconOfAnOwnFrameOpensTheWindowMenuBelowTheCaption) {
    const HWND form = Form(nullptr);
    SetOwnFrame(form, true);
    const int frame = GetSystemMetrics(SM_CXFRAME), caption = GetSystemMetrics(SM_CYCAPTION);
    // The form's corner is at (100, 100). Adding the frame and 8 pixels across, and the frame and
    // half a caption down, gives a point inside the caption icon, which the hit test confirms
    // before the menu is tried.
    const POINT icon{100 + frame + 8, 100 + frame + caption / 2};
    ASSERT_EQ(SendMessageW(form, WM_NCHITTEST, 0, MAKELPARAM(icon.x, icon.y)), HTSYSMENU);
    RECT opened{};
    WhileOpen(form, {[&](HWND popup) {
                         GetWindowRect(popup, &opened);
                         DesktopPress('C', u"c");
                     }});
    DesktopMouseMove(icon);
    // The button is only pressed and not released, so the menu must open on the press.
    DesktopMouseButton(TDesktopButton::Left, true, icon);
    RunUntilIdle();
    EXPECT_EQ(opened.left, 100 + frame);
    EXPECT_EQ(opened.top, 100 + frame + caption);
    std::vector<WPARAM> commands;
    for (const TRecord& r : Recorded({WM_SYSCOMMAND})) commands.push_back(r.wParam);
    // The press comes first as SC_MOUSEMENU with the hit code in its low bits, and the choice from
    // the menu follows as a command of its own.
    EXPECT_EQ(commands, (std::vector<WPARAM>{SC_MOUSEMENU | HTSYSMENU, SC_CLOSE}));
    EXPECT_FALSE(IsWindow(form));
}

TEST_F(WindowMenus, TheWindowMenuFollowsTheWindowAndRevertingDropsTheCopy) {
    const HWND form = Form(nullptr);
    // Taking the maximize box away has to grey the matching item, although nothing is done to the
    // menu itself.
    SetWindowLongPtrW(form, GWL_STYLE, GetWindowLongPtrW(form, GWL_STYLE) & ~WS_MAXIMIZEBOX);
    const HMENU windowMenu = GetSystemMenu(form, FALSE);
    std::vector<UINT> states;
    Answer(form, WM_INITMENUPOPUP, [&](WPARAM, LPARAM) {
        // Read when the owner is told about the popup, so the items must have been brought up to
        // date before that message. Restore is grey because the form is neither minimized nor
        // maximized, and Maximize because its box is gone.
        for (UINT command : {SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, SC_CLOSE})
            states.push_back(GetMenuState(windowMenu, command, MF_BYCOMMAND) & MF_GRAYED);
        return std::optional<LRESULT>(0);
    });
    WhileOpen(form, {[&](HWND) { DesktopPress(VK_ESCAPE); }});
    DesktopKey(VK_MENU, true);
    DesktopPress(VK_SPACE, u" ");
    DesktopKey(VK_MENU, false);
    RunUntilIdle();
    EXPECT_EQ(states, (std::vector<UINT>{MF_GRAYED, 0, 0, 0, MF_GRAYED, 0}));

    // Reverting answers null instead of a menu and makes the old handle invalid. The next plain
    // request builds a new copy.
    EXPECT_EQ(GetSystemMenu(form, TRUE), nullptr);
    EXPECT_FALSE(IsMenu(windowMenu));
    EXPECT_TRUE(GetSystemMenu(form, FALSE));
}

TEST_F(WindowMenus, AWindowWithoutTheStyleHasNoneButOneThatDropsItKeepsItsCopy) {
    const HWND plain = CreateWindowExW(0, kClass, u"", WS_POPUP | WS_CAPTION, 10, 10, 200, 100, nullptr, nullptr,
                                       nullptr, nullptr);
    EXPECT_EQ(GetSystemMenu(plain, FALSE), nullptr);
    DestroyWindow(plain);

    const HWND form = Form(nullptr);
    const HMENU windowMenu = GetSystemMenu(form, FALSE);
    ASSERT_TRUE(windowMenu);
    // The menu was handed out while the window still had the style, and it outlives the style.
    // Only the revert drops it, and after that no new one is made, because the style is looked at
    // again.
    SetWindowLongPtrW(form, GWL_STYLE, GetWindowLongPtrW(form, GWL_STYLE) & ~WS_SYSMENU);
    EXPECT_EQ(GetSystemMenu(form, FALSE), windowMenu);
    EXPECT_EQ(GetSystemMenu(form, TRUE), nullptr);
    EXPECT_EQ(GetSystemMenu(form, FALSE), nullptr) << "reverted without the style";
}

} // namespace
