/*
 * Drives the folder dialog of SHBrowseForFolderW through real windows, queued keys and clicks,
 * over a small folder tree on disk. Browse opens the dialog modally and hooks WM_ENTERIDLE on the
 * owner, so the next step of the test runs when the dialog has nothing left to do. Meanwhile
 * Callback records the dialog's messages in heard_ and looks up its reply in answers_, which has
 * to be filled before Browse is called. The steps run in list order and the last one has to lead
 * to the dialog closing; Browse reports a failure if steps are left over or run out. The fixture's
 * members live through a whole test, so a test that opens several dialogs clears or replaces what
 * the earlier ones left.
 */
#include "../WindowFixture.h"

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

#include "ShellFixture.h"
#include "platform/rtl/TaskAllocator.h"
#include "platform/win/backend/qt/QtNameCollation.h"
#include "platform/win/controls/Controls.h"
#include "platform/win/controls/folderdialog/BrowseForFolder.h"

namespace {

// Looks at direct children only, from the top of the Z order, and returns the first match, or null
// when there is none. It serves where a control is looked up by its class instead of its id, as
// with the edit of the name box.
HWND ChildOfClass(HWND parent, const String& cls) {
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (ClassOf(child) == cls) return child;
    return nullptr;
}

RECT WindowRectOf(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return r;
}

// The texts of a tree item's children as listed now.
std::vector<String> ChildTexts(HWND tree, HTREEITEM item) {
    std::vector<String> texts;
    // TVGN_CHILD gives the first child and TVGN_NEXT its siblings, so the texts come in display
    // order. An item whose folder has not been listed yet has no children here and gives an empty
    // vector, which the tests use to tell whether a listing has happened.
    for (auto child = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CHILD, LPARAM(item)));
         child; child = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, LPARAM(child)))) {
        char16_t text[256] = {};
        TVITEMW fields;
        fields.mask = TVIF_TEXT | TVIF_HANDLE;
        fields.hItem = child;
        fields.pszText = text;
        // The size counts the terminating null, so a name longer than 255 characters would come
        // back cut. The buffer starts zeroed, so an item that yields no text adds an empty string.
        fields.cchTextMax = 256;
        SendMessageW(tree, TVM_GETITEMW, 0, LPARAM(&fields));
        texts.push_back(text);
    }
    return texts;
}

HTREEITEM ChildWithText(HWND tree, HTREEITEM item, const String& text) {
    HTREEITEM child = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CHILD, LPARAM(item)));
    // Steps through the texts and the handles together: ChildTexts walks the same TVGN_CHILD and
    // TVGN_NEXT chain, so the n-th text belongs to the n-th handle. With equal texts the first
    // item wins; with no match the result is null.
    for (const String& t : ChildTexts(tree, item)) {
        if (t == text) return child;
        child = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, LPARAM(child)));
    }
    return nullptr;
}

// What the callback heard.
struct THeard {
    // The BFFM_ code; for codes other than the two named below, text stays empty.
    UINT message;
    String text; // the path of SELCHANGED's list, VALIDATEFAILEDW's text
};

// A folder tree with odd names under a temporary root, an owner on a screen
// whose work area starts at x = 40, and the dialog driven by the callback and
// by steps run each time the dialog waits for input.
class BrowseForFolderTest : public WindowTest {
protected:
    using TStep = std::function<void(HWND dialog)>;
    // Differs from the monitor on the left and at the bottom, so centring in the work area can be
    // told from centring on the screen: the middle is (820, 430) here and (800, 450) for the whole
    // monitor.
    static constexpr RECT kWork{40, 0, 1600, 860};

