// Owner-drawn menu items: measured by the owner window once per showing of
// their popup (a bar's when the bar is laid out), drawn by it into a DC of the
// popup window (of the form's whole window for a bar item), only the two items
// concerned redrawn when the selection moves, and the menus' own drawing at
// hand for owners that leave items to it.

#include "MenuFixture.h"

#include <map>

namespace {

using namespace menutest;

// What the owner was asked to draw.
struct TDrawn {
    // Copied field by field from the DRAWITEMSTRUCT while the message is handled, so a test can
    // compare them after the popup is gone.
    UINT id, action, state;
    // Looked up inside the handler, because the DC belongs to the sender and means nothing to the
    // owner once the message has returned.
    HWND window; // WindowFromDC of the DC given
    HMENU menu;
    RECT rect;
    ULONG_PTR data;
};

// The red part carries the id, so neighbouring items differ in colour and a pixel tells whose fill
// it is: 61 gives RGB(101, 200, 150), 64 gives RGB(104, 200, 150). RGB keeps a byte per part, so
// ids above 215 would wrap round.
COLORREF FillOf(UINT id) { return RGB(40 + id, 200, 150); }

// Answers WM_MEASUREITEM from a table of sizes by id and WM_DRAWITEM by
// filling the item with its colour, recording both.
class TOwnerRecorder {
public:
    // Looked up with operator[], which adds an entry of 0 x 0 for an id that is not there: an item
    // missing from the table measures as nothing instead of failing. Tests may change an entry
    // between two measurings.
    std::map<UINT, SIZE> sizes;
    // Grows with every WM_MEASUREITEM until the test clears it. The entries are the structures as
    // they came in, before the answer was written to them.
    std::vector<MEASUREITEMSTRUCT> measured;
    std::vector<TDrawn> drawn;
    // Runs after the fill, so what it draws lies on top of the item's colour. Left empty, it is
    // skipped.
    std::function<void(const DRAWITEMSTRUCT&)> alsoDraw;

    // A template because two unrelated fixtures use it; all it needs of them is a public
    // AnswerFor. The handlers keep this recorder's address, so the recorder must stay where it is
    // for as long as messages can reach the owner.
    template <class Fixture>
    void Attach(Fixture& test, HWND owner) {
        test.AnswerFor(owner, WM_MEASUREITEM, [this](WPARAM, LPARAM lParam) {
            auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            measured.push_back(*m);
            m->itemWidth = UINT(sizes[m->itemID].cx);
            m->itemHeight = UINT(sizes[m->itemID].cy);
            return std::optional<LRESULT>(TRUE);
        });
        test.AnswerFor(owner, WM_DRAWITEM, [this](WPARAM, LPARAM lParam) {
            const auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            // Other controls send WM_DRAWITEM as well. Only with ODT_MENU does hwndItem hold a
            // menu handle, which the cast below relies on.
            EXPECT_EQ(d->CtlType, ODT_MENU);
            drawn.push_back(TDrawn{d->itemID, d->itemAction, d->itemState, WindowFromDC(d->hDC),
                                   reinterpret_cast<HMENU>(d->hwndItem), d->rcItem, d->itemData});
            // Made and deleted within the one message, so repeated drawing leaves no GDI objects
            // behind.
            const HBRUSH brush = CreateSolidBrush(FillOf(d->itemID));
            FillRect(d->hDC, &d->rcItem, brush);
            DeleteObject(ToGdiObject(brush));
            if (alsoDraw) alsoDraw(*d);
            return std::optional<LRESULT>(TRUE);
        });
    }
    // Keeps the order of arrival and any repeats, so comparing it with a list of ids also shows an
    // item that was measured twice or out of turn.
    std::vector<UINT> MeasuredIds() const {
        std::vector<UINT> ids;
        for (const MEASUREITEMSTRUCT& m : measured) ids.push_back(m.itemID);
        return ids;
    }
};

// A popup of owner-drawn items: 61 checked (120 x 24), 62 greyed (80 x 18),
// a separator (0 x 4), 63 the default item (60 x 20) and 64 opening a
// submenu (90 x 22); each item's data is ten times its id.
class OwnerDrawnPopups : public PopupMenus {
public:
    // TOwnerRecorder stands outside the fixture's hierarchy and registers its handlers through
    // this public call.
    void AnswerFor(HWND hwnd, UINT message, THandler handler) { Answer(hwnd, message, std::move(handler)); }

protected:
    // Ids by position in the popup, the separator's 0 included; the tests use an index both as a
    // menu position and as a key to the expected size.
    static constexpr UINT kIds[] = {61, 62, 0, 63, 64};

