// The menu painter's handlers on the items: which menus of the application's
// forms get the popup pair and which the menu-line pair, events that hold a
// handler of their own keeping it, detaching taking off only the painter's
// own, the menu bar left alone with skinned popups off, the popup menus made
// owner-drawn and shown at once, the handlers reaching the painter's
// overrides and falling silent once the painter is gone, and the dialog
// system menu hooked when a dialog is wrapped.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "DialogWndFixture.h"
#include "SkinableMenusFixture.h"
#include "platform/ui/Application.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/graphics/Bitmap.h"
#include "skinning/dialogs/DialogSystemMenu.h"

namespace skinablemenustest {

// A handler of the application's own.
void OwnDraw(TObject*, TCanvas*, const TRect&, TOwnerDrawState) {}
// A plain function like OwnDraw, so the event's target is no TsMenuHandler and Held reports it as
// Own. It leaves the width and height it is given untouched.
void OwnMeasure(TObject*, TCanvas*, int&, int&) {}

// Which handler an item's events hold.
enum class THeld { None, Popup, Line, Own, Other };

// Builds menus and reads back who holds an item's two events. The draw and the measure event are
// checked separately, because the painter fills and clears each on its own.
class SkinableMenusHooks : public TSkinableMenusTest {
protected:
    // Sorts an event by asking in turn: empty, this painter's popup handler, its line handler, and
    // last whether the target is a TsMenuHandler at all. A TsMenuHandler that gets that far
    // belongs to another painter, or to one that is gone, and counts as Other; a plain function
    // such as OwnDraw counts as Own.
    template <typename Event>
    THeld Held(const Event& event) {
        if (!event) return THeld::None;
        if (Painter().HoldsHandler(event, mhPopup)) return THeld::Popup;
        if (Painter().HoldsHandler(event, mhLine)) return THeld::Line;
        return event.template target<TsMenuHandler>() ? THeld::Other : THeld::Own;
    }
    THeld DrawHeld(TMenuItem* item) { return Held(item->OnAdvancedDrawItem); }
    THeld MeasureHeld(TMenuItem* item) { return Held(item->OnMeasureItem); }
    void ExpectHeld(TMenuItem* item, THeld draw, THeld measure) {
        // Names the item in a failure, since the checks sit in this helper and several tests call
        // it in a loop.
        SCOPED_TRACE(item->Caption().ToUtf8());
        EXPECT_EQ(DrawHeld(item), draw);
        EXPECT_EQ(MeasureHeld(item), measure);
    }

