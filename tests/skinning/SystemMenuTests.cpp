// The skinned form's system menu: built from the window's own menu (its
// captions, the library's words for entries it lacks, its own commands as
// extra items, an application sub-menu where asked), the list of skins, the
// rules that show and enable the standard commands, and the clicks, on forms
// carrying real providers.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SkinningFixture.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/graphics/ImageList.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/menus/Menus.h"
#include "platform/win/message/Messages.h"
#include "platform/win/window/Windows.h"
#include "skinning/forms/SkinProvider.h"
#include "skinning/forms/SystemMenu.h"
#include "skins/SkinTexts.h"

namespace systemmenutest {

namespace fs = std::filesystem;

// The virtual-key codes of F1 and F4. A TShortCut without modifiers compares equal to the bare key
// code, so the About item is checked against kKeyF1 alone, while Close needs scAlt joined to
// kKeyF4.
constexpr uint16_t kKeyF1 = 0x70, kKeyF4 = 0x73;

// What a form is made with before its window exists.
struct TFormShape {
    // The table of the command rules fills this struct by position, so the order of the fields
    // matters: {bsSizeable, all, true} is a main form and {bsSizeable, noMax, false, true} a
    // document. A new field belongs at the end.
    TFormBorderStyle Style = bsSizeable;
    TBorderIcons Icons{biSystemMenu, biMinimize, biMaximize};
    bool MainForm = false;
    bool MDIChild = false;
};

// Owns the forms a test makes through MakeProvider and puts back the application-wide task bar
// setting, so that a test may build as many forms as it likes and leave nothing to the next one.
class SystemMenu : public skinningtest::TSkinningTest {
protected:
    void SetUp() override {
        TSkinningTest::SetUp();
        LoadSkinTexts(); // as at start-up: the words of the standard items
        // The setting belongs to the one application object all tests share, so its value is kept
        // here and written back in TearDown.
        onTaskBar_ = Application().MainFormOnTaskBar();
    }
    void TearDown() override {
        // The forms go first, while the texts and the manager their providers work with still
        // exist; the base class tears its part down last.
        FreeForms();
        Application().SetMainFormOnTaskBar(onTaskBar_);
        FreeSkinTexts();
        TSkinningTest::TearDown();
    }
    // The forms made so far, documents before their frame.
    void FreeForms() {
        for (auto it = forms_.rbegin(); it != forms_.rend(); ++it) delete *it;
        // Emptying the list lets FreeForms run more than once in a test, as the table of the
        // command rules does, without deleting a form twice.
        forms_.clear();
    }

    // A form with a run-time provider whose system menu is made as the
    // provider's preparation makes it: the window first, then the menu, then
    // the style the provider takes over.
    TsSkinProvider* MakeProvider(const TFormShape& shape = {}) {
        // Main forms and documents are made through the application, which takes its main form
        // from the forms it creates; a plain form is made directly, so that it never becomes the
        // main form.
        TForm* form = nullptr;
        if (shape.MainForm || shape.MDIChild) {
            // A document needs a frame to live in. One is made when the application has no main
            // form yet and is pushed to forms_ before the document, which the reverse order of
            // FreeForms relies on.
            if (shape.MDIChild && !Application().MainForm()) {
                TForm* frame = Application().CreateForm<TForm>();
                forms_.push_back(frame);
                frame->SetFormStyle(fsMDIForm);
                frame->SetBounds(0, 0, 600, 450);
                frame->Show();
            }
            form = Application().CreateForm<TForm>();
        } else {
            form = new TForm(nullptr);
        }
        forms_.push_back(form);
        // Style and icons are set before HandleNeeded, so the window is created with them. Its own
        // system menu depends on this: without biSystemMenu there is none to read.
        form->SetBorderStyle(shape.Style);
        form->SetBorderIcons(shape.Icons);
        if (shape.MDIChild) form->SetFormStyle(fsMDIChild);
        form->SetBounds(40, 40, 320, 200);
        TsSkinProvider* provider = TsSkinProvider::CreateRT(form);
        form->HandleNeeded();
        // The provider may already have made its menu while the window was created; a second one
        // would replace the pointer and leave the first behind.
        if (!provider->SystemMenu) provider->SystemMenu = new TsSystemMenu(provider);
        provider->UpdateSysMenuStyle(true);
        return provider;
    }
    static TsSystemMenu& Menu(TsSkinProvider* provider) { return *provider->SystemMenu; }
    // FALSE asks for the window's own copy of the menu, so entries a test appends or deletes stay
    // changed until the menu is read again. TRUE would reset it to the default menu.
    static HMENU WindowMenu(TsSkinProvider* provider) { return GetSystemMenu(provider->Form->Handle(), FALSE); }