    void SetUp() override {
        PopupMenus::SetUp();
        drawn = Keep(CreatePopupMenu());
        // Not handed to Keep: once it hangs on item 64 it belongs to that menu, and DestroyMenu
        // takes submenus along with their parent.
        const HMENU sub = CreatePopupMenu();
        AppendMenuW(sub, MF_STRING, 71, u"子项");
        Add(61, MFT_OWNERDRAW, MFS_CHECKED);
        Add(62, MFT_OWNERDRAW, MFS_GRAYED);
        Add(0, MFT_OWNERDRAW | MFT_SEPARATOR, 0);
        Add(63, MFT_OWNERDRAW, MFS_DEFAULT);
        Add(64, MFT_OWNERDRAW, 0, sub);
        // Keyed by id, with the separator under 0. The heights add up to 24 + 18 + 4 + 20 + 22 =
        // 88, the client height the first test arrives at.
        owner_.sizes = {{61, {120, 24}}, {62, {80, 18}}, {0, {0, 4}}, {63, {60, 20}}, {64, {90, 22}}};
        owner_.Attach(*this, owner);
    }

    // Appends by inserting at the current item count, so the order of the calls in SetUp is the
    // order of positions in kIds.
    void Add(UINT id, UINT type, UINT state, HMENU submenu = nullptr) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        // MIIM_SUBMENU is named only when there is a submenu, so hSubMenu is ignored for the other
        // items.
        info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_DATA | (submenu ? MIIM_SUBMENU : 0);
        info.fType = type;
        info.fState = state;
        info.wID = id;
        info.dwItemData = id * 10;
        info.hSubMenu = submenu;
        InsertMenuItemW(drawn, UINT(GetMenuItemCount(drawn)), TRUE, &info);
    }

    // Item Position in the popup's client coordinates.
    RECT ClientItem(HWND popup, UINT position) {
        // GetMenuItemRect answers in screen coordinates, so the client origin's screen position is
        // taken off. With that origin at (403, 103), an item at {403, 127, 539, 145} becomes {0,
        // 24, 136, 42}.
        RECT r{};
        EXPECT_TRUE(GetMenuItemRect(owner, drawn, position, &r));
        POINT origin{0, 0};
        ClientToScreen(popup, &origin);
        return RECT{r.left - origin.x, r.top - origin.y, r.right - origin.x, r.bottom - origin.y};
    }

    HMENU drawn = nullptr;
    TOwnerRecorder owner_;
};