    // A form the application owns (InitItems walks the application's
    // components), with a main menu "文件" (打开, 最近 > 文档) and "编辑", and a
    // popup menu (复制, 更多 > 粘贴) on a frame of its own.
    struct TAppForm {
        // The pointers are borrowed: the form is deleted in TearDown, so they hold for the length
        // of a test body.
        TForm* form = nullptr;
        TMainMenu* mainMenu = nullptr;
        TPopupMenu* popup = nullptr;
        TMenuItem *file = nullptr, *open = nullptr, *recent = nullptr, *document = nullptr, *edit = nullptr;
        TMenuItem *copy = nullptr, *more = nullptr, *paste = nullptr;
    };
    TAppForm MakeAppForm() {
        TAppForm f;
        f.form = new TForm(&Application());
        // Remembered because the application owns the form and outlives the test; TearDown has to
        // delete it.
        appForms_.push_back(f.form);
        f.mainMenu = new TMainMenu(f.form);
        f.file = AddItem(f.mainMenu->Items(), u"文件");
        f.open = AddItem(f.file, u"打开");
        f.recent = AddItem(f.file, u"最近");
        f.document = AddItem(f.recent, u"文档");
        f.edit = AddItem(f.mainMenu->Items(), u"编辑");
        f.form->SetMenu(f.mainMenu);
        // With the popup menu owned by a frame and not by the form itself, the walk has to go
        // below the form's direct components to find it.
        auto* frame = new TFrame(f.form);
        f.popup = new TPopupMenu(frame);
        f.copy = AddItem(f.popup->Items(), u"复制");
        f.more = AddItem(f.popup->Items(), u"更多");
        f.paste = AddItem(f.more, u"粘贴");
        return f;
    }
    // Deletes the forms before the base class clears the menu info and drops the border requests.
    // A form left on the application would be walked again by InitItems in a later test.
    void TearDown() override {
        for (TForm* form : appForms_) delete form;
        TSkinableMenusTest::TearDown();
    }

private:
    std::vector<TForm*> appForms_;
};

// Calls HookPopupMenu directly, three times on the same menu. Skinned popups decide the owner
// drawing only: with them off the handlers are still attached, down to the submenu's item, and the
// menu is still shown at once. The last case takes off the handlers that the cases before it left.
TEST_F(SkinableMenusHooks, HookingAPopupMenuMakesItOwnerDrawnAndShownAtOnce) {
    const struct {
        const char* name;
        bool active, skinnedPopups;
        bool ownerDraw, shownAtOnce;
        THeld handlers;
    } cases[] = {
        {"hooked", true, true, true, true, THeld::Popup},
        {"hooked with skinned popups off", true, false, false, true, THeld::Popup},
        {"unhooked", false, true, false, false, THeld::None},
    };
    TMenuItem* open = AddItem(Popup()->Items(), u"打开");
    TMenuItem* more = AddItem(Popup()->Items(), u"更多");
    TMenuItem* sub = AddItem(more, u"导出");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from the opposite of the expected value, so the check passes only if the hooking
        // really sets the flag.
        Popup()->SetOwnerDraw(!c.ownerDraw);
        Popup()->SetMenuAnimation(TMenuAnimation{maTopToBottom});
        Manager().SetSkinnedPopups(c.skinnedPopups);
        Painter().HookPopupMenu(Popup(), c.active);
        EXPECT_EQ(Popup()->OwnerDraw(), c.ownerDraw);
        EXPECT_EQ(Popup()->MenuAnimation().Contains(maNone), c.shownAtOnce);
        EXPECT_TRUE(Popup()->MenuAnimation().Contains(maTopToBottom)) << "the other animations are kept";
        for (TMenuItem* item : {open, more, sub}) ExpectHeld(item, c.handlers, c.handlers);
    }
}

// Each event is judged by itself: an item with its own draw handler still gets the painter's
// measure handler, and loses just that one on detaching.
TEST_F(SkinableMenusHooks, AttachingFillsOnlyEmptyEventsAndDetachingTakesOffOnlyThePaintersOwn) {
    TMenuItem* plain = AddItem(Popup()->Items(), u"打开");
    TMenuItem* ownDraw = AddItem(Popup()->Items(), u"保存");
    ownDraw->OnAdvancedDrawItem = OwnDraw;
    TMenuItem* ownMeasure = AddItem(Popup()->Items(), u"另存为");
    ownMeasure->OnMeasureItem = OwnMeasure;
    // A second painter on the same manager, alive for the whole test. Its handlers count as taken,
    // unlike those of a painter that is gone, which get replaced.
    TsSkinableMenus other(&Manager());
    TMenuItem* others = AddItem(Popup()->Items(), u"打印");
    others->OnAdvancedDrawItem = other.Handler(mhPopup);
    others->OnMeasureItem = other.Handler(mhPopup);
    TMenuItem* line = AddItem(Popup()->Items(), u"关闭");
    // A line handler of this very painter also counts as taken. Unhooking a popup menu removes the
    // popup pair only, so this one is still there at the end.
    line->OnAdvancedDrawItem = Painter().Handler(mhLine);

    Painter().HookPopupMenu(Popup(), true);
    ExpectHeld(plain, THeld::Popup, THeld::Popup);
    ExpectHeld(ownDraw, THeld::Own, THeld::Popup);
    ExpectHeld(ownMeasure, THeld::Popup, THeld::Own);
    ExpectHeld(others, THeld::Other, THeld::Other);
    ExpectHeld(line, THeld::Line, THeld::Popup);

    Painter().HookPopupMenu(Popup(), false);
    ExpectHeld(plain, THeld::None, THeld::None);
    ExpectHeld(ownDraw, THeld::Own, THeld::None);
    ExpectHeld(ownMeasure, THeld::None, THeld::Own);
    ExpectHeld(others, THeld::Other, THeld::Other);
    ExpectHeld(line, THeld::Line, THeld::None);
}