    void SetUp() override {
        WindowTest::SetUp();
        TDesktopMetrics desktop;
        desktop.Monitors = {{RECT{0, 0, 1600, 900}, kWork, true, u"first"}};
        SetDesktopMetrics(desktop);
        owner_ = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{100, 100, 700, 500});
        // Made active up front so that a test can check that activation comes back to the owner
        // once the dialog has closed.
        SetActiveWindow(owner_);
        // Two folders that a plain listing shows, the second with a space, non-Latin letters and a
        // subfolder, then a hidden folder and a file that a plain listing leaves out. Expected
        // lists in the tests build on these names, so an entry added here changes them.
        tree_.Folder("x");
        tree_.Folder("视频 文件/sub");
        tree_.Folder(".hidden");
        tree_.File("file.txt");
        // The list becomes pidlRoot, so the dialog's tree starts at the temporary folder. The
        // fixture owns it and keeps it alive across the Browse calls of a test.
        root_.reset(ItemIdListFromPath(tree_.Path()));
        TakeMessageBeeps();
    }

    // Runs the dialog: the callback's answers come from Answers (by message),
    // Steps run while it waits; a dialog still up after the last step fails and is closed.
    ITEMIDLIST* Browse(UINT flags, std::vector<TStep> steps, const char16_t* title = u"选择文件夹") {
        BROWSEINFOW info;
        info.hwndOwner = owner_;
        info.pidlRoot = root_.get();
        info.pszDisplayName = displayName_;
        info.lpszTitle = title;
        info.ulFlags = flags;
        info.lpfn = &BrowseForFolderTest::Callback;
        // Callback is static, so the fixture travels through lParam and comes back as its data
        // argument.
        info.lParam = reinterpret_cast<LPARAM>(this);
        size_t next = 0;
        // A modal dialog sends WM_ENTERIDLE to its owner when its message queue runs empty, with
        // the waiting window in lParam. That window may be the name box instead of the browse
        // dialog, so a step gets the handle as its argument.
        Answer(owner_, WM_ENTERIDLE, [&](WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
            const HWND dialog = reinterpret_cast<HWND>(lParam);
            if (next < steps.size()) {
                // The index moves on before the step runs. A step that opens the name box may
                // still be running when that box goes idle, and the box must then get the
                // following step, not the same one again.
                steps[next++](dialog);
            } else {
                ADD_FAILURE() << "the dialog is still up after the last step";
                // Posted, not sent, so that this handler returns before the close is dealt with.
                // It goes to dialog_, the window Callback last saw, because the waiting window
                // could be the name box.
                PostMessageW(dialog_, WM_CLOSE, 0, 0);
            }
            return 0;
        });
        ITEMIDLIST* result = SHBrowseForFolderW(&info);
        // The handler refers to next and steps by reference, so it has to be taken off the owner
        // before these locals go away.
        Answer(owner_, WM_ENTERIDLE, nullptr);
        // Catches a dialog that closed too early. Steps that follow a key which must be refused
        // depend on this check: had the key closed the dialog, they would never run.
        EXPECT_EQ(next, steps.size()) << "steps left";
        // The caller owns the list, and tests that expect one hold it in a TItemIdListPtr. After a
        // cancel it is null.
        return result;
    }

    static int Callback(HWND dialog, UINT message, LPARAM lParam, LPARAM data) {
        auto* test = reinterpret_cast<BrowseForFolderTest*>(data);
        // Stored before the answer runs, so answers and later steps can use dialog_. It keeps the
        // old handle after the dialog is gone, which lets a test check that the window was
        // destroyed.
        test->dialog_ = dialog;
        THeard heard{message, {}};
        // Turned into text at once, so the tests can compare paths after the dialog and its list
        // are gone.
        if (message == BFFM_SELCHANGED) heard.text = PathOfList(reinterpret_cast<const ITEMIDLIST*>(lParam));
        if (message == BFFM_VALIDATEFAILEDW) heard.text = reinterpret_cast<LPCWSTR>(lParam);
        // Recorded before the answer is called, because an answer may select a folder and so bring
        // a nested BFFM_SELCHANGED. This keeps heard_ in the order of arrival, with
        // BFFM_INITIALIZED ahead of the selection made from within it.
        test->heard_.push_back(heard);
        const auto found = test->answers_.find(message);
        // A message without an answer gets 0. For BFFM_VALIDATEFAILEDW that lets the dialog close,
        // while a nonzero reply keeps it open.
        return found == test->answers_.end() ? 0 : found->second(dialog, lParam);
    }

    std::vector<UINT> HeardMessages() const {
        std::vector<UINT> messages;
        for (const THeard& h : heard_) messages.push_back(h.message);
        return messages;
    }
    String LastSelection() const {
        // Searched from the newest entry back, since other messages may follow the last selection.
        // heard_ is not cleared by Browse, so without a clear() this can find a selection from an
        // earlier dialog of the same test.
        for (auto it = heard_.rbegin(); it != heard_.rend(); ++it)
            if (it->message == BFFM_SELCHANGED) return it->text;
        return u"<none>";
    }
    static void SetSelection(HWND dialog, const String& path) {
        // TRUE marks lParam as a path; FALSE would mark it as an item-id list. The message is
        // sent, so by the time this returns the dialog has handled it and a test can read
        // LastSelection() right away.
        SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(path.c_str()));
    }
    static void TypeInEdit(HWND dialog, const String& text) {
        SetWindowTextW(GetDlgItem(dialog, IDC_BROWSE_EDIT), text.c_str());
    }

    TShellTempTree tree_;
    TItemIdListPtr root_;
    HWND owner_ = nullptr, dialog_ = nullptr;
    // The starting text is a marker: if it is still there after a cancel, the dialog did not write
    // to the caller's buffer.
    char16_t displayName_[MAX_PATH] = u"untouched";
    std::vector<THeard> heard_;
    // Entries stay in place between Browse calls. Loops assign a new function for the same
    // message, because the old one refers to the previous case.
    std::map<UINT, std::function<int(HWND, LPARAM)>> answers_;

private:
    TDesktopMetricsScope desktopScope_;
};