TEST_F(OwnerDrawnPopups, ItemsAreMeasuredEachShowingAndDrawnByTheOwnerInThePopupsClientArea) {
    HWND shown = nullptr;
    std::vector<RECT> items;
    RECT windowRect{}, client{};
    std::vector<TDrawn> firstPaint;
    // The step is handed over before TrackPopupMenu is called, because that call returns only when
    // the menu has closed. What the checks need is copied into locals, since the popup no longer
    // exists by then.
    WhileOpen(owner, {[&](HWND popup) {
        shown = popup;
        for (UINT i = 0; i < 5; ++i) items.push_back(ClientItem(popup, i));
        GetWindowRect(popup, &windowRect);
        GetClientRect(popup, &client);
        // Taken before the click, which can select an item and so add drawings that are not part
        // of the first paint.
        firstPaint = owner_.drawn;
        RECT chosen;
        ASSERT_TRUE(GetMenuItemRect(owner, drawn, 3, &chosen));
        // A right click chooses an item because TPM_RIGHTBUTTON is passed below. Position 3 is
        // item 63, the id that TrackPopupMenu then returns.
        ClickAt(Center(chosen), TDesktopButton::Right);
    }});
    // With TPM_RETURNCMD the choice comes back as the result and no WM_COMMAND is posted to the
    // owner.
    EXPECT_EQ(TrackPopupMenu(drawn, TPM_RETURNCMD | TPM_RIGHTBUTTON, 400, 100, 0, owner, nullptr), 63);
    EXPECT_TRUE(Posted(owner, WM_COMMAND).empty());
    ASSERT_EQ(items.size(), 5u);

    // Measured once each, in order, with the entry's id and data.
    EXPECT_EQ(owner_.MeasuredIds(), (std::vector<UINT>{61, 62, 0, 63, 64}));
    for (const MEASUREITEMSTRUCT& m : owner_.measured) {
        EXPECT_EQ(m.CtlType, ODT_MENU);
        EXPECT_EQ(m.itemData, m.itemID * 10);
    }
    // As high as measured, all as wide as the widest plus the submenu arrow's area.
    int top = 0;
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const SIZE asked = owner_.sizes[kIds[i]];
        // Item 61 is the widest with 120, so even the 60 wide item 63 gets 136. The tops run 0,
        // 24, 42, 46, 66, and the last item ends at 88.
        EXPECT_EQ(items[i], (RECT{0, top, 120 + 16, top + asked.cy}));
        top += asked.cy;
    }
    // The frame around the items is the window's, three pixels each side.
    EXPECT_EQ(client, (RECT{0, 0, 136, top}));
    // The client area of 136 x 88 makes a window of 142 x 94.
    EXPECT_EQ(windowRect.right - windowRect.left, 136 + 6);
    EXPECT_EQ(windowRect.bottom - windowRect.top, top + 6);

    // Each item drawn once whole, into the popup window's client area.
    ASSERT_EQ(firstPaint.size(), 5u);
    // Painting goes by position, so drawing i must be item i, with the rectangle that
    // GetMenuItemRect gave while the popup was open.
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const TDrawn& d = firstPaint[i];
        EXPECT_EQ(d.id, kIds[i]);
        EXPECT_EQ(d.action, UINT(ODA_DRAWENTIRE));
        EXPECT_EQ(d.window, shown);
        EXPECT_EQ(d.menu, drawn);
        EXPECT_EQ(d.rect, items[i]);
        EXPECT_EQ(d.data, ULONG_PTR(kIds[i] * 10));
    }
    EXPECT_EQ(firstPaint[0].state, UINT(ODS_CHECKED | ODS_NOACCEL));
    // MFS_GRAYED holds both the grayed and the disabled bit, so the owner is told both ODS_GRAYED
    // and ODS_DISABLED.
    EXPECT_EQ(firstPaint[1].state, UINT(ODS_GRAYED | ODS_DISABLED | ODS_NOACCEL));
    EXPECT_EQ(firstPaint[3].state, UINT(ODS_DEFAULT | ODS_NOACCEL));

    // A second showing measures them again.
    owner_.measured.clear();
    WhileOpen(owner, {[&](HWND) { DesktopPress(VK_ESCAPE); }});
    TrackPopupMenu(drawn, TPM_RETURNCMD, 400, 100, 0, owner, nullptr);
    EXPECT_EQ(owner_.MeasuredIds(), (std::vector<UINT>{61, 62, 0, 63, 64}));
}