// Covers items at each depth: the two top items get the line pair, while those below them,
// including the nested 文档, get the popup pair just as the popup menu's items do. Deactivating has
// to undo the handlers, the owner drawing and the added maNone alike.
TEST_F(SkinableMenusHooks, InitItemsGivesTheMenuBarItsLineHandlersAndEveryPopupItemThePopupPair) {
    const TAppForm f = MakeAppForm();
    Painter().InitItems(true);
    EXPECT_TRUE(Painter().Active());
    ExpectHeld(f.file, THeld::Line, THeld::Line);
    ExpectHeld(f.edit, THeld::Line, THeld::Line);
    for (TMenuItem* item : {f.open, f.recent, f.document, f.copy, f.more, f.paste})
        ExpectHeld(item, THeld::Popup, THeld::Popup);
    EXPECT_TRUE(f.mainMenu->OwnerDraw());
    EXPECT_TRUE(f.popup->OwnerDraw());
    EXPECT_TRUE(f.popup->MenuAnimation().Contains(maNone));

    Painter().InitItems(false);
    EXPECT_FALSE(Painter().Active());
    for (TMenuItem* item : {f.file, f.edit, f.open, f.recent, f.document, f.copy, f.more, f.paste})
        ExpectHeld(item, THeld::None, THeld::None);
    EXPECT_FALSE(f.mainMenu->OwnerDraw());
    EXPECT_FALSE(f.popup->OwnerDraw());
    EXPECT_FALSE(f.popup->MenuAnimation().Contains(maNone));
}

// Differs from a direct HookPopupMenu call, which attaches the handlers even with skinned popups
// off: going through InitItems, the popup menu stays unhooked too.
TEST_F(SkinableMenusHooks, WithSkinnedPopupsOffActivatingLeavesEveryMenuUnhooked) {
    const TAppForm f = MakeAppForm();
    Manager().SetSkinnedPopups(false);
    Painter().InitItems(true);
    for (TMenuItem* item : {f.file, f.edit, f.open, f.recent, f.document, f.copy, f.more, f.paste})
        ExpectHeld(item, THeld::None, THeld::None);
    EXPECT_FALSE(f.mainMenu->OwnerDraw());
    EXPECT_FALSE(f.popup->OwnerDraw());
}

