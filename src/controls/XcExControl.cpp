/*
 * Turns framework notifications and some window messages into virtual Handle... calls on top of
 * each framework base. WndProc notes the message in current_ and DispatchToOperation picks the
 * operation; a default then reaches the base through ResendCurrent with the same message, or
 * through InheritedResult with one rebuilt from the operation's arguments. An override that leaves
 * out such a default keeps the message from the base. On windowed controls the focus frame is
 * drawn once the handling is over. The template bodies are in this .cpp, so the bases they serve
 * are instantiated at its end.
 */
#include "controls/XcExControl.h"

#include "controls/XcExComCtrls.h"
#include "controls/XcExControls.h"
#include "controls/XcExForms.h"
#include "controls/XcSavedDc.h"
#include "platform/ui/Application.h"
#include "platform/ui/CustomControl.h"
#include "platform/ui/Forms.h"
#include "platform/ui/comctrls/TrackBar.h"
#include "platform/ui/comctrls/TreeView.h"
#include "platform/ui/stdctrls/Edits.h"
#include "platform/ui/stdctrls/ListBox.h"
#include "platform/ui/stdctrls/MaskEdit.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/paint/Paint.h"
#include "platform/win/window/Windows.h"

namespace {

// The shift state in a dialog character's key data: one bit per key.
constexpr LPARAM kXcKeyDataAlt = 0x20000000;
constexpr LPARAM kXcKeyDataCtrl = 0x10000000;
constexpr LPARAM kXcKeyDataShift = 0x08000000;

// Only these three bits are filled: ssAlt with ssShift gives 0x20000000 | 0x08000000 = 0x28000000.
LPARAM ShiftStateToXcKeyData(TShiftState shift) {
    LPARAM data = 0;
    if (shift.Contains(ssAlt)) data |= kXcKeyDataAlt;
    if (shift.Contains(ssCtrl)) data |= kXcKeyDataCtrl;
    if (shift.Contains(ssShift)) data |= kXcKeyDataShift;
    return data;
}

// The inverse of ShiftStateToXcKeyData. Other bits of the data are ignored, so they do not survive
// the way through HandleDialogChar to the base.
TShiftState XcKeyDataToShiftState(LPARAM data) {
    TShiftState shift;
    if (data & kXcKeyDataAlt) shift.Include(ssAlt);
    if (data & kXcKeyDataCtrl) shift.Include(ssCtrl);
    if (data & kXcKeyDataShift) shift.Include(ssShift);
    return shift;
}

// A canvas on a device context whose state is saved while it is attached.
class TXcAttachedCanvas {
public:
    explicit TXcAttachedCanvas(HDC dc) : saved_(dc) { canvas_.SetHandle(dc); }
    // The canvas lets go of the context before the members are destroyed.
    ~TXcAttachedCanvas() { canvas_.SetHandle(nullptr); }
    TXcAttachedCanvas(const TXcAttachedCanvas&) = delete;
    TXcAttachedCanvas& operator=(const TXcAttachedCanvas&) = delete;
    TCanvas* get() noexcept { return &canvas_; }

private:
    // Declared before canvas_: the state is saved before the canvas gets the context, and saved_
    // is destroyed after the canvas.
    TXcSavedDc saved_;
    TCanvas canvas_;
};

// FrameRect draws a border one unit wide inside the rectangle, whose right and bottom edges are
// exclusive: {0, 0, 100, 20} paints columns 0 and 99 and rows 0 and 19. The brush is owned here
// and deleted after use.
void FrameXcRect(HDC dc, const TRect& rect, TColor color) {
    HBRUSH brush = CreateSolidBrush(ColorToRGB(color));
    const RECT r{rect.Left, rect.Top, rect.Right, rect.Bottom};
    FrameRect(dc, &r, brush);
    DeleteObject(ToGdiObject(brush));
}

// The messages that can change the frame's colour (focus, pointer) or paint over it (WM_NCPAINT).
bool IsFocusFrameMessage(UINT message) {
    return message == WM_SETFOCUS || message == WM_KILLFOCUS || message == WM_NCPAINT || message == CM_MOUSEENTER ||
           message == CM_MOUSELEAVE;
}

} // namespace

// Answers the marker interface from the control itself and leaves every other IID to the base.
template <class TBase>
bool TXcExControl<TBase>::GetInterface(const TGUID& iid, void** obj) {
    if (iid == IXcExControl::IID) {
        *obj = static_cast<IXcExControl*>(this);
        return true;
    }
    return TBase::GetInterface(iid, obj);
}

// Sends a fresh message, so an override may pass changed arguments to the default and the base
// sees those. It enters at the base's WndProc and does not come back through DispatchToOperation.
// The current message's own Result is untouched; the caller has to use the return value.
template <class TBase>
LRESULT TXcExControl<TBase>::InheritedResult(UINT message, WPARAM wParam, LPARAM lParam) {
    TMessage m{message, wParam, lParam, 0};
    TBase::WndProc(m);
    return m.Result;
}

