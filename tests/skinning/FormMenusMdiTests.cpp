// The MDI side of a skinned form: the MDI main form's support made and freed
// with the skin, the window menu listing the children (each once, however
// often it opens), its entries bringing their child forward (none for a child
// closed meanwhile), the MDI buttons strip kept over the menu line during a
// menu loop, the main form told when a child is activated, and the frame
// renewed when the children change.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "PixelProbes.h"
#include "PopupMenuWatch.h"
#include "SkinningFixture.h"
#include "StillForms.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/User.h"
#include "platform/win/desktop/Desktop.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/menus/Menus.h"
#include "platform/win/system/SystemMetrics.h"
#include "skinning/common/CommonData.h"
#include "skinning/forms/FormGeometry.h"
#include "skinning/forms/MDIForm.h"
#include "skinning/forms/SkinProvider.h"
#include "skins/SkinManagerOptions.h"

namespace formmenusmditest {

class FormMenusMdi : public skinningtest::TSkinningTest {
protected:
    void SetUp() override {
        TSkinningTest::SetUp();
        skinningtest::StopFormAnimations(Manager());
    }
    void TearDown() override {
        // Documents before their main form.
        while (!forms_.empty()) forms_.pop_back();
        TSkinningTest::TearDown();
    }

    // The application's main form, of style fsMDIForm, shown at (40, 30)
    // with a menu of "文件" and the window menu "窗口" (holding "平铺"), skinned.
    TsSkinProvider* MakeMainForm() {
        auto* form = Application().CreateForm<TForm>();
        forms_.emplace_back(form);
        form->SetFormStyle(fsMDIForm);
        form->SetBounds(40, 30, 500, 400);
        auto* menu = new TMainMenu(form);
        for (const char16_t* caption : {u"文件", u"窗口"}) {
            auto* item = new TMenuItem(form);
            item->SetCaption(caption);
            menu->Items()->Add(item);
        }
        auto* tile = new TMenuItem(form);
        tile->SetCaption(u"平铺");
        menu->Items()->Items(1)->Add(tile);
        form->SetMenu(menu);
        form->SetWindowMenu(WindowMenu(form));
        form->Show();
        main_ = new TsSkinProvider(form);
        return main_;
    }
    static TMenuItem* WindowMenu(TForm* form) { return form->Menu()->Items()->Items(1); }
    // A document of the main form, skinned, then shown.
    TsSkinProvider* AddChild(const char16_t* caption, bool maximized = false) {
        auto* child = Application().CreateForm<TForm>();
        forms_.emplace_back(child);
        child->SetFormStyle(fsMDIChild);
        child->SetCaption(caption);
        child->SetBounds(10 + 20 * int(forms_.size()), 10, 200, 150);
        auto* provider = new TsSkinProvider(child);
        child->Show();
        // Maximized as by its maximize button.
        if (maximized) SendMessageW(child->Handle(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
        return provider;
    }
    // What the window menu shows as it opens as a popup of the main form: the
    // captions of its items, a checked one marked "*", an entry of the window
    // system's own marked "system".
    std::vector<String> OpenWindowMenu() {
        const HMENU popup = WindowMenu(main_->Form)->Handle();
        std::vector<String> shown;
        skinningtest::TPopupMenuWatch watch;
        watch.OnOpen = [&] {
            for (int position = 0; position < GetMenuItemCount(popup); ++position) {
                MENUITEMINFOW info{};
                info.cbSize = sizeof info;
                info.fMask = MIIM_DATA;
                GetMenuItemInfoW(popup, UINT(position), TRUE, &info);
                const auto* item = reinterpret_cast<const TMenuItem*>(info.dwItemData);
                shown.push_back(!item ? String(u"system") : item->Caption() + (item->Checked() ? u"*" : u""));
            }
            DesktopPress(VK_ESCAPE);
        };
        TrackPopupMenu(popup, TPM_RETURNCMD, 200, 200, 0, main_->Form->Handle(), nullptr);
        return shown;
    }
    TMenuItem* EntryFor(const char16_t* caption) {
        TMenuItem* windowMenu = WindowMenu(main_->Form);
        for (int i = 0; i < windowMenu->Count(); ++i)
            if (windowMenu->Items(i)->Caption() == caption && (windowMenu->Items(i)->Tag() & kMDIChildEntryTag))
                return windowMenu->Items(i);
        return nullptr;
    }
    void Free(TsSkinProvider* child) {
        for (auto it = forms_.begin(); it != forms_.end(); ++it)
            if (it->get() == child->Form) {
                forms_.erase(it);
                return;
            }
    }

    std::vector<std::unique_ptr<TForm>> forms_;
    TsSkinProvider* main_ = nullptr;
};

// --- The MDI support ---------------------------------------------------------------------------

// The skinned MDI main form makes its support at once and is the MDI
// provider; the skin's going frees the support, its return makes it again.
TEST_F(FormMenusMdi, TheMainFormsSupportFollowsTheSkin) {
    TsSkinProvider* provider = MakeMainForm();
    EXPECT_EQ(MDISkinProvider, provider);
    ASSERT_NE(provider->MDIForm, nullptr);
    EXPECT_EQ(provider->MDIForm->SkinProvider, provider);
    Manager().SetActive(false);
    EXPECT_EQ(provider->MDIForm, nullptr);
    Manager().SetActive(true);
    EXPECT_NE(provider->MDIForm, nullptr);
    provider->HookMDI(false);
    EXPECT_EQ(provider->MDIForm, nullptr);
    delete provider;
    EXPECT_EQ(MDISkinProvider, nullptr);
}

// --- The window menu ------------------------------------------------------------------------------

// Each opening lists every visible child once after a separator, the active
// one checked; the menu's own items stay, and what the window system listed
// there goes.
TEST_F(FormMenusMdi, TheWindowMenuListsEachVisibleChildOnceHoweverOftenItOpens) {
    MakeMainForm();
    AddChild(u"甲");
    TsSkinProvider* hidden = AddChild(u"乙");
    AddChild(u"丙");
    hidden->Form->Hide();
    AppendMenuW(WindowMenu(main_->Form)->Handle(), MF_STRING, 0x7F00, u"&1 甲");
    const std::vector<String> expected{u"平铺", u"-", u"丙*", u"甲"};
    EXPECT_EQ(OpenWindowMenu(), expected);
    EXPECT_EQ(OpenWindowMenu(), expected) << "opened again";
}

// The window's own system menu greys its size command as it opens.
TEST_F(FormMenusMdi, TheSystemMenuOpeningGreysTheSizeCommand) {
    TsSkinProvider* provider = MakeMainForm();
    AddChild(u"甲");
    const HMENU windowMenu = GetSystemMenu(provider->Form->Handle(), FALSE);
    ASSERT_NE(windowMenu, nullptr);
    EnableMenuItem(windowMenu, SC_SIZE, MF_BYCOMMAND | MF_ENABLED);
    SendMessageW(provider->Form->Handle(), WM_INITMENUPOPUP, WPARAM(windowMenu), MAKELPARAM(0, 1));
    EXPECT_TRUE(GetMenuState(windowMenu, SC_SIZE, MF_BYCOMMAND) & MF_GRAYED);
}

// An entry brings its child to the front; the entry of a child closed since
// the menu opened does nothing, and the others still name their own child.
TEST_F(FormMenusMdi, AnEntryBringsItsOwnChildForwardAndNothingOnceItIsClosed) {
    MakeMainForm();
    TsSkinProvider* first = AddChild(u"甲");
    TsSkinProvider* second = AddChild(u"乙");
    TsSkinProvider* third = AddChild(u"丙");
    OpenWindowMenu();
    TMenuItem* firstEntry = EntryFor(u"甲");
    TMenuItem* secondEntry = EntryFor(u"乙");
    ASSERT_NE(firstEntry, nullptr);
    ASSERT_NE(secondEntry, nullptr);
    const HWND client = main_->Form->ClientHandle();

    firstEntry->Click();
    EXPECT_EQ(GetWindow(client, GW_CHILD), first->Form->Handle());
    EXPECT_EQ(main_->Form->ActiveMDIChild(), first->Form);
    Free(second);
    secondEntry->Click();
    EXPECT_EQ(GetWindow(client, GW_CHILD), first->Form->Handle()) << "its child is gone";
    EntryFor(u"丙")->Click();
    EXPECT_EQ(GetWindow(client, GW_CHILD), third->Form->Handle());
    EXPECT_EQ(main_->Form->ActiveMDIChild(), third->Form);
}

// --- The menu loop of the main form -----------------------------------------------------------------

// While a menu loop of the main form with a maximized child runs, a borderless
// strip at the right end of the menu line shows what the frame image has
// there; it goes when the loop ends, and a loop without a maximized child makes none.
TEST_F(FormMenusMdi, TheMDIButtonsStripCoversTheMenuLineDuringAMenuLoop) {
    TsSkinProvider* provider = MakeMainForm();
    TForm* form = provider->Form;
    const HWND window = form->Handle();
    TsSkinProvider* child = AddChild(u"甲");
    SendMessageW(window, WM_ENTERMENULOOP, 0, 0);
    EXPECT_EQ(MDIIconsForm, nullptr) << "no maximized child";
    SendMessageW(window, WM_EXITMENULOOP, 0, 0);

    child->Form->SetWindowState(wsMaximized);
    provider->SkinData()->BGChanged = true;
    RedrawWindow(window, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    SendMessageW(window, WM_ENTERMENULOOP, 0, 0);
    ASSERT_NE(MDIIconsForm, nullptr);
    TForm* strip = MDIIconsForm;
    EXPECT_TRUE(provider->InMenu);
    EXPECT_EQ(strip->Name(), String(u"acMDIIcons"));
    EXPECT_EQ(strip->Tag(), -98);
    EXPECT_EQ(strip->BorderStyle(), bsNone);
    EXPECT_NE(GetActiveWindow(), strip->Handle());
    RECT placed{}, formRect{};
    GetWindowRect(strip->Handle(), &placed);
    GetWindowRect(window, &formRect);
    const int frame = FormFrameWidth(window, nullptr, false);
    EXPECT_EQ(placed.left, formRect.right - frame - 60);
    EXPECT_EQ(placed.top, formRect.top + frame + SysCaptionHeight(form));
    EXPECT_EQ(placed.right - placed.left, 60);
    EXPECT_EQ(placed.bottom - placed.top, GetSystemMetrics(SM_CYMENU) + 3);
    TBitmap* image = provider->SkinData()->FCacheBmp;
    for (const TPoint at : {TPoint{5, 5}, TPoint{50, 10}})
        EXPECT_EQ(skinningtest::WindowPixel(strip->Handle(), at.X, at.Y),
                  skinningtest::BitmapPixel(image, placed.left - formRect.left + at.X, placed.top - formRect.top + at.Y))
            << at.X << "," << at.Y;

    SendMessageW(window, WM_ENTERMENULOOP, 0, 0);
    EXPECT_EQ(MDIIconsForm, strip) << "one strip";
    SendMessageW(window, WM_EXITMENULOOP, 0, 0);
    EXPECT_EQ(MDIIconsForm, nullptr);
    EXPECT_FALSE(provider->InMenu);
}

// --- Children and the main form's frame -----------------------------------------------------------

// A maximized child's minimize, restore and close buttons lie at the end of
// the main form's menu line: the hit test names each, and a press and
// release there acts on the child.
TEST_F(FormMenusMdi, AMaximizedChildsButtonsOnTheMenuLineActOnRelease) {
    TsSkinProvider* provider = MakeMainForm();
    const HWND window = provider->Form->Handle();
    struct TCase {
        const char* name;
        TsCaptionButton TsSkinProvider::*button;
        uint32_t code;
        bool (*done)(HWND child);
    };
    for (const TCase& c : {
             TCase{"minimize", &TsSkinProvider::MDIMin, kHitMDIMinimize, [](HWND h) { return IsIconic(h) != FALSE; }},
             TCase{"restore", &TsSkinProvider::MDIMax, kHitMDIRestore,
                   [](HWND h) { return !IsZoomed(h) && !IsIconic(h) && IsWindowVisible(h); }},
             TCase{"close", &TsSkinProvider::MDIClose, kHitMDIClose, [](HWND h) { return !IsWindowVisible(h); }},
         }) {
        SCOPED_TRACE(c.name);
        TsSkinProvider* child = AddChild(u"甲", true);
        child->Form->OnClose = [](TObject*, TCloseAction& action) { action = caHide; };
        RedrawWindow(window, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
        ASSERT_TRUE(provider->MDIButtonsVisible());
        const TRect& rect = (provider->*c.button).Rect;
        ASSERT_GT(rect.Width(), 0);
        RECT frame{};
        GetWindowRect(window, &frame);
        const LPARAM at = MAKELPARAM(frame.left + (rect.Left + rect.Right) / 2, frame.top + (rect.Top + rect.Bottom) / 2);
        EXPECT_EQ(SendMessageW(window, WM_NCHITTEST, 0, at), LRESULT(c.code));
        SendMessageW(window, WM_NCLBUTTONDOWN, c.code, at);
        EXPECT_FALSE(c.done(child->Form->Handle())) << "nothing before the release";
        SendMessageW(window, WM_NCLBUTTONUP, c.code, at);
        EXPECT_TRUE(c.done(child->Form->Handle()));
        Free(child);
    }
}

// With a child maximized the bar starts with the child's icon: the main
// form's items are drawn into the menu line at the bar's places after it.
TEST_F(FormMenusMdi, TheMenuLinesItemsFollowAMaximizedChildsIcon) {
    TsSkinProvider* provider = MakeMainForm();
    TForm* form = provider->Form;
    AddChild(u"甲", true);
    std::vector<TRect> drawn;
    for (int i = 0; i < form->Menu()->Items()->Count(); ++i) {
        TMenuItem* item = form->Menu()->Items()->Items(i);
        item->OnMeasureItem = [](TObject*, TCanvas*, int&, int&) {};
        item->OnAdvancedDrawItem = [&drawn](TObject*, TCanvas*, const TRect& rect, TOwnerDrawState) {
            drawn.push_back(rect);
        };
    }
    provider->MenusInitialized = true;
    provider->MenuChanged = false;
    provider->SkinData()->BGChanged = true;
    provider->PaintAll();
    RECT window{};
    GetWindowRect(form->Handle(), &window);
    std::vector<TRect> expected;
    for (const UINT position : {1u, 2u}) {
        RECT r{};
        ASSERT_TRUE(GetMenuItemRect(form->Handle(), form->Menu()->Handle(), position, &r));
        expected.push_back(TRect{r.left - window.left, r.top - window.top, r.right - window.left, r.bottom - window.top});
    }
    EXPECT_EQ(drawn, expected);
    for (int i = 0; i < form->Menu()->Items()->Count(); ++i) form->Menu()->Items()->Items(i)->OnAdvancedDrawItem = nullptr;
}

// A maximized child's caption lies outside the client window, its icon and
// buttons in the main form's menu line: its own caption buttons, which reach
// lower than its hidden caption, leave its client as it paints it, and its
// window region still shows the whole of it.
TEST_F(FormMenusMdi, AMaximizedChildsOwnButtonsStayOutOfItsClient) {
    MakeMainForm();
    TsSkinProvider* child = AddChild(u"甲", true);
    const HWND window = child->Form->Handle();
    RedrawWindow(window, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    RECT frame{};
    GetWindowRect(window, &frame);
    POINT client{0, 0};
    ClientToScreen(window, &client);
    const int top = client.y - frame.top;
    const TsCaptionButton& close = child->ButtonClose;
    ASSERT_GT(close.Rect.Bottom, top) << "the skin's button is taller than the hidden caption";
    const std::vector<TColor> shown = skinningtest::Shown(window);
    const int width = frame.right - frame.left;
    const auto at = [&](int x, int y) { return shown[size_t(y * width + x)]; };
    for (int x = close.Rect.Left; x < close.Rect.Right; ++x)
        for (int y = top; y < close.Rect.Bottom; ++y)
            EXPECT_TRUE(skinningtest::Near(at(x, y), at(x, close.Rect.Bottom + 4))) << x << "," << y;
    const HRGN region = CreateRectRgn(0, 0, 0, 0);
    if (GetWindowRgn(window, region) > NULLREGION) {
        RECT inside{};
        GetClientRect(window, &inside);
        EXPECT_TRUE(PtInRegion(region, client.x - frame.left + inside.right - 1, top + inside.bottom - 1));
    }
    DeleteObject(HGDIOBJ(region));
}

// An activated child becomes the active child provider, and the main form's
// frame gets a new menu line (the child's menu items may change it): made at
// once, or, behind a maximized child, marked to be made.
TEST_F(FormMenusMdi, AnActivatedChildRenewsTheMainFormsFrame) {
    TsSkinProvider* provider = MakeMainForm();
    for (const bool maximized : {false, true}) {
        SCOPED_TRACE(maximized);
        TsSkinProvider* child = AddChild(u"甲", maximized);
        RedrawWindow(provider->Form->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
        TBitmap* image = provider->SkinData()->FCacheBmp;
        ASSERT_NE(image, nullptr);
        constexpr TColor kMarker = 0x123456;
        image->Canvas()->SetPixel(2, 2, kMarker);
        provider->FLinesCount = 5;
        provider->MenuChanged = false;
        ActiveChildProvider = nullptr;
        SendMessageW(child->Form->Handle(), WM_MDIACTIVATE, 0, LPARAM(child->Form->Handle()));
        EXPECT_EQ(ActiveChildProvider, child);
        if (maximized) {
            EXPECT_TRUE(provider->MenuChanged);
            EXPECT_EQ(provider->FLinesCount, -1);
        } else {
            EXPECT_NE(provider->SkinData()->FCacheBmp->Canvas()->Pixel(2, 2), kMarker) << "the image was made again";
            EXPECT_NE(provider->FLinesCount, 5) << "the menu line's rows counted again";
        }
        Free(child);
    }
}

// Refreshing the main form's frame after its children changed: nothing
// without an MDI provider; otherwise a new image with a new menu line, the
// glow images dropped; without non-client drawing only a redraw.
TEST_F(FormMenusMdi, RefreshingTheMainFormsFrameRenewsItsImageAndMenuLine) {
    RefreshMDIParentFrame(true);  // no MDI provider: nothing to do
    TsSkinProvider* provider = MakeMainForm();
    struct TCase {
        const char* name;
        bool drawNonClient;
        bool renewed;
    };
    for (const TCase c : {TCase{"skinned frame", true, true}, TCase{"frame of the window system", false, false}}) {
        SCOPED_TRACE(c.name);
        provider->SetDrawNonClientArea(c.drawNonClient);
        TsCommonData& data = *provider->SkinData();
        data.BGChanged = false;
        provider->MenuChanged = false;
        provider->FLinesCount = 1;
        provider->FGlow1 = new TBitmap();
        TBitmap* glow = provider->FGlow1;
        RefreshMDIParentFrame(false);
        EXPECT_EQ(provider->MenuChanged, c.renewed);
        EXPECT_EQ(provider->FLinesCount, c.renewed ? -1 : 1);
        EXPECT_EQ(provider->FGlow1 == nullptr, c.renewed);
        if (!c.renewed) delete glow;
        provider->FGlow1 = nullptr;
        EXPECT_FALSE(data.Updating());
    }
    provider->SetDrawNonClientArea(true);
}

} // namespace formmenusmditest