// Shows how far InitMenuLine gets in each case. With skinned popups off it leaves the owner
// drawing as it found it, on or off. With an inactive manager it turns owner drawing on, from
// false to true, yet attaches no handlers. Detaching turns it off and keeps a foreign draw
// handler.
TEST_F(SkinableMenusHooks, TheMenuLineTakesTheLineHandlersOnlyFromAnActiveManagerWithSkinnedPopups) {
    const struct {
        const char* name;
        bool attach, skinnedPopups, managerActive, ownerDrawBefore;
        THeld top;       // what the top item without a handler of its own holds afterwards
        THeld ownTop;    // what the top item that had its own draw handler holds
        bool ownerDraw;
    } cases[] = {
        {"attached", true, true, true, false, THeld::Line, THeld::Line, true},
        {"skinned popups off, owner drawing off", true, false, true, false, THeld::None, THeld::Own, false},
        {"skinned popups off, owner drawing on", true, false, true, true, THeld::None, THeld::Own, true},
        {"inactive manager", true, true, false, false, THeld::None, THeld::Own, true},
        {"detached", false, true, true, true, THeld::None, THeld::Own, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* menu = new TMainMenu(Form());
        TMenuItem* file = AddItem(menu->Items(), u"文件");
        TMenuItem* edit = AddItem(menu->Items(), u"编辑");
        // Unlike the popup pair, the line pair overwrites a handler already there: in the attached
        // case this goes from Own to Line.
        edit->OnAdvancedDrawItem = OwnDraw;
        // Gives the detached case something to take off; otherwise the None expected of this item
        // would hold from the start.
        if (!c.attach) {
            file->OnAdvancedDrawItem = Painter().Handler(mhLine);
            file->OnMeasureItem = Painter().Handler(mhLine);
        }
        menu->SetOwnerDraw(c.ownerDrawBefore);
        Manager().SetSkinnedPopups(c.skinnedPopups);
        if (!c.managerActive) Manager().SetActive(false);
        Painter().InitMenuLine(menu, c.attach);
        EXPECT_EQ(DrawHeld(file), c.top);
        EXPECT_EQ(MeasureHeld(file), c.top);
        EXPECT_EQ(DrawHeld(edit), c.ownTop) << "set unconditionally when attached";
        EXPECT_EQ(menu->OwnerDraw(), c.ownerDraw);
        // The manager is shared by the cases, so it is made active again for the next one.
        // Deleting the menu here also keeps it from staying on the form beside the next case's
        // menu.
        Manager().SetActive(true);
        delete menu;
    }
}

// For the top item InitItem replaces the foreign draw handler, and a later call with false leaves
// the line pair in place. For the item below it, the foreign handler survives both calls and only
// the measure event is filled and emptied again.
TEST_F(SkinableMenusHooks, InitItemGivesATopItemTheLineHandlersAndOthersThePopupPair) {
    auto* menu = new TMainMenu(Form());
    TMenuItem* file = AddItem(menu->Items(), u"文件");
    TMenuItem* open = AddItem(file, u"打开");
    file->OnAdvancedDrawItem = OwnDraw;
    open->OnAdvancedDrawItem = OwnDraw;

    Painter().InitItem(file, true);
    ExpectHeld(file, THeld::Line, THeld::Line);
    Painter().InitItem(open, true);
    ExpectHeld(open, THeld::Own, THeld::Popup);

    Painter().InitItem(file, false);
    ExpectHeld(file, THeld::Line, THeld::Line);
    Painter().InitItem(open, false);
    ExpectHeld(open, THeld::Own, THeld::None);

    // With skinned popups off, even an attaching call leaves the empty measure event empty.
    Manager().SetSkinnedPopups(false);
    Painter().InitItem(open, true);
    ExpectHeld(open, THeld::Own, THeld::None);
}

// Records which of its draw handlers ran.
class TRecordingMenus : public TsSkinableMenus {
public:
    using TsSkinableMenus::TsSkinableMenus;
    // Overrides both draw methods without drawing, so an entry proves that the handler went
    // through the virtual call. The kind tells which of the two ran, and the sender which item it
    // was handed.
    void sAdvancedDrawItem(TObject* sender, TCanvas*, const TRect&, TOwnerDrawState) override {
        drawn.push_back({sender, mhPopup});
    }
    void sAdvancedDrawLineItem(TObject* sender, TCanvas*, const TRect&, TOwnerDrawState) override {
        drawn.push_back({sender, mhLine});
    }
    std::vector<std::pair<TObject*, TsMenuHandlerKind>> drawn;
};

// Follows one painter's handlers through its life: they reach its overrides while it is the
// manager's painter, stay in the events after it is replaced, and then do nothing when called.
TEST_F(SkinableMenusHooks, TheHandlersCallTheClassesOwnDrawingAndFallSilentOnceThePainterIsGone) {
    auto* menu = new TMainMenu(Form());
    TMenuItem* file = AddItem(menu->Items(), u"文件");
    TMenuItem* open = AddItem(file, u"打开");
    auto recording = std::make_unique<TRecordingMenus>(&Manager());
    // Taken before the move, as the manager owns the painter afterwards. The pointer is valid only
    // until the next ReplaceSkinableMenus call destroys that painter.
    TRecordingMenus* painter = recording.get();
    Manager().ReplaceSkinableMenus(std::move(recording));
    painter->InitItem(file, true);
    painter->InitItem(open, true);

    TBitmap canvasBitmap;
    file->OnAdvancedDrawItem(file, canvasBitmap.Canvas(), TRect{0, 0, 40, 20}, {});
    open->OnAdvancedDrawItem(open, canvasBitmap.Canvas(), TRect{0, 0, 40, 20}, {});
    const std::vector<std::pair<TObject*, TsMenuHandlerKind>> expected{{file, mhLine}, {open, mhPopup}};
    EXPECT_EQ(painter->drawn, expected);

    Manager().ReplaceSkinableMenus(std::make_unique<TsSkinableMenus>(&Manager()));
    // The event still holds the handler, which now reports a null painter. The assertion stops the
    // test before a null target could be dereferenced.
    const TsMenuHandler* left = open->OnMeasureItem.target<TsMenuHandler>();
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->Painter(), nullptr);
    // Arbitrary sizes: a handler that still measured would change them, so finding 7 and 9 again
    // shows that the call did nothing.
    int width = 7, height = 9;
    open->OnMeasureItem(open, canvasBitmap.Canvas(), width, height);
    open->OnAdvancedDrawItem(open, canvasBitmap.Canvas(), TRect{0, 0, 40, 20}, {});
    EXPECT_EQ(width, 7);
    EXPECT_EQ(height, 9);

    Painter().InitItem(open, true);
    ExpectHeld(open, THeld::Popup, THeld::Popup);  // a gone painter's handler is replaced
}

