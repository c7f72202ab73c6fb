// The menus of a skinned form: when the menu line counts as present, the
// form's menus hooked to the skinned painter (only under the default
// manager), the menu bar made again, the system menu dropped skinned or as the
// window menu, the menu line's items drawn into the frame image where the bar
// places them, and a highlighted item put back when a caption button turns hot.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "PixelProbes.h"
#include "PopupMenuWatch.h"
#include "SkinningFixture.h"
#include "platform/rtl/SysLocale.h"
#include "platform/ui/Application.h"
#include "platform/ui/Brush.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/User.h"
#include "platform/win/desktop/Desktop.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/menus/Menus.h"
#include "skinning/common/CommonData.h"
#include "skinning/forms/SkinProvider.h"
#include "skinning/forms/SystemMenu.h"
#include "skinning/menus/SkinableMenus.h"

namespace formmenustest {

// The colours the test's own line handlers paint an item in.
constexpr TColor kDrawnNormal = 0x00A000, kDrawnHighlighted = 0x0000C0;

TRect ToRect(const RECT& r) { return TRect{r.left, r.top, r.right, r.bottom}; }
TPoint Centre(const TRect& r) { return TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; }

// Position Index of the form's menu bar in window coordinates.
TRect BarItemRect(TForm* form, int index) {
    RECT item{}, window{};
    EXPECT_TRUE(GetMenuItemRect(form->Handle(), form->Menu()->Handle(), UINT(index), &item));
    GetWindowRect(form->Handle(), &window);
    return TRect{item.left - window.left, item.top - window.top, item.right - window.left, item.bottom - window.top};
}

class FormMenus : public skinningtest::TSkinningTest {
protected:
    void SetUp() override {
        TSkinningTest::SetUp();
        savedLocale_ = SysLocale();
        Manager().ReplaceSkinableMenus(std::make_unique<TsSkinableMenus>(&Manager()));
    }
    void TearDown() override {
        forms_.clear();
        SysLocale() = savedLocale_;
        TSkinningTest::TearDown();
    }

    // A shown 400 x 300 form at (60, 50) with a main menu of the captions,
    // each with a sub-item, and then its provider.
    TsSkinProvider* MakeProvider(TFormBorderStyle border = bsSizeable,
                                 std::initializer_list<const char16_t*> captions = {u"文件", u"编辑"},
                                 TBorderIcons icons = TBorderIcons{biSystemMenu, biMinimize, biMaximize}) {
        forms_.push_back(std::make_unique<TForm>(nullptr));
        TForm* form = forms_.back().get();
        form->SetBorderStyle(border);
        form->SetBorderIcons(icons);
        form->SetBounds(60, 50, 400, 300);
        auto* menu = new TMainMenu(form);
        for (const char16_t* caption : captions) {
            auto* item = new TMenuItem(form);
            item->SetCaption(caption);
            auto* sub = new TMenuItem(form);
            sub->SetCaption(u"打开");
            item->Add(sub);
            menu->Items()->Add(item);
        }
        form->SetMenu(menu);
        form->Show();
        auto* provider = new TsSkinProvider(form);
        provider->CalcItems();
        return provider;
    }
    static TMenuItem* Top(TsSkinProvider* provider, int index) {
        return provider->Form->Menu()->Items()->Items(index);
    }
    // The frame image made again now.
    static TBitmap* RebuildImage(TsSkinProvider* provider) {
        provider->SkinData()->BGChanged = true;
        provider->PaintAll();
        return provider->SkinData()->FCacheBmp;
    }