    // The names of the menu's top items in order ("-" for an unnamed separator, "" for an unnamed item).
    static std::vector<std::string> Names(TsSystemMenu& menu) {
        std::vector<std::string> names;
        // Hidden items are listed too, since Visible is not looked at; the expected lists
        // therefore describe what was built, not what a user would see.
        for (int i = 0; i < menu.Items()->Count(); ++i) {
            TMenuItem* item = menu.Items()->Items(i);
            names.push_back(item->Name().empty() && item->IsLine() ? "-" : item->Name().ToUtf8());
        }
        return names;
    }

    // A skin folder the manager lists (it is never loaded).
    void AddSkinFolder(const std::string& name) {
        fs::create_directories(Folder() / name);
        std::ofstream(Folder() / name / "Options.dat") << "[GLOBALINFO]\r\n";
    }

    // Owning pointers in the order of creation, a frame ahead of its documents.
    std::vector<TForm*> forms_;
    bool onTaskBar_ = true;
};

// --- Building from the window menu ------------------------------------------------------------

TEST_F(SystemMenu, TakesTheStandardItemsWithTheWindowMenusCaptionsAndCommands) {
    TsSkinProvider* provider = MakeProvider();
    TsSystemMenu& menu = Menu(provider);
    EXPECT_EQ(menu.Owner(), provider);
    EXPECT_TRUE(menu.Name().starts_with(u"acSysMenu"));
    EXPECT_EQ(Names(menu), (std::vector<std::string>{"acIR", "acIM", "acIS", "acIN", "acIX", "-", "acIC"}));
    struct TCase {
        TMenuItem* Item;
        UINT Command;
        const char16_t* Caption;
    };
    // The expected captions are the window menu's own words, which differ from the library's
    // "Restore" or "Close", so a match proves where the caption came from.
    for (const TCase& c : {TCase{menu.ItemRestore, SC_RESTORE, u"还原(&R)"}, TCase{menu.ItemMove, SC_MOVE, u"移动(&M)"},
                           TCase{menu.ItemSize, SC_SIZE, u"大小(&S)"}, TCase{menu.ItemMinimize, SC_MINIMIZE, u"最小化(&N)"},
                           TCase{menu.ItemMaximize, SC_MAXIMIZE, u"最大化(&X)"}, TCase{menu.ItemClose, SC_CLOSE, u"关闭(&C)"}}) {
        ASSERT_NE(c.Item, nullptr);
        EXPECT_EQ(c.Item->Caption(), String(c.Caption));
        // The Tag carries the command a click sends, so it has to equal the identifier the entry
        // has in the window menu.
        EXPECT_EQ(c.Item->Tag(), intptr_t(c.Command)) << c.Item->Name().ToUtf8();
        EXPECT_EQ(c.Item->ShortCut(), c.Command == SC_CLOSE ? TShortCut(scAlt | kKeyF4) : scNone)
            << "only Close shows the window menu's shortcut";
    }
    EXPECT_EQ(menu.ExtItemsCount, 0);
    EXPECT_EQ(menu.SubMenu, nullptr);
}

TEST_F(SystemMenu, AnEntryTheWindowMenuLacksTakesTheLibrarysWord) {
    struct TCase {
        UINT Command;
        // A pointer to member rather than an item pointer: the item is read after
        // UpdateItems(true), which builds the menu again and may replace the items that stood
        // there before.
        TMenuItem* TsSystemMenu::*Item;
        const char16_t* Fallback;
    };
    for (const TCase& c : {TCase{SC_RESTORE, &TsSystemMenu::ItemRestore, u"Restore"},
                           TCase{SC_MOVE, &TsSystemMenu::ItemMove, u"Move"},
                           TCase{SC_SIZE, &TsSystemMenu::ItemSize, u"Size"},
                           TCase{SC_MINIMIZE, &TsSystemMenu::ItemMinimize, u"Minimize"},
                           TCase{SC_MAXIMIZE, &TsSystemMenu::ItemMaximize, u"Maximize"},
                           TCase{SC_CLOSE, &TsSystemMenu::ItemClose, u"Close"}}) {
        TsSkinProvider* provider = MakeProvider();
        // Each case starts from a new form, so exactly one entry is missing. The assertion also
        // proves that the entry was there to delete.
        ASSERT_TRUE(DeleteMenu(WindowMenu(provider), c.Command, MF_BYCOMMAND));
        TsSystemMenu& menu = Menu(provider);
        menu.UpdateItems(true);
        TMenuItem* item = menu.*c.Item;
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->Caption(), String(c.Fallback));
        EXPECT_EQ(item->Tag(), intptr_t(c.Command));
        // The shortcut comes from the text of the window menu's entry and is lost with it, so even
        // Close, which normally shows Alt+F4, has none here.
        EXPECT_EQ(item->ShortCut(), scNone);
        if (c.Command == SC_CLOSE) EXPECT_FALSE(menu.VisibleClose()) << "no Close in the window menu";
        else EXPECT_TRUE(menu.VisibleClose());
    }
}