TEST_F(BrowseForFolderTest, TheCallbackSelectsAFolderAndOkReturnsIt) {
    const String x = tree_.Path("x");
    answers_[BFFM_INITIALIZED] = [&](HWND dialog, LPARAM) {
        EXPECT_FALSE(IsWindowVisible(dialog)) << "not shown yet";
        SetSelection(dialog, x);
        return 0;
    };
    const TItemIdListPtr result(Browse(BIF_NEWDIALOGSTYLE | BIF_STATUSTEXT | BIF_EDITBOX,
                                       {[&](HWND dialog) {
                                            EXPECT_EQ(dialog, dialog_);
                                            EXPECT_FALSE(IsWindowEnabled(owner_));
                                            EXPECT_EQ(TextOf(GetDlgItem(dialog, IDC_BROWSE_EDIT)), String(u"x"));
                                            EXPECT_EQ(GetDlgItem(dialog, IDC_BROWSE_STATUS), nullptr)
                                                << "no status line in the new style";
                                            // BFFM_ENABLEOK takes its state from lParam. wParam is
                                            // 0 both here and in the call that enables the button
                                            // again, so a dialog reading the wrong parameter would
                                            // fail.
                                            SendMessageW(dialog, BFFM_ENABLEOK, 0, 0);
                                            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
                                            DesktopPress(VK_RETURN); // refused while OK is disabled
                                        },
                                        [&](HWND dialog) {
                                            // Reaching this step is itself the proof that Enter
                                            // was refused, since the dialog had to be waiting once
                                            // more.
                                            SendMessageW(dialog, BFFM_ENABLEOK, 0, 1);
                                            const HWND ok = GetDlgItem(dialog, IDOK);
                                            RECT r;
                                            GetClientRect(ok, &r);
                                            Click(ok, r.right / 2, r.bottom / 2);
                                        }}));
    ASSERT_NE(result, nullptr);
    // Stops the test here when too few messages came, because the next lines index heard_
    // directly.
    ASSERT_GE(heard_.size(), 3u);
    EXPECT_EQ(heard_[0].message, UINT(BFFM_IUNKNOWN));
    EXPECT_EQ(heard_[1].message, UINT(BFFM_INITIALIZED));
    EXPECT_EQ(heard_[2].message, UINT(BFFM_SELCHANGED));
    EXPECT_EQ(LastSelection(), x);
    char16_t path[MAX_PATH];
    ASSERT_TRUE(SHGetPathFromIDListW(result.get(), path));
    EXPECT_EQ(String(path), x);
    EXPECT_EQ(String(displayName_), String(u"x"));
    TIntfPtr<IMalloc> malloc;
    ASSERT_EQ(SHGetMalloc(malloc), S_OK);
    // DidAlloc gives 1 for a block of this allocator, 0 for a foreign one and -1 when it cannot
    // tell. Demanding more than 0 shows that the caller may free the list through SHGetMalloc.
    EXPECT_GT(malloc->DidAlloc(result.get()), 0);
    EXPECT_TRUE(IsWindowEnabled(owner_));
    EXPECT_EQ(GetActiveWindow(), owner_);
    EXPECT_FALSE(IsWindow(dialog_));
}

TEST_F(BrowseForFolderTest, EveryWayOfCancellingReturnsNullAndLeavesTheNameAlone) {
    const std::pair<const char*, TStep> ways[] = {
        {"Escape", [](HWND) { DesktopPress(VK_ESCAPE); }},
        {"the cancel button", [](HWND dialog) { SendMessageW(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0); }},
        {"the close box", [](HWND dialog) { SendMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); }},
    };
    for (const auto& [name, way] : ways) {
        SCOPED_TRACE(name);
        // The three ways share one fixture, so the messages of the previous dialog have to go
        // before the exact sequence is compared.
        heard_.clear();
        EXPECT_EQ(Browse(BIF_NEWDIALOGSTYLE, {way}), nullptr);
        EXPECT_EQ(String(displayName_), String(u"untouched"));
        // The filter site first; without a selection made by the caller, the root is the first one told.
        EXPECT_EQ(HeardMessages(), (std::vector<UINT>{BFFM_IUNKNOWN, BFFM_INITIALIZED, BFFM_SELCHANGED}));
        EXPECT_EQ(LastSelection(), tree_.Path());
        EXPECT_TRUE(IsWindowEnabled(owner_));
    }
}

TEST_F(BrowseForFolderTest, WmQuitEndsTheDialogAsCancelledAndIsPostedAgain) {
    // Neither window owns the dialog. The first shows that the dialog also disables other windows
    // while it is up; the second, disabled from the start, shows that closing enables just those
    // windows the dialog had disabled itself.
    const HWND other = Create(WS_POPUP | WS_VISIBLE, RECT{800, 100, 900, 200});
    const HWND disabledBefore = Create(WS_POPUP | WS_VISIBLE | WS_DISABLED, RECT{800, 300, 900, 400});
    EXPECT_EQ(Browse(BIF_NEWDIALOGSTYLE, {[&](HWND) {
                         EXPECT_FALSE(IsWindowEnabled(other));
                         PostQuitMessage(3);
                     }}),
              nullptr);
    MSG msg;
    // The dialog's own loop takes the WM_QUIT, so it has to post it again for the caller's loop to
    // end too. The exit code must survive: 3 goes in through PostQuitMessage and comes back in
    // wParam.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 3u);
    EXPECT_TRUE(IsWindowEnabled(other));
    EXPECT_FALSE(IsWindowEnabled(disabledBefore));
    EXPECT_TRUE(IsWindowEnabled(owner_));
}

TEST_F(BrowseForFolderTest, ATypedTextThatNamesNoFolderGoesToTheCallback) {
    // Captured by reference, so the second step can change the callback's reply while the dialog
    // is open. With 1 the first wrong text leaves the dialog up; with 0 the second one closes it
    // without a result.
    int keepOpen = 1;
    answers_[BFFM_VALIDATEFAILEDW] = [&](HWND, LPARAM) { return keepOpen; };
    const TItemIdListPtr none(Browse(BIF_NEWDIALOGSTYLE | BIF_EDITBOX,
                                     {[&](HWND dialog) {
                                          TypeInEdit(dialog, u"no such folder");
                                          DesktopPress(VK_RETURN); // kept open
                                      },
                                      [&](HWND dialog) {
                                          EXPECT_EQ(heard_.back().message, UINT(BFFM_VALIDATEFAILEDW));
                                          EXPECT_EQ(heard_.back().text, String(u"no such folder"));
                                          keepOpen = 0;
                                          TypeInEdit(dialog, tree_.Path("file.txt")); // a file is no folder
                                          DesktopPress(VK_RETURN);
                                      }}));
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(heard_.back().text, tree_.Path("file.txt"));

    // Typed folders, absolute or relative to the selection, are accepted.
    const std::pair<String, String> typed[] = {
        {tree_.Path("视频 文件/sub"), tree_.Path("视频 文件/sub")},
        {u"视频 文件/sub/..", tree_.Path("视频 文件")},
    };
    for (const auto& [text, path] : typed) {
        SCOPED_TRACE(text.ToUtf8());
        heard_.clear();
        // No answer selects a folder, so the selection is the root when the text is typed. The
        // relative text therefore resolves from there: root, then 视频 文件/sub, then .. back to 视频
        // 文件.
        const TItemIdListPtr result(Browse(BIF_EDITBOX, {[&](HWND dialog) {
                                               TypeInEdit(dialog, text);
                                               DesktopPress(VK_RETURN);
                                           }}));
        EXPECT_EQ(PathOfList(result.get()), path);
        // The single BFFM_SELCHANGED is the one for the root at opening. Accepting a typed folder
        // closes the dialog without reporting another selection, and no BFFM_VALIDATEFAILEDW comes
        // either.
        EXPECT_EQ(HeardMessages(), (std::vector<UINT>{BFFM_IUNKNOWN, BFFM_INITIALIZED, BFFM_SELCHANGED}));
    }
}

