#include "controls/XcDesktopAlertForm.h"

#include "controls/XcAlertStyleHandlers.h"
#include "controls/XcDesktopAlert.h"
#include "controls/XcDesktopAlertButton.h"
#include "controls/XcGradient.h"
#include "controls/XcLabel.h"
#include "platform/rtl/ClassInfo.h"
#include "platform/ui/Actions.h"
#include "platform/ui/CustomControl.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ShortCuts.h"
#include "platform/ui/WinGeometry.h"
#include "platform/ui/stdctrls/Image.h"
#include "platform/ui/stdctrls/Label.h"
#include "platform/win/User.h"

RTL_PUBLISHED_NONE(TXcCustomFormDesktopAlert);
RTL_PUBLISHED_NONE(TXcFormDesktopAlert);

namespace {

// The hover poll's period: the pointer leaving through a gap between windows still counts.
constexpr uint32_t kXcAlertHoverPollInterval = 200;

// The grip's dots in the caption strip.
constexpr int kXcAlertGripDots = 10;
constexpr TColor kXcAlertGripShadow = 0x808080;
constexpr TColor kXcAlertGripLight = 0xF8FCF8;
constexpr TColor kXcAlertGripCorner = 0xB8BCB8;

// Bodies up to this height get a band per pixel; higher ones kXcAlertTallBodyBands.
constexpr int kXcAlertBandPerPixelLimit = 255;
constexpr int kXcAlertTallBodyBands = 32;

} // namespace

// --- TXcCustomFormDesktopAlert ------------------------------------------------------------

TXcCustomFormDesktopAlert::TXcCustomFormDesktopAlert(TComponent* owner)
    : TXcExForm(owner), hoverTimer_(new TTimer(this)), closeAction_(new TAction(this)) {
    hoverTimer_->SetEnabled(false);
    hoverTimer_->SetInterval(kXcAlertHoverPollInterval);
    hoverTimer_->SetOnTimer([this](TObject*) { HoverPoll(); });
    hoverTimer_->SetEnabled(true);
    SetBorderStyle(bsNone);
    SetBorderIcons({});
    SetScaled(false);
    OnPaint = [this](TObject*) { PaintAlertForm(); };
    closeAction_->SetCaption(u"Close");
    closeAction_->SetShortCut(scAlt | VK_F4);
    closeAction_->OnExecute = [this](TObject*) { CloseIfAllowed(); };
}

TXcCustomDesktopAlertStyleHandler* TXcCustomFormDesktopAlert::StyleHandler() const {
    auto* alert = dynamic_cast<TXcCustomDesktopAlert*>(Owner());
    return alert ? alert->StyleOptions() : nullptr;
}

void TXcCustomFormDesktopAlert::SetColors(TColor captionFrom, TColor captionTo, TColor windowFrom, TColor windowTo,
                                          TColor frame) {
    captionFrom_ = captionFrom;
    captionTo_ = captionTo;
    windowFrom_ = windowFrom;
    windowTo_ = windowTo;
    frame_ = frame;
    Invalidate();
}

void TXcCustomFormDesktopAlert::CreateParams(TCreateParams& params) {
    TXcExForm::CreateParams(params);
    params.ExStyle |= WS_EX_TOOLWINDOW;
    params.WndParent = nullptr;
}

void TXcCustomFormDesktopAlert::ShowAlertForm() { SetVisible(true); }

void TXcCustomFormDesktopAlert::HandleShowingChanged() {
    userDrag_ = false;
    // Invalid before it maps, so that the desktop is not handed the blank picture.
    if (Showing() && std::exchange(blank_, false)) Invalidate();
    if (!Showing() || autoFocus_) {
        TXcExForm::HandleShowingChanged();
    } else {
        // Shown the alert's way: topmost, and neither activated nor focused.
        SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0,
                     SWP_NOSIZE | SWP_NOMOVE | SWP_NOREDRAW | SWP_NOACTIVATE | SWP_NOOWNERZORDER | SWP_NOSENDCHANGING);
        DoShow();
        ShowWindow(Handle(), SW_SHOWNA);
    }
    // Painted and handed to the desktop at once: until its picture arrives a
    // new window shows what the screen held there (on a desktop that does not
    // compose windows, the alert that just moved down from that place), and a
    // program busy with a batch's finishes would hand it over late.
    if (!Showing()) return;
    Update();
    GdiFlush();
}

