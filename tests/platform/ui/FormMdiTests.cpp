#include "ControlFixture.h"

#include <functional>
#include <map>

#include "platform/ui/Menus.h"
#include "platform/win/controls/Controls.h"
#include "platform/win/paint/Surface.h"

namespace {

// An MDI main form with a menu bar ("&File", "&Window" holding "&Tile") whose
// "&Window" item is the window menu.
class MdiFormTest : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        main_ = Application().CreateForm<TForm>();
        main_->SetFormStyle(fsMDIForm);
        main_->SetBoundsRect({0, 0, 640, 480});
        menu_ = new TMainMenu(main_);
        TMenuItem* file = new TMenuItem(main_);
        file->SetCaption(u"&File");
        window_ = new TMenuItem(main_);
        window_->SetCaption(u"&Window");
        tile_ = new TMenuItem(main_);
        tile_->SetCaption(u"&Tile");
        tile_->OnClick = [this](TObject*) { ++tileClicks_; };
        window_->Add(tile_);
        menu_->Items()->Add(file);
        menu_->Items()->Add(window_);
        main_->SetMenu(menu_);
        main_->SetWindowMenu(window_);
        main_->Show();
        PumpMessages();
    }

    TForm* Document(const String& caption, TRect bounds = {10, 10, 250, 200}) {
        TForm* document = Application().CreateForm<TForm>();
        document->SetFormStyle(fsMDIChild);
        document->SetCaption(caption);
        document->SetBoundsRect(bounds);
        document->Show();
        PumpMessages();
        return document;
    }

    std::vector<TForm*> Children() const {
        std::vector<TForm*> result;
        for (int i = 0; i < main_->MDIChildCount(); ++i) result.push_back(main_->MDIChildren(i));
        return result;
    }

    static std::vector<String> Entries(HMENU menu) {
        std::vector<String> result;
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            WCHAR text[64]{};
            GetMenuStringW(menu, UINT(i), text, 64, MF_BYPOSITION);
            const UINT state = GetMenuState(menu, UINT(i), MF_BYPOSITION);
            result.push_back(state & MF_SEPARATOR ? String(u"-") : (state & MF_CHECKED ? u"*" : u"") + String(text));
        }
        return result;
    }

    static HBITMAP ItemBitmap(HMENU menu, int position) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_BITMAP;
        return GetMenuItemInfoW(menu, UINT(position), TRUE, &info) ? info.hbmpItem : nullptr;
    }

    TForm* main_ = nullptr;
    TMainMenu* menu_ = nullptr;
    TMenuItem* window_ = nullptr;
    TMenuItem* tile_ = nullptr;
    int tileClicks_ = 0;
};

// What reaches the client from the framework (a wrapper subclassing it sees the same).
struct TClientSpy {
    static inline WNDPROC previous = nullptr;
    static inline std::vector<std::pair<UINT, String>> heard;
    static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_MDICREATE) {
            const auto* mcs = reinterpret_cast<const MDICREATESTRUCTW*>(lParam);
            heard.emplace_back(message, mcs->szTitle);
        }
        if (message == WM_MDIDESTROY) {
            WCHAR title[32]{};
            GetWindowTextW(reinterpret_cast<HWND>(wParam), title, 32);
            heard.emplace_back(message, title);
        }
        return CallWindowProcW(previous, hwnd, message, wParam, lParam);
    }
};