    std::vector<std::unique_ptr<TForm>> forms_;

private:
    TSysLocale savedLocale_;
};

bool LineHooked(const TMenuItem* item) { return item->OnAdvancedDrawItem && item->OnMeasureItem; }
bool PopupHooked(TPopupMenu* menu) { return menu->OwnerDraw() && menu->Items()->Items(0)->OnAdvancedDrawItem; }

// --- When the menu line is present --------------------------------------------------------------

// The line shows a form's own menu bar only: not for a dialog, an MDI child
// or a menu merged into another, nor without a visible top item.
TEST_F(FormMenus, TheMenuLineIsPresentOnlyForAFormShowingItsOwnVisibleItems) {
    struct TCase {
        const char* name;
        TFormBorderStyle border;
        bool autoMerge, hidden;
        bool present;
    };
    for (const TCase c : {
             TCase{"sizeable", bsSizeable, false, false, true},
             TCase{"dialog", bsDialog, false, false, false},
             TCase{"merged", bsSizeable, true, false, false},
             TCase{"every item hidden", bsSizeable, false, true, false},
         }) {
        SCOPED_TRACE(c.name);
        TsSkinProvider* provider = MakeProvider(c.border);
        TForm* form = provider->Form;
        form->Menu()->SetAutoMerge(c.autoMerge);
        if (c.hidden)
            for (int i = 0; i < form->Menu()->Items()->Count(); ++i) Top(provider, i)->SetVisible(false);
        EXPECT_EQ(provider->MenuPresent(), c.present);
    }

    std::unique_ptr<TForm> frame(Application().CreateForm<TForm>());
    frame->SetFormStyle(fsMDIForm);
    frame->SetBounds(0, 0, 600, 450);
    frame->Show();
    std::unique_ptr<TForm> child(Application().CreateForm<TForm>());
    child->SetFormStyle(fsMDIChild);
    child->SetBounds(20, 20, 300, 200);
    skinningtest::AddMenu(child.get());
    auto* provider = new TsSkinProvider(child.get());
    EXPECT_FALSE(provider->MenuPresent()) << "MDI child";
    delete provider;
}

// --- Hooking the form's menus -----------------------------------------------------------------------

// The main menu's top items get the line handlers and their sub-items and
// every popup menu of the form (also one on a frame) the popup handlers,
// and lose them again; nothing happens while the form's manager is not the
// default one.
TEST_F(FormMenus, TheFormsMenusAreHookedOnlyUnderTheDefaultManager) {
    TsSkinProvider* provider = MakeProvider();
    TForm* form = provider->Form;
    const auto addPopup = [](TComponent* owner) {
        auto* popup = new TPopupMenu(owner);
        auto* item = new TMenuItem(owner);
        item->SetCaption(u"复制");
        popup->Items()->Add(item);
        return popup;
    };
    TPopupMenu* popup = addPopup(form);
    TPopupMenu* framePopup = addPopup(new TFrame(form));
    TMenuItem* sub = Top(provider, 0)->Items(0);
    const auto hooked = [&] {
        return std::array<bool, 4>{LineHooked(Top(provider, 0)), bool(sub->OnAdvancedDrawItem), PopupHooked(popup),
                                   PopupHooked(framePopup)};
    };
    constexpr std::array<bool, 4> kNone{false, false, false, false}, kAll{true, true, true, true};

    provider->InitMenuItems(false);
    ASSERT_EQ(hooked(), kNone);
    {
        TsSkinManager other(nullptr);
        TsSkinManager* const previous = std::exchange(DefaultManager, &other);
        provider->InitMenuItems(true);
        DefaultManager = previous;
    }
    EXPECT_EQ(hooked(), kNone) << "not the default manager";
    provider->InitMenuItems(true);
    EXPECT_EQ(hooked(), kAll);
    provider->InitMenuItems(false);
    EXPECT_EQ(hooked(), kNone);
}

// A menu item measured through the form is prepared by the painter; a form
// asked for its context menu hooks its popup menu first.
TEST_F(FormMenus, MeasuringAnItemAndAskingForTheContextMenuHookThem) {
    TsSkinProvider* provider = MakeProvider();
    TForm* form = provider->Form;
    provider->InitMenuItems(false);
    TMenuItem* sub = Top(provider, 0)->Items(0);
    MEASUREITEMSTRUCT measure{};
    measure.CtlType = ODT_MENU;
    measure.itemID = sub->Command();
    SendMessageW(form->Handle(), WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure));
    EXPECT_TRUE(sub->OnAdvancedDrawItem);

    auto* popup = new TPopupMenu(form);
    auto* item = new TMenuItem(form);
    item->SetCaption(u"粘贴");
    popup->Items()->Add(item);
    form->SetPopupMenu(popup);
    bool hookedWhenOpened = false;
    skinningtest::TPopupMenuWatch watch;
    watch.OnOpen = [&] {
        hookedWhenOpened = PopupHooked(popup);
        DesktopPress(VK_ESCAPE);
    };
    SendMessageW(form->Handle(), WM_CONTEXTMENU, WPARAM(form->Handle()), MAKELPARAM(100, 100));
    EXPECT_EQ(watch.Opened().size(), 1u);
    EXPECT_TRUE(hookedWhenOpened);
}