TEST_F(BrowseForFolderTest, EnterAnswersForTheFocusedButtonAndTabWalksTheChildren) {
    struct TCase {
        int focus; // the child focused before Enter
        bool chosen;
    };
    // From the tree or the edit, Enter falls to the default button, OK. On a focused button it
    // presses that button, so with Cancel focused the result is null.
    const TCase cases[] = {{IDC_BROWSE_TREE, true}, {IDC_BROWSE_EDIT, true}, {IDOK, true}, {IDCANCEL, false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.focus);
        const TItemIdListPtr result(Browse(BIF_NEWDIALOGSTYLE | BIF_EDITBOX, {[&](HWND dialog) {
                                               SetFocus(GetDlgItem(dialog, c.focus));
                                               DesktopPress(VK_RETURN);
                                           }}));
        EXPECT_EQ(result != nullptr, c.chosen);
    }

    // Tab goes round the children that take the focus, in their order; Shift+Tab goes back.
    // Each key is taken once the step has run, so each step sees where the last one went.
    std::vector<int> order;
    std::vector<TStep> steps;
    const auto record = [&](HWND) { order.push_back(GetDlgCtrlID(GetFocus())); };
    // These five steps see tree, edit, new folder, OK and Cancel, and each then presses Tab. The
    // fifth Tab leaves Cancel and has to wrap round.
    for (int i = 0; i < 5; ++i)
        steps.push_back([&](HWND dialog) {
            record(dialog);
            DesktopPress(VK_TAB);
        });
    // Sees the tree again after the wrap, then goes back past the first child, so the last step
    // must find Cancel. That makes seven entries in order for seven steps.
    steps.push_back([&](HWND dialog) {
        record(dialog);
        DesktopPressWith(VK_SHIFT, VK_TAB);
    });
    steps.push_back([&](HWND dialog) {
        record(dialog);
        DesktopPress(VK_ESCAPE);
    });
    Browse(BIF_NEWDIALOGSTYLE | BIF_EDITBOX, steps);
    EXPECT_EQ(order, (std::vector<int>{IDC_BROWSE_TREE, IDC_BROWSE_EDIT, IDC_BROWSE_NEWFOLDER, IDOK, IDCANCEL,
                                       IDC_BROWSE_TREE, IDCANCEL}));
}

TEST_F(BrowseForFolderTest, TheStyleFlagsChooseTheChildrenAndTheFrame) {
    struct TCase {
        UINT flags;
        bool status, edit, newFolder, sizable;
    };
    // The status line belongs to the old style and the sizable frame to the new one. The new style
    // brings the new folder button unless BIF_NONEWFOLDERBUTTON takes it away, and the edit
    // depends on BIF_EDITBOX alone. In the last row the three other flags add no child.
    const TCase cases[] = {
        {BIF_STATUSTEXT, true, false, false, false},
        {BIF_STATUSTEXT | BIF_EDITBOX | BIF_NEWDIALOGSTYLE, false, true, true, true},
        {BIF_NEWDIALOGSTYLE | BIF_NONEWFOLDERBUTTON, false, false, false, true},
        {BIF_RETURNONLYFSDIRS | BIF_DONTGOBELOWDOMAIN | BIF_VALIDATE | BIF_EDITBOX, false, true, false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.flags);
        Browse(c.flags, {[&](HWND dialog) {
                   const HWND status = GetDlgItem(dialog, IDC_BROWSE_STATUS);
                   EXPECT_EQ(status != nullptr, c.status);
                   EXPECT_EQ(GetDlgItem(dialog, IDC_BROWSE_EDIT) != nullptr, c.edit);
                   EXPECT_EQ(GetDlgItem(dialog, IDC_BROWSE_NEWFOLDER) != nullptr, c.newFolder);
                   EXPECT_EQ((GetWindowLongPtrW(dialog, GWL_STYLE) & WS_THICKFRAME) != 0, c.sizable);
                   EXPECT_EQ(ClassOf(GetDlgItem(dialog, IDC_BROWSE_TREE)), String(u"SysTreeView32"));
                   EXPECT_EQ(TextOf(GetDlgItem(dialog, IDOK)), String(u"确定"));
                   EXPECT_EQ(TextOf(GetDlgItem(dialog, IDCANCEL)), String(u"取消"));
                   // Holds for the first case alone; the others have no status line to write to.
                   if (status) {
                       SendMessageW(dialog, BFFM_SETSTATUSTEXTW, 0, LPARAM(u"状态"));
                       EXPECT_EQ(TextOf(status), String(u"状态"));
                   }
                   DesktopPress(VK_ESCAPE);
               }});
    }
}