TEST_F(SystemMenu, TheWindowMenusOwnCommandsBecomeExtraItemsThatPostTheirCommand) {
    TsSkinProvider* provider = MakeProvider();
    const HMENU windowMenu = WindowMenu(provider);
    AppendMenuW(windowMenu, MF_SEPARATOR, 0, nullptr);
    // The part after the tab is the shortcut's text: "About...\tF1" must arrive as the caption
    // "About..." and the shortcut F1.
    AppendMenuW(windowMenu, MF_STRING, 0x0100, u"About...\tF1");
    const HMENU popup = CreatePopupMenu();
    AppendMenuW(popup, MF_STRING, 0x0300, u"Inside");
    AppendMenuW(windowMenu, MF_POPUP, UINT_PTR(popup), u"A sub-menu");
    const String longText(300, u'x');
    AppendMenuW(windowMenu, MF_STRING, 0x0200, longText.c_str());
    // Windows keeps identifiers from 0xF000 up for system commands, so 0xF200 stands for an entry
    // that must not be taken for one of the window's own commands.
    AppendMenuW(windowMenu, MF_STRING, 0xF200, u"A system command of its own");

    TsSystemMenu& menu = Menu(provider);
    menu.UpdateItems(true);
    // Five entries were appended and two count: the About and the long text. The separator, the
    // sub-menu and the entry in the system range are left out of the number.
    EXPECT_EQ(menu.ExtItemsCount, 2);
    EXPECT_EQ(Names(menu), (std::vector<std::string>{"acIR", "acIM", "acIS", "acIN", "acIX", "-", "", "", "-", "acIC"}));
    // Positions 0 to 5 hold the five standard items and their separator, so the extra items start
    // at 6, in the order of the window menu.
    TMenuItem* about = menu.Items()->Items(6);
    EXPECT_EQ(about->Caption(), String(u"About..."));
    EXPECT_EQ(about->ShortCut(), TShortCut(kKeyF1));
    EXPECT_EQ(about->Tag(), 0x0100);
    TMenuItem* longItem = menu.Items()->Items(7);
    // 300 characters went in and 254 come out: the text is cut, not refused, and the item is still
    // made.
    EXPECT_EQ(longItem->Caption(), String(254, u'x')) << "the text as far as the window menu gives it";
    EXPECT_EQ(longItem->ShortCut(), scNone);

    const HWND window = provider->Form->Handle();
    MSG drained;
    // Takes out system commands that were already waiting, so that the message found after the
    // click can come from nothing but the click.
    while (PeekMessageW(&drained, window, WM_SYSCOMMAND, WM_SYSCOMMAND, PM_REMOVE)) {}
    about->Click();
    MSG posted{};
    // PeekMessageW with this filter finds posted messages, not sent ones, and does not wait. The
    // command must therefore be in the queue as soon as Click returns, and the second look below
    // shows that it was posted once.
    ASSERT_TRUE(PeekMessageW(&posted, window, WM_SYSCOMMAND, WM_SYSCOMMAND, PM_REMOVE));
    EXPECT_EQ(posted.wParam, WPARAM(0x0100));
    EXPECT_FALSE(PeekMessageW(&posted, window, WM_SYSCOMMAND, WM_SYSCOMMAND, PM_REMOVE));
}

TEST_F(SystemMenu, AWindowWithoutASystemMenuGivesAnEmptyPopup) {
    TsSkinProvider* provider = MakeProvider({.Icons = {biMinimize, biMaximize}});
    // Windows gives no menu handle for a window created without the system menu style, which is
    // the case the builder has to survive.
    EXPECT_EQ(WindowMenu(provider), nullptr);
    TsSystemMenu& menu = Menu(provider);
    EXPECT_EQ(menu.Items()->Count(), 0);
    menu.UpdateItems(false); // finds no standard item to update
    menu.UpdateItems(true);
    EXPECT_EQ(menu.Items()->Count(), 0);
    EXPECT_EQ(menu.ItemClose, nullptr);
    EXPECT_FALSE(provider->HaveSysMenu);
    EXPECT_FALSE(menu.VisibleClose());
}