TEST_F(OwnerDrawnPopups, TheOwnersPixelsShowInsideThePopupsFrameWithTheSubmenuArrowOverThem) {
    // Like a skinned painter, the owner also paints the popup's left frame
    // strip, through a DC of the whole window its item DC belongs to.
    constexpr COLORREF kStrip = RGB(255, 0, 255);
    owner_.alsoDraw = [&](const DRAWITEMSTRUCT& d) {
        // The strip spans the window's full height, so it is painted along with one item and not
        // again with the other four.
        if (d.itemID != 61) return;
        const HWND window = WindowFromDC(d.hDC);
        const HDC whole = GetWindowDC(window);
        RECT r;
        GetWindowRect(window, &r);
        // A DC from GetWindowDC has its origin at the window's corner, not the client area's, so
        // columns 0 to 2 are the left frame.
        const RECT strip{0, 0, 3, r.bottom - r.top};
        const HBRUSH brush = CreateSolidBrush(kStrip);
        FillRect(whole, &strip, brush);
        DeleteObject(ToGdiObject(brush));
        ReleaseDC(window, whole);
    };
    // Starting at -1 makes the checks fail if the step never runs: -1 is neither 3 * 0 nor 0.
    int stripPixels = -1, rightEdge = -1, height = 0;
    std::vector<int> filled, arrowInk;
    WhileOpen(owner, {[&](HWND popup) {
        RECT window;
        GetWindowRect(popup, &window);
        height = window.bottom - window.top;
        const int width = window.right - window.left;
        stripPixels = CountPixels(popup, RECT{0, 0, 3, height}, [](uint32_t p) { return p == Rgb(kStrip); });
        // Just the outermost column at the right, over the full height. It shows that the owner's
        // strip at the left has not cost the frame its other edges.
        rightEdge = CountPixels(popup, RECT{width - 1, 0, width, height},
                                [](uint32_t p) { return p == Rgb(GetSysColor(COLOR_3DDKSHADOW)); });
        // The first item has no submenu and the last one has, so one look covers both sides of the
        // arrow rule.
        for (UINT i : {0u, 4u}) {
            RECT item = ClientItem(popup, i);
            // The pixels are counted from the window's corner, three pixels outside the client
            // area on each side. Item 61 at {0, 0, 136, 24} is therefore looked for at {3, 3, 139,
            // 27}.
            const RECT inWindow{item.left + 3, item.top + 3, item.right + 3, item.bottom + 3};
            const UINT id = i == 0 ? 61 : 64;
            filled.push_back(CountPixels(popup, inWindow, [id](uint32_t p) { return p == Rgb(FillOf(id)); }));
            // The arrow's area is the last 16 columns, the part added to the widest measured
            // width.
            arrowInk.push_back(CountPixels(popup, RECT{inWindow.right - 16, inWindow.top, inWindow.right, inWindow.bottom},
                                           Dark));
        }
        DesktopPress(VK_ESCAPE);
    }});
    TrackPopupMenu(drawn, TPM_RETURNCMD, 400, 100, 0, owner, nullptr);
    EXPECT_EQ(stripPixels, 3 * height) << "the owner drew on the window's own frame";
    EXPECT_EQ(rightEdge, height) << "the rest of the frame is the raised edge";
    ASSERT_EQ(filled.size(), 2u);
    // The item has 136 * 24 = 3264 pixels, and more than 2937 of them must still have the owner's
    // colour.
    EXPECT_GT(filled[0], 136 * 24 * 9 / 10) << "item 61 is the owner's";
    EXPECT_EQ(arrowInk[0], 0) << "no arrow without a submenu";
    EXPECT_GT(arrowInk[1], 6) << "the arrow over the owner's drawing";
}

TEST_F(OwnerDrawnPopups, MovingTheSelectionRedrawsOnlyTheTwoItemsConcerned) {
    struct TStep {
        const char* name;
        std::vector<std::pair<UINT, UINT>> drawn; // id and state, ODA_SELECT each
    };
    // Part of every expected state: moving with the arrow keys does not bring the accelerators out
    // in a popup that opened without them.
    constexpr UINT kHide = ODS_NOACCEL;
    // The item losing the selection is expected first, then the one gaining it. The first step has
    // one drawing because nothing was selected before. From 62 the selection goes straight to 63,
    // and the separator between them gets no drawing.
    const std::vector<TStep> expected = {
        {"the first item selected", {{61, ODS_SELECTED | ODS_CHECKED | kHide}}},
        {"a greyed item is selected too",
         {{61, ODS_CHECKED | kHide}, {62, ODS_SELECTED | ODS_GRAYED | ODS_DISABLED | kHide}}},
        {"the separator is passed", {{62, ODS_GRAYED | ODS_DISABLED | kHide}, {63, ODS_SELECTED | ODS_DEFAULT | kHide}}},
    };
    std::vector<std::vector<TDrawn>> seen;
    HWND shown = nullptr;
    // Clears before pressing, so that the next step finds only the drawings this key caused.
    const auto press = [&](HWND popup) {
        shown = popup;
        owner_.drawn.clear();
        DesktopPress(VK_DOWN);
    };
    // Reads the result of the previous key, then presses the next. A step cannot see the effect of
    // its own key, so the first step only presses and the last only reads: three presses, three
    // entries in seen.
    const auto look = [&](HWND popup) {
        seen.push_back(owner_.drawn);
        press(popup);
    };
    WhileOpen(owner, {press, look, look, [&](HWND) {
                          seen.push_back(owner_.drawn);
                          // Closes the menu, without which TrackPopupMenu below would not return.
                          DesktopPress(VK_ESCAPE);
                      }});
    TrackPopupMenu(drawn, TPM_RETURNCMD, 400, 100, 0, owner, nullptr);
    EXPECT_EQ(owner_.measured.size(), 5u) << "not measured again while it shows";
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        // Sizes are asserted before the entries are compared, since the loop below indexes both
        // lists with one counter.
        ASSERT_EQ(seen[i].size(), expected[i].drawn.size());
        for (size_t j = 0; j < seen[i].size(); ++j) {
            EXPECT_EQ(seen[i][j].id, expected[i].drawn[j].first);
            EXPECT_EQ(seen[i][j].state, expected[i].drawn[j].second);
            EXPECT_EQ(seen[i][j].action, UINT(ODA_SELECT));
            EXPECT_EQ(seen[i][j].window, shown);
        }
    }
}

