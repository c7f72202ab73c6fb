// The system menu of a skinned standard dialog: its items in order with the
// library's captions and Close's Alt+F4, which items show and are enabled by
// the dialog's frame and state, the menu's own standard-command rules that
// answer false whatever the state, and the command each item sends.

#include <gtest/gtest.h>

#include <vector>

#include "DialogWndFixture.h"
#include "platform/ui/Menus.h"
#include "platform/ui/ShortCuts.h"
#include "skinning/dialogs/DialogSystemMenu.h"
#include "skins/SkinTexts.h"

namespace dialogsystemmenutest {

using skinningtest::kCaptioned;
using skinningtest::kModalFrame;
using skinningtest::kSizeable;

// Keeps the library's texts loaded for the length of each test, since the menu takes its captions
// from them when a dialog is wrapped.
class DialogSystemMenu : public skinningtest::TDialogWndTest {
protected:
    void SetUp() override {
        TDialogWndTest::SetUp();
        LoadSkinTexts();  // as at start-up
    }
    // The reverse of the set-up: the base fixture finishes first, while the texts are still there.
    void TearDown() override {
        TDialogWndTest::TearDown();
        FreeSkinTexts();
    }
};

TEST_F(DialogSystemMenu, ItemsComeInOrderWithTheLibraryCaptionsAndCloseHasAltF4) {
    TWrapped d = Make(kCaptioned);
    TacSystemMenu& menu = *d.wrapper->SystemMenu;
    EXPECT_EQ(menu.FOwner, d.wrapper);
    const TSkinTexts& texts = SkinTexts();
    // Each caption is checked twice, against the loaded texts and against a literal word, so that
    // texts which failed to load cannot pass by matching an equally empty caption.
    struct TItem {
        TMenuItem* item;
        const char16_t* name;
        String caption;
        const char16_t* word;  // the library's own word
    } expected[] = {
        {menu.ItemRestore, u"miRestore", texts.Restore, u"Restore"},
        {menu.ItemMove, u"miMove", texts.Move, u"Move"},
        {menu.ItemSize, u"miSize", texts.Size, u"Size"},
        {menu.ItemMinimize, u"miMinimize", texts.Minimize, u"Minimize"},
        {menu.ItemMaximize, u"miMaximize", texts.Maximize, u"Maximize"},
        {nullptr, u"", u"-", u"-"},
        {menu.ItemClose, u"miClose", texts.Close, u"Close"},
    };
    // The loop below indexes seven items, so a wrong count has to end the test here.
    ASSERT_EQ(menu.Items()->Count(), 7);
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        TMenuItem* item = menu.Items()->Items(i);
        // The separator has no member in the menu to compare with; its empty name and the caption
        // "-" identify it.
        if (expected[i].item) {
            EXPECT_EQ(item, expected[i].item);
        }
        EXPECT_EQ(item->Name(), expected[i].name);
        EXPECT_EQ(item->Caption(), expected[i].caption);
        EXPECT_EQ(item->Caption(), expected[i].word);
    }
    EXPECT_TRUE(menu.ItemClose->Visible()) << "brought up to date once the dialog's styles were read";
    EXPECT_EQ(menu.ItemClose->ShortCut(), ShortCut(VK_F4, TShiftState{ssAlt}));
    // The same shortcut as a raw number: 0x73 is VK_F4 and 0x8000 is the flag for Alt.
    EXPECT_EQ(menu.ItemClose->ShortCut(), TShortCut(0x8073));
}