// --- The application sub-menu -----------------------------------------------------------------

TEST_F(SystemMenu, TheApplicationSubMenuGoesWhereItsPositionSaysWithCopiesOfItsItems) {
    TPopupMenu popup(nullptr);
    TImageList images(nullptr);
    popup.SetImages(&images);
    int clicks = 0;
    auto* open = new TMenuItem(&popup);
    open->SetName(u"OpenItem");
    open->SetCaption(u"&Open");
    open->SetShortCut(TShortCut(scCtrl | 'O'));
    open->SetChecked(true);
    open->SetImageIndex(3);
    // The handler counts in a local of the test, captured by reference, so a click on a copy can
    // be seen to reach the original's handler.
    open->OnClick = [&](TObject*) { ++clicks; };
    popup.Items()->Add(open);
    auto* recent = new TMenuItem(&popup);
    recent->SetName(u"RecentItem");
    recent->SetCaption(u"Recent");
    // A disabled item with children checks two things at once: that the state is copied and that
    // the copying goes down into sub-items.
    recent->SetEnabled(false);
    popup.Items()->Add(recent);
    for (const char16_t* caption : {u"One", u"Two"}) { // unnamed: copies stay unnamed
        auto* child = new TMenuItem(&popup);
        child->SetCaption(caption);
        recent->Add(child);
    }

    struct TCase {
        TacMenuItemPos Position;
        std::vector<std::string> Names;
    };
    const std::vector<std::string> standard{"acIR", "acIM", "acIS", "acIN", "acIX", "-"};
    for (const TCase& c :
         {TCase{ipTop, {"ac_SubMenu", "ac_TopDiv", "acIR", "acIM", "acIS", "acIN", "acIX", "-", "acIC"}},
          TCase{ipBeforeClose, {"acIR", "acIM", "acIS", "acIN", "acIX", "-", "ac_SubMenu", "ac_TopDiv", "acIC"}},
          TCase{ipBottom, {"acIR", "acIM", "acIS", "acIN", "acIX", "-", "acIC", "ac_BtmDiv", "ac_SubMenu"}}}) {
        TsSkinProvider* provider = MakeProvider();
        // The menu was first built inside MakeProvider, before these settings existed, so the
        // sub-menu appears with the UpdateItems(true) that follows them.
        provider->SysSubMenu()->SetCaption(u"Application");
        provider->SysSubMenu()->SetPopupMenu(&popup);
        provider->SysSubMenu()->SetPosition(c.Position);
        TsSystemMenu& menu = Menu(provider);
        menu.UpdateItems(true);
        EXPECT_EQ(Names(menu), c.Names) << int(c.Position);
        ASSERT_NE(menu.SubMenu, nullptr);
        EXPECT_EQ(menu.SubMenu->Caption(), String(u"Application"));
        // The copies keep their image indexes, so the system menu has to use the same image list,
        // or index 3 would point to another picture or none.
        EXPECT_EQ(menu.Images(), &images);
        ASSERT_EQ(menu.SubMenu->Count(), 2);
        TMenuItem* openCopy = menu.SubMenu->Items(0);
        EXPECT_EQ(openCopy->Name(), String(u"OpenItemCopy"));
        EXPECT_EQ(openCopy->Caption(), String(u"&Open"));
        EXPECT_EQ(openCopy->ShortCut(), TShortCut(scCtrl | 'O'));
        EXPECT_TRUE(openCopy->Checked());
        EXPECT_EQ(openCopy->ImageIndex(), 3);
        // The counter is shared by the three cases and starts again for each, so that 1 means one
        // click through this copy.
        clicks = 0;
        openCopy->Click();
        EXPECT_EQ(clicks, 1) << "the copy runs the item's click";
        TMenuItem* recentCopy = menu.SubMenu->Items(1);
        EXPECT_EQ(recentCopy->Name(), String(u"RecentItemCopy"));
        EXPECT_FALSE(recentCopy->Enabled());
        ASSERT_EQ(recentCopy->Count(), 2);
        EXPECT_EQ(recentCopy->Items(1)->Caption(), String(u"Two"));
        // A named item's copy gets "Copy" added, but an unnamed one stays unnamed; otherwise the
        // copies of "One" and "Two" would both be called "Copy".
        EXPECT_EQ(recentCopy->Items(1)->Name(), String());
        EXPECT_EQ(open->Parent(), popup.Items()) << "the application's items stay where they were";
        menu.UpdateItems(true);
        EXPECT_EQ(Names(menu), c.Names) << "made again, not twice";
    }
}