// The same items plain and owner-drawn by an owner that leaves them all to
// the menus: one picture.
TEST_F(PopupMenus, AnOwnerLeavingItsItemsToTheMenusGetsThePlainPicture) {
    // The two menus differ in the ownerDraw bit alone; with 0 the type stays as listed.
    const auto build = [&](UINT ownerDraw) {
        const HMENU m = Keep(CreatePopupMenu());
        const HMENU sub = CreatePopupMenu();
        AppendMenuW(sub, MF_STRING, 90, u"x");
        struct TItem {
            UINT type, state, id;
            const char16_t* text;
            HMENU submenu;
        };
        // Measured alone, an owner-drawn item leaves no room for another's
        // shortcut: the item with the shortcut has the longest caption too.
        const TItem items[] = {{MFT_STRING, MFS_CHECKED, 81, u"完成(&U)", nullptr},
                               {MFT_STRING, MFS_DEFAULT, 82, u"新建转换任务(&N)\tCtrl+N", nullptr},
                               {MFT_SEPARATOR, 0, 0, nullptr, nullptr},
                               {MFT_STRING, MFS_GRAYED, 83, u"已禁用", nullptr},
                               {MFT_STRING, 0, 0, u"更多", sub}};
        for (UINT i = 0; i < 5; ++i) {
            const TItem& it = items[i];
            MENUITEMINFOW info{};
            info.cbSize = sizeof info;
            // MIIM_STRING sets the caption separately from the type and the item data, so an
            // owner-drawn item keeps a text that the default measuring and drawing can use.
            info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_DATA | (it.text ? MIIM_STRING : 0) |
                         (it.submenu ? MIIM_SUBMENU : 0);
            info.fType = it.type | ownerDraw;
            info.fState = it.state;
            info.wID = it.id;
            // The position serves as item data because ids are not unique here: the separator and
            // the submenu item both have 0. The handlers below find their item with it through
            // MF_BYPOSITION.
            info.dwItemData = i;
            info.dwTypeData = const_cast<LPWSTR>(it.text);
            info.hSubMenu = it.submenu;
            InsertMenuItemW(m, i, TRUE, &info);
        }
        return m;
    };
    const HMENU plain = build(0), drawn = build(MFT_OWNERDRAW);
    Answer(owner, WM_MEASUREITEM, [&](WPARAM, LPARAM lParam) {
        auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        SIZE size{};
        EXPECT_TRUE(MeasureMenuItemDefault(drawn, UINT(m->itemData), MF_BYPOSITION, &size));
        m->itemWidth = UINT(size.cx);
        m->itemHeight = UINT(size.cy);
        return std::optional<LRESULT>(TRUE);
    });
    Answer(owner, WM_DRAWITEM, [&](WPARAM, LPARAM lParam) {
        const auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        // Rectangle and state are passed on as they came, so the selected look must come out of
        // the default drawing too.
        EXPECT_TRUE(DrawMenuItemDefault(drawn, UINT(d->itemData), MF_BYPOSITION, d->hDC, &d->rcItem, d->itemState));
        return std::optional<LRESULT>(TRUE);
    });
    struct TPicture {
        std::vector<RECT> items;
        std::vector<uint32_t> pixels;
    };
    // Shows a menu and returns two pictures of it: one before any key, one after two presses of
    // Down, with the second item selected.
    const auto show = [&](HMENU m) {
        std::vector<TPicture> pictures;
        const auto take = [&](HWND popup) {
            TPicture p;
            for (UINT i = 0; i < 5; ++i) {
                RECT r{};
                EXPECT_TRUE(GetMenuItemRect(owner, m, i, &r));
                p.items.push_back(r);
            }
            // Copies the pixels, because the popup closes before the pictures are compared.
            p.pixels = WindowSurface(popup)->pixels;
            pictures.push_back(p);
        };
        WhileOpen(owner, {[&](HWND popup) {
                              take(popup);
                              DesktopPress(VK_DOWN);
                          },
                          [&](HWND) { DesktopPress(VK_DOWN); },
                          [&](HWND popup) {
                              take(popup);
                              DesktopPress(VK_ESCAPE);
                          }});
        TrackPopupMenu(m, TPM_RETURNCMD, 400, 100, 0, owner, nullptr);
        return pictures;
    };
    // Both menus open at the same point, so their screen rectangles and pixels can be compared
    // directly.
    const std::vector<TPicture> expected = show(plain), got = show(drawn);
    ASSERT_EQ(expected.size(), 2u);
    ASSERT_EQ(got.size(), 2u);
    ASSERT_FALSE(expected[0].pixels.empty());
    // Guards the comparison below: if selecting changed nothing, equal pictures would say nothing
    // about the selected state.
    ASSERT_TRUE(expected[0].pixels != expected[1].pixels) << "the selection shows";
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i == 0 ? "as it opens" : "the second item selected");
        EXPECT_EQ(got[i].items, expected[i].items);
        // Compared inside EXPECT_TRUE, so a mismatch does not print two whole pixel arrays.
        EXPECT_TRUE(got[i].pixels == expected[i].pixels);
    }
}