TEST_F(BrowseForFolderTest, TheDialogAndItsNameBoxAreStandardDialogsOfStandardChildren) {
    const auto childClasses = [](HWND dialog) {
        std::vector<String> classes;
        for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            classes.push_back(ClassOf(child));
        // Sorted because the point is which classes occur and how often, not the Z order of the
        // children.
        std::sort(classes.begin(), classes.end());
        return classes;
    };
    Browse(BIF_NEWDIALOGSTYLE | BIF_EDITBOX,
           {[&](HWND dialog) {
                EXPECT_EQ(ClassOf(dialog), String(u"#32770"));
                // The three buttons are new folder, OK and Cancel, so the expected list depends on
                // the flags given to Browse above.
                EXPECT_EQ(childClasses(dialog), (std::vector<String>{u"BUTTON", u"BUTTON", u"BUTTON", u"EDIT",
                                                                     u"STATIC", u"STATIC", u"SysTreeView32"}));
                EXPECT_EQ(GetParent(GetDlgItem(dialog, IDC_BROWSE_TREE)), dialog) << "the tree sits in no host";
                SendMessageW(GetDlgItem(dialog, IDC_BROWSE_NEWFOLDER), BM_CLICK, 0, 0);
            },
            [&](HWND box) {
                EXPECT_EQ(ClassOf(box), String(u"#32770"));
                EXPECT_EQ(childClasses(box), (std::vector<String>{u"BUTTON", u"BUTTON", u"EDIT", u"STATIC"}));
                // Ends the name box only. The browse dialog then goes idle again and the last step
                // closes it with its own Escape.
                DesktopPress(VK_ESCAPE);
            },
            [](HWND) { DesktopPress(VK_ESCAPE); }});
}

TEST_F(BrowseForFolderTest, ACarriageReturnInTheTitleStartsASecondPromptLine) {
    int oneLine = 0, twoLines = 0;
    // Pairs each title with the variable that takes its measured height, so the same step serves
    // both runs.
    for (auto [title, height] : {std::pair{u"标题", &oneLine}, std::pair{u"标题\r状态文字", &twoLines}}) {
        Browse(BIF_NEWDIALOGSTYLE, {[&](HWND dialog) {
                   const HWND prompt = GetDlgItem(dialog, IDC_BROWSE_PROMPT);
                   EXPECT_EQ(TextOf(prompt), String(title));
                   const RECT r = WindowRectOf(prompt);
                   *height = r.bottom - r.top;
                   DesktopPress(VK_ESCAPE);
               }},
               title);
    }
    // Without this a prompt of height 0 would pass the next check, since 0 >= 2 * 0.
    EXPECT_GT(oneLine, 0);
    EXPECT_GE(twoLines, 2 * oneLine);
}

TEST_F(BrowseForFolderTest, TheTreeListsVisibleFoldersWhenTheyAreFirstExpanded) {
    answers_[BFFM_INITIALIZED] = [&](HWND dialog, LPARAM) {
        const HWND tree = GetDlgItem(dialog, IDC_BROWSE_TREE);
        const auto root = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
        // The root is already open when BFFM_INITIALIZED arrives. .hidden and file.txt exist on
        // disk but are left out of the plain listing.
        EXPECT_EQ(ChildTexts(tree, root), (std::vector<String>{u"x", u"视频 文件"}));
        const HTREEITEM videos = ChildWithText(tree, root, u"视频 文件");
        EXPECT_TRUE(ChildTexts(tree, videos).empty()) << "not listed before it opens";
        SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, LPARAM(videos));
        EXPECT_EQ(ChildTexts(tree, videos), std::vector<String>{u"sub"});

        // A folder made meanwhile shows when its parent first opens; a missing path selects nothing.
        tree_.Folder("x/later");
        SetSelection(dialog, tree_.Path("x/later"));
        EXPECT_EQ(LastSelection(), tree_.Path("x/later"));
        // Three requests that must fail: a folder that does not exist, a path outside the root,
        // and a file while files are not included. LastSelection() still naming x/later shows that
        // none of them reported a new selection.
        SetSelection(dialog, tree_.Path("x/missing"));
        SetSelection(dialog, u"/elsewhere");
        SetSelection(dialog, tree_.Path("file.txt"));
        EXPECT_EQ(LastSelection(), tree_.Path("x/later"));

        // A hidden folder asked for is shown, in its place by name.
        SetSelection(dialog, tree_.Path(".hidden"));
        EXPECT_EQ(LastSelection(), tree_.Path(".hidden"));
        // The folder was missing from the first listing, so asking for it adds an item to a branch
        // that is already open, sorted in before x instead of put at the end.
        EXPECT_EQ(ChildTexts(tree, root), (std::vector<String>{u".hidden", u"x", u"视频 文件"}));

        // An item-id list selects too.
        const TItemIdListPtr list(ItemIdListFromPath(tree_.Path("视频 文件/sub")));
        // FALSE marks lParam as an item-id list. The message is sent, so the dialog has dealt with
        // the list before it is freed at the end of this callback.
        SendMessageW(dialog, BFFM_SETSELECTIONW, FALSE, reinterpret_cast<LPARAM>(list.get()));
        EXPECT_EQ(LastSelection(), tree_.Path("视频 文件/sub"));
        return 0;
    };
    // Enter takes the last selection made in the callback, so the id list's folder is the one
    // returned. displayName_ then holds just its last part, sub, not the path.
    const TItemIdListPtr result(Browse(0, {[](HWND) { DesktopPress(VK_RETURN); }}));
    EXPECT_EQ(PathOfList(result.get()), tree_.Path("视频 文件/sub"));
    EXPECT_EQ(String(displayName_), String(u"sub"));
}