TEST_F(SystemMenu, NoSubMenuWithoutACaptionOrAPopupMenuAndAFreedPopupMenuIsForgotten) {
    TsSkinProvider* provider = MakeProvider();
    TsSystemMenu& menu = Menu(provider);
    const std::vector<std::string> plain{"acIR", "acIM", "acIS", "acIN", "acIX", "-", "acIC"};
    // Held by pointer so that the test can free the popup menu while the provider still refers to
    // it.
    auto popup = std::make_unique<TPopupMenu>(nullptr);
    auto* item = new TMenuItem(popup.get());
    item->SetCaption(u"Item");
    popup->Items()->Add(item);

    // The two conditions are met one after the other, popup menu first and caption second, so the
    // first rebuild shows that a popup menu alone is not enough.
    provider->SysSubMenu()->SetPopupMenu(popup.get());
    menu.UpdateItems(true);
    EXPECT_EQ(Names(menu), plain) << "no caption";
    provider->SysSubMenu()->SetCaption(u"Application");
    menu.UpdateItems(true);
    EXPECT_NE(menu.SubMenu, nullptr);
    popup.reset();
    // The property must read null once its popup menu is gone; a pointer left behind would be
    // followed by the rebuild on the next line.
    EXPECT_EQ(provider->SysSubMenu()->PopupMenu(), nullptr);
    menu.UpdateItems(true);
    EXPECT_EQ(Names(menu), plain) << "no popup menu";
    EXPECT_EQ(menu.SubMenu, nullptr);
}

// --- The list of skins --------------------------------------------------------------------

TEST_F(SystemMenu, TheSkinListComesFirstWithASecondColumnFromTheTwentiethSkin) {
    // Numbers from 101 to 119 all have three digits, so the order of the names is the same by text
    // as by number.
    for (int i = 1; i <= 19; ++i) AddSkinFolder("Extra" + std::to_string(100 + i));
    TStringList names;
    Manager().GetSkinNames(names, TsSkinManager::stAllSkins);
    // The 19 folders added here and the two skins the fixture already has. One more than 20 is the
    // smallest list that needs the second column.
    ASSERT_EQ(names.Count(), 21);

    TsSkinProvider* provider = MakeProvider();
    TsSystemMenu& menu = Menu(provider);
    for (int round = 0; round < 2; ++round) { // a second list replaces the first
        menu.MakeSkinItems();
        // The seven standard entries plus the list and the separator under it. The count must
        // still be 9 in the second round, where a list that was added rather than replaced would
        // give 11.
        ASSERT_EQ(menu.Items()->Count(), 9);
        TMenuItem* list = menu.Items()->Items(0);
        EXPECT_EQ(list->Name(), String(u"SkinSelectItem"));
        EXPECT_EQ(list->Caption(), String(u"Available skins"));
        EXPECT_TRUE(menu.Items()->Items(1)->IsLine());
        EXPECT_EQ(menu.Items()->Items(2), menu.ItemRestore);
        ASSERT_EQ(list->Count(), 21);
        for (int i = 0; i < 21; ++i) {
            TMenuItem* item = list->Items(i);
            EXPECT_EQ(item->Caption(), names[i]);
            // The number counts from 0 and keeps the items' names apart from each other and from
            // the list itself, which is called SkinSelectItem without a number.
            EXPECT_EQ(item->Name(), String(u"SkinSelectItem") + String(std::to_string(i)));
            EXPECT_TRUE(item->RadioItem());
            // Index 20 is the twenty-first item: the first column holds indexes 0 to 19 and the
            // break starts the next one.
            EXPECT_EQ(item->Break(), i == 20 ? mbBreak : mbNone) << i;
            EXPECT_EQ(item->Checked(), names[i] == String(skinningtest::kSkinningSkinName)) << i;
        }
    }
}