// --- The menu bar made again ---------------------------------------------------------------------------

// UpdateMenu makes the bar again (the form hears of it), with a
// right-to-left locale also after the reading order went there and back;
// it answers false without items, and when the messages it causes call it again.
TEST_F(FormMenus, TheMenuBarIsMadeAgainOnceAndNotFromWithin) {
    TsSkinProvider* provider = MakeProvider();
    int changes = 0;
    std::vector<bool> fromWithin;
    const TWindowProc old = provider->OldWndProc;
    provider->OldWndProc = [&, old](TMessage& m) {
        if (m.Msg == CM_MENUCHANGED) {
            ++changes;
            fromWithin.push_back(provider->UpdateMenu());
        }
        old(m);
    };
    struct TCase {
        const char* name;
        bool rightToLeft;
        int changes;
    };
    for (const TCase c : {TCase{"left to right", false, 1}, TCase{"right to left", true, 3}}) {
        SCOPED_TRACE(c.name);
        SysLocale().MiddleEast = c.rightToLeft;
        changes = 0;
        fromWithin.clear();
        EXPECT_TRUE(provider->UpdateMenu());
        EXPECT_EQ(changes, c.changes);
        EXPECT_EQ(fromWithin, std::vector<bool>(size_t(c.changes), false));
        EXPECT_EQ(provider->Form->Menu()->BiDiMode(), bdLeftToRight);
    }
    provider->Form->Menu()->Items()->Clear();
    changes = 0;
    EXPECT_FALSE(provider->UpdateMenu());
    EXPECT_EQ(changes, 0);
}

// RepaintMenu makes the frame image again at once, its menu line's rows counted anew.
TEST_F(FormMenus, RepaintingTheMenuMakesTheFrameImageAgainAtOnce) {
    TsSkinProvider* provider = MakeProvider();
    TBitmap* image = RebuildImage(provider);
    constexpr TColor kMarker = 0x123456;
    const TRect rect = BarItemRect(provider->Form, 0);
    image->Canvas()->SetPixel(rect.Left + 2, rect.Top + 2, kMarker);
    provider->FLinesCount = 3;
    provider->RepaintMenu();
    EXPECT_NE(skinningtest::BitmapPixel(provider->SkinData()->FCacheBmp, rect.Left + 2, rect.Top + 2), kMarker);
    EXPECT_EQ(provider->FLinesCount, 1);
    EXPECT_FALSE(provider->MenuChanged);
    EXPECT_FALSE(provider->SkinData()->BGChanged);
}

// --- The system menu ---------------------------------------------------------------------------------

// With skinned popups the provider's system menu pops up at the point, as a
// skinned popup told to the form's window while it shows; with MakeSkinMenu
// it carries the list of skins at its top, made anew at each drop.
TEST_F(FormMenus, TheSkinnedSystemMenuCarriesTheSkinListMadeAnewAtEachDrop) {
    TsSkinProvider* provider = MakeProvider();
    provider->SetMakeSkinMenu(true);
    TsSystemMenu& menu = *provider->SystemMenu;
    skinningtest::TPopupMenuWatch watch;
    std::vector<HWND> toldWhileOpen;
    watch.OnOpen = [&] {
        toldWhileOpen.push_back(menu.WindowHandle());
        DesktopPress(VK_ESCAPE);
    };
    provider->DropSysMenu(120, 90);
    const int itemsAfterFirst = menu.Items()->Count();
    provider->DropSysMenu(130, 95);

    EXPECT_EQ(watch.Opened(), (std::vector<TPoint>{{120, 90}, {130, 95}}));
    EXPECT_EQ(toldWhileOpen, (std::vector<HWND>{provider->Form->Handle(), provider->Form->Handle()}));
    EXPECT_EQ(menu.WindowHandle(), nullptr);
    EXPECT_TRUE(menu.OwnerDraw()) << "a skinned popup";
    EXPECT_EQ(menu.Items()->Count(), itemsAfterFirst) << "the earlier list is gone";
    TMenuItem* list = menu.Items()->Items(0);
    ASSERT_EQ(list->Name(), String(u"SkinSelectItem"));
    EXPECT_TRUE(menu.Items()->Items(1)->IsLine());
    EXPECT_FALSE(menu.Items()->Items(2)->IsLine());
    ASSERT_GT(list->Count(), 0);
    int named = 0, checked = 0;
    for (int i = 0; i < menu.ComponentCount(); ++i)
        if (menu.Components(i)->Name().starts_with(u"SkinSelectItem")) ++named;
    for (int i = 0; i < list->Count(); ++i)
        if (list->Items(i)->Checked()) {
            ++checked;
            EXPECT_EQ(list->Items(i)->Caption(), Manager().SkinName());
        }
    EXPECT_EQ(named, list->Count() + 1) << "one list and its skins, nothing of the earlier one";
    EXPECT_EQ(checked, 1);

    TsSkinProvider* plain = MakeProvider();
    plain->DropSysMenu(120, 90);
    EXPECT_EQ(plain->SystemMenu->FindComponent(u"SkinSelectItem"), nullptr) << "without MakeSkinMenu";
}