TEST_F(BrowseForFolderTest, TheTreeListsFoldersInTheOrderOfTheUsersCollation) {
    for (const char* name : {"音乐", "下载", "电影10", "电影2"}) tree_.Folder(name);
    const struct {
        const char* locale;
        std::vector<String> names;
    } cases[] = {
        // Pinyin (dian, shi, xia, yin) and Chinese before Latin; numbers by value.
        {"zh_CN", {u"电影2", u"电影10", u"视频 文件", u"下载", u"音乐", u"x"}},
        // By code units: 下 U+4E0B, 电 U+7535, 视 U+89C6, 音 U+97F3.
        {"C", {u"x", u"下载", u"电影2", u"电影10", u"视频 文件", u"音乐"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        // Declared before the scope that installs it, so it is destroyed after that scope has
        // ended.
        TQtNameCollation collation{QLocale(QString::fromLatin1(c.locale))};
        const TNameCollationScope installed(collation);
        answers_[BFFM_INITIALIZED] = [&](HWND dialog, LPARAM) {
            const HWND tree = GetDlgItem(dialog, IDC_BROWSE_TREE);
            const auto root = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
            // In both locales 电影2 stands before 电影10, because the digits compare as 2 < 10.
            // Character by character 电影10 would come first, as 1 sorts before 2.
            EXPECT_EQ(ChildTexts(tree, root), c.names);
            return 0;
        };
        const TItemIdListPtr result(Browse(0, {[](HWND) { DesktopPress(VK_ESCAPE); }}));
        EXPECT_EQ(result, nullptr);
    }
}

TEST_F(BrowseForFolderTest, WithIncludeFilesTheTreeListsFilesAfterTheFoldersAndAFileMayBeChosen) {
    tree_.File("视频 文件/clip.mp4");
    tree_.File("a.txt");
    const struct {
        UINT flags;
        std::vector<String> root, videos;
        std::string chosen; // after the file is asked for
    } cases[] = {
        {0, {u"x", u"视频 文件"}, {u"sub"}, ""},
        {BIF_BROWSEINCLUDEFILES, {u"x", u"视频 文件", u"a.txt", u"file.txt"}, {u"sub", u"clip.mp4"}, "file.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        answers_[BFFM_INITIALIZED] = [&](HWND dialog, LPARAM) {
            const HWND tree = GetDlgItem(dialog, IDC_BROWSE_TREE);
            const auto root = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
            // Files form a group of their own after the folders: a.txt follows 视频 文件 although by
            // name it would stand before x.
            EXPECT_EQ(ChildTexts(tree, root), c.root);
            const HTREEITEM videos = ChildWithText(tree, root, u"视频 文件");
            // The subfolder has no children in the tree until it is expanded, so this must come
            // before its texts are compared.
            SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, LPARAM(videos));
            EXPECT_EQ(ChildTexts(tree, videos), c.videos);
            // The same request has two outcomes. With BIF_BROWSEINCLUDEFILES the file becomes the
            // selection and Enter returns it; without the flag it selects nothing, as files are
            // not in the tree.
            SetSelection(dialog, tree_.Path("file.txt"));
            return 0;
        };
        const TItemIdListPtr result(Browse(c.flags, {[](HWND) { DesktopPress(VK_RETURN); }}));
        EXPECT_EQ(PathOfList(result.get()), tree_.Path(c.chosen));
        const String chosen = tree_.Path(c.chosen);
        EXPECT_EQ(String(displayName_), chosen.substr(chosen.rfind(u'/') + 1));
    }
}

// A filter that records what it is asked, hides one item and widens the
// listing of one folder to hidden items and files.
class TRecordingFolderFilter final : public TImplements<TInterfacedObject, IFolderFilter> {
public:
    // Notes the full path of the item it is asked about, also when it then hides that item.
    // S_FALSE leaves the item out and S_OK shows it; if no name can be read, the path stays empty.
    HRESULT ShouldShow(IShellFolder* folder, const ITEMIDLIST*, const ITEMIDLIST* item) override {
        STRRET name;
        String path;
        if (folder->GetDisplayNameOf(item, SHGDN_FORPARSING, &name) == S_OK) StrRetToString(&name, item, path);
        asked.push_back(path);
        return path == hidden ? S_FALSE : S_OK;
    }
    HRESULT GetEnumFlags(IShellFolder*, const ITEMIDLIST* folderList, HWND* window, DWORD* flags) override {
        const String folder = PathOfList(folderList);
        // Saved before the flags are widened, so listings holds what the dialog proposed and not
        // what the filter made of it.
        listings.push_back({folder, *flags});
        windows.push_back(*window);
        if (folder == widened) *flags |= SHCONTF_INCLUDEHIDDEN | SHCONTF_NONFOLDERS;
        return S_OK;
    }

    // Full paths as the shell gives them for parsing, set before the dialog opens because the root
    // is listed early.
    String hidden, widened;
    std::vector<String> asked;
    std::vector<std::pair<String, DWORD>> listings;
    std::vector<HWND> windows;
};

TEST_F(BrowseForFolderTest, AFilterSetAtTheSiteChoosesHowEachFolderIsListedAndWhichItemsShow) {
    // Gives the subfolder a file, to show that widening the root does not carry over to the
    // folders below it.
    tree_.File("视频 文件/clip.mp4");
    const auto filter = MakeIntf<TRecordingFolderFilter>();
    filter->hidden = tree_.Path("x");
    filter->widened = tree_.Path();
    // BFFM_IUNKNOWN is the moment to set a filter: it arrives before the first listing, so the
    // root's own items already pass through it.
    answers_[BFFM_IUNKNOWN] = [&](HWND, LPARAM lParam) {
        auto* dialogSite = reinterpret_cast<IInterface*>(lParam);
        void* found = nullptr;
        EXPECT_EQ(dialogSite->QueryInterface(IFolderFilterSite::IID, &found), S_OK);
        // QueryInterface has added a reference for the caller. Adopt takes that one over, so it is
        // released once, when site goes out of scope.
        const auto site = TIntfPtr<IFolderFilterSite>::Adopt(static_cast<IFolderFilterSite*>(found));
        EXPECT_EQ(site->SetFilter(dialogSite), E_NOINTERFACE) << "the site is no filter";
        EXPECT_EQ(site->SetFilter(static_cast<IFolderFilter*>(filter.get())), S_OK);
        return 0;
    };
    answers_[BFFM_INITIALIZED] = [&](HWND dialog, LPARAM) {
        const HWND tree = GetDlgItem(dialog, IDC_BROWSE_TREE);
        const auto root = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
        // The widened root lists .hidden and file.txt as well, while x is gone because the filter
        // answers S_FALSE for it.
        EXPECT_EQ(ChildTexts(tree, root), (std::vector<String>{u".hidden", u"视频 文件", u"file.txt"}));
        EXPECT_EQ(filter->listings, (std::vector<std::pair<String, DWORD>>{{tree_.Path(), SHCONTF_FOLDERS}}));
        std::vector<String> asked = filter->asked;
        // The filter is asked in the order in which the folder is enumerated, which need not be
        // the display order, so both lists are sorted before they are compared.
        std::sort(asked.begin(), asked.end());
        std::vector<String> items{tree_.Path(".hidden"), tree_.Path("file.txt"), tree_.Path("x"),
                                  tree_.Path("视频 文件")};
        std::sort(items.begin(), items.end());
        EXPECT_EQ(asked, items) << "each item listed, once";

        // Only asked is emptied. listings and windows go on growing, so the checks after the
        // expansion expect the root's entry first and the subfolder's second.
        filter->asked.clear();
        const HTREEITEM videos = ChildWithText(tree, root, u"视频 文件");
        SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, LPARAM(videos));
        EXPECT_EQ(ChildTexts(tree, videos), std::vector<String>{u"sub"}) << "listed as it was asked";
        EXPECT_EQ(filter->listings, (std::vector<std::pair<String, DWORD>>{{tree_.Path(), SHCONTF_FOLDERS},
                                                                           {tree_.Path("视频 文件"), SHCONTF_FOLDERS}}));
        // clip.mp4 is not even put to the filter, because the subfolder was enumerated with
        // SHCONTF_FOLDERS alone.
        EXPECT_EQ(filter->asked, std::vector<String>{tree_.Path("视频 文件/sub")});
        EXPECT_EQ(filter->windows, (std::vector<HWND>{dialog, dialog}));
        return 0;
    };
    EXPECT_EQ(Browse(0, {[](HWND) { DesktopPress(VK_ESCAPE); }}), nullptr);
    ASSERT_FALSE(heard_.empty());
    EXPECT_EQ(heard_.front().message, UINT(BFFM_IUNKNOWN)) << "before anything is listed";
}