TEST_F(SystemMenu, ChoosingASkinDropsTheAmpersandsAndWhatFollowsTheInternalMarker) {
    for (const char* name : {"My Skin (internal)", "Other (internal)"})
        fs::copy(Folder() / skinningtest::kSkinningSkinName, Folder() / name, fs::copy_options::recursive);
    TsSkinProvider* provider = MakeProvider();
    TsSystemMenu& menu = Menu(provider);
    struct TCase {
        const char16_t* Caption;
        const char16_t* Selected;
    };
    // In the first case the marker ends the caption and nothing is cut but the ampersand. In the
    // second " - the old one" falls away after the marker. In the third the doubled ampersand
    // disappears entirely instead of turning into a single one.
    for (const TCase& c : {TCase{u"My &Skin (internal)", u"My Skin (internal)"},
                           TCase{u"&Other (internal) - the old one", u"Other (internal)"},
                           TCase{u"Skinning&Skin&&Variant", u"SkinningSkinVariant"}}) {
        TMenuItem item(nullptr);
        item.SetCaption(c.Caption);
        menu.SkinSelect(&item);
        EXPECT_EQ(Manager().SkinName(), String(c.Selected)) << String(c.Caption).ToUtf8();
        EXPECT_TRUE(Manager().Active());
    }
    // A skin item of the list chooses the same way.
    menu.MakeSkinItems();
    // The last case left SkinningSkinVariant chosen, so the click below has to change the skin for
    // the final check to hold.
    TMenuItem* list = menu.Items()->Items(0);
    for (int i = 0; i < list->Count(); ++i)
        if (list->Items(i)->Caption() == String(skinningtest::kSkinningSkinName)) list->Items(i)->Click();
    EXPECT_EQ(Manager().SkinName(), String(skinningtest::kSkinningSkinName));
}

TEST_F(SystemMenu, WithoutASkinManagerThereIsNoSkinList) {
    TsSkinProvider* provider = MakeProvider();
    TsSystemMenu& menu = Menu(provider);
    // DefaultManager is global. It is put back before the checks, and no ASSERT stands in between,
    // since its early return would leave the following tests without a manager.
    DefaultManager = nullptr;
    menu.MakeSkinItems();
    TMenuItem item(nullptr);
    item.SetCaption(u"SkinningSkinVariant");
    menu.SkinSelect(&item);
    DefaultManager = &Manager();
    EXPECT_EQ(Names(menu), (std::vector<std::string>{"acIR", "acIM", "acIS", "acIN", "acIX", "-", "acIC"}));
    EXPECT_EQ(Manager().SkinName(), String(skinningtest::kSkinningSkinName));
}

// --- The rules of the standard commands ---------------------------------------------------------