void TXcCustomFormDesktopAlert::DoShow() {
    if (OnShowing) OnShowing(this);
    TXcExForm::DoShow();
    TXcCustomDesktopAlertStyleHandler* handler = StyleHandler();
    if (handler) handler->StopAnimation();
    LayoutAlertForm();
    if (handler) handler->StartShowAnimation();
    hoverTimer_->SetEnabled(true);
    if (OnShown) OnShown(this);
}

void TXcCustomFormDesktopAlert::DoClose(TCloseAction& action) {
    hoverTimer_->SetEnabled(false);
    TXcExForm::DoClose(action);
    if (action == caHide && HandleAllocated()) ShowWindow(Handle(), SW_HIDE);
}

void TXcCustomFormDesktopAlert::MoveAlertForm(int x, int y) {
    if ((Left() == x && Top() == y) || mouseInside_) return;
    TNotifyEvent userMove = std::exchange(OnUserMove, {});
    SetBounds(x, y, Width(), Height());
    OnUserMove = std::move(userMove);
}

void TXcCustomFormDesktopAlert::BlankForLeaving(int x, int y) {
    // Blank where it is before it first moves: the place it leaves keeps the blank picture.
    if (!std::exchange(blank_, true)) {
        Invalidate();
        Update();
        GdiFlush();
    }
    // Raised before it moves, it covers the alert where it goes. Under a window
    // manager its frame may move after the form is hidden, with the picture it
    // showed: a part the alert there covered would keep that alert's picture.
    TNotifyEvent userMove = std::exchange(OnUserMove, {});
    SetWindowPos(Handle(), HWND_TOPMOST, x, y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    OnUserMove = std::move(userMove);
}

bool TXcCustomFormDesktopAlert::AlertFormVisible() const { return HandleAllocated() && IsWindowVisible(handle_); }

void TXcCustomFormDesktopAlert::CloseIfAllowed() {
    if (canClose_) Close();
}

bool TXcCustomFormDesktopAlert::IsShortCut(TMessage& message) {
    if (ShortCutFromMessage(message) == closeAction_->ShortCut()) {
        closeAction_->Execute();
        return true;
    }
    return TXcExForm::IsShortCut(message);
}

bool TXcCustomFormDesktopAlert::DragsAt(TPoint point) {
    if (point.Y <= kXcAlertCaptionHeight && canMove_) return true;
    return canMoveAnywhere_ && !ControlAtPos(point, true, false);
}

void TXcCustomFormDesktopAlert::FreeWithAlert(TMessage& message) {
    if (message.WParam != WPARAM(this)) return;
    // The form leaves the alert first: it goes by its own deferred release.
    if (Owner()) Owner()->RemoveComponent(this);
    Release();
    delete reinterpret_cast<TComponent*>(message.LParam);
}

void TXcCustomFormDesktopAlert::WndProc(TMessage& message) {
    switch (message.Msg) {
    case WM_ACTIVATE:
        if (LOWORD(message.WParam) != WA_INACTIVE && !autoFocus_) {
            message.Result = 1;
            return;
        }
        break;
    case WM_MOUSEACTIVATE:
        if (!autoFocus_) {
            message.Result = MA_NOACTIVATE;
            return;
        }
        break;
    case WM_ENTERSIZEMOVE: userDrag_ = true; break;
    case WM_EXITSIZEMOVE: userDrag_ = false; break;
    case WM_SYSCOMMAND:
        if ((message.WParam & 0xFFF0) != SC_MOVE) break;
        TXcExForm::WndProc(message);
        // A drag handed to the window manager goes on with the button held;
        // after a click, or a drag of our own that has ended, none does.
        userDrag_ = GetKeyState(VK_LBUTTON) < 0;
        return;
    case WM_MOVE:
        TXcExForm::WndProc(message);
        if (userDrag_ && AlertFormVisible() && OnUserMove) OnUserMove(this);
        return;
    case WM_NCHITTEST: {
        POINT point{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
        ::ScreenToClient(Handle(), &point);
        if (DragsAt({point.x, point.y})) {
            if (TXcCustomDesktopAlertStyleHandler* handler = StyleHandler()) handler->StopAnimation();
            message.Result = HTCAPTION;
            return;
        }
        break;
    }
    case WM_PAINT:
        if (!blank_) break;
        PaintBlank(message);
        return;
    case WM_CLOSE: CloseIfAllowed(); return;
    case kXcDesktopAlertFreeMessage: FreeWithAlert(message); return;
    default: break;
    }
    TXcExForm::WndProc(message);
}

// --- The pointer --------------------------------------------------------------------------

bool TXcCustomFormDesktopAlert::CursorInside() const {
    POINT cursor;
    GetCursorPos(&cursor);
    return BoundsRect().Contains(ToTPoint(cursor));
}

void TXcCustomFormDesktopAlert::StartHideWhenAway() {
    TXcCustomDesktopAlertStyleHandler* handler = StyleHandler();
    if (handler && !handler->TimerEnabled() && handler->DisplayDuration() != 0) handler->StartHideAnimation();
}

void TXcCustomFormDesktopAlert::HoverPoll() {
    hoverTimer_->SetEnabled(false);
    mouseInside_ = CursorInside();
    hoverTimer_->SetEnabled(true);
    // A hidden form has nothing to hide.
    if (!mouseInside_ && AlertFormVisible()) StartHideWhenAway();
}

void TXcCustomFormDesktopAlert::HandleMouseEnter(TControl* control) {
    TXcExForm::HandleMouseEnter(control);
    mouseInside_ = true;
    if (TXcCustomDesktopAlertStyleHandler* handler = StyleHandler()) handler->StopAnimation();
    if (OnAlertMouseEnter) OnAlertMouseEnter(this);
}

void TXcCustomFormDesktopAlert::HandleMouseLeave(TControl* control) {
    TXcExForm::HandleMouseLeave(control);
    // Onto a child control the pointer is still inside.
    if (!mouseInside_ || CursorInside()) return;
    if (OnAlertMouseLeave) OnAlertMouseLeave(this);
    StartHideWhenAway();
    mouseInside_ = false;
}

// --- Paint --------------------------------------------------------------------------------

// The alert's own background and frame, without its controls nor an OnPaint
// of the owner's, which may be going (double buffered: WParam is the buffer's context).
void TXcCustomFormDesktopAlert::PaintBlank(TMessage& message) {
    PAINTSTRUCT ps{};
    const HDC dc = message.WParam ? reinterpret_cast<HDC>(message.WParam) : BeginPaint(Handle(), &ps);
    static_cast<TControlCanvas*>(Canvas())->PaintOn(dc, [this] { PaintAlertForm(); });
    if (!message.WParam) EndPaint(Handle(), &ps);
}

void TXcCustomFormDesktopAlert::PaintAlertForm() {
    TCanvas* canvas = Canvas();
    const TRect client = ClientRect();
    const TRect strip{client.Left, client.Top, client.Right, client.Top + kXcAlertCaptionHeight};
    FillGradient(canvas, strip, captionFrom_, captionTo_, TXcGradientStyle::gsTopToBottom, kXcAlertCaptionHeight);
    if (canMove_ || canMoveAnywhere_) {
        TRect dot{strip.Left + strip.Width() / 2 - 20, strip.Top + 3, 0, 0};
        const auto fill = [canvas](const TRect& rect, TColor color) {
            canvas->Brush()->SetColor(color);
            canvas->FillRect(rect);
        };
        for (int i = 0; i < kXcAlertGripDots; ++i) {
            dot.Right = dot.Left + 2;
            dot.Bottom = dot.Top + 2;
            fill(dot, kXcAlertGripShadow);
            dot = {dot.Left + 1, dot.Top + 1, dot.Right + 1, dot.Bottom + 1};
            fill(dot, kXcAlertGripLight);
            fill({dot.Left, dot.Top, dot.Left + 1, dot.Top + 1}, kXcAlertGripCorner);
            dot = {dot.Left + 3, dot.Top - 1, 0, 0};
        }
    }
    const TRect body{client.Left, client.Top + kXcAlertCaptionHeight + 1, client.Right, client.Bottom - 1};
    const int bands = body.Height() < kXcAlertBandPerPixelLimit ? body.Height() : kXcAlertTallBodyBands;
    FillGradient(canvas, body, windowFrom_, windowTo_, TXcGradientStyle::gsTopToBottom, bands);
    canvas->Brush()->SetColor(frame_);
    canvas->FrameRect(client);
}

// --- TXcFormDesktopAlert ------------------------------------------------------------------

namespace {

constexpr int kXcAlertGlyphSize = 15;
constexpr int kXcAlertGlyphTop = 10;
// The drop-down glyph stands this far left of the close glyph.
constexpr int kXcAlertGlyphStep = 16;
// The message's colour under the pointer when a click opens it.
constexpr TColor kXcAlertLinkColor = 0x800000;

// The message: a word wider than the line, such as a file's path, breaks
// instead of being cut off at the label's edge.
class TXcAlertMessageLabel : public TXcLabel {
public:
    using TXcLabel::TXcLabel;

    // The height the caption takes at the label's width.
    int CaptionHeight() {
        TRect r{Margin() + 1, Margin(), Width() - Margin() - 1, Margin()};
        const HDC screen = GetDC(nullptr);
        auto* canvas = static_cast<TControlCanvas*>(Canvas());
        canvas->PaintOn(screen, [&] { DrawLabel(r, DT_CALCRECT | DT_EXPANDTABS | (WordWrap() ? DT_WORDBREAK : 0)); });
        ReleaseDC(nullptr, screen);
        return r.Height() + 2 * Margin();
    }

protected:
    void DrawLabel(TRect& rect, UINT flags) override {
        TXcLabel::DrawLabel(rect, WordWrap() ? flags | DT_EDITCONTROL : flags);
    }
};

template <class T>
T* XcAlertChild(TXcFormDesktopAlert* form, TRect bounds) {
    auto* control = new T(form);
    control->SetParent(form);
    control->SetBounds(bounds.Left, bounds.Top, bounds.Right, bounds.Bottom);
    return control;
}

} // namespace

TXcFormDesktopAlert::TXcFormDesktopAlert(TComponent* owner) : TXcCustomFormDesktopAlert(owner) {
    BeginLoading();
    SetFont(Screen().IconFont());
    SetBounds(Left(), Top(), TXcDesktopAlertLocation::kDefaultWidth, TXcDesktopAlertLocation::kDefaultHeight);
    // Bounds below are left, top, width and height.
    image_ = XcAlertChild<TImage>(this, {8, 11, 32, 32});
    image_->SetAutoSize(true);
    image_->SetTransparent(true);
    headerLabel_ = XcAlertChild<TLabel>(this, {48, 11, 71, 13});
    headerLabel_->Font()->SetStyle({fsBold});
    headerLabel_->SetTransparent(true);
    messageLabel_ = XcAlertChild<TXcAlertMessageLabel>(this, {56, 24, 67, 13});
    messageLabel_->SetTransparent(true);
    messageLabel_->SetWordWrap(true);
    messageLabel_->SetAnchors({akLeft, akTop, akRight, akBottom});
    const int glyphLeft = Width() - 17;
    closeButton_ = XcAlertChild<TXcDesktopAlertButton>(this, {glyphLeft, kXcAlertGlyphTop, kXcAlertGlyphSize,
                                                              kXcAlertGlyphSize});
    closeButton_->SetToolType(abtClose);
    closeButton_->SetAnchors({akTop, akRight});
    dropDownButton_ = XcAlertChild<TXcDesktopAlertButton>(this, {glyphLeft - kXcAlertGlyphStep, kXcAlertGlyphTop,
                                                                 kXcAlertGlyphSize, kXcAlertGlyphSize});
    dropDownButton_->SetToolType(abtDropDown);
    dropDownButton_->SetAnchors({akTop, akRight});
    dropDownButton_->OnBeforeDropDown = [this](TObject*, TPoint, bool&) { DropDownOpening(); };
    dropDownButton_->OnAfterDropDown = [this](TObject*) { DropDownClosed(); };
    EndLoading();
}

void TXcFormDesktopAlert::LayoutAlertForm() {
    messageLabel_->HotTrackFont()->SetStyle({fsUnderline});
    messageLabel_->HotTrackFont()->SetColor(kXcAlertLinkColor);
    messageLabel_->SetHotTrack(CanClick());
    messageLabel_->SetCursor(CanClick() ? crHandPoint : crDefault);
    dropDownButton_->SetVisible(dropDownButton_->DropDownMenu() != nullptr);
    // Without the close glyph the drop-down glyph takes its place; both go back
    // when a later Execute allows closing again.
    closeButton_->SetVisible(CanClose());
    dropDownButton_->SetLeft(CanClose() ? closeButton_->Left() - kXcAlertGlyphStep : closeButton_->Left());
    image_->SetTop(13);
    headerLabel_->SetTop(image_->Top());
    headerLabel_->SetLeft(image_->Left() + image_->Width() + 5);
    messageLabel_->SetLeft(headerLabel_->Left() + 8);
    messageLabel_->SetWidth(dropDownButton_->Left() - messageLabel_->Left());
    messageLabel_->SetTop(headerLabel_->Top() + headerLabel_->Height());
}

int TXcFormDesktopAlert::MessageTextHeight() const {
    return static_cast<TXcAlertMessageLabel*>(messageLabel_)->CaptionHeight();
}

void TXcFormDesktopAlert::ButtonRowClick(TObject* sender) {
    auto* button = dynamic_cast<TXcDesktopAlertButton*>(sender);
    TXcCustomDesktopAlertStyleHandler* handler = StyleHandler();
    if (!button || !handler) return;
    const uint32_t saved = handler->EndInterval();
    handler->SetEndInterval(0);
    const auto restore = [&] {
        handler->SetEndInterval(saved);
        if (!MouseInside()) handler->StartHideAnimation();
    };
    try {
        if (button->RowHandler) button->RowHandler(button);
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

void TXcFormDesktopAlert::DropDownOpening() {
    TXcCustomDesktopAlertStyleHandler* handler = StyleHandler();
    if (!handler) return;
    savedEndInterval_ = handler->EndInterval();
    handler->SetEndInterval(0);
}

void TXcFormDesktopAlert::DropDownClosed() {
    TXcCustomDesktopAlertStyleHandler* handler = StyleHandler();
    if (!handler) return;
    if (savedEndInterval_ != 0) handler->SetEndInterval(savedEndInterval_);
    savedEndInterval_ = 0;
    if (!MouseInside()) handler->StartHideAnimation();
}

namespace {

const std::initializer_list<TClass> kXcAlertFormClasses = {TXcDesktopAlertButton::StaticClass(),
                                                            TXcLabel::StaticClass()};

} // namespace

void RegisterDesktopAlertFormClasses() { RegisterClasses(kXcAlertFormClasses); }

void UnregisterDesktopAlertFormClasses() {
    for (TClass cls : kXcAlertFormClasses) UnRegisterClass(cls);
}
