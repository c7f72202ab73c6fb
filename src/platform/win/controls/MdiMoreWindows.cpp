// The window menu's "more windows" entry: a modal dialog listing every
// document shown, in the order they were made, the active one selected; OK,
// Enter or a double click activates the one chosen, Cancel, Escape or the
// close box none.

#include <algorithm>
#include <vector>

#include "platform/win/controls/ControlTexts.h"
#include "platform/win/controls/Controls.h"
#include "platform/win/controls/DialogClass.h"
#include "platform/win/controls/MdiClientWindow.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/message/ModalWindows.h"
#include "platform/win/text/Text.h"

namespace {

// WM_COMMAND tells its senders apart by id, so this must differ from IDOK (1) and IDCANCEL (2).
constexpr int kListId = 100;
// The dialog's outer size, and the room around and between its parts.
constexpr TRect kChooserBounds{0, 0, 320, 280};
constexpr int kChooserMargin = 10;
constexpr SIZE kChooserButton{80, 24};

// Run makes the dialog, Build fills it, and a modal loop runs until Choose sets done_. Row n of
// the list stands for documents_[n], which holds only while the list box is unsorted and
// documents_ is left unchanged.
class TMdiWindowChooser {
public:
    TMdiWindowChooser(HWND owner, std::vector<HWND> documents, HWND active)
        : owner_(owner), documents_(std::move(documents)), active_(active) {}
    // The document chosen; null when none was.
    HWND Run();

private:
    static LRESULT Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void Build();
    bool DialogKey(const MSG& msg);
    void Choose(bool ok) {
        // LB_GETCURSEL answers -1 when no row is selected, so OK without a selection ends like
        // Cancel, with a null choice.
        const int at = ok ? int(SendMessageW(list_, LB_GETCURSEL, 0, 0)) : -1;
        chosen_ = at >= 0 && at < int(documents_.size()) ? documents_[size_t(at)] : nullptr;
        done_ = true;
    }

    HWND owner_;
    std::vector<HWND> documents_;
    HWND active_;
    HWND box_ = nullptr, list_ = nullptr;
    HWND chosen_ = nullptr;
    // Kept apart from chosen_ because a cancelled dialog is finished while its choice is null.
    bool done_ = false;
};

LRESULT TMdiWindowChooser::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* chooser = reinterpret_cast<TMdiWindowChooser*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // Messages that arrive before WM_NCCREATE find no chooser and take the default path. From here
    // on the window carries the address of the chooser, which must outlive it.
    if (!chooser && message == WM_NCCREATE) {
        chooser = static_cast<TMdiWindowChooser*>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
        chooser->box_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(chooser));
    }
    if (chooser) switch (message) {
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) chooser->Choose(LOWORD(wParam) == IDOK);
            // The first click of the pair has already selected the row, so the current selection
            // is the row that was double clicked.
            if (LOWORD(wParam) == kListId && HIWORD(wParam) == LBN_DBLCLK) chooser->Choose(true);
            return 0;
        // The window is not destroyed here: the loop sees done_ and Run destroys it afterwards.
        case WM_CLOSE: chooser->Choose(false); return 0;
        case WM_NCDESTROY: SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0); break;
        default: break;
        }
    return DefDialogWindowProc(hwnd, message, wParam, lParam);
}

