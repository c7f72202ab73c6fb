/*
 * Drives the ToolbarWindow32 control through real messages and simulated desktop mouse input, and
 * checks its layout, notifications, commands and painted pixels. The fixture's parent window
 * answers WM_NOTIFY: custom draw requests go to one log and to a replaceable callback, other
 * notifications to a second log, while WM_COMMAND is read back from the base fixture's record. A
 * test builds a bar, adds buttons, shows it, acts on it, then compares the logs or single pixels
 * with expected values. Both logs grow through a test, so one that measures a particular paint
 * empties the draw log just before it.
 */
#include "../WindowFixture.h"

#include <functional>
#include <vector>

#include "platform/win/controls/CommonControlConstants.h"
#include "platform/win/controls/ControlConstants.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/imagelist/ImageList.h"
#include "platform/win/paint/Composite.h"
#include "platform/win/system/SystemColors.h"
#include "platform/win/text/Text.h"

namespace {

// The colours differ from one another and from the hot and disabled ones below, so one pixel from
// the middle of an image tells both which image and which list was drawn.
constexpr COLORREF kImageColors[] = {RGB(0, 0, 160), RGB(160, 0, 0), RGB(0, 120, 0)};
constexpr COLORREF kHotColor = RGB(200, 160, 0);
constexpr COLORREF kDisabledColor = RGB(90, 0, 90);

// A notification the parent got, copied while it was sent.
struct TToolBarNote {
    UINT code;
    UINT_PTR idFrom;
    // Stays -1 for notifications whose item the handler does not read, such as TTN_GETDISPINFOW.
    int item;  // NMTOOLBARW.iItem, NMMOUSE.dwItemSpec
    RECT rect; // NMTOOLBARW.rcButton
    int commandsBefore = -1; // NM_CLICK: the WM_COMMANDs the parent had got by then
};

// Toolbars on a recording parent that notes their notifications.
class ToolBarTest : public WindowTest {
protected:
    // A popup without a frame has a client area as large as its window, here 700 by 300. The
    // autosize tests count on both numbers.
    void SetUp() override {
        WindowTest::SetUp();
        parent_ = Create(WS_POPUP | WS_VISIBLE, {100, 100, 800, 400});
        // lParam points at a structure that is valid only while the message is being sent, so the
        // fields are copied out here. Custom draw returns early and leaves no entry in notes_,
        // which keeps paint traffic out of the notification counts.
        Answer(parent_, WM_NOTIFY, [this](WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            if (header->code == NM_CUSTOMDRAW) {
                const auto* draw = reinterpret_cast<const NMCUSTOMDRAW*>(lParam);
                draws_.push_back({draw->dwDrawStage, int(draw->dwItemSpec), draw->uItemState, draw->rc,
                                  draw->hdc != nullptr});
                // Calling an empty std::function throws, so a test that sets no callback gets the
                // default answer here.
                return customDraw_ ? customDraw_(*draw) : CDRF_DODEFAULT;
            }
            TToolBarNote note{header->code, header->idFrom, -1, {}};
            if (header->code == TBN_DROPDOWN || header->code == TBN_DELETINGBUTTON) {
                const auto* info = reinterpret_cast<const NMTOOLBARW*>(lParam);
                note.item = info->iItem;
                note.rect = info->rcButton;
            } else if (header->code == NM_CLICK) {
                note.item = int(reinterpret_cast<const NMMOUSE*>(lParam)->dwItemSpec);
                // Counting the commands at this moment records the order: 0 means NM_CLICK came
                // before the click's WM_COMMAND, 1 would mean it came after.
                note.commandsBefore = int(Recorded({WM_COMMAND}).size());
            } else if (header->code == TTN_GETDISPINFOW) {
                auto* info = reinterpret_cast<NMTTDISPINFOW*>(lParam);
                // The structure wants a writable pointer, hence the cast. The text has to outlive
                // this call, which holds for the literals that tests assign to tipText_.
                info->lpszText = const_cast<LPWSTR>(tipText_);
            }
            notes_.push_back(note);
            return header->code == TBN_DROPDOWN ? dropDownAnswer_ : 0;
        });
    }
    // A toolbar does not own the image lists it is given, so the fixture destroys those that
    // Images made.
    void TearDown() override {
        for (HIMAGELIST list : lists_) ImageList_Destroy(list);
        WindowTest::TearDown();
    }