TEST_F(SystemMenu, TheStandardCommandsShowAndEnableByTheFormsStyleIconsAndState) {
    // Showing and enabling are separate answers and may disagree: the "dialog" row hides Minimize
    // but has it enabled, and the "document" row shows Maximize but has it disabled.
    struct TAnswers {
        bool VisibleClose, VisibleMax, VisibleMin, VisibleRestore, VisibleSize;
        bool EnabledMax, EnabledMin, EnabledRestore, EnabledMove, EnabledSize;
        // The defaulted comparison checks all ten answers in one expectation; they are therefore
        // compared by their order in the struct, not by name.
        bool operator==(const TAnswers&) const = default;
    };
    struct TCase {
        const char* Name;
        TFormShape Shape;
        TWindowState State;
        bool MainFormOnTaskBar;
        // Two neighbouring rows often differ in one condition. "minimized" and "minimized main
        // form" share style, icons and state, and being the main form alone turns EnabledMin from
        // false to true; the task bar row then turns VisibleMax to false.
        TAnswers Expected;
    };
    const TBorderIcons all{biSystemMenu, biMinimize, biMaximize};
    const TBorderIcons noMax{biSystemMenu, biMinimize};
    const TBorderIcons noSys{biMinimize, biMaximize};
    // clang-format off
    const TCase cases[] = {
        //                                                                    Vclose  Vmax   Vmin   Vrest  Vsize  Emax   Emin   Erest  Emove  Esize
        {"sizeable",            {bsSizeable, all},                wsNormal,    false, {true,  true,  true,  true,  true,  true,  true,  false, true,  true}},
        {"single without max",  {bsSingle, noMax},                wsNormal,    false, {true,  false, true,  true,  true,  false, true,  false, true,  false}},
        {"single",              {bsSingle, all},                  wsNormal,    false, {true,  true,  true,  true,  true,  true,  true,  false, true,  false}},
        {"dialog",              {bsDialog, all},                  wsNormal,    false, {true,  false, false, false, false, false, true,  false, true,  true}},
        {"tool window",         {bsToolWindow, all},              wsNormal,    false, {true,  false, false, false, false, false, true,  false, true,  true}},
        {"sizeable tool window",{bsSizeToolWin, all},             wsNormal,    false, {true,  false, false, false, true,  false, true,  false, true,  true}},
        {"no border",           {bsNone, all},                    wsNormal,    false, {false, false, false, false, false, false, true,  false, true,  true}},
        {"no system menu",      {bsSizeable, noSys},              wsNormal,    false, {false, false, false, false, true,  true,  true,  false, true,  true}},
        {"maximized",           {bsSizeable, all},                wsMaximized, false, {true,  true,  true,  true,  true,  true,  true,  true,  false, true}},
        {"maximized without max",{bsSizeable, noMax},             wsMaximized, false, {true,  false, true,  true,  true,  false, true,  false, false, true}},
        {"minimized",           {bsSizeable, all},                wsMinimized, false, {true,  true,  true,  true,  true,  true,  false, true,  true,  false}},
        {"minimized dialog",    {bsDialog, all},                  wsMinimized, false, {true,  true,  true,  false, false, false, false, true,  true,  false}},
        {"minimized main form", {bsSizeable, all, true},          wsMinimized, false, {true,  true,  true,  true,  true,  true,  true,  true,  true,  false}},
        {"minimized main form on the task bar", {bsSizeable, all, true}, wsMinimized, true,
                                                                               {true,  false, true,  true,  true,  true,  true,  true,  true,  false}},
        {"document",            {bsSizeable, noMax, false, true}, wsNormal,    false, {true,  true,  true,  true,  true,  false, true,  false, true,  true}},
        {"dialog document",     {bsDialog, all, false, true},     wsNormal,    false, {true,  true,  true,  true,  true,  true,  true,  false, true,  true}},
    };
    // clang-format on
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The forms of the case before go first, so that an old main form or frame cannot decide
        // the answers of this case.
        FreeForms();
        Application().SetMainFormOnTaskBar(c.MainFormOnTaskBar);
        TsSkinProvider* provider = MakeProvider(c.Shape);
        TForm* form = provider->Form;
        // A window state takes effect on a shown form, and documents are shown in any state; the
        // other normal forms are asked without ever being shown.
        if (c.State != wsNormal || c.Shape.MDIChild) {
            form->Show();
            form->SetWindowState(c.State);
        }
        // Stops the test if the form did not take the state, as the answers would then belong to
        // another row.
        ASSERT_EQ(form->WindowState(), c.State);
        TsSystemMenu& menu = Menu(provider);
        // The calls follow the order of the fields in TAnswers. All are bool, so two swapped lines
        // would compile and compare the wrong answers.
        const TAnswers answers{menu.VisibleClose(),   menu.VisibleMax(),  menu.VisibleMin(), menu.VisibleRestore(),
                               menu.VisibleSize(),    menu.EnabledMax(),  menu.EnabledMin(), menu.EnabledRestore(),
                               menu.EnabledMove(),    menu.EnabledSize()};
        EXPECT_EQ(answers, c.Expected);
        // With false the existing items are brought up to date instead of being built again, so
        // this checks the path that follows a change of state.
        menu.UpdateItems(false);
        // A form without a window menu has no items at all. That is right only where the table
        // also says that Close is not visible.
        if (!menu.ItemClose) {
            EXPECT_FALSE(c.Expected.VisibleClose);
            continue;
        }
        // The items show what the rules answer.
        EXPECT_EQ(menu.ItemRestore->Visible(), c.Expected.VisibleRestore);
        EXPECT_EQ(menu.ItemRestore->Enabled(), c.Expected.EnabledRestore);
        // Move has no rule for showing, and Close none for enabling, so these two are expected
        // true in every row that has items.
        EXPECT_TRUE(menu.ItemMove->Visible());
        EXPECT_EQ(menu.ItemMove->Enabled(), c.Expected.EnabledMove);
        EXPECT_EQ(menu.ItemSize->Visible(), c.Expected.VisibleSize);
        EXPECT_EQ(menu.ItemSize->Enabled(), c.Expected.EnabledSize);
        EXPECT_EQ(menu.ItemMinimize->Visible(), c.Expected.VisibleMin);
        EXPECT_EQ(menu.ItemMinimize->Enabled(), c.Expected.EnabledMin);
        EXPECT_EQ(menu.ItemMaximize->Visible(), c.Expected.VisibleMax);
        EXPECT_EQ(menu.ItemMaximize->Enabled(), c.Expected.EnabledMax);
        EXPECT_EQ(menu.ItemClose->Visible(), c.Expected.VisibleClose);
        EXPECT_TRUE(menu.ItemClose->Enabled());
    }
}

// --- Clicks -----------------------------------------------------------------------------