// The main form's client makes each document window (WM_MDICREATE) and
// destroys it (WM_MDIDESTROY): a wrapper of the client sees both.
TEST_F(MdiFormTest, DocumentWindowsAreMadeAndDestroyedByTheClient) {
    const HWND client = main_->ClientHandle();
    TClientSpy::heard.clear();
    TClientSpy::previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(client, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TClientSpy::Proc)));
    TForm* document = Document(u"文档一", {20, 30, 220, 180});
    const HWND window = document->Handle();
    EXPECT_EQ(GetParent(window), client);
    EXPECT_TRUE(document->FormState().Contains(fsCreatedMDIChild));
    EXPECT_EQ(document->BoundsRect(), (TRect{20, 30, 220, 180}));
    EXPECT_EQ(GetDlgCtrlID(window), 0xFF00);
    EXPECT_EQ(main_->ActiveMDIChild(), document);
    delete document;
    PumpMessages();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(TClientSpy::heard, (std::vector<std::pair<UINT, String>>{{WM_MDICREATE, u"文档一"},
                                                                        {WM_MDIDESTROY, u"文档一"}}));
    EXPECT_EQ(main_->MDIChildCount(), 0);
    EXPECT_EQ(main_->ActiveMDIChild(), nullptr);
    SetWindowLongPtrW(client, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(TClientSpy::previous));
}

// The children in the client's order, the active one first; showing one
// again activates it, and the documents hear their activation as forms do.
TEST_F(MdiFormTest, ChildrenFollowTheClientsOrderWithTheActiveOneFirst) {
    TForm* a = Document(u"甲");
    TForm* b = Document(u"乙");
    TForm* c = Document(u"丙");
    EXPECT_EQ(main_->MDIChildCount(), 3);
    EXPECT_EQ(main_->ActiveMDIChild(), c);
    EXPECT_EQ(Children(), (std::vector<TForm*>{c, b, a}));
    EXPECT_EQ(main_->MDIChildren(3), nullptr);
    EXPECT_EQ(main_->MDIChildren(-1), nullptr);
    EXPECT_TRUE(c->Active());
    EXPECT_FALSE(a->Active());

    int activated = 0, deactivated = 0;
    a->OnActivate = [&](TObject*) { ++activated; };
    c->OnDeactivate = [&](TObject*) { ++deactivated; };
    a->Show();
    PumpMessages();
    EXPECT_EQ(main_->ActiveMDIChild(), a);
    EXPECT_EQ(Children(), (std::vector<TForm*>{a, c, b}));
    EXPECT_EQ(activated, 1);
    EXPECT_EQ(deactivated, 1);
    EXPECT_TRUE(a->Active());
    EXPECT_FALSE(c->Active());

    TForm* plain = ShownForm({700, 0, 800, 100});
    EXPECT_EQ(plain->MDIChildCount(), 0);
    EXPECT_EQ(plain->ActiveMDIChild(), nullptr);
}

// Tile follows TileMode; Cascade steps the documents from the corner.
TEST_F(MdiFormTest, TileAndCascadeArrangeTheDocuments) {
    TForm* a = Document(u"甲", {0, 0, 100, 80});
    TForm* b = Document(u"乙", {5, 5, 105, 85});
    RECT area;
    GetClientRect(main_->ClientHandle(), &area);
    const int w = area.right, h = area.bottom;
    main_->SetTileMode(tbVertical);
    main_->Tile();
    EXPECT_EQ(b->BoundsRect(), (TRect{0, 0, w / 2, h}));
    EXPECT_EQ(a->BoundsRect(), (TRect{w / 2, 0, w, h}));
    main_->SetTileMode(tbHorizontal);
    main_->Tile();
    EXPECT_EQ(b->BoundsRect(), (TRect{0, 0, w, h / 2}));
    EXPECT_EQ(a->BoundsRect(), (TRect{0, h / 2, w, h}));
    main_->Cascade();
    const int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
    EXPECT_EQ(a->Left(), 0);
    EXPECT_EQ(b->Left(), step);
    EXPECT_EQ(b->Top(), step);
    EXPECT_EQ(main_->ActiveMDIChild(), b);
}