    // The rectangle is in the parent's client coordinates. For a child window the HMENU argument
    // is the control's id, and the 7 comes back as idFrom in its notifications.
    HWND Bar(DWORD style, RECT r = {0, 0, 600, 71}) {
        return CreateWindowExW(0, u"ToolbarWindow32", nullptr, WS_CHILD | WS_VISIBLE | style, r.left, r.top,
                               r.right - r.left, r.bottom - r.top, parent_, HMENU(7), nullptr, nullptr);
    }
    static TBBUTTON Button(int id, const char16_t* caption, int image, BYTE style = BTNS_BUTTON,
                           BYTE state = TBSTATE_ENABLED) {
        TBBUTTON button{};
        button.iBitmap = image;
        button.idCommand = id;
        button.fsState = state;
        button.fsStyle = style;
        // iString holds either a pointer to the caption or an index into the bar's own strings. No
        // caption therefore has to be -1, since 0 would name the first of those strings.
        button.iString = caption ? reinterpret_cast<INT_PTR>(caption) : -1;
        return button;
    }
    // For a separator iBitmap is its width instead of an image index. With 0 the bar takes its
    // default, 8 pixels in the layouts expected below.
    static TBBUTTON Separator(int width = 0) { return Button(0, nullptr, width, BTNS_SEP); }
    static void Add(HWND bar, std::vector<TBBUTTON> buttons) {
        // The bar has to learn the size of TBBUTTON before it receives any buttons, as it uses
        // that size to step through the array.
        SendMessageW(bar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
        SendMessageW(bar, TB_ADDBUTTONSW, buttons.size(), LPARAM(buttons.data()));
    }
    // A list of solid squares, one per colour.
    HIMAGELIST Images(int size, std::initializer_list<COLORREF> colors) {
        // The list starts empty and grows by four images at a time, so the number of colours is
        // not limited by the creation arguments.
        const HIMAGELIST list = ImageList_Create(size, size, ILC_COLOR24, 0, 4);
        const HDC screen = GetDC(nullptr);
        for (COLORREF color : colors) {
            const HBITMAP bitmap = CreateCompatibleBitmap(screen, size, size);
            const HDC dc = CreateCompatibleDC(screen);
            const HGDIOBJ old = SelectObject(dc, ToGdiObject(bitmap));
            const HBRUSH brush = CreateSolidBrush(color);
            const RECT all{0, 0, size, size};
            FillRect(dc, &all, brush);
            // A bitmap must not be selected into a device context when it is handed to
            // ImageList_Add, so the old one goes back in first.
            SelectObject(dc, old);
            DeleteDC(dc);
            ImageList_Add(list, bitmap, nullptr);
            // ImageList_Add copies the pixels, so the bitmap can go at once. Only the list itself
            // has to last until TearDown.
            DeleteObject(ToGdiObject(bitmap));
            DeleteObject(ToGdiObject(brush));
        }
        ReleaseDC(nullptr, screen);
        lists_.push_back(list);
        return list;
    }
    // The main bar: 115x68 buttons with 48x48 images and captions, a separator.
    HWND MainBar(DWORD style = TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_NODIVIDER | CCS_NORESIZE) {
        const HWND bar = Bar(style);
        SendMessageW(bar, TB_SETBITMAPSIZE, 0, MAKELPARAM(48, 48));
        SendMessageW(bar, TB_SETIMAGELIST, 0, LPARAM(Images(48, {kImageColors[0], kImageColors[1], kImageColors[2]})));
        SendMessageW(bar, TB_SETBUTTONSIZE, 0, MAKELPARAM(115, 68));
        Add(bar, {Button(101, u"添加单一任务", 0), Button(102, u"开始", 1), Button(103, u"暂停", 2), Separator(),
                  Button(104, u"主页", 0)});
        Show(bar);
        return bar;
    }
    static void Show(HWND bar) {
        UpdateWindow(GetParent(bar));
        RunUntilIdle();
    }
    static RECT ItemRect(HWND bar, int index) {
        // The preset survives when the bar refuses to answer, so a hidden button reads as {-1, -1,
        // -1, -1}, which the layout table uses as its expected value.
        RECT r{-1, -1, -1, -1};
        SendMessageW(bar, TB_GETITEMRECT, WPARAM(index), LPARAM(&r));
        return r;
    }
    static POINT Centre(RECT r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
    // The answer is the index of the button hit, or a negative number: -1 - index on a separator
    // and -1 - count away from all items.
    static int HitTest(HWND bar, POINT pt) { return int(SendMessageW(bar, TB_HITTEST, 0, LPARAM(&pt))); }
    // Takes a point in the bar's client coordinates and moves the desktop pointer there, so
    // hovering reaches the bar the way real input would. Running until idle lets the resulting
    // messages and paints finish before a test looks.
    static void MoveTo(HWND bar, POINT pt) {
        DesktopMouseMove(ScreenPoint(bar, pt.x, pt.y));
        RunUntilIdle();
    }
    static void ClickAt(HWND bar, POINT pt) {
        Click(bar, pt.x, pt.y);
        RunUntilIdle();
    }
    static COLORREF Pixel(HWND bar, int x, int y) {
        // Reading goes through the composed desktop and not the bar's client surface, so
        // coordinates outside the client area work too. The divider is read this way at y = -2 and
        // -1.
        const POINT pt = ScreenPoint(bar, x, y);
        const TDesktopImage image = ComposeDesktop(RECT{pt.x, pt.y, pt.x + 1, pt.y + 1});
        const uint32_t argb = image.Pixel(pt.x, pt.y);
        // The desktop pixel has red in its high colour byte while COLORREF has it in the lowest,
        // so the channels are taken apart and put together again: 0xFF0000A0 becomes RGB(0, 0,
        // 160).
        return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
    }
    // The ids the parent's WM_COMMANDs carried from Bar, after checking their form.
    std::vector<int> Commands(HWND bar) const {
        std::vector<int> ids;
        for (const TRecord& r : Recorded({WM_COMMAND})) {
            EXPECT_EQ(HIWORD(r.wParam), BN_CLICKED);
            EXPECT_EQ(HWND(r.lParam), bar);
            ids.push_back(LOWORD(r.wParam));
        }
        return ids;
    }
    // Filters notes_ by code, keeping their order. ClearRecord does not empty notes_, so the
    // counts add up over a whole test.
    std::vector<TToolBarNote> Notes(UINT code) const {
        std::vector<TToolBarNote> result;
        for (const TToolBarNote& note : notes_)
            if (note.code == code) result.push_back(note);
        return result;
    }
    static int LineHeight(HWND bar) {
        const HDC dc = GetDC(bar);
        // The expected sizes are worked out with this font because the tests give the bar none of
        // their own. A bar drawing in another default font would fail the caption cases.
        const HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        SelectObject(dc, old);
        ReleaseDC(bar, dc);
        return int(metrics.tmHeight);
    }
    static int TextWidth(HWND bar, const String& text) {
        const HDC dc = GetDC(bar);
        const HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        SIZE size{};
        GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &size);
        SelectObject(dc, old);
        ReleaseDC(bar, dc);
        return int(size.cx);
    }

    // Every NM_CUSTOMDRAW the parent got, and its answer to them (CDRF_DODEFAULT without one).
    struct TDrawNote {
        DWORD stage;
        int id;
        UINT state;
        RECT rect;
        bool hasDC;
    };
    // Reduces the draw log to its stages in order of arrival, so a whole paint can be compared
    // with one list.
    std::vector<DWORD> DrawStages() const {
        std::vector<DWORD> stages;
        for (const TDrawNote& d : draws_) stages.push_back(d.stage);
        return stages;
    }

    HWND parent_ = nullptr;
    std::vector<TToolBarNote> notes_;
    std::vector<TDrawNote> draws_;
    // Callbacks that capture test locals by reference let a test change the answer between two
    // paints without setting the callback again.
    std::function<LRESULT(const NMCUSTOMDRAW&)> customDraw_;
    LRESULT dropDownAnswer_ = TBDDRET_DEFAULT;
    const char16_t* tipText_ = u"";
    std::vector<HIMAGELIST> lists_;
};

TEST_F(ToolBarTest, MainBarLaysItsButtonsOutInOneRowOfTheSizeGiven) {
    const HWND bar = MainBar();
    // The bar keeps the 71 pixels it was made with: 68-pixel buttons from its
    // top, the rest is the framework's edges and spare room.
    SendMessageW(bar, TB_AUTOSIZE, 0, 0);
    RECT window;
    GetWindowRect(bar, &window);
    // CCS_NORESIZE is what keeps the window at 71 by 600 through TB_AUTOSIZE. Without it the bar
    // would take the parent's width and the height of its rows.
    EXPECT_EQ(window.bottom - window.top, 71);
    EXPECT_EQ(window.right - window.left, 600);

    EXPECT_EQ(SendMessageW(bar, TB_BUTTONCOUNT, 0, 0), 5);
    EXPECT_EQ(SendMessageW(bar, TB_GETBUTTONSIZE, 0, 0), MAKELONG(115, 68));
    EXPECT_EQ(ItemRect(bar, 0), (RECT{0, 0, 115, 68}));
    EXPECT_EQ(ItemRect(bar, 2), (RECT{230, 0, 345, 68}));
    EXPECT_EQ(ItemRect(bar, 3), (RECT{345, 0, 353, 68})) << "a separator of the default width";
    EXPECT_EQ(ItemRect(bar, 4), (RECT{353, 0, 468, 68}));
    RECT byId{};
    // TB_GETRECT takes a command id, TB_GETITEMRECT an index. Both must lead to the same place for
    // the last button.
    EXPECT_TRUE(SendMessageW(bar, TB_GETRECT, 104, LPARAM(&byId)));
    EXPECT_EQ(byId, ItemRect(bar, 4));
    EXPECT_EQ(SendMessageW(bar, TB_GETROWS, 0, 0), 1);

    EXPECT_EQ(HitTest(bar, {120, 10}), 1);
    EXPECT_EQ(HitTest(bar, {349, 10}), -1 - 3) << "a separator";
    EXPECT_EQ(HitTest(bar, {500, 10}), -1 - 5) << "past the buttons";
    // y = 69 is still inside the 71-pixel window but under the 68-pixel buttons, so it counts as a
    // miss: -1 - 5 = -6.
    EXPECT_EQ(HitTest(bar, {10, 69}), -1 - 5) << "below the buttons";
    EXPECT_EQ(SendMessageW(bar, TB_COMMANDTOINDEX, 103, 0), 2);
    EXPECT_EQ(SendMessageW(bar, TB_COMMANDTOINDEX, 999, 0), -1);
}

TEST_F(ToolBarTest, AutoSizeSpansTheParentAndFitsTheRows) {
    struct TCase {
        const char* what;
        DWORD style;
        RECT expected; // in the parent's client area
    };
    // The buttons are 68 high. A divider adds 2, giving 70, and CCS_BOTTOM puts the top at 300 -
    // 68 = 232. With CCS_NORESIZE the rectangle passed at creation must come back unchanged.
    const TCase cases[] = {
        {"a divider above the buttons", 0, {0, 0, 700, 70}},
        {"no divider", CCS_NODIVIDER, {0, 0, 700, 68}},
        {"along the bottom", CCS_NODIVIDER | CCS_BOTTOM, {0, 300 - 68, 700, 300}},
        {"no resizing", CCS_NORESIZE, {10, 20, 310, 120}},
    };
    for (const TCase& c : cases) {
        const HWND bar = Bar(c.style, {10, 20, 310, 120});
        SendMessageW(bar, TB_SETBUTTONSIZE, 0, MAKELPARAM(115, 68));
        Add(bar, {Button(1, nullptr, 0), Button(2, nullptr, 1)});
        SendMessageW(bar, TB_AUTOSIZE, 0, 0);
        RECT r;
        GetWindowRect(bar, &r);
        // Window rectangles are in screen coordinates. Mapping two points turns both corners into
        // the parent's client coordinates, the system used by the expected values.
        MapWindowPoints(nullptr, parent_, reinterpret_cast<POINT*>(&r), 2);
        EXPECT_EQ(r, c.expected) << c.what;
        RECT client;
        GetClientRect(bar, &client);
        // The divider's 2 pixels belong to the window but not to its client area: 70 high gives a
        // client height of 68, and the unresized bar of 100 gives 98.
        EXPECT_EQ(client.bottom, r.bottom - r.top - (c.style & CCS_NODIVIDER ? 0 : 2)) << c.what;
        DestroyWindow(bar);
    }
}

TEST_F(ToolBarTest, ComputedSizesFollowImagesCaptionsAndStyles) {
    // Text sizes are measured at run time, so the table holds whatever metrics the font has. Only
    // the image size and the paddings are fixed numbers.
    const int line = LineHeight(parent_);
    const String caption = u"Start";
    const int text = TextWidth(parent_, caption);
    struct TCase {
        const char* what;
        DWORD style;
        DWORD extended;
        std::vector<TBBUTTON> buttons;
        int textRows; // -1: left as it is
        std::vector<RECT> expected;
        int indent = 0;
    };
    // No image list is set, so the 16 by 15 default applies, and padding of 8 across and 7 down
    // makes 24 by 22. A caption below adds a gap of 1 and a line, one at the side a gap of 4. A
    // separate arrow part adds 14, an arrow inside a whole drop-down 10. Without BTNS_AUTOSIZE a
    // button is as wide as the widest caption needs.
    const TCase cases[] = {
        {"images only: 16x15 and the padding", 0, 0, {Button(1, nullptr, 0), Button(2, nullptr, 1)}, -1,
         {{0, 0, 24, 22}, {24, 0, 48, 22}}},
        {"captions under the images", 0, 0, {Button(1, u"Start", 0)}, -1,
         {{0, 0, std::max(16, text) + 8, 15 + 1 + line + 7}}},
        {"captions hidden by zero text rows", 0, 0, {Button(1, u"Start", 0)}, 0, {{0, 0, 24, 22}}},
        {"captions right of the images", TBSTYLE_LIST, 0, {Button(1, u"Start", 0)}, -1,
         {{0, 0, 16 + 4 + text + 8, std::max(15, line) + 7}}},
        {"an arrow part of its own", 0, TBSTYLE_EX_DRAWDDARROWS,
         {Button(1, nullptr, 0, BTNS_DROPDOWN), Button(2, nullptr, 0)}, -1, {{0, 0, 24 + 14, 22}, {38, 0, 62, 22}}},
        {"a drop-down without the extended style has no arrow part", 0, 0,
         {Button(1, nullptr, 0, BTNS_DROPDOWN)}, -1, {{0, 0, 24, 22}}},
        {"a whole drop-down's arrow inside", 0, 0, {Button(1, nullptr, 0, BTNS_WHOLEDROPDOWN)}, -1,
         {{0, 0, 24 + 10, 22}}},
        {"separators of the width given", 0, 0, {Separator(), Separator(20), Button(1, nullptr, 0)}, -1,
         {{0, 0, 8, 22}, {8, 0, 28, 22}, {28, 0, 52, 22}}},
        {"an autosized button as wide as its own caption", TBSTYLE_LIST, 0,
         {Button(1, u"Start Start Start", 0), Button(2, u"Start", 0, BTNS_AUTOSIZE)}, -1,
         {{0, 0, 16 + 4 + TextWidth(parent_, u"Start Start Start") + 8, std::max(15, line) + 7},
          {16 + 4 + TextWidth(parent_, u"Start Start Start") + 8, 0,
           2 * (16 + 4 + 8) + TextWidth(parent_, u"Start Start Start") + text, std::max(15, line) + 7}}},
        {"a hidden button takes no room", 0, 0,
         {Button(1, nullptr, 0, BTNS_BUTTON, TBSTATE_ENABLED | TBSTATE_HIDDEN), Button(2, nullptr, 0)}, -1,
         {{-1, -1, -1, -1}, {0, 0, 24, 22}}},
        {"a wrap state starts a row", 0, 0,
         {Button(1, nullptr, 0, BTNS_BUTTON, TBSTATE_ENABLED | TBSTATE_WRAP), Button(2, nullptr, 0)}, -1,
         {{0, 0, 24, 22}, {0, 22, 24, 44}}},
        {"a wrapable bar wraps at its right edge", TBSTYLE_WRAPABLE, 0,
         {Button(1, nullptr, 0), Button(2, nullptr, 0), Button(3, nullptr, 0)}, -1,
         {{0, 0, 24, 22}, {24, 0, 48, 22}, {0, 22, 24, 44}}},
        {"an indent before each row", 0, 0,
         {Button(1, nullptr, 0, BTNS_BUTTON, TBSTATE_ENABLED | TBSTATE_WRAP), Button(2, nullptr, 0)}, -1,
         {{10, 0, 34, 22}, {10, 22, 34, 44}}, 10},
    };
    for (const TCase& c : cases) {
        // The width of 60 decides the wrapping case: two buttons end at 48, a third would end at
        // 72 and moves to the next row. Bars without TBSTYLE_WRAPABLE run on past the edge, as the
        // long captions do.
        const HWND bar = Bar(c.style | CCS_NODIVIDER | CCS_NORESIZE, {0, 0, 60, 50});
        SendMessageW(bar, TB_SETEXTENDEDSTYLE, 0, LPARAM(c.extended));
        // Zero is a real setting that hides captions, so -1 stands for not sending the message at
        // all.
        if (c.textRows >= 0) SendMessageW(bar, TB_SETMAXTEXTROWS, WPARAM(c.textRows), 0);
        SendMessageW(bar, TB_SETINDENT, WPARAM(c.indent), 0);
        Add(bar, c.buttons);
        for (size_t i = 0; i < c.expected.size(); ++i) EXPECT_EQ(ItemRect(bar, int(i)), c.expected[i]) << c.what << " " << i;
        DestroyWindow(bar);
    }
}

TEST_F(ToolBarTest, ClickSendsNmClickThenTheCommand) {
    const HWND bar = MainBar();
    ClearRecord();
    ClickAt(bar, Centre(ItemRect(bar, 1)));
    EXPECT_EQ(Commands(bar), std::vector<int>{102});
    ASSERT_EQ(Notes(NM_CLICK).size(), 1u);
    EXPECT_EQ(Notes(NM_CLICK)[0].item, 102);
    // The sender is named by the bar's control id, while the button's own id travels in the item.
    EXPECT_EQ(Notes(NM_CLICK)[0].idFrom, 7u);
    // NM_CLICK goes first (the notifications of the paint that follows aside).
    EXPECT_EQ(Notes(NM_CLICK)[0].commandsBefore, 0);
    EXPECT_EQ(GetCapture(), nullptr);

    // Released away from the button pressed: no click.
    ClearRecord();
    const POINT from = Centre(ItemRect(bar, 0)), to = Centre(ItemRect(bar, 2));
    DesktopMouseButton(TDesktopButton::Left, true, ScreenPoint(bar, from.x, from.y));
    RunUntilIdle();
    // The press takes the mouse capture so that the release reaches the bar wherever it happens.
    // The release must give the capture back even when no click results.
    EXPECT_EQ(GetCapture(), bar);
    MoveTo(bar, to);
    DesktopMouseButton(TDesktopButton::Left, false, ScreenPoint(bar, to.x, to.y));
    RunUntilIdle();
    EXPECT_TRUE(Commands(bar).empty());
    EXPECT_EQ(GetCapture(), nullptr);

    // Disabled buttons and separators ignore the mouse.
    SendMessageW(bar, TB_ENABLEBUTTON, 103, FALSE);
    EXPECT_EQ(SendMessageW(bar, TB_ISBUTTONENABLED, 103, 0), 0);
    // Ids and indexes differ here: 103 was disabled by id and is clicked by index 2, and index 3
    // is the separator. The record was last cleared before the drag, so an empty result covers all
    // three attempts.
    ClickAt(bar, Centre(ItemRect(bar, 2)));
    ClickAt(bar, Centre(ItemRect(bar, 3)));
    EXPECT_TRUE(Commands(bar).empty());
}

TEST_F(ToolBarTest, CheckButtonsToggleAndGroupsKeepOneChecked) {
    const HWND bar = Bar(CCS_NODIVIDER | CCS_NORESIZE);
    // The separator at index 1 shifts the group so that buttons 2, 3 and 4 sit at the index equal
    // to their id. Button 1 lies outside the group and toggles on its own.
    Add(bar, {Button(1, nullptr, 0, BTNS_CHECK), Separator(), Button(2, nullptr, 0, BTNS_CHECKGROUP),
              Button(3, nullptr, 0, BTNS_CHECKGROUP), Button(4, nullptr, 0, BTNS_CHECKGROUP)});
    Show(bar);
    auto checked = [&] {
        std::vector<int> ids;
        for (int id : {1, 2, 3, 4})
            if (SendMessageW(bar, TB_ISBUTTONCHECKED, id, 0)) ids.push_back(id);
        return ids;
    };
    ClickAt(bar, Centre(ItemRect(bar, 0)));
    EXPECT_EQ(checked(), std::vector<int>{1});
    ClickAt(bar, Centre(ItemRect(bar, 0)));
    EXPECT_EQ(checked(), std::vector<int>{});
    ClickAt(bar, Centre(ItemRect(bar, 2)));
    EXPECT_EQ(checked(), std::vector<int>{2});
    ClickAt(bar, Centre(ItemRect(bar, 4)));
    EXPECT_EQ(checked(), std::vector<int>{4});
    ClickAt(bar, Centre(ItemRect(bar, 4)));
    EXPECT_EQ(checked(), std::vector<int>{4}) << "a group button stays checked";
    // Checking by message also unchecks the rest of the group, but sends no command: id 3 is
    // missing from the list at the end.
    SendMessageW(bar, TB_CHECKBUTTON, 3, TRUE);
    EXPECT_EQ(checked(), std::vector<int>{3});
    EXPECT_EQ(SendMessageW(bar, TB_GETSTATE, 3, 0), TBSTATE_ENABLED | TBSTATE_CHECKED);
    // A click on the already checked group button 4 changes nothing, yet still sends its command,
    // hence 4 twice.
    EXPECT_EQ(Commands(bar), (std::vector<int>{1, 1, 2, 4, 4}));
}

TEST_F(ToolBarTest, ArrowPressAsksTheParentToDropDown) {
    const HWND bar = Bar(TBSTYLE_FLAT | CCS_NODIVIDER | CCS_NORESIZE);
    SendMessageW(bar, TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS);
    Add(bar, {Button(1, nullptr, 0), Button(2, u"添加特效", 0, BTNS_DROPDOWN), Button(3, nullptr, 0, BTNS_WHOLEDROPDOWN)});
    Show(bar);
    const RECT dropDown = ItemRect(bar, 1);
    // The button is down while the parent handles the request (shows its menu).
    bool downMeanwhile = false;
    // This answer takes the place of the fixture's, so it has to log the note itself. It runs
    // while the bar is still waiting for the reply, the only time the pressed arrow can be
    // observed.
    Answer(parent_, WM_NOTIFY, [&](WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        const auto* info = reinterpret_cast<const NMTOOLBARW*>(lParam);
        if (info->hdr.code != TBN_DROPDOWN) return std::nullopt;
        notes_.push_back({info->hdr.code, info->hdr.idFrom, info->iItem, info->rcButton});
        // The pressed look may still be waiting to be painted, so the bar is updated before its
        // pixel is read.
        UpdateWindow(bar);
        // A sunken edge is light at its bottom right corner and a raised one dark, so this single
        // pixel tells them apart.
        downMeanwhile = Pixel(bar, dropDown.right - 1, dropDown.bottom - 1) == GetSysColor(COLOR_BTNHIGHLIGHT);
        return TBDDRET_DEFAULT;
    });
    ClearRecord();
    // The arrow part is the last 14 pixels of the button, so 5 from the right edge falls on it and
    // 5 from the left edge, used further down, does not.
    ClickAt(bar, {dropDown.right - 5, 5});
    ASSERT_EQ(Notes(TBN_DROPDOWN).size(), 1u);
    EXPECT_EQ(Notes(TBN_DROPDOWN)[0].item, 2);
    EXPECT_EQ(Notes(TBN_DROPDOWN)[0].rect, dropDown);
    EXPECT_TRUE(downMeanwhile) << "the arrow part sunken";
    EXPECT_TRUE(Commands(bar).empty());
    EXPECT_EQ(GetCapture(), nullptr);

    ClickAt(bar, {dropDown.left + 5, 5});
    EXPECT_EQ(Commands(bar), std::vector<int>{2}) << "the button's own part clicks";

    ClickAt(bar, {ItemRect(bar, 2).left + 3, 5});
    ASSERT_EQ(Notes(TBN_DROPDOWN).size(), 2u);
    EXPECT_EQ(Notes(TBN_DROPDOWN)[1].item, 3) << "anywhere on a whole drop-down";
    // The command list still holds just the earlier 2: a whole drop-down asks the parent to open
    // its menu and sends no command of its own.
    EXPECT_EQ(Commands(bar), std::vector<int>{2});
}

TEST_F(ToolBarTest, DeletingAButtonTellsTheParentAndClosesTheGap) {
    const HWND bar = MainBar();
    // TB_DELETEBUTTON takes an index, and index 1 is id 102. Button 103 then moves from x = 230 to
    // 115.
    EXPECT_TRUE(SendMessageW(bar, TB_DELETEBUTTON, 1, 0));
    ASSERT_EQ(Notes(TBN_DELETINGBUTTON).size(), 1u);
    EXPECT_EQ(Notes(TBN_DELETINGBUTTON)[0].item, 102);
    EXPECT_EQ(SendMessageW(bar, TB_BUTTONCOUNT, 0, 0), 4);
    EXPECT_EQ(ItemRect(bar, 1), (RECT{115, 0, 230, 68}));
    TBBUTTON record{};
    EXPECT_TRUE(SendMessageW(bar, TB_GETBUTTON, 1, LPARAM(&record)));
    EXPECT_EQ(record.idCommand, 103);
    EXPECT_EQ(String(reinterpret_cast<LPCWSTR>(record.iString)), u"暂停");
    EXPECT_FALSE(SendMessageW(bar, TB_DELETEBUTTON, 9, 0));

    const TBBUTTON inserted = Button(105, u"停止", 2);
    // The new button goes in front of the one at index 1, which pushes 103 back to index 2 and x =
    // 230.
    EXPECT_TRUE(SendMessageW(bar, TB_INSERTBUTTONW, 1, LPARAM(&inserted)));
    EXPECT_EQ(SendMessageW(bar, TB_COMMANDTOINDEX, 105, 0), 1);
    EXPECT_EQ(SendMessageW(bar, TB_COMMANDTOINDEX, 103, 0), 2);
    EXPECT_EQ(ItemRect(bar, 2), (RECT{230, 0, 345, 68}));
}

TEST_F(ToolBarTest, ButtonTextAnswersTheLengthAndWritesNoFurther) {
    const HWND bar = MainBar();
    EXPECT_EQ(SendMessageW(bar, TB_GETBUTTONTEXTW, 101, 0), 6) << "a null buffer: the length";
    // The caption has 6 units and its terminator makes 7, filling places 0 to 6. The marker in
    // place 7 shows a write past the end.
    std::vector<WCHAR> buffer(8, u'#');
    EXPECT_EQ(SendMessageW(bar, TB_GETBUTTONTEXTW, 101, LPARAM(buffer.data())), 6);
    EXPECT_EQ(String(buffer.data()), u"添加单一任务");
    EXPECT_EQ(buffer[7], u'#') << "length + 1 units written";
    EXPECT_EQ(SendMessageW(bar, TB_GETBUTTONTEXTW, 999, 0), -1);

    // TB_GETBUTTONINFOW cuts the caption to the size given.
    WCHAR small[4] = {u'#', u'#', u'#', u'#'};
    TBBUTTONINFOW info{};
    info.cbSize = sizeof info;
    info.dwMask = TBIF_TEXT | TBIF_IMAGE | TBIF_COMMAND;
    info.pszText = small;
    // The count includes the terminator, so 3 leaves room for two units of text and small[3] must
    // keep its marker.
    info.cchText = 3;
    // On success the answer is the button's index, so 0 here means the first button and not a
    // failure.
    EXPECT_EQ(SendMessageW(bar, TB_GETBUTTONINFOW, 101, LPARAM(&info)), 0);
    EXPECT_EQ(String(small), u"添加");
    EXPECT_EQ(small[3], u'#');
    EXPECT_EQ(info.idCommand, 101);

    // TB_SETBUTTONINFOW changes the caption.
    info.dwMask = TBIF_TEXT;
    // The mask was narrowed to the text first. Otherwise the image and command id read from button
    // 101 would be written to 102 as well.
    info.pszText = const_cast<LPWSTR>(u"开");
    EXPECT_TRUE(SendMessageW(bar, TB_SETBUTTONINFOW, 102, LPARAM(&info)));
    EXPECT_EQ(SendMessageW(bar, TB_GETBUTTONTEXTW, 102, 0), 1);
}

TEST_F(ToolBarTest, CaptionsMayComeFromTheBarsStrings) {
    const HWND bar = Bar(CCS_NODIVIDER | CCS_NORESIZE);
    // One call may add several strings, each ended by a null and the list by one more, which the
    // literal's own terminator supplies. The answer is the index of the first string added: 0
    // here, then 2 as two are already there.
    EXPECT_EQ(SendMessageW(bar, TB_ADDSTRINGW, 0, LPARAM(u"开始\0暂停\0")), 0);
    EXPECT_EQ(SendMessageW(bar, TB_ADDSTRINGW, 0, LPARAM(u"停止\0")), 2);
    TBBUTTON stop = Button(3, nullptr, 0);
    // A small number in iString is an index into those strings, and TB_GETBUTTON must hand back
    // that number and not a pointer.
    stop.iString = 2;
    Add(bar, {stop, Button(1, nullptr, 0)});
    std::vector<WCHAR> buffer(3, u'#');
    EXPECT_EQ(SendMessageW(bar, TB_GETBUTTONTEXTW, 3, LPARAM(buffer.data())), 2);
    EXPECT_EQ(String(buffer.data()), u"停止");
    EXPECT_EQ(SendMessageW(bar, TB_GETBUTTONTEXTW, 1, 0), 0) << "no caption";
    TBBUTTON record{};
    SendMessageW(bar, TB_GETBUTTON, 0, LPARAM(&record));
    EXPECT_EQ(record.iString, 2) << "the index given back";
}

TEST_F(ToolBarTest, AutoSizeOfAWrapableBarCountsTheRowsAtTheParentsWidth) {
    const HWND bar = Bar(TBSTYLE_WRAPABLE | CCS_NODIVIDER, {0, 0, 1000, 30});
    SendMessageW(bar, TB_SETBUTTONSIZE, 0, MAKELPARAM(300, 30));
    Add(bar, {Button(1, nullptr, 0), Button(2, nullptr, 0), Button(3, nullptr, 0)});
    // At the initial width of 1000 the three buttons need 900 and fit in one row. At the parent's
    // 700 only two fit, so the third starts a second row and the height becomes 2 * 30 = 60.
    EXPECT_EQ(SendMessageW(bar, TB_GETROWS, 0, 0), 1);
    SendMessageW(bar, TB_AUTOSIZE, 0, 0);
    RECT r;
    GetWindowRect(bar, &r);
    EXPECT_EQ(r.right - r.left, 700);
    EXPECT_EQ(r.bottom - r.top, 60) << "two rows in 700 pixels";
    EXPECT_EQ(SendMessageW(bar, TB_GETROWS, 0, 0), 2);
    EXPECT_EQ(ItemRect(bar, 2), (RECT{0, 30, 300, 60}));
}

TEST_F(ToolBarTest, PaintingShowsEachButtonsState) {
    const HWND bar = Bar(CCS_NODIVIDER | CCS_NORESIZE);
    // The checked and pressed states are set directly in the buttons, so no mouse input is
    // involved and the pointer cannot add a hot look.
    Add(bar, {Button(1, nullptr, 0), Button(2, nullptr, 0, BTNS_CHECK, TBSTATE_ENABLED | TBSTATE_CHECKED),
              Button(3, nullptr, 0, BTNS_BUTTON, TBSTATE_ENABLED | TBSTATE_PRESSED)});
    Show(bar);
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), shadow = GetSysColor(COLOR_BTNSHADOW);
    const RECT raised = ItemRect(bar, 0), checked = ItemRect(bar, 1), pressed = ItemRect(bar, 2);
    EXPECT_EQ(Pixel(bar, raised.left + 1, raised.top + 1), light) << "raised";
    EXPECT_EQ(Pixel(bar, raised.right - 1, raised.bottom - 1), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(Pixel(bar, pressed.left, pressed.top), shadow) << "sunken";
    EXPECT_EQ(Pixel(bar, pressed.right - 1, pressed.bottom - 1), light);
    EXPECT_EQ(Pixel(bar, checked.left, checked.top), shadow) << "checked: sunken";
    // The checked face alternates between two colours from pixel to pixel. Two neighbours are read
    // and either order is accepted, so the test does not depend on where the pattern starts.
    const COLORREF face[] = {Pixel(bar, checked.left + 3, checked.top + 3), Pixel(bar, checked.left + 4, checked.top + 3)};
    EXPECT_TRUE((face[0] == light && face[1] == GetSysColor(COLOR_BTNFACE)) ||
                (face[1] == light && face[0] == GetSysColor(COLOR_BTNFACE)))
        << "and a face of light and face colours in turn";

    // A flat bar shows no edge at rest; a divider lies above without CCS_NODIVIDER.
    const HWND flat = Bar(TBSTYLE_FLAT | CCS_NORESIZE, {0, 100, 200, 140});
    Add(flat, {Button(1, nullptr, 0)});
    Show(flat);
    const RECT button = ItemRect(flat, 0);
    // The divider lies outside the client area, so the buttons still start at 0 and the divider's
    // two lines are found at negative y.
    EXPECT_EQ(button.top, 0);
    EXPECT_EQ(Pixel(flat, button.left, button.top), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(Pixel(flat, 5, -2), shadow) << "the divider";
    EXPECT_EQ(Pixel(flat, 5, -1), light);
}

TEST_F(ToolBarTest, DisabledButtonsUseTheDisabledListElseAnEmbossedImage) {
    const HWND bar = MainBar();
    SendMessageW(bar, TB_ENABLEBUTTON, 102, FALSE);
    Show(bar);
    const RECT second = ItemRect(bar, 1);
    // The image's top-left corner: centred across, at the top of the centred image and caption.
    const int line = LineHeight(bar);
    // Image, gap of 1 and caption line are centred as one block in the 68 pixels. With a line of
    // 13, for example, the top is (68 - 62) / 2 = 3. Across, (115 - 48) / 2 = 33 pixels lie left
    // of the image.
    const int top = (68 - (48 + 1 + line)) / 2;
    const POINT image{second.left + (115 - 48) / 2, top};
    EXPECT_EQ(Pixel(bar, image.x + 24, image.y + 24), GetSysColor(COLOR_BTNSHADOW)) << "embossed: the shape in shadow";
    // The image covers offsets 0 to 47, so offset 48 is just past its right edge, where only the
    // light copy shifted by one pixel shows.
    EXPECT_EQ(Pixel(bar, image.x + 48, image.y + 24), GetSysColor(COLOR_BTNHIGHLIGHT)) << "and light below right";
    EXPECT_EQ(Pixel(bar, ItemRect(bar, 0).left + (115 - 48) / 2 + 24, top + 24), kImageColors[0]) << "enabled";

    // Two images are enough because the disabled button uses image index 1. Button 101 is checked
    // afterwards to show that enabled buttons keep the normal list.
    SendMessageW(bar, TB_SETDISABLEDIMAGELIST, 0, LPARAM(Images(48, {kDisabledColor, kDisabledColor})));
    Show(bar);
    EXPECT_EQ(Pixel(bar, image.x + 24, image.y + 24), kDisabledColor);
    EXPECT_EQ(Pixel(bar, ItemRect(bar, 0).left + (115 - 48) / 2 + 24, top + 24), kImageColors[0]);
}

TEST_F(ToolBarTest, HoveringAFlatButtonShowsItsHotImageAndThenItsTip) {
    const HWND bar = MainBar();
    SendMessageW(bar, TB_SETHOTIMAGELIST, 0, LPARAM(Images(48, {kHotColor, kHotColor, kHotColor})));
    tipText_ = u"开始转换";
    const HWND tip = HWND(SendMessageW(bar, TB_GETTOOLTIPS, 0, 0));
    ASSERT_NE(tip, nullptr);
    const RECT second = ItemRect(bar, 1);
    const int top = (68 - (48 + 1 + LineHeight(bar))) / 2;
    // 115 / 2 = 57 across is 33 + 24, the middle of the image, so the pixel under the pointer
    // shows which image list is in use.
    const POINT centre{second.left + 115 / 2, top + 24};

    MoveTo(bar, centre);
    EXPECT_EQ(SendMessageW(bar, TB_GETHOTITEM, 0, 0), 1);
    EXPECT_EQ(Pixel(bar, centre.x, centre.y), kHotColor);
    EXPECT_EQ(Pixel(bar, second.left, second.top), GetSysColor(COLOR_BTNHIGHLIGHT)) << "a raised edge while hot";
    EXPECT_FALSE(IsWindowVisible(tip));

    // The tip must not show as soon as the button turns hot. Moving the test clock on by 600
    // passes the delay, and running until idle lets the timer act.
    Advance(600);
    RunUntilIdle();
    EXPECT_TRUE(IsWindowVisible(tip));
    // The text may be asked for more than once, so the test requires at least one request and
    // looks at the last.
    ASSERT_FALSE(Notes(TTN_GETDISPINFOW).empty());
    EXPECT_EQ(Notes(TTN_GETDISPINFOW).back().idFrom, 102u) << "asked by the button's id";
    WCHAR text[80] = {};
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = bar;
    // The tip keeps one tool per button, found by the bar's window and the button's command id
    // together.
    tool.uId = 102;
    tool.lpszText = text;
    SendMessageW(tip, TTM_GETTEXTW, std::size(text), LPARAM(&tool));
    EXPECT_EQ(String(text), u"开始转换");

    // Leaving the bar ends the hot look and the tip.
    DesktopMouseMove(ScreenPoint(parent_, 650, 250));
    // Time has to pass after the pointer leaves, or the hot look and the tip might not have ended
    // when they are checked.
    Advance(200);
    RunUntilIdle();
    EXPECT_EQ(SendMessageW(bar, TB_GETHOTITEM, 0, 0), -1);
    EXPECT_EQ(Pixel(bar, centre.x, centre.y), kImageColors[1]);
    EXPECT_FALSE(IsWindowVisible(tip));
}

TEST_F(ToolBarTest, DisabledButtonsAndRaisedBarsGetNoHotLook) {
    const HWND raised = MainBar(CCS_NODIVIDER | CCS_NORESIZE);
    MoveTo(raised, Centre(ItemRect(raised, 0)));
    EXPECT_EQ(SendMessageW(raised, TB_GETHOTITEM, 0, 0), -1);
    // Both bars take the same place in the parent, so the first must go before the second is
    // hovered.
    DestroyWindow(raised);

    const HWND flat = MainBar();
    SendMessageW(flat, TB_ENABLEBUTTON, 101, FALSE);
    MoveTo(flat, Centre(ItemRect(flat, 0)));
    EXPECT_EQ(SendMessageW(flat, TB_GETHOTITEM, 0, 0), -1);
    MoveTo(flat, Centre(ItemRect(flat, 1)));
    EXPECT_EQ(SendMessageW(flat, TB_GETHOTITEM, 0, 0), 1);
    // The pointer does not move here: disabling the hot button must clear the hot item by itself.
    SendMessageW(flat, TB_ENABLEBUTTON, 102, FALSE);
    EXPECT_EQ(SendMessageW(flat, TB_GETHOTITEM, 0, 0), -1) << "disabled under the pointer";
}

TEST_F(ToolBarTest, ReportsOfWindowsOnTheBarGoOnToItsParent) {
    const HWND bar = MainBar();
    const HWND child = CreateWindowExW(0, u"BUTTON", u"x", WS_CHILD | WS_VISIBLE, 480, 5, 40, 20, bar, HMENU(55),
                                       nullptr, nullptr);
    ClearRecord();
    SendMessageW(child, BM_CLICK, 0, 0);
    RunUntilIdle();
    // Commands() would not do here, since it expects the bar as the sender. The command passes
    // through the bar with the child's id and window unchanged.
    const std::vector<TRecord> commands = Recorded({WM_COMMAND});
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wParam, MAKEWPARAM(55, BN_CLICKED));
    EXPECT_EQ(HWND(commands[0].lParam), child);
}

TEST_F(ToolBarTest, StateMessagesAnswerUnknownIds) {
    const HWND bar = MainBar();
    EXPECT_EQ(SendMessageW(bar, TB_GETSTATE, 999, 0), -1);
    EXPECT_FALSE(SendMessageW(bar, TB_SETSTATE, 999, TBSTATE_ENABLED));
    EXPECT_FALSE(SendMessageW(bar, TB_CHECKBUTTON, 999, TRUE));
    EXPECT_TRUE(SendMessageW(bar, TB_HIDEBUTTON, 102, TRUE));
    EXPECT_EQ(SendMessageW(bar, TB_ISBUTTONHIDDEN, 102, 0), 1);
    // The message is sent directly because ItemRect drops its result, and the refusal is what is
    // being checked.
    RECT r{};
    EXPECT_FALSE(SendMessageW(bar, TB_GETITEMRECT, 1, LPARAM(&r))) << "a hidden button has no place";
    // A hidden button keeps its index but takes no room, so 103 is still index 2 and now starts at
    // 115.
    EXPECT_EQ(ItemRect(bar, 2), (RECT{115, 0, 230, 68}));
    const HIMAGELIST list = HIMAGELIST(SendMessageW(bar, TB_GETIMAGELIST, 0, 0));
    // Setting a null list detaches the old one and returns it without destroying it, so TearDown
    // can still do that.
    EXPECT_EQ(HIMAGELIST(SendMessageW(bar, TB_SETIMAGELIST, 0, 0)), list) << "the previous list";
}

// Each paint asks the parent: before painting, for each button when the
// parent wants the items, and after painting when it asks for that; the
// erase stages only with TBSTYLE_CUSTOMERASE.
TEST_F(ToolBarTest, PaintingAsksTheParentAtEachStage) {
    struct TCase {
        const char* name;
        DWORD style;
        LRESULT prePaint;
        std::vector<DWORD> stages;
    } cases[] = {
        {"the default", 0, CDRF_DODEFAULT, {CDDS_PREPAINT}},
        {"items and the end", 0, CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT,
         {CDDS_PREPAINT, CDDS_ITEMPREPAINT, CDDS_ITEMPREPAINT, CDDS_POSTPAINT}},
        {"custom erase", TBSTYLE_CUSTOMERASE, CDRF_NOTIFYITEMDRAW,
         {CDDS_PREERASE, CDDS_POSTERASE, CDDS_PREPAINT, CDDS_ITEMPREPAINT, CDDS_ITEMPREPAINT}},
        {"everything skipped", TBSTYLE_CUSTOMERASE, CDRF_SKIPDEFAULT, {CDDS_PREERASE, CDDS_POSTERASE, CDDS_PREPAINT}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const HWND bar = Bar(CCS_NODIVIDER | CCS_NORESIZE | c.style);
        // The separator gets no item stage of its own: three entries give two CDDS_ITEMPREPAINT in
        // the expected lists.
        Add(bar, {Button(1, nullptr, 0), Separator(), Button(2, nullptr, 0)});
        customDraw_ = [&c](const NMCUSTOMDRAW& draw) -> LRESULT {
            // The stage after erasing comes only when the one before it asks for it, so this
            // answer stays the same in all cases and just the answer to CDDS_PREPAINT varies.
            if (draw.dwDrawStage == CDDS_PREERASE) return CDRF_NOTIFYPOSTERASE;
            return draw.dwDrawStage == CDDS_PREPAINT ? c.prePaint : CDRF_DODEFAULT;
        };
        Show(bar);
        // Showing the bar has painted it already. Those entries are dropped so that the list
        // covers exactly the one paint forced on the next line.
        draws_.clear();
        RedrawWindow(bar, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        EXPECT_EQ(DrawStages(), c.stages);
        for (const TDrawNote& d : draws_) {
            EXPECT_TRUE(d.hasDC);
            // All stages but the items' carry the bar's whole client area. The braces keep the
            // macro's own if and else from pairing with this if.
            if (d.stage != CDDS_ITEMPREPAINT) { EXPECT_EQ(d.rect, (RECT{0, 0, 600, 71})); }
        }
        DestroyWindow(bar);
    }
}

TEST_F(ToolBarTest, AButtonsDrawingNoticeCarriesItsIdPlaceAndState) {
    const HWND bar = Bar(TBSTYLE_FLAT | CCS_NODIVIDER | CCS_NORESIZE);
    // Button 3 has no TBSTATE_ENABLED, which is what makes it report CDIS_DISABLED.
    // TBSTATE_PRESSED is reported as CDIS_SELECTED.
    Add(bar, {Button(1, nullptr, 0), Button(2, nullptr, 0, BTNS_CHECK, TBSTATE_ENABLED | TBSTATE_CHECKED),
              Button(3, nullptr, 0, BTNS_BUTTON, 0), Button(4, nullptr, 0, BTNS_BUTTON, TBSTATE_ENABLED | TBSTATE_PRESSED),
              Button(5, nullptr, 0, BTNS_BUTTON, TBSTATE_ENABLED | TBSTATE_MARKED | TBSTATE_INDETERMINATE)});
    customDraw_ = [](const NMCUSTOMDRAW& draw) -> LRESULT {
        return draw.dwDrawStage == CDDS_PREPAINT ? CDRF_NOTIFYITEMDRAW : CDRF_DODEFAULT;
    };
    Show(bar);
    // The hot state comes from the real pointer position, so button 1 is hovered first and the log
    // emptied after that, leaving one notice for each button.
    MoveTo(bar, Centre(ItemRect(bar, 0)));
    draws_.clear();
    RedrawWindow(bar, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    const UINT expected[] = {CDIS_HOT, CDIS_CHECKED, CDIS_DISABLED, CDIS_SELECTED, CDIS_MARKED | CDIS_INDETERMINATE};
    std::vector<TDrawNote> items;
    for (const TDrawNote& d : draws_)
        if (d.stage == CDDS_ITEMPREPAINT) items.push_back(d);
    ASSERT_EQ(items.size(), std::size(expected));
    for (size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(items[i].id, int(i) + 1);
        EXPECT_EQ(items[i].state, expected[i]);
        EXPECT_EQ(items[i].rect, ItemRect(bar, int(i)));
    }
}

// What the parent answers keeps the bar's own drawing out: the background,
// the whole paint, one button, or a button's edge.
TEST_F(ToolBarTest, TheParentsAnswerTakesPartsOfTheDrawingOver) {
    constexpr COLORREF kParentColor = RGB(10, 200, 30);
    const HBRUSH brush = CreateSolidBrush(kParentColor);
    const HWND bar = Bar(TBSTYLE_CUSTOMERASE | CCS_NODIVIDER | CCS_NORESIZE);
    Add(bar, {Button(1, nullptr, 0), Button(2, nullptr, 0)});
    LRESULT prePaint = CDRF_DODEFAULT, erase = CDRF_DODEFAULT, item = CDRF_DODEFAULT;
    // The callback reads erase, prePaint and item by reference, so each step below changes one or
    // two of them and repaints. It fills with the parent's colour whatever it answers. The answer
    // decides if the bar then paints over that fill.
    customDraw_ = [&](const NMCUSTOMDRAW& draw) -> LRESULT {
        switch (draw.dwDrawStage) {
        case CDDS_PREERASE:
            FillRect(draw.hdc, &draw.rc, brush);
            return erase;
        case CDDS_PREPAINT: return prePaint;
        case CDDS_ITEMPREPAINT:
            if (draw.dwItemSpec != 2) return CDRF_DODEFAULT;
            FillRect(draw.hdc, &draw.rc, brush);
            return item;
        default: return CDRF_DODEFAULT;
        }
    };
    auto repaint = [bar] {
        RedrawWindow(bar, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        RunUntilIdle();
    };
    const RECT first = ItemRect(bar, 0), second = ItemRect(bar, 1);
    // Two 24 by 22 buttons end at x = 48, so this point near the corner of the 600 by 71 bar shows
    // background alone.
    const POINT empty{590, 60};
    const COLORREF face = GetSysColor(COLOR_BTNFACE), light = GetSysColor(COLOR_BTNHIGHLIGHT);

    repaint();
    EXPECT_EQ(Pixel(bar, empty.x, empty.y), face) << "the bar fills over the parent's background";
    erase = CDRF_SKIPDEFAULT;
    repaint();
    EXPECT_EQ(Pixel(bar, empty.x, empty.y), kParentColor) << "the parent's background stays";
    EXPECT_EQ(Pixel(bar, first.left + 1, first.top + 1), light) << "the buttons are drawn";

    // erase keeps its skip answer from the step before, so the parent's fill is all that remains
    // once the bar's painting is skipped as well.
    prePaint = CDRF_SKIPDEFAULT;
    repaint();
    EXPECT_EQ(Pixel(bar, first.left + 1, first.top + 1), kParentColor) << "nothing of the bar's own";

    // Without this answer the bar sends no item stage and the value of item would have no effect.
    prePaint = CDRF_NOTIFYITEMDRAW;
    item = CDRF_SKIPDEFAULT;
    repaint();
    EXPECT_EQ(Pixel(bar, first.left + 1, first.top + 1), light);
    EXPECT_EQ(Pixel(bar, second.left + 1, second.top + 1), kParentColor) << "the parent's button";
    // The bar draws button 2 again but without its edge. The pixel one in from the corner would be
    // light with a raised edge and so keeps the parent's colour.
    item = TBCDRF_NOEDGES;
    repaint();
    EXPECT_EQ(Pixel(bar, second.left + 1, second.top + 1), kParentColor) << "no edge over the parent's face";
    DeleteObject(ToGdiObject(brush));
}

} // namespace