// Needs current_, which is set only while WndProc handles a message: a default built on this must
// not be called from elsewhere. The base writes its Result straight into the message being
// handled.
template <class TBase>
LRESULT TXcExControl<TBase>::ResendCurrent() {
    TBase::WndProc(*current_);
    return current_->Result;
}

template <class TBase>
void TXcExControl<TBase>::WndProc(TMessage& message) {
    // A released form is freed by its handling: nothing of it is touched afterwards.
    if (message.Msg == CM_RELEASE) return TBase::WndProc(message);
    // Handling a message can send others to the same control. Each level puts the outer message
    // back on leaving, also by an exception, so a ResendCurrent after a nested message still finds
    // its own.
    TMessage* outer = std::exchange(current_, &message);
    struct TRestore {
        TMessage*& slot;
        TMessage* value;
        ~TRestore() { slot = value; }
    } restore{current_, outer};
    // Answered on the spot; neither the operations nor the base see this query.
    if (message.Msg == CM_XCEXQUERY) {
        void* query = nullptr;
        message.Result = this->GetInterface(IXcExControlQuery::IID, &query) ? 1 : 0;
    } else if (!DispatchToOperation(message)) {
        TBase::WndProc(message);
    }
    if constexpr (kWindowed) {
        // Done after the handling, so that the base's non-client painting does not cover the frame
        // and the focus and mouseOver_ are already up to date.
        if (IsFocusFrameMessage(message.Msg) && dotNetHighlighting_ && this->HandleAllocated() &&
            !this->ComponentState().Contains(csDesigning)) {
            DrawFocusFrame();
            if (message.Msg == CM_MOUSELEAVE) InvalidateFocusRing();
        }
    }
}

// A false return makes WndProc pass the message to the base; true means the operation, or a base
// call made here, has dealt with it. Operations without a result leave m.Result to what
// ResendCurrent stores.
template <class TBase>
bool TXcExControl<TBase>::DispatchToOperation(TMessage& m) {
    switch (m.Msg) {
    case CM_TEXTCHANGED: HandleTextChanged(); return true;
    case CM_DIALOGCHAR:
        m.Result = HandleDialogChar(WORD(m.WParam), XcKeyDataToShiftState(m.LParam), String(1, char16_t(m.WParam)));
        return true;
    // The casts to int16_t keep the sign: a low word of 0xFFFD is x = -3, not 65533.
    case CM_HITTEST: m.Result = HandleHitTest(int16_t(LOWORD(m.LParam)), int16_t(HIWORD(m.LParam))); return true;
    case CM_FOCUSCHANGED: HandleFocusChanged(reinterpret_cast<TWinControl*>(m.LParam)); return true;
    case CM_VISIBLECHANGED: HandleVisibleChanged(); return true;
    case CM_ENABLEDCHANGED: HandleEnabledChanged(); return true;
    case CM_COLORCHANGED: HandleColorChanged(); return true;
    case CM_FONTCHANGED: HandleFontChanged(); return true;
    case CM_PARENTFONTCHANGED: HandleParentFontChanged(); return true;
    case CM_PARENTCOLORCHANGED: HandleParentColorChanged(); return true;
    case CM_PARENTSHOWHINTCHANGED: HandleParentShowHintChanged(); return true;
    case CM_HINTSHOW: m.Result = HandleHintShow(*reinterpret_cast<THintInfo*>(m.LParam)); return true;
    case CM_MOUSEENTER: HandleMouseEnter(reinterpret_cast<TControl*>(m.LParam)); return true;
    case CM_MOUSELEAVE: HandleMouseLeave(reinterpret_cast<TControl*>(m.LParam)); return true;
    case CM_CURSORCHANGED: HandleCursorChanged(); return true;
    case CM_SHOWINGCHANGED: HandleShowingChanged(); return true;
    case CM_SHOWHINTCHANGED: HandleShowHintChanged(); return true;
    case CM_CONTROLLISTCHANGE:
    case CM_CONTROLCHANGE: {
        auto* control = reinterpret_cast<TControl*>(m.WParam);
        const bool inserting = m.LParam != 0;
        // The two messages swap roles with the direction. CM_CONTROLLISTCHANGE with inserting
        // true, or CM_CONTROLCHANGE with it false, goes to HandleControlListChanging; the other
        // two pairs go to HandleControlListChanged.
        if ((m.Msg == CM_CONTROLLISTCHANGE) == inserting)
            HandleControlListChanging(control, inserting);
        else
            HandleControlListChanged(control, inserting);
        return true;
    }
    default: break;
    }
    if constexpr (kWindowed) {
        switch (m.Msg) {
        case WM_MOVE:
        case WM_SIZE:
            // The base goes first, so HandleBoundsChanged runs when it has taken in the new
            // position or size.
            TBase::WndProc(m);
            HandleBoundsChanged();
            return true;
        case WM_GETDLGCODE: {
            TBase::WndProc(m);
            TDialogCodeFlags codes = DialogCodesToFlags(m.Result);
            // dcNative stands for "keep the base's answer". An override has to take it out for its
            // codes to count; while it stays in, other changes to the set are dropped and m.Result
            // remains what the base returned.
            codes.Include(dcNative);
            HandleGetDlgCode(codes);
            if (!codes.Contains(dcNative)) m.Result = FlagsToDialogCodes(codes);
            return true;
        }
        case WM_SETFOCUS: HandleSetFocus(HWND(m.WParam)); return true;
        case WM_KILLFOCUS: HandleKillFocus(HWND(m.WParam)); return true;
        case WM_ERASEBKGND:
            // Without a device context there is nothing to attach a canvas to, so the base gets
            // the message as it is.
            if (!m.WParam) return false;
            {
                // In a block of its own, so the context is released from the canvas and restored
                // before the message returns.
                TXcAttachedCanvas canvas(HDC(m.WParam));
                m.Result = HandleEraseBackground(canvas.get(), m.LParam);
            }
            return true;
        default: break;
        }
    }
    return false;
}