TEST_F(PopupMenus, AppendingAnOwnerDrawnItemTakesItsTextAsData) {
    // With MF_OWNERDRAW the last argument is a plain value kept for the owner, so a number that
    // points to no text can be passed.
    ASSERT_TRUE(AppendMenuW(menu, MF_OWNERDRAW, 14, reinterpret_cast<LPCWSTR>(ULONG_PTR(0x5A5A))));
    MENUITEMINFOW read{};
    read.cbSize = sizeof read;
    // dwTypeData stays null, so MIIM_STRING asks for the length of the text alone, which comes
    // back in cch.
    read.fMask = MIIM_FTYPE | MIIM_DATA | MIIM_STRING;
    ASSERT_TRUE(GetMenuItemInfoW(menu, 14, FALSE, &read));
    EXPECT_EQ(read.fType, UINT(MFT_OWNERDRAW));
    EXPECT_EQ(read.dwItemData, 0x5A5Au);
    EXPECT_EQ(read.cch, 0u);
}

// A form whose bar holds an owner-drawn "File" (its data 7, measured 50
// wide) and a plain "&Help".
class OwnerDrawnBars : public Menus {
public:
    void AnswerFor(HWND hwnd, UINT message, THandler handler) { Answer(hwnd, message, std::move(handler)); }

protected:
    void SetUp() override {
        Menus::SetUp();
        bar = CreateMenu();
        const HMENU file = CreatePopupMenu(), help = CreatePopupMenu();
        AppendMenuW(file, MF_STRING, kOpen, u"打开(&O)");
        AppendMenuW(help, MF_STRING, kAbout, u"关于(&A)");
        // With MF_POPUP the id argument is the submenu's handle, and with MF_OWNERDRAW the text
        // argument is the item's data, here 7.
        AppendMenuW(bar, MF_POPUP | MF_OWNERDRAW, UINT_PTR(file), reinterpret_cast<LPCWSTR>(ULONG_PTR(7)));
        AppendMenuW(bar, MF_POPUP, UINT_PTR(help), u"&Help");
        form = Form(nullptr);
        // The bar's item is reported with id 0, so that is its key. Its height of 5 has no effect
        // on a bar.
        owner_.sizes = {{0, {50, 5}}};
        owner_.Attach(*this, form);
        // Comes after Attach, because putting the bar on the form makes it measure and draw the
        // item, and the answers must be in place by then.
        SetMenu(form, bar);
        RunUntilIdle();
    }
    RECT Item(UINT position) {
        RECT r{};
        EXPECT_TRUE(GetMenuItemRect(form, bar, position, &r));
        return r;
    }

    HMENU bar = nullptr;
    HWND form = nullptr;
    TOwnerRecorder owner_;
};