TEST_F(BrowseForFolderTest, TheNewFolderButtonAsksForANameAndSelectsTheFolderItMakes) {
    answers_[BFFM_INITIALIZED] = [&](HWND dialog, LPARAM) {
        SetSelection(dialog, tree_.Path("x"));
        return 0;
    };
    const TItemIdListPtr result(
        Browse(BIF_NEWDIALOGSTYLE, {[](HWND dialog) {
                                        SendMessageW(GetDlgItem(dialog, IDC_BROWSE_NEWFOLDER), BM_CLICK, 0, 0);
                                    },
                                    [&](HWND box) {
                                        EXPECT_NE(box, dialog_) << "the name box waits";
                                        EXPECT_FALSE(IsWindowEnabled(dialog_));
                                        // Found by class: the name box has a single EDIT among its
                                        // children.
                                        const HWND edit = ChildOfClass(box, u"EDIT");
                                        EXPECT_EQ(TextOf(edit), String(u"新建文件夹"));
                                        SetWindowTextW(edit, u"新 文件夹");
                                        DesktopPress(VK_RETURN);
                                    },
                                    [&](HWND dialog) {
                                        EXPECT_EQ(dialog, dialog_);
                                        // The folder is made inside the folder selected at that
                                        // time, x, and becomes the selection itself, so the Enter
                                        // that follows returns it.
                                        EXPECT_EQ(LastSelection(), tree_.Path("x/新 文件夹"));
                                        DesktopPress(VK_RETURN);
                                    }}));
    EXPECT_TRUE(std::filesystem::is_directory(tree_.Path("x/新 文件夹").ToUtf8()));
    EXPECT_EQ(PathOfList(result.get()), tree_.Path("x/新 文件夹"));
}