TEST_F(DialogSystemMenu, ItemsFollowTheDialogsFrameAndState) {
    struct TState {
        bool visible, enabled;
    };
    // Visibility and enabling are separate answers. With the plain frame Size is hidden yet
    // enabled, and on a sizeable dialog at normal size Restore shows but is disabled. Zoomed
    // disables Move and Maximize, iconic disables Size and Minimize, and both enable Restore.
    struct TCase {
        const char* name;
        DWORD style;
        int show;  // 0: left hidden
        TState restore, move, size, minimize, maximize, close;
    } cases[] = {
        {"plain dialog frame", kCaptioned | kModalFrame, SW_SHOW, {false, false}, {true, true}, {false, true},
         {false, false}, {false, false}, {true, true}},
        {"sizeable", kSizeable, SW_SHOW, {true, false}, {true, true}, {true, true}, {true, true}, {true, true},
         {true, true}},
        {"zoomed sizeable", kSizeable, SW_SHOWMAXIMIZED, {true, true}, {true, false}, {true, true}, {true, true},
         {true, false}, {true, true}},
        {"iconic sizeable", kSizeable, SW_SHOWMINIMIZED, {true, true}, {true, true}, {true, false}, {true, false},
         {true, true}, {true, true}},
        {"no system menu", WS_POPUP | WS_CAPTION | kModalFrame, 0, {false, false}, {true, true}, {false, true},
         {false, false}, {false, false}, {false, true}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TWrapped d = Make(c.style);
        if (c.show) ShowWindow(d.dialog, c.show);
        TacSystemMenu& menu = *d.wrapper->SystemMenu;
        // Called after the dialog has reached its state, because the items keep the values of the
        // last update.
        menu.UpdateItems();
        const std::pair<TMenuItem*, TState> items[] = {{menu.ItemRestore, c.restore},   {menu.ItemMove, c.move},
                                                       {menu.ItemSize, c.size},         {menu.ItemMinimize, c.minimize},
                                                       {menu.ItemMaximize, c.maximize}, {menu.ItemClose, c.close}};
        for (const auto& [item, state] : items) {
            EXPECT_EQ(item->Visible(), state.visible) << item->Name();
            EXPECT_EQ(item->Enabled(), state.enabled) << item->Name();
        }

        // The menu's own answers to the caption logic.
        EXPECT_EQ(menu.VisibleClose(), (c.style & WS_SYSMENU) != 0);
        // These stay false even for the sizeable dialog, whose Minimize and Maximize items were
        // just found visible and enabled. The items' state must therefore not be derived from
        // these methods, nor the other way round.
        EXPECT_FALSE(menu.VisibleMax());
        EXPECT_FALSE(menu.VisibleMin());
        EXPECT_FALSE(menu.EnabledMax());
        EXPECT_FALSE(menu.EnabledMin());
        EXPECT_FALSE(menu.EnabledRestore());
    }
}

TEST_F(DialogSystemMenu, AMenuWithoutOwnerAnswersNothingAndShowsAsBuilt) {
    // With a null owner there are no styles to read, so UpdateItems leaves the items as they were
    // built. Close stays visible although VisibleClose answers false.
    TacSystemMenu menu(nullptr);
    menu.UpdateItems();
    EXPECT_FALSE(menu.VisibleClose());
    EXPECT_FALSE(menu.EnabledMove());
    EXPECT_FALSE(menu.VisibleSize());
    EXPECT_FALSE(menu.EnabledSize());
    menu.CloseClick(nullptr);  // nothing to send to
    EXPECT_TRUE(menu.ItemClose->Visible());
}

// A procedure over the dialog that notes every system command; maximizing and
// restoring go on to the wrapper and the dialog, the others stop here.
class TSysCommandSink {
public:
    // Goes on top of whatever procedure the window has now, so it must be made after the wrapper
    // to see commands first. The lambda keeps a pointer to this object, which therefore must stay
    // where it is while installed.
    explicit TSysCommandSink(HWND window) : window_(window) {
        previous_ = WNDPROC(GetWindowLongPtrW(window, GWLP_WNDPROC));
        instance_ = MakeObjectInstance([this](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (msg == WM_SYSCOMMAND) {
                commands.push_back(wParam);
                // Passed on, Move and Size would enter the system's modal loop and hang the test,
                // and Close could take the dialog away before the remaining items are tried.
                if (wParam != SC_MAXIMIZE && wParam != SC_RESTORE) return 0;
            }
            return CallWindowProcW(previous_, hwnd, msg, wParam, lParam);
        });
        SetWindowLongPtrW(window, GWLP_WNDPROC, LONG_PTR(instance_));
    }
    // The old procedure is put back before the instance is freed; the other way round, a message
    // in between would run into freed code.
    ~TSysCommandSink() {
        SetWindowLongPtrW(window_, GWLP_WNDPROC, LONG_PTR(previous_));
        FreeObjectInstance(instance_);
    }
    std::vector<WPARAM> commands;

private:
    HWND window_;
    WNDPROC previous_ = nullptr, instance_ = nullptr;
};

TEST_F(DialogSystemMenu, EachItemSendsItsCommandToTheDialog) {
    TWrapped d = Make(kSizeable, 0, true);
    TacSystemMenu& menu = *d.wrapper->SystemMenu;
    // Declared after the dialog, so it is destroyed before it and the procedures come off in
    // reverse order.
    TSysCommandSink sink(d.dialog);
    // Maximize comes before Restore because Restore needs a zoomed dialog to act on. The first
    // four never reach the dialog, so they leave its state untouched.
    const std::pair<TMenuItem*, WPARAM> items[] = {{menu.ItemMove, SC_MOVE},         {menu.ItemSize, SC_SIZE},
                                                   {menu.ItemMinimize, SC_MINIMIZE}, {menu.ItemClose, SC_CLOSE},
                                                   {menu.ItemMaximize, SC_MAXIMIZE}, {menu.ItemRestore, SC_RESTORE}};
    for (const auto& [item, command] : items) {
        SCOPED_TRACE(item->Name());
        sink.commands.clear();
        item->Click();
        // No messages are pumped between the click and this check, so the command has to be sent
        // directly, not posted, and exactly once.
        EXPECT_EQ(sink.commands, std::vector<WPARAM>{command});
        EXPECT_TRUE(IsWindow(d.dialog));
        // Maximizing and restoring bring the items up to date at once.
        if (command == SC_MAXIMIZE) {
            EXPECT_TRUE(IsZoomed(d.dialog));
            EXPECT_FALSE(menu.ItemMove->Enabled());
            EXPECT_TRUE(menu.ItemRestore->Enabled());
        } else if (command == SC_RESTORE) {
            EXPECT_FALSE(IsZoomed(d.dialog));
            EXPECT_TRUE(menu.ItemMove->Enabled());
            EXPECT_FALSE(menu.ItemRestore->Enabled());
        }
    }
}

} // namespace dialogsystemmenutest