TEST_F(OwnerDrawnBars, TheFormMeasuresItsItemOnceAndDrawsItInItsFrame) {
    const RECT file = Item(0), help = Item(1);
    EXPECT_EQ(file.right - file.left, 50 + 14) << "the measured width between the paddings";
    EXPECT_EQ(file.bottom - file.top, GetSystemMetrics(SM_CYMENU)) << "a row of the bar, whatever the height";
    EXPECT_EQ(help.left, file.right);
    ASSERT_EQ(owner_.measured.size(), 1u) << "once, however often the bar is laid out";
    EXPECT_EQ(owner_.measured[0].itemData, 7u);

    ASSERT_FALSE(owner_.drawn.empty());
    // The last drawing is the one that counts, as the form may have been painted more than once
    // while it settled.
    const TDrawn& d = owner_.drawn.back();
    EXPECT_EQ(d.action, UINT(ODA_DRAWENTIRE));
    EXPECT_EQ(d.state, 0u);
    EXPECT_EQ(d.window, form);
    EXPECT_EQ(d.menu, bar);
    EXPECT_EQ(d.rect, ToWindow(form, file)) << "window coordinates";
    // The count equals the item's whole area, so neither the bar nor the frame has drawn over a
    // single pixel of it.
    EXPECT_EQ(CountPixels(form, ToWindow(form, file), [](uint32_t p) { return p == Rgb(FillOf(0)); }),
              (file.right - file.left) * (file.bottom - file.top));
    EXPECT_GT(CountPixels(form, ToWindow(form, help), Dark), 10) << "the plain item drawn by the bar";

    // DrawMenuBar: the bar changed, its items are measured again.
    owner_.sizes[0] = SIZE{70, 5};
    DrawMenuBar(form);
    RunUntilIdle();
    EXPECT_EQ(owner_.measured.size(), 2u);
    EXPECT_EQ(Item(0).right - Item(0).left, 70 + 14);
}

TEST_F(OwnerDrawnBars, TrackingDrawsTheItemHotThenSelectedShowingAcceleratorsOnlyFromTheKeyboard) {
    struct TCase {
        const char* name;
        std::function<void()> start;
        std::vector<UINT> keys;   // pressed one at each step
        std::vector<UINT> states; // of the item's drawings (ODA_SELECT) before each step
    };
    // Alt makes the item hot, Down opens its popup and selects it, the first Escape goes back to
    // hot and the second leaves the bar. A click opens the popup at once, so its list starts with
    // the selected state, and ODS_NOACCEL stays set throughout.
    const std::vector<TCase> cases = {
        {"Alt, Down, Escape, Escape",
         [] { DesktopPress(VK_MENU); },
         {VK_DOWN, VK_ESCAPE, VK_ESCAPE},
         {ODS_HOTLIGHT, ODS_SELECTED, ODS_HOTLIGHT}},
        {"a press on the item, Escape, Escape",
         [&] { ClickAt(Center(Item(0))); },
         {VK_ESCAPE, VK_ESCAPE},
         {ODS_SELECTED | ODS_NOACCEL, ODS_HOTLIGHT | ODS_NOACCEL}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<UINT> states;
        std::vector<TStep> steps;
        // The key is captured by value because the loop variable ends with its turn. The other
        // captures are by reference and last until the case has run.
        for (const UINT key : c.keys)
            steps.push_back([&, key](HWND) {
                for (const TDrawn& d : owner_.drawn) {
                    EXPECT_EQ(d.window, form);
                    EXPECT_EQ(d.action, UINT(ODA_SELECT));
                    states.push_back(d.state);
                }
                // Drained at each step, so every drawing is counted once and belongs to the input
                // just before it.
                owner_.drawn.clear();
                DesktopPress(key);
            });
        owner_.drawn.clear();
        // Registered before the input that starts the tracking, so the first step meets the bar in
        // its first state.
        WhileOpen(form, steps);
        c.start();
        RunUntilIdle();
        // If tracking ended early, some keys would not have been pressed and the list of states
        // would be too short to judge.
        EXPECT_EQ(StepsRun(), steps.size());
        EXPECT_EQ(states, c.states);
        // Left, the bar is drawn whole again in its plain state.
        ASSERT_FALSE(owner_.drawn.empty());
        EXPECT_EQ(owner_.drawn.back().action, UINT(ODA_DRAWENTIRE));
        EXPECT_EQ(owner_.drawn.back().state, 0u);
    }
}

} // namespace