// Without skinned popups the window menu drops instead, each command enabled
// or greyed by the system menu's rules; the framework's own preparation of
// the popup is kept away, and a chosen command arrives posted, not sent.
TEST_F(FormMenus, WithoutSkinnedPopupsTheWindowMenuDropsWithTheSystemMenuRules) {
    Manager().SetSkinnedPopups(false);
    constexpr std::array<UINT, 6> kCommands{SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, SC_CLOSE};
    const TBorderIcons all{biSystemMenu, biMinimize, biMaximize};
    struct TCase {
        const char* name;
        TFormBorderStyle border;
        TBorderIcons icons;
        TWindowState state;
        std::array<bool, 6> enabled;  // in the order of kCommands
        char16_t letter;              // the mnemonic pressed in the open menu
        UINT arrives;                 // the command posted, 0 for none
    };
    for (const TCase& c : {
             TCase{"normal", bsSizeable, all, wsNormal, {false, true, true, true, true, true}, u'x', SC_MAXIMIZE},
             TCase{"maximized", bsSizeable, all, wsMaximized, {true, false, false, true, true, true}, u'm', 0},
             TCase{"minimized", bsSizeable, all, wsMinimized, {true, false, false, false, true, true}, u'r',
                   SC_RESTORE},
             TCase{"single without maximize", bsSingle, TBorderIcons{biSystemMenu, biMinimize}, wsNormal,
                   {false, true, false, true, false, true}, u's', 0},
             TCase{"dialog", bsDialog, TBorderIcons{biSystemMenu}, wsNormal, {false, true, false, false, false, true},
                   u'c', SC_CLOSE},
         }) {
        SCOPED_TRACE(c.name);
        TsSkinProvider* provider = MakeProvider(c.border, {u"文件"}, c.icons);
        TForm* form = provider->Form;
        form->SetWindowState(c.state);
        provider->SystemMenu->UpdateItems(false);
        std::vector<UINT> reached;
        const TWindowProc old = provider->OldWndProc;
        provider->OldWndProc = [&reached, old](TMessage& m) {
            reached.push_back(m.Msg);
            old(m);
        };
        const HMENU windowMenu = GetSystemMenu(form->Handle(), FALSE);
        ASSERT_NE(windowMenu, nullptr);
        std::array<bool, 6> shown{};
        skinningtest::TPopupMenuWatch watch;
        watch.OnOpen = [&] {
            for (size_t i = 0; i < kCommands.size(); ++i)
                shown[i] = !(GetMenuState(windowMenu, kCommands[i], MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED));
            DesktopPress(UINT(c.letter - u'a' + 'A'), String(1, c.letter));
            DesktopPress(VK_ESCAPE);
        };
        provider->DropSysMenu(150, 120);
        ASSERT_EQ(watch.Opened().size(), 1u);
        EXPECT_EQ(shown, c.enabled);
        EXPECT_EQ(std::count(reached.begin(), reached.end(), WM_INITMENUPOPUP), 0);
        EXPECT_EQ(std::count(reached.begin(), reached.end(), WM_SYSCOMMAND), 0) << "not sent";
        MSG posted{};
        const bool queued = PeekMessageW(&posted, form->Handle(), WM_SYSCOMMAND, WM_SYSCOMMAND, PM_REMOVE);
        EXPECT_EQ(queued ? UINT(posted.wParam) : 0u, c.arrives);
        MSG key{};
        while (PeekMessageW(&key, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
        }
        provider->OldWndProc = old;
    }
}

// --- The menu line's items ------------------------------------------------------------------------

// Each visible top item is drawn by its advanced-draw handler onto the frame
// image, where the bar places it (a hidden item has no place and takes none),
// without accelerators; the window shows what it drew.
TEST_F(FormMenus, EachVisibleTopItemIsDrawnIntoTheFrameImageWhereTheBarPlacesIt) {
    TsSkinProvider* provider = MakeProvider(bsSizeable, {u"文件", u"编辑", u"帮助"});
    TForm* form = provider->Form;
    Top(provider, 1)->SetVisible(false);
    struct TDrawn {
        TObject* item;
        TCanvas* canvas;
        TRect rect;
        TOwnerDrawState state;
    };
    std::vector<TDrawn> drawn;
    for (int i = 0; i < 3; ++i) {
        TMenuItem* item = Top(provider, i);
        item->OnMeasureItem = [](TObject*, TCanvas*, int&, int&) {};
        item->OnAdvancedDrawItem = [&drawn](TObject* sender, TCanvas* canvas, const TRect& rect, TOwnerDrawState state) {
            drawn.push_back(TDrawn{sender, canvas, rect, state});
            canvas->Brush()->SetColor(kDrawnNormal);
            canvas->FillRect(rect);
        };
    }
    // The test's handlers stay: the line counts as prepared.
    provider->MenusInitialized = true;
    TBitmap* image = RebuildImage(provider);
    ASSERT_NE(image, nullptr);

    const std::vector<std::pair<TMenuItem*, TRect>> expected{{Top(provider, 0), BarItemRect(form, 0)},
                                                              {Top(provider, 2), BarItemRect(form, 1)}};
    ASSERT_EQ(drawn.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(drawn[i].item, expected[i].first);
        EXPECT_EQ(drawn[i].canvas, image->Canvas());
        EXPECT_EQ(drawn[i].rect, expected[i].second);
        EXPECT_EQ(drawn[i].state, (TOwnerDrawState{odNoAccel, odReserved1}));
        const TPoint centre = Centre(expected[i].second);
        EXPECT_EQ(skinningtest::BitmapPixel(image, centre.X, centre.Y), kDrawnNormal);
        provider->SendToProvider(WM_NCPAINT);
        EXPECT_EQ(skinningtest::WindowPixel(form->Handle(), centre.X, centre.Y), kDrawnNormal);
    }
    for (int i = 0; i < 3; ++i) Top(provider, i)->OnAdvancedDrawItem = nullptr;
}

// An item the window system left drawn highlighted on the window is drawn
// normal again (image and window) when a caption button turns hot; once
// drawn normal by the window system, nothing is put back.
TEST_F(FormMenus, AHighlightedMenuLineItemIsPutBackWhenACaptionButtonTurnsHot) {
    TsSkinProvider* provider = MakeProvider();
    TForm* form = provider->Form;
    const HWND window = form->Handle();
    TMenuItem* item = Top(provider, 0);
    item->OnMeasureItem = [](TObject*, TCanvas*, int&, int&) {};
    item->OnAdvancedDrawItem = [](TObject*, TCanvas* canvas, const TRect& rect, TOwnerDrawState state) {
        canvas->Brush()->SetColor(state.Contains(odSelected) ? kDrawnHighlighted : kDrawnNormal);
        canvas->FillRect(rect);
    };
    provider->MenusInitialized = true;
    TBitmap* image = RebuildImage(provider);
    provider->SendToProvider(WM_NCPAINT);
    const TRect rect = BarItemRect(form, 0);
    const TPoint centre = Centre(rect);
    ASSERT_EQ(skinningtest::WindowPixel(window, centre.X, centre.Y), kDrawnNormal);

    const RECT r{rect.Left, rect.Top, rect.Right, rect.Bottom};
    const auto fillOnWindow = [&](TColor colour) {
        const HDC dc = GetWindowDC(window);
        const HBRUSH brush = CreateSolidBrush(colour);
        FillRect(dc, &r, brush);
        DeleteObject(ToGdiObject(brush));
        ReleaseDC(window, dc);
    };
    // What the window system does as the item is selected and left.
    const auto drawnByTheSystem = [&](UINT itemState) {
        fillOnWindow(itemState ? kDrawnHighlighted : kDrawnNormal);
        const HDC dc = GetWindowDC(window);
        DRAWITEMSTRUCT draw{ODT_MENU, 0, item->Command(), ODA_SELECT, itemState, nullptr, dc, r, 0};
        SendMessageW(window, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw));
        ReleaseDC(window, dc);
    };
    drawnByTheSystem(ODS_SELECTED);
    ASSERT_EQ(skinningtest::WindowPixel(window, centre.X, centre.Y), kDrawnHighlighted);
    provider->SetHotHT(HTCLOSE);
    EXPECT_EQ(skinningtest::WindowPixel(window, centre.X, centre.Y), kDrawnNormal);
    EXPECT_EQ(skinningtest::BitmapPixel(image, centre.X, centre.Y), kDrawnNormal);

    drawnByTheSystem(ODS_SELECTED);
    drawnByTheSystem(0);
    constexpr TColor kMarker = 0xC000C0;
    fillOnWindow(kMarker);
    provider->SetHotHT(HTMINBUTTON);
    EXPECT_EQ(skinningtest::WindowPixel(window, centre.X, centre.Y), kMarker) << "nothing left highlighted";
    provider->SetHotHT(0);
}