// The window menu's sub-menu lists the documents; an entry chosen activates
// its document, the menu's own items still reach their events, and items
// the framework makes again get the list back when the menu opens.
TEST_F(MdiFormTest, TheWindowMenuListsTheDocumentsAndAnEntryActivatesOne) {
    TForm* a = Document(u"甲");
    Document(u"乙");
    const HMENU windowMenu = window_->Handle();
    EXPECT_EQ(Entries(windowMenu), (std::vector<String>{u"&Tile", u"-", u"&1 甲", u"*&2 乙"}));
    PostMessageW(main_->Handle(), WM_COMMAND, GetMenuItemID(windowMenu, 2), 0);
    PumpMessages();
    EXPECT_EQ(main_->ActiveMDIChild(), a);
    PostMessageW(main_->Handle(), WM_COMMAND, tile_->Command(), 0);
    PumpMessages();
    EXPECT_EQ(tileClicks_, 1);

    TMenuItem* cascade = new TMenuItem(main_);
    cascade->SetCaption(u"&Cascade");
    window_->Add(cascade);
    PumpMessages();
    EXPECT_EQ(Entries(windowMenu), (std::vector<String>{u"&Tile", u"&Cascade"}));
    for (int i = 0; i < 2; ++i) SendMessageW(main_->Handle(), WM_INITMENUPOPUP, WPARAM(windowMenu), 1);
    EXPECT_EQ(Entries(windowMenu), (std::vector<String>{u"&Tile", u"&Cascade", u"-", u"*&1 甲", u"&2 乙"}));
    // A window menu chosen later takes the list over.
    main_->SetWindowMenu(nullptr);
    TMenuItem* other = new TMenuItem(main_);
    other->SetCaption(u"&Other");
    other->Add(new TMenuItem(main_));
    other->Items(0)->SetCaption(u"&Arrange");
    menu_->Items()->Add(other);
    main_->SetWindowMenu(other);
    EXPECT_EQ(Entries(other->Handle()), (std::vector<String>{u"&Arrange", u"-", u"*&1 甲", u"&2 乙"}));
    EXPECT_EQ(Entries(windowMenu), (std::vector<String>{u"&Tile", u"&Cascade"}));
}

// A maximized document puts its icon and buttons into the main form's bar,
// a document shown later takes the maximized state over, and a bar the
// framework makes again keeps them.
TEST_F(MdiFormTest, AMaximizedDocumentShowsInTheMainMenuBar) {
    TForm* a = Document(u"甲");
    const HMENU bar = menu_->Handle();
    ASSERT_EQ(GetMenuItemCount(bar), 2);
    a->SetWindowState(wsMaximized);
    EXPECT_EQ(a->WindowState(), wsMaximized);
    ASSERT_EQ(GetMenuItemCount(bar), 6);
    EXPECT_EQ(ItemBitmap(bar, 0), HBMMENU_SYSTEM);
    EXPECT_EQ(ItemBitmap(bar, 5), HBMMENU_MBAR_CLOSE);

    TMenuItem* help = new TMenuItem(main_);
    help->SetCaption(u"&Help");
    menu_->Items()->Add(help);
    PumpMessages();
    ASSERT_EQ(GetMenuItemCount(bar), 7);
    EXPECT_EQ(ItemBitmap(bar, 0), HBMMENU_SYSTEM);
    WCHAR text[16]{};
    GetMenuStringW(bar, 3, text, 16, MF_BYPOSITION);
    EXPECT_EQ(String(text), String(u"&Help"));

    TForm* b = Document(u"乙");
    EXPECT_EQ(b->WindowState(), wsMaximized);
    EXPECT_EQ(a->WindowState(), wsNormal);
    MENUITEMINFOW icon{};
    icon.cbSize = sizeof icon;
    icon.fMask = MIIM_DATA;
    GetMenuItemInfoW(bar, 0, TRUE, &icon);
    EXPECT_EQ(icon.dwItemData, ULONG_PTR(b->Handle()));

    b->SetWindowState(wsNormal);
    EXPECT_EQ(GetMenuItemCount(bar), 3);

    // A bar taken away loses the items, the document keeping its window menu.
    b->SetWindowState(wsMaximized);
    ASSERT_EQ(GetMenuItemCount(bar), 7);
    main_->SetMenu(nullptr);
    EXPECT_EQ(GetMenuItemCount(bar), 3);
    EXPECT_TRUE(IsMenu(GetSystemMenu(b->Handle(), FALSE)));
}