void TMdiWindowChooser::Build() {
    const HFONT font = reinterpret_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    RECT client{};
    GetClientRect(box_, &client);
    // The layout is worked out from the bottom up. In a client area 250 high the buttons start at
    // 216 and the list, 196 high from 10, ends at 206, one margin above them.
    const int buttonsTop = client.bottom - kChooserMargin - kChooserButton.cy;
    // LBS_SORT is left out on purpose: sorted rows would no longer match the indexes of
    // documents_.
    list_ = CreateWindowExW(WS_EX_CLIENTEDGE, u"LISTBOX", u"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY,
                            kChooserMargin, kChooserMargin, client.right - 2 * kChooserMargin,
                            buttonsTop - 2 * kChooserMargin, box_, reinterpret_cast<HMENU>(intptr_t(kListId)), nullptr,
                            nullptr);
    SendMessageW(list_, WM_SETFONT, WPARAM(font), FALSE);
    for (const HWND document : documents_)
        SendMessageW(list_, LB_ADDSTRING, 0, LPARAM(TMdiClientWindow::TextOf(document).c_str()));
    const auto active = std::find(documents_.begin(), documents_.end(), active_);
    // When the active window is not among the documents the first row is selected; with an empty
    // list nothing can be.
    SendMessageW(list_, LB_SETCURSEL, WPARAM(active == documents_.end() ? 0 : active - documents_.begin()), 0);
    const struct {
        int id;
        const TResStringRec* caption;
    } buttons[] = {{IDOK, &SMsgDlgOK}, {IDCANCEL, &SMsgDlgCancel}};
    // The two buttons end one margin from the right edge: with a client width of 310, OK spans 130
    // to 210 and Cancel 220 to 300.
    int left = client.right - kChooserMargin - 2 * kChooserButton.cx - kChooserMargin;
    for (const auto& b : buttons) {
        const HWND button = CreateWindowExW(0, u"BUTTON", LoadResString(*b.caption).c_str(),
                                            WS_CHILD | WS_VISIBLE | WS_TABSTOP | (b.id == IDOK ? BS_DEFPUSHBUTTON : 0),
                                            left, buttonsTop, kChooserButton.cx, kChooserButton.cy, box_,
                                            reinterpret_cast<HMENU>(intptr_t(b.id)), nullptr, nullptr);
        SendMessageW(button, WM_SETFONT, WPARAM(font), FALSE);
        left += kChooserButton.cx + kChooserMargin;
    }
}

// Enter and Escape answer for the whole dialog, wherever the focus is in it.
bool TMdiWindowChooser::DialogKey(const MSG& msg) {
    // Keys for windows outside the dialog pass through, since the filter sees what the whole loop
    // receives.
    if (msg.message != WM_KEYDOWN || !IsChild(box_, msg.hwnd)) return false;
    if (msg.wParam != VK_RETURN && msg.wParam != VK_ESCAPE) return false;
    Choose(msg.wParam == VK_RETURN);
    return true;
}

HWND TMdiWindowChooser::Run() {
    const HWND previousActive = GetActiveWindow();
    if (!CreateDialogWindow(WS_EX_DLGMODALFRAME, LoadResString(SMdiSelectWindow), WS_POPUP | WS_CAPTION | WS_SYSMENU,
                            kChooserBounds, owner_, &Procedure, this))
        return nullptr;
    Build();
    RECT frame{}, box{};
    GetWindowRect(owner_, &frame);
    GetWindowRect(box_, &box);
    // Half of the sum of the edges less the width centres the box: a frame from 100 to 900 and a
    // box 320 wide give 340, so it spans 340 to 660.
    SetWindowPos(box_, nullptr, (frame.left + frame.right - (box.right - box.left)) / 2,
                 (frame.top + frame.bottom - (box.bottom - box.top)) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    TModalLoopOptions options;
    options.disable = WindowsToDisableForDialog(owner_, box_);
    options.filter = [this](MSG& msg) { return DialogKey(msg); };
    options.idle = [this] {
        if (IsWindow(owner_)) SendMessageW(owner_, WM_ENTERIDLE, MSGF_DIALOGBOX, LPARAM(box_));
    };
    ShowWindow(box_, SW_SHOW);
    SetActiveWindow(box_);
    SetFocus(list_);
    // The second condition ends the loop if something else destroys the box, in which case chosen_
    // is still null.
    RunModalLoop([this] { return done_ || !IsWindow(box_); }, options);
    DestroyWindow(box_);
    box_ = nullptr;
    if (previousActive && IsWindow(previousActive)) SetActiveWindow(previousActive);
    // Messages kept running during the dialog, so the chosen document may have been destroyed
    // since.
    return chosen_ && IsWindow(chosen_) ? chosen_ : nullptr;
}

} // namespace

void TMdiClientWindow::ChooseFromAll() {
    // Windows that are gone are dropped before their styles are read.
    Prune();
    std::vector<HWND> shown;
    // The document's own style bit is tested, not IsWindowVisible, which would also require every
    // parent to be visible.
    for (const HWND h : order_)
        if (GetWindowLongW(h, GWL_STYLE) & WS_VISIBLE) shown.push_back(h);
    TMdiWindowChooser chooser(Frame(), shown, Active());
    const HWND chosen = chooser.Run();
    // A handle that is still a window may no longer be a document of this client, so that is
    // checked too.
    if (!chosen || !IsDocument(chosen)) return;
    // A minimized document is restored first, so that the choice brings it up open.
    if (IsIconic(chosen)) ShowWindow(chosen, SW_RESTORE);
    Activate(chosen);
}