// With the skinned painter the line's items show the "MENUITEM" section (a
// disabled one blended into the line); one the window system draws selected
// shows it hot until a caption button turns hot.
TEST_F(FormMenus, TheSkinnedLineItemsShowHotWhenSelectedAndNormalAgainAtTheCaptionsHotButton) {
    TsSkinProvider* provider = MakeProvider();
    TForm* form = provider->Form;
    const HWND window = form->Handle();
    Top(provider, 1)->SetEnabled(false);
    RebuildImage(provider);
    provider->SendToProvider(WM_NCPAINT);
    const skinningtest::TSectionColours& item = Colours("MENUITEM");
    const auto probe = [&](int index) {
        const TRect rect = BarItemRect(form, index);
        return TPoint{rect.Left + 6, (rect.Top + rect.Bottom) / 2};
    };
    const TPoint first = probe(0), disabled = probe(1);
    EXPECT_EQ(skinningtest::WindowPixel(window, first.X, first.Y), item.Color);
    // Blended into the line of an active form.
    ASSERT_TRUE(provider->FormActive);
    EXPECT_TRUE(skinningtest::Near(skinningtest::WindowPixel(window, disabled.X, disabled.Y),
                                   skinningtest::Mix(item.Color, Colours("MENULINE").HotColor, 102.0 / 256)));

    const TRect rect = BarItemRect(form, 0);
    const HDC dc = GetWindowDC(window);
    DRAWITEMSTRUCT draw{ODT_MENU, 0, Top(provider, 0)->Command(), ODA_SELECT, ODS_SELECTED, nullptr, dc,
                        RECT{rect.Left, rect.Top, rect.Right, rect.Bottom}, ULONG_PTR(Top(provider, 0))};
    SendMessageW(window, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw));
    ReleaseDC(window, dc);
    EXPECT_EQ(skinningtest::WindowPixel(window, first.X, first.Y), item.HotColor);
    provider->SetHotHT(HTCLOSE);
    EXPECT_EQ(skinningtest::WindowPixel(window, first.X, first.Y), item.Color);
    provider->SetHotHT(0);
}

// Only an item of the form's own main menu is repainted on the menu line.
TEST_F(FormMenus, AnItemOfAnotherMenuIsNotPaintedOnTheMenuLine) {
    TsSkinProvider* provider = MakeProvider();
    RebuildImage(provider);
    auto* popup = new TPopupMenu(provider->Form);
    auto* foreign = new TMenuItem(provider->Form);
    popup->Items()->Add(foreign);
    int calls = 0;
    const auto count = [&calls](TObject*, TCanvas*, const TRect&, TOwnerDrawState) { ++calls; };
    foreign->OnAdvancedDrawItem = count;
    Top(provider, 0)->OnAdvancedDrawItem = count;
    const TRect rect = BarItemRect(provider->Form, 0);
    provider->PaintMenuLineItem(foreign, rect, kMenuLineItemState);
    EXPECT_EQ(calls, 0);
    provider->PaintMenuLineItem(Top(provider, 0), rect, kMenuLineItemState);
    EXPECT_EQ(calls, 1);
    Top(provider, 0)->OnAdvancedDrawItem = nullptr;
}

} // namespace formmenustest