// However a document is activated, it comes above the others and its caption
// alone is drawn active: each one activated before hears it is not.
TEST_F(MdiFormTest, TheDocumentActivatedComesToTheTopWithTheOnlyActiveCaption) {
    TForm* a = Document(u"甲", {0, 0, 200, 150});
    TForm* b = Document(u"乙", {150, 40, 350, 190});
    TForm* c = Document(u"丙", {300, 80, 500, 230});
    // A control filling the first one's client area.
    TTestPanel* panel = new TTestPanel(a);
    panel->SetParent(a);
    panel->SetAlign(alClient);
    std::map<TForm*, bool> captionActive;
    for (TForm* document : {a, b, c})
        document->SetWindowProc([document, &captionActive, procedure = document->WindowProc()](TMessage& m) {
            if (m.Msg == WM_NCACTIVATE) captionActive[document] = m.WParam != FALSE;
            procedure(m);
        });
    // A click at Offset from the document's window corner.
    const auto clickAt = [](TForm* document, POINT offset) {
        RECT r{};
        GetWindowRect(document->Handle(), &r);
        DesktopClick({r.left + offset.x, r.top + offset.y});
    };
    const auto pressWithControl = [](UINT vk, bool shift) {
        DesktopKey(VK_CONTROL, true);
        if (shift) DesktopKey(VK_SHIFT, true);
        DesktopKey(vk, true);
        DesktopKey(vk, false);
        if (shift) DesktopKey(VK_SHIFT, false);
        DesktopKey(VK_CONTROL, false);
    };
    const int captionY = GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2;
    struct TWay {
        const char* name;
        TForm* document;
        std::function<void()> activate;
    };
    const TWay ways[] = {
        {"a click on a control of it", a, [&] { ClickOn(panel); }},
        {"a click on its caption", c, [&] { clickAt(c, {40, captionY}); }},
        {"a click in its client area", b, [&] { clickAt(b, {100, 120}); }},
        {"Ctrl+F6, to the one below", c, [&] { pressWithControl(VK_F6, false); }},
        {"Ctrl+Shift+F6, to the bottom one", b, [&] { pressWithControl(VK_F6, true); }},
        {"its entry in the window menu", a,
         [&] { PostMessageW(main_->Handle(), WM_COMMAND, GetDlgCtrlID(a->Handle()), 0); }},
    };
    for (const TWay& way : ways) {
        SCOPED_TRACE(way.name);
        way.activate();
        Application().ProcessMessages();
        EXPECT_EQ(main_->ActiveMDIChild(), way.document);
        EXPECT_EQ(Children().front(), way.document);
        for (TForm* document : {a, b, c})
            EXPECT_EQ(captionActive[document], document == way.document) << document->Caption();
        // What shows is what all drawn again from scratch shows.
        const std::vector<uint32_t> shown = WindowSurface(main_->Handle())->pixels;
        RedrawWindow(main_->Handle(), nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        EXPECT_TRUE(shown == WindowSurface(main_->Handle())->pixels) << "drawn as before the activation";
    }
    for (TForm* document : {a, b, c}) document->SetWindowProc({});
}

// Closing a document minimizes it unless its OnClose says otherwise; one
// freed leaves the activation to the next.
TEST_F(MdiFormTest, ClosingADocumentMinimizesItUnlessItIsFreed) {
    TForm* a = Document(u"甲");
    TForm* b = Document(u"乙");
    b->Close();
    EXPECT_EQ(b->WindowState(), wsMinimized);
    EXPECT_EQ(main_->ActiveMDIChild(), a);
    a->OnClose = [](TObject*, TCloseAction& action) { action = caFree; };
    a->Close();
    PumpMessages();
    EXPECT_EQ(main_->MDIChildCount(), 1);
    EXPECT_EQ(main_->ActiveMDIChild(), b);
}

} // namespace