// Keeps the system commands sent to a window from it, noting each with the
// provider's SkipAnimation at that moment.
class TSystemCommandTrap {
public:
    TSystemCommandTrap(HWND window, TsSkinProvider* provider) : window_(window), provider_(provider) {
        // The old procedure is read before the new one is installed, because messages other than
        // system commands are handed on to it.
        previous_ = WNDPROC(GetWindowLongPtrW(window, GWLP_WNDPROC));
        // The closure holds this, so the trap has to stay where it was made until its destructor
        // has taken the procedure off the window.
        instance_ = MakeObjectInstance([this](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (msg != WM_SYSCOMMAND) return CallWindowProcW(previous_, hwnd, msg, wParam, lParam);
            // SkipAnimation is noted while the command is being handled, since by the time the
            // click returns it is false again.
            commands.push_back({wParam, provider_->SkipAnimation});
            // The command ends here and does not reach the form, so that clicking Minimize or
            // Close leaves the form as it was for the next item.
            return 0;
        });
        SetWindowLongPtrW(window, GWLP_WNDPROC, LONG_PTR(instance_));
    }
    ~TSystemCommandTrap() {
        // The old procedure goes back only if the window still exists and the trap is still its
        // current procedure; otherwise a procedure installed later would be cut off.
        if (IsWindow(window_) && WNDPROC(GetWindowLongPtrW(window_, GWLP_WNDPROC)) == instance_)
            SetWindowLongPtrW(window_, GWLP_WNDPROC, LONG_PTR(previous_));
        // Freed after the window has been given back its procedure, since a message arriving in
        // between would still call it.
        FreeObjectInstance(instance_);
    }
    std::vector<std::pair<WPARAM, bool>> commands;

private:
    HWND window_;
    TsSkinProvider* provider_;
    WNDPROC previous_ = nullptr;
    WNDPROC instance_ = nullptr;
};

TEST_F(SystemMenu, EachStandardItemSendsItsCommandAndMinimizingSkipsTheAnimation) {
    TsSkinProvider* provider = MakeProvider();
    TsSystemMenu& menu = Menu(provider);
    TSystemCommandTrap trap(provider->Form->Handle(), provider);
    for (TMenuItem* item : {menu.ItemRestore, menu.ItemMove, menu.ItemSize, menu.ItemMinimize, menu.ItemMaximize,
                            menu.ItemClose}) {
        trap.commands.clear();
        item->Click();
        // One command must be there as soon as Click returns, without any message being fetched
        // from the queue.
        ASSERT_EQ(trap.commands.size(), 1u) << item->Name().ToUtf8();
        EXPECT_EQ(trap.commands[0].first, WPARAM(item->Tag())) << "sent, not posted";
        EXPECT_EQ(trap.commands[0].second, item == menu.ItemMinimize) << item->Name().ToUtf8();
        EXPECT_FALSE(provider->SkipAnimation);
    }
}

TEST_F(SystemMenu, MaximizingAndRestoringFromTheMenuBringTheItemsUpToDate) {
    TsSkinProvider* provider = MakeProvider();
    TForm* form = provider->Form;
    form->Show();
    TsSystemMenu& menu = Menu(provider);
    // The menu was built before the form was shown, so it is brought up to date once to give the
    // clicks a known starting point.
    menu.UpdateItems(false);
    EXPECT_TRUE(menu.ItemMove->Enabled());
    EXPECT_FALSE(menu.ItemRestore->Enabled());

    menu.ItemMaximize->Click();
    EXPECT_EQ(form->WindowState(), wsMaximized);
    // No UpdateItems stands between the click and these checks: the items must follow the new
    // state by themselves. A maximized form cannot be moved but can be restored.
    EXPECT_FALSE(menu.ItemMove->Enabled());
    EXPECT_TRUE(menu.ItemRestore->Enabled());

    menu.ItemRestore->Click();
    EXPECT_EQ(form->WindowState(), wsNormal);
    EXPECT_TRUE(menu.ItemMove->Enabled());
    EXPECT_FALSE(menu.ItemRestore->Enabled());

    menu.ItemMinimize->Click();
    // Here the command reaches the real form, unlike in the test with the trap, so the state
    // itself changes.
    EXPECT_EQ(form->WindowState(), wsMinimized);
    EXPECT_FALSE(menu.ItemMinimize->Enabled()) << "not the main form";
    EXPECT_FALSE(menu.ItemSize->Enabled());
    EXPECT_FALSE(provider->SkipAnimation);
}

} // namespace systemmenutest
