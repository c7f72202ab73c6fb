/*
 * Builds real Win32 windows with native scroll bars for skinning tests and keeps them in made_,
 * the list the other methods search by handle. SetUp registers a window class and shows a host
 * form; Make puts child controls on that form, while MakeTopLevel creates ownerless popups. A
 * window gets its spy on creation, but a TacScrollWnd only when a test calls Wrap. TearDown
 * detaches the wrappers before it destroys windows.
 */
#include "ScrollWndFixture.h"

#include <string>

#include "platform/win/window/WindowProperties.h"

namespace scrollwndtest {

namespace {

constexpr char16_t kPlainClass[] = u"ScrollWndTestPlain";

void RegisterPlainClass() {
    // Window classes last for the whole process, so the flag must outlive one test: registering
    // the same name again would fail. It is set only on success, so a failed attempt is retried by
    // the next SetUp.
    static bool registered = false;
    if (registered) return;
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = kPlainClass;
    // Win32 accepts a system colour index plus one in place of a real brush handle.
    wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
    registered = RegisterClassW(&wc) != 0;
}

void FillEdit(HWND edit) {
    const std::u16string line = u"一行 a rather long line that runs well past the right edge of the edit\r\n";
    std::u16string text;
    for (int n = 0; n < 40; ++n) text.append(line);
    SetWindowTextW(edit, text.c_str());
}

void FillList(HWND list) {
    for (int item = 0; item < 40; ++item) SendMessageW(list, LB_ADDSTRING, 0, LPARAM(u"列表项"));
}

} // namespace

void ScrollWndTest::SetUp() {
    TSkinningTest::SetUp();
    RegisterPlainClass();
    form_ = std::make_unique<TForm>(nullptr);
    form_->SetBounds(20, 20, 420, 320);
    form_->Show();
}

// Wrappers go first, while their windows still exist. Popups are not children of the form, so they
// need their own DestroyWindow, and IsWindow skips any that a test has already destroyed. Child
// controls go with form_, and the spies are released only afterwards, by made_.clear().
void ScrollWndTest::TearDown() {
    for (TMade& m : made_)
        if (m.wrapper) DetachScrollWnd(m.window, true, false, m.wrapper);
    for (TMade& m : made_)
        if (m.topLevel && IsWindow(m.window)) DestroyWindow(m.window);
    form_.reset();
    made_.clear();
    // This state lives outside the fixture, so the next test would otherwise inherit it.
    ScrollTracking() = TacScrollTracking{};
    TSkinningTest::TearDown();
}

HWND ScrollWndTest::Make(TKind kind, const TRect& bounds, DWORD extraStyle, DWORD exStyle) {
    const DWORD child = WS_CHILD | WS_VISIBLE | extraStyle;
    HWND window = nullptr;
    switch (kind) {
    case TKind::Edit:
        window = CreateWindowExW(exStyle | WS_EX_CLIENTEDGE, u"EDIT", u"",
                                 child | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL,
                                 bounds.Left, bounds.Top, bounds.Width(), bounds.Height(), form_->Handle(), nullptr,
                                 nullptr, nullptr);
        if (window) FillEdit(window);
        break;
    case TKind::List:
        // LBS_NOINTEGRALHEIGHT keeps the exact height asked for; a list box otherwise shrinks to
        // whole items.
        window = CreateWindowExW(exStyle, u"LISTBOX", u"", child | WS_BORDER | WS_VSCROLL | LBS_NOINTEGRALHEIGHT,
                                 bounds.Left, bounds.Top, bounds.Width(), bounds.Height(), form_->Handle(), nullptr,
                                 nullptr, nullptr);
        if (window) FillList(window);
        break;
    case TKind::Plain:
        window = CreateWindowExW(exStyle, kPlainClass, u"", child | WS_VSCROLL | WS_HSCROLL, bounds.Left, bounds.Top,
                                 bounds.Width(), bounds.Height(), form_->Handle(), nullptr, nullptr, nullptr);
        if (window) {
            // DefWindowProcW sets no scroll range, so both bars are fed by hand, unlike the edit
            // and list, whose text and items create theirs.
            FeedBar(window, SB_HORZ, 0, 100, 10, 0);
            FeedBar(window, SB_VERT, 0, 100, 10, 0);
        }
        break;
    }
    EXPECT_NE(window, nullptr) << KindName(kind);
    made_.push_back({window, std::make_unique<TScrollSpy>(window, Clock()), nullptr, false});
    return window;
}

HWND ScrollWndTest::MakeTopLevel(const TRect& bounds) {
    const HWND window = CreateWindowExW(0, kPlainClass, u"", WS_POPUP | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL,
                                        bounds.Left, bounds.Top, bounds.Width(), bounds.Height(), nullptr, nullptr,
                                        nullptr, nullptr);
    EXPECT_NE(window, nullptr);
    FeedBar(window, SB_HORZ, 0, 100, 10, 0);
    FeedBar(window, SB_VERT, 0, 100, 10, 0);
    made_.push_back({window, std::make_unique<TScrollSpy>(window, Clock()), nullptr, true});
    return window;
}

// An unknown handle records a failure and yields the first spy, since a reference must be
// returned; at least one window must exist.
TScrollSpy& ScrollWndTest::Spy(HWND window) {
    for (TMade& m : made_)
        if (m.window == window) return *m.spy;
    ADD_FAILURE() << "not made here";
    return *made_.front().spy;
}

TacScrollWnd* ScrollWndTest::Wrap(HWND window) {
    for (TMade& m : made_)
        if (m.window == window) return m.wrapper = new TacScrollWnd(window, nullptr, &Manager(), u"EDIT");
    ADD_FAILURE() << "not made here";
    return nullptr;
}

void ScrollWndTest::Unwrap(HWND window) {
    for (TMade& m : made_)
        if (m.window == window && m.wrapper) DetachScrollWnd(window, true, false, m.wrapper);
}

// Null means either unknown or not wrapped, and no failure is recorded.
TacScrollWnd* ScrollWndTest::Wrapper(HWND window) {
    for (TMade& m : made_)
        if (m.window == window) return m.wrapper;
    return nullptr;
}

} // namespace scrollwndtest