TEST_F(BrowseForFolderTest, TheCallerMaySubclassMoveAndExtendTheDialogBeforeItShows) {
    // A lambda can become a WNDPROC only if it captures nothing, so what it shares with the test
    // has to be static. Statics outlive a run of the test, hence the reset below.
    static std::vector<UINT> seen;
    static WNDPROC previous;
    static int helpClicks;
    seen.clear();
    helpClicks = 0;
    const WNDPROC subclass = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == WM_SHOWWINDOW || message == WM_PAINT) seen.push_back(message);
        // Moves the dialog on its first showing only. The message has just been added to seen, so
        // a count of 1 means this is the first; a nonzero wParam means shown, not hidden.
        if (message == WM_SHOWWINDOW && wParam && std::count(seen.begin(), seen.end(), WM_SHOWWINDOW) == 1)
            SetWindowPos(hwnd, nullptr, 55, 66, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        if (message == WM_COMMAND && LOWORD(wParam) == 0xFFFF) ++helpClicks;
        // Everything goes on to the procedure that was there before, without which the dialog
        // would stop working.
        return CallWindowProcW(previous, hwnd, message, wParam, lParam);
    };
    RECT centred{};
    answers_[BFFM_INITIALIZED] = [&](HWND dialog, LPARAM) {
        // Measured before the subclass can move the window, so it keeps the position the dialog
        // chose for itself.
        centred = WindowRectOf(dialog);
        previous = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(subclass)));
        const HWND ok = GetDlgItem(dialog, IDOK);
        RECT r = WindowRectOf(ok);
        // Treats left and top as one POINT, so just that corner becomes client coordinates. right
        // and bottom remain screen values, and r.top alone is used, to line the new button up with
        // OK.
        ScreenToClient(dialog, reinterpret_cast<POINT*>(&r.left));
        CreateWindowExW(0, u"BUTTON", u"帮助(&H)", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, r.top, 75, 24, dialog,
                        HMENU(uintptr_t(0xFFFF)), nullptr, nullptr);
        return 0;
    };
    Browse(BIF_NEWDIALOGSTYLE | BIF_NONEWFOLDERBUTTON,
           {[&](HWND dialog) {
                ASSERT_FALSE(seen.empty());
                EXPECT_EQ(seen.front(), UINT(WM_SHOWWINDOW)) << "shown before the first paint";
                const RECT moved = WindowRectOf(dialog);
                EXPECT_EQ(moved.left, 55);
                EXPECT_EQ(moved.top, 66);
                const HWND help = GetDlgItem(dialog, 0xFFFF);
                ASSERT_NE(help, nullptr);
                RECT r;
                GetClientRect(help, &r);
                Click(help, r.right / 2, r.bottom / 2);
            },
            [&](HWND) {
                // Runs once the click has been handled, so the WM_COMMAND with id 0xFFFF has
                // passed through the subclass by now.
                EXPECT_EQ(helpClicks, 1);
                DesktopPress(VK_ESCAPE);
            }});
    // Before the caller moved it, it stood in the middle of the work area, whose left edge is at 40.
    EXPECT_EQ((centred.left + centred.right) / 2, (kWork.left + kWork.right) / 2);
    EXPECT_EQ((centred.top + centred.bottom) / 2, (kWork.top + kWork.bottom) / 2);
    // The margins on both sides may differ by one pixel, when the free width is odd and cannot be
    // halved evenly.
    EXPECT_NEAR(centred.left - kWork.left, kWork.right - centred.right, 1);
}

TEST_F(BrowseForFolderTest, TheNewStyleDialogResizesItsChildren) {
    Browse(BIF_NEWDIALOGSTYLE | BIF_EDITBOX, {[&](HWND dialog) {
               RECT client;
               GetClientRect(dialog, &client);
               const RECT tree = WindowRectOf(GetDlgItem(dialog, IDC_BROWSE_TREE));
               const RECT cancel = WindowRectOf(GetDlgItem(dialog, IDCANCEL));
               const RECT frame = WindowRectOf(dialog);
               // Frame and client area grow by the same 100 and 50. SWP_NOMOVE keeps the top left
               // corner in place, so the screen rectangles taken before and after can be compared
               // directly.
               SetWindowPos(dialog, nullptr, 0, 0, frame.right - frame.left + 100, frame.bottom - frame.top + 50,
                            SWP_NOMOVE | SWP_NOZORDER);
               const RECT grownTree = WindowRectOf(GetDlgItem(dialog, IDC_BROWSE_TREE));
               const RECT movedCancel = WindowRectOf(GetDlgItem(dialog, IDCANCEL));
               // The tree takes up the whole growth in both directions, while Cancel keeps its
               // distance from the bottom right corner by moving the same amount.
               EXPECT_EQ(grownTree.right - grownTree.left, tree.right - tree.left + 100);
               EXPECT_EQ(grownTree.bottom - grownTree.top, tree.bottom - tree.top + 50);
               EXPECT_EQ(movedCancel.left, cancel.left + 100);
               EXPECT_EQ(movedCancel.top, cancel.top + 50);

               // It does not shrink below a usable size.
               SetWindowPos(dialog, nullptr, 0, 0, 50, 50, SWP_NOMOVE | SWP_NOZORDER);
               // The request for 50 by 50 must be raised to a minimum. The check is on the client
               // area, since the children have to fit in there whatever the frame's thickness.
               GetClientRect(dialog, &client);
               EXPECT_GE(client.right, 320);
               EXPECT_GE(client.bottom, 300);
               DesktopPress(VK_ESCAPE);
           }});
}

} // namespace