// A form made while the painter is already active gets no handlers by itself. Switching skinned
// popups off and on again reaches it without a call to UpdateMenus, menu bar included.
TEST_F(SkinableMenusHooks, TurningSkinnedPopupsOnHooksThePopupMenusMadeMeanwhile) {
    Painter().UpdateMenus();
    ASSERT_TRUE(Painter().Active());
    const TAppForm f = MakeAppForm();
    ExpectHeld(f.copy, THeld::None, THeld::None);

    Manager().SetSkinnedPopups(false);
    Manager().SetSkinnedPopups(true);
    ExpectHeld(f.copy, THeld::Popup, THeld::Popup);
    ExpectHeld(f.file, THeld::Line, THeld::Line);
    EXPECT_TRUE(f.popup->OwnerDraw());

    Manager().SetSkinnedPopups(false);
    Painter().UpdateMenus();
    ExpectHeld(f.copy, THeld::None, THeld::None);
    EXPECT_FALSE(f.popup->OwnerDraw());
}

// UpdateMenus takes no argument: it reads the state from the manager, whereas InitItems is told
// whether to attach.
TEST_F(SkinableMenusHooks, UpdateMenusFollowsWhetherTheManagersSkinIsLoaded) {
    const TAppForm f = MakeAppForm();
    Painter().UpdateMenus();
    EXPECT_TRUE(Painter().Active());
    ExpectHeld(f.open, THeld::Popup, THeld::Popup);
    Manager().SetActive(false);
    Painter().UpdateMenus();
    EXPECT_FALSE(Painter().Active());
    ExpectHeld(f.open, THeld::None, THeld::None);
}

// --- The dialog system menu -------------------------------------------------------------------

class DialogSystemMenuHooking : public skinningtest::TDialogWndTest {
protected:
    // The painter is installed after the base set-up, which prepares the fixture, and before a
    // test wraps a dialog, since the wrapping is what hooks the system menu.
    void SetUp() override {
        TDialogWndTest::SetUp();
        Manager().ReplaceSkinableMenus(std::make_unique<TsSkinableMenus>(&Manager()));
    }
};

// The setting is made before Make because it is read during the wrapping. With skinned popups off
// the system menu gets no handlers at all, where a direct HookPopupMenu call would still attach
// them.
TEST_F(DialogSystemMenuHooking, AWrappedDialogsSystemMenuIsDrawnByThePainterWithSkinnedPopupsOn) {
    for (const bool skinnedPopups : {true, false}) {
        SCOPED_TRACE(skinnedPopups);
        Manager().SetSkinnedPopups(skinnedPopups);
        // Lives for one round of the loop, so each setting is tested on a freshly wrapped dialog
        // with a system menu of its own.
        TWrapped d = Make(skinningtest::kCaptioned);
        TacSystemMenu& menu = *d.wrapper->SystemMenu;
        TsSkinableMenus& painter = *SkinableMenusOf(&Manager());
        EXPECT_EQ(menu.OwnerDraw(), skinnedPopups);
        EXPECT_EQ(menu.MenuAnimation().Contains(maNone), skinnedPopups);
        for (int i = 0; i < menu.Items()->Count(); ++i) {
            TMenuItem* item = menu.Items()->Items(i);
            EXPECT_EQ(painter.HoldsHandler(item->OnAdvancedDrawItem, mhPopup), skinnedPopups);
            EXPECT_EQ(painter.HoldsHandler(item->OnMeasureItem, mhPopup), skinnedPopups);
        }
    }
}

} // namespace skinablemenustest