template <class TBase>
void TXcExControl<TBase>::HandleTextChanged() {
    ResendCurrent();
}

// The base gets key data rebuilt from the shift state; the character text is for overrides only.
template <class TBase>
bool TXcExControl<TBase>::HandleDialogChar(WORD key, TShiftState shift, const String&) {
    return InheritedResult(CM_DIALOGCHAR, key, ShiftStateToXcKeyData(shift)) != 0;
}

// MAKELPARAM packs the point back into two words, the reverse of the unpacking in
// DispatchToOperation, so negative coordinates arrive intact.
template <class TBase>
bool TXcExControl<TBase>::HandleHitTest(int x, int y) {
    return InheritedResult(CM_HITTEST, 0, MAKELPARAM(WORD(x), WORD(y))) != 0;
}

template <class TBase>
void TXcExControl<TBase>::HandleSetFocus(HWND) {
    ResendCurrent();
}

template <class TBase>
void TXcExControl<TBase>::HandleKillFocus(HWND) {
    ResendCurrent();
}

// The default ignores the canvas: the base erases through the context in the message. The answer
// becomes a bool, so a non-zero Result ends up as 1.
template <class TBase>
bool TXcExControl<TBase>::HandleEraseBackground(TCanvas*, LPARAM) {
    return ResendCurrent() != 0;
}

template <class TBase>
void TXcExControl<TBase>::HandleFocusChanged(TWinControl*) {
    ResendCurrent();
}

template <class TBase>
void TXcExControl<TBase>::HandleVisibleChanged() {
    ResendCurrent();
}

template <class TBase>
void TXcExControl<TBase>::HandleEnabledChanged() {
    ResendCurrent();
}

template <class TBase>
void TXcExControl<TBase>::HandleColorChanged() {
    ResendCurrent();
}

template <class TBase>
void TXcExControl<TBase>::HandleFontChanged() {
    ResendCurrent();
}

template <class TBase>
void TXcExControl<TBase>::HandleParentFontChanged() {
    ResendCurrent();
}

template <class TBase>
void TXcExControl<TBase>::HandleParentColorChanged() {
    ResendCurrent();
    if (OnParentColorChange) OnParentColorChange(this);
}

template <class TBase>
void TXcExControl<TBase>::HandleParentShowHintChanged() {
    ResendCurrent();
}

// Settles the colour by the three cases of hintColor_. With clDefault and no parent, info keeps
// the colour it came with.
template <class TBase>
void TXcExControl<TBase>::ApplyHintColor(THintInfo& info) {
    if (hintColor_ == clNone) {
        info.HintColor = Application().HintColor();
    } else if (hintColor_ != clDefault) {
        info.HintColor = hintColor_;
    } else if (TWinControl* parent = this->Parent()) {
        // The parent works on a copy and only its colour is taken over, so its hint text or window
        // class cannot leak into this control's hint. A parent of an extended base with clDefault
        // asks its own parent in turn.
        THintInfo copy = info;
        parent->Perform(CM_HINTSHOW, 0, LPARAM(&copy));
        info.HintColor = copy.HintColor;
    }
}

// Colour and window class are filled in before the base runs, so its handling sees them and can
// still change them. The message is built around info, so an override may pass a structure of its
// own.
template <class TBase>
bool TXcExControl<TBase>::HandleHintShow(THintInfo& info) {
    ApplyHintColor(info);
    if (hintWindowClass_) info.HintWindowClass = hintWindowClass_;
    TStructPtrMessage message(CM_HINTSHOW, &info);
    TBase::WndProc(message.Message);
    return message.Message.Result != 0;
}

template <class TBase>
void TXcExControl<TBase>::HandleMouseEnter(TControl*) {
    // Set before the event, so an OnMouseEnter handler already reads MouseOver as true.
    mouseOver_ = true;
    if (OnMouseEnter) OnMouseEnter(this);
    ResendCurrent();
}

template <class TBase>
void TXcExControl<TBase>::HandleMouseLeave(TControl*) {
    // Cleared first, so both the base and OnMouseLeave find MouseOver false, and so does the frame
    // drawn afterwards.
    mouseOver_ = false;
    ResendCurrent();
    if (OnMouseLeave) OnMouseLeave(this);
}

template <class TBase>
void TXcExControl<TBase>::HandleCursorChanged() {
    ResendCurrent();
}

template <class TBase>
void TXcExControl<TBase>::HandleShowingChanged() {
    ResendCurrent();
}

template <class TBase>
void TXcExControl<TBase>::HandleShowHintChanged() {
    ResendCurrent();
}

// Turns the direction back into the message it came from, the inverse of the test in
// DispatchToOperation; HandleControlListChanged does the same with the two messages swapped.
template <class TBase>
void TXcExControl<TBase>::HandleControlListChanging(TControl* control, bool inserting) {
    InheritedResult(inserting ? CM_CONTROLLISTCHANGE : CM_CONTROLCHANGE, WPARAM(control), LPARAM(inserting));
}

template <class TBase>
void TXcExControl<TBase>::HandleControlListChanged(TControl* control, bool inserting) {
    InheritedResult(inserting ? CM_CONTROLCHANGE : CM_CONTROLLISTCHANGE, WPARAM(control), LPARAM(inserting));
}

// Draws in the window's own DC, whose origin is the window's top left corner, not the client
// area's; hence the screen rectangle is reduced to its size.
template <class TBase>
void TXcExControl<TBase>::DrawFocusFrame() {
    if constexpr (kWindowed) {
        HWND window = this->Handle();
        RECT bounds;
        GetWindowRect(window, &bounds);
        const TRect outer{0, 0, bounds.right - bounds.left, bounds.bottom - bounds.top};
        const bool highlighted = this->Focused() || mouseOver_;
        HDC dc = GetWindowDC(window);
        FrameXcRect(dc, outer, highlighted ? kXcFocusFrameColor : kXcUnfocusedFrameColor);
        // The inner ring lies one pixel in: for a 100 by 20 window {1, 1, 99, 19}. When not
        // highlighted it takes the control's colour, so only the grey outer line stands out.
        FrameXcRect(dc, {1, 1, outer.Right - 1, outer.Bottom - 1}, highlighted ? kXcFocusFrameColor : this->Color());
        ReleaseDC(window, dc);
    }
}

template <class TBase>
void TXcExControl<TBase>::InvalidateFocusRing() {
    if constexpr (kWindowed) {
        const int w = this->Width();
        const int h = this->Height();
        HRGN ring = CreateRectRgn(0, 0, w - 1, h - 1);
        HRGN inner = CreateRectRgn(2, 2, w - 3, h - 3);
        // The ring is the larger rectangle without the inner one, so the middle of the control is
        // not invalidated. InvalidateRgn does not take over the region, so both are deleted here.
        CombineRgn(ring, ring, inner, RGN_DIFF);
        InvalidateRgn(this->Handle(), ring, FALSE);
        DeleteObject(ToGdiObject(inner));
        DeleteObject(ToGdiObject(ring));
    }
}

// The bases of XcExControls.h, XcExForms.h and XcExComCtrls.h.
RTL_PUBLISHED(TXcExCustomControl, c) { PublishXcExProperties(c); }
// The edit, list box and masked edit bases publish in their own .cpp files.
RTL_PUBLISHED(TXcExGraphicControl, c) { PublishXcExProperties(c); }
RTL_PUBLISHED(TXcExForm, c) { PublishXcExProperties(c); }
RTL_PUBLISHED(TXcExCustomTreeView, c) { PublishXcExProperties(c); }
RTL_PUBLISHED(TXcExTrackBar, c) { PublishXcExProperties(c); }

// A new base needs a line here: without it, code using TXcExControl over that base does not link.
template class TXcExControl<TCustomControl>;
template class TXcExControl<TGraphicControl>;
template class TXcExControl<TForm>;
template class TXcExControl<TCustomEdit>;
template class TXcExControl<TCustomListBox>;
// The tree view and track bar bases (XcExComCtrls.h).
template class TXcExControl<TCustomTreeView>;
template class TXcExControl<TTrackBar>;
// The masked edit's base (XcExMask.h).
template class TXcExControl<TCustomMaskEdit>;
