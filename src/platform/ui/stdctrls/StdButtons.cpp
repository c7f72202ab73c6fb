/*
 * Wraps the system "BUTTON" window class as push buttons, check boxes, radio buttons and group
 * boxes. Style bits are chosen in CreateParams, so a property that maps to one recreates the
 * window, and CreateWnd then brings the new window in line with the fields. User clicks come back
 * as CN_COMMAND and accelerators as CM_DIALOGCHAR; check and radio buttons keep the state in their
 * own fields and push it to the window with BM_SETCHECK. A push button with a valid image paints
 * itself through LayOutButtonImage and PaintWithImage, otherwise the system draws it.
 */
#include "platform/ui/stdctrls/StdButtons.h"

#include <algorithm>

#include "platform/ui/Canvas.h"
#include "platform/win/Constants.h"
#include "platform/win/controls/ButtonPaint.h"
#include "platform/win/controls/ControlWindow.h"
#include "platform/win/controls/Controls.h"
#include "platform/win/paint/Paint.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/text/Text.h"

namespace {

// A colour request of the control's window, answered with its Font and Brush.
void AnswerColor(TWinControl& control, TMessage& m) {
    // The message carries the device context in WParam and expects a background brush as its
    // result. The brush stays the control's own; the window only borrows it for painting.
    HDC dc = reinterpret_cast<HDC>(m.WParam);
    SetTextColor(dc, ColorToRGB(control.Font()->Color()));
    SetBkColor(dc, ColorToRGB(control.Brush()->Color()));
    m.Result = reinterpret_cast<LRESULT>(control.Brush()->Handle());
}

// BS_LEFTTEXT puts the caption left of the box or circle; without it the caption stands on the
// right.
DWORD LeftTextStyle(TAlignment alignment) { return alignment == taLeftJustify ? BS_LEFTTEXT : 0; }

} // namespace

// --- TButtonControl ----------------------------------------------------------------------

RTL_PUBLISHED(TButtonControl, c) {
    c.Property("WordWrap", &TButtonControl::WordWrap, &TButtonControl::SetWordWrap).Default(false);
}

// Both requests get the same answer, since the system asks with the static one for check boxes and
// radio buttons.
UI_MESSAGE_MAP(TButtonControl, t) {
    t.On<&TButtonControl::CNCtlColor>(CN_CTLCOLORBTN);
    t.On<&TButtonControl::CNCtlColor>(CN_CTLCOLORSTATIC);
}

TButtonControl::TButtonControl(TComponent* owner) : TWinControl(owner) {}

void TButtonControl::SetWordWrap(bool value) {
    if (wordWrap_ == value) return;
    wordWrap_ = value;
    // BS_MULTILINE is added in CreateParams, so the window has to be made again to pick it up.
    RecreateWnd();
}

void TButtonControl::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    CreateSubClass(params, u"BUTTON");
    if (wordWrap_) params.Style |= BS_MULTILINE;
}

void TButtonControl::CNCtlColor(TMessage& m) { AnswerColor(*this, m); }

// --- Image layout ------------------------------------------------------------------------

TButtonImageLayout LayOutButtonImage(TSize button, TSize image, TSize text, TImageAlignment alignment,
                                     const TImageMargins& margins) {
    // Every image keeps this far from the edge it is aligned to, besides its margin.
    constexpr int kEdge = 3;
    const int w = button.cx, h = button.cy, iw = image.cx, ih = image.cy, tw = text.cx, th = text.cy;
    // An empty image in either dimension counts as none, which leaves the caption centred and the
    // image rectangle empty whatever the alignment.
    const bool none = iw <= 0 || ih <= 0;
    // Centred on both axes: the caption's far edges mirror its near ones.
    const int cl = (w - tw) / 2, ct = (h - th) / 2;
    TButtonImageLayout out;
    // An odd remainder widens the rectangle: a caption 30 wide in a button of 75 gets 22 to 53,
    // which is 31 pixels.
    out.text = TRect{cl, ct, w - cl, h - ct};
    out.image = none ? TRect{} : TRect{(w - iw) / 2, (h - ih) / 2, (w - iw) / 2 + iw, (h - ih) / 2 + ih};
    if (none) return out;
    const auto imageAt = [&](int x, int y) { out.image = TRect{x, y, x + iw, y + ih}; };
    switch (alignment) {
    case TImageAlignment::iaLeft: {
        // The image with its margin takes a pixels, and the caption is centred in the rest. For a
        // 75 x 25 button, a 16 x 16 image, a 30 x 13 caption and no margins, a is 19, the caption
        // starts at 32 and the image sits at (3, 4).
        const int a = margins.Left + kEdge + iw;
        const int left = a + (w - a - tw) / 2;
        out.text = TRect{left, ct, left + tw, h - ct};
        imageAt(margins.Left + kEdge, (h - ih) / 2);
        break;
    }
    case TImageAlignment::iaRight: {
        const int a = margins.Right + kEdge + iw;
        // The free room starts at 0 here, so a is not added. The sizes of the left-hand example
        // put the caption at 13 and the image at 56.
        const int left = (w - a - tw) / 2;
        out.text = TRect{left, ct, left + tw, h - ct};
        imageAt(w - margins.Right - kEdge - iw, (h - ih) / 2);
        break;
    }
    case TImageAlignment::iaTop: {
        const int b = margins.Top + kEdge + ih;
        // With a button 50 high, an image of 16, a caption of 13 and no margin, b is 19 and the
        // caption runs from 28 to 41. For iaBottom the same sizes give a caption top of 9 and an
        // image top of 31.
        const int top = b + (h - b - th) / 2;
        out.text = TRect{cl, top, w - cl, top + th};
        imageAt((w - iw) / 2, margins.Top + kEdge);
        break;
    }
    case TImageAlignment::iaBottom: {
        const int b = margins.Bottom + kEdge + ih;
        const int top = (h - b - th) / 2;
        out.text = TRect{cl, top, w - cl, top + th};
        imageAt((w - iw) / 2, h - margins.Bottom - kEdge - ih);
        break;
    }
    // Both rectangles keep their centred start values, so the caption overlaps the image.
    case TImageAlignment::iaCenter: break;
    }
    return out;
}

// --- TButton -----------------------------------------------------------------------------

RTL_PUBLISHED(TButton, c) {
    c.Property("Cancel", &TButton::Cancel, &TButton::SetCancel).Default(false);
    c.Property("Default", &TButton::Default, &TButton::SetDefault).Default(false);
    c.Property("ModalResult", &TButton::ModalResult, &TButton::SetModalResult).Default(0);
    c.Property("TabStop", &TButton::TabStop, &TButton::SetTabStop).Default(true);
    c.Property("Images", &TButton::Images, &TButton::SetImages);
    c.Property("ImageIndex", &TButton::ImageIndex, &TButton::SetImageIndex).Default(-1);
    c.Property("HotImageIndex", &TButton::HotImageIndex, &TButton::SetHotImageIndex).Default(-1);
    c.Property("PressedImageIndex", &TButton::PressedImageIndex, &TButton::SetPressedImageIndex).Default(-1);
    c.Property("SelectedImageIndex", &TButton::SelectedImageIndex, &TButton::SetSelectedImageIndex).Default(-1);
    c.Property("DisabledImageIndex", &TButton::DisabledImageIndex, &TButton::SetDisabledImageIndex).Default(-1);
    c.Property("ImageAlignment", &TButton::ImageAlignment, &TButton::SetImageAlignment)
        .Default(TImageAlignment::iaLeft);
}

UI_MESSAGE_MAP(TButton, t) {
    t.On<&TButton::CMDialogKey>(CM_DIALOGKEY);
    t.On<&TButton::CMDialogChar>(CM_DIALOGCHAR);
    t.On<&TButton::CMFocusChanged>(CM_FOCUSCHANGED);
    t.On<&TButton::CNCommand>(CN_COMMAND);
    t.On<&TButton::WMPaint>(WM_PAINT);
    t.On<&TButton::WMMouseMove>(WM_MOUSEMOVE);
    t.On<&TButton::WMMouseLeave>(WM_MOUSELEAVE);
}

TButton::TButton(TComponent* owner) : TButtonControl(owner) {
    controlStyle_ = {csSetCaption, csDoubleClicks};
    SetBounds(0, 0, 75, 25);
    SetTabStop(true);
}

void TButton::Click() {
    // The form's result is set before the inherited Click, so an OnClick handler can still replace
    // it. A button whose ModalResult is 0 writes that 0 to the form as well.
    if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(modalResult_);
    TButtonControl::Click();
}

void TButton::SetDefault(bool value) {
    if (default_ == value) return;
    default_ = value;
    // Without a window there is no frame to correct yet; CreateWnd takes active_ from default_
    // later.
    if (!HandleAllocated()) return;
    // Tell the form's buttons, so that the right one shows the default frame.
    TCustomForm* form = GetParentForm(this);
    TControl* focused = form ? form->ActiveControl() : nullptr;
    if (form) form->Perform(CM_FOCUSCHANGED, 0, LPARAM(focused));
}

void TButton::CreateParams(TCreateParams& params) {
    TButtonControl::CreateParams(params);
    params.Style |= default_ ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
}

void TButton::CreateWnd() {
    TButtonControl::CreateWnd();
    active_ = default_;
    SetButtonStyle(active_);
}

void TButton::SetButtonStyle(bool isDefault) {
    if (!HandleAllocated()) return;
    const DWORD style = isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    // Only a differing type is sent, which spares needless repaints; the final 1 asks for a
    // redraw. BM_SETSTYLE replaces the button type, so a descendant with a type other than these
    // two has to override this method.
    if ((GetWindowLongPtrW(Handle(), GWL_STYLE) & BS_TYPEMASK) != LONG_PTR(style))
        Perform(BM_SETSTYLE, style, 1);
}

void TButton::CMDialogKey(TMessage& m) {
    const WORD key = TCMDialogKey(m).CharCode();
    // Enter depends on active_ rather than default_, so a focused button takes it from the default
    // one. A held modifier key leaves the key to the inherited handling.
    if (((key == VK_RETURN && active_) || (key == VK_ESCAPE && cancel_)) && KeyboardStateToShiftState().IsEmpty() &&
        CanFocus()) {
        Click();
        m.Result = 1;
        return;
    }
    InheritedMessage(m);
}

void TButton::CMDialogChar(TMessage& m) {
    if (IsAccel(char16_t(TCMDialogChar(m).CharCode()), Caption()) && CanFocus()) {
        Click();
        m.Result = 1;
        return;
    }
    InheritedMessage(m);
}

void TButton::CMFocusChanged(TMessage& m) {
    TControl* focused = MessageControl(m);
    // While some TButton has the focus, that one alone is active; otherwise, a null focus
    // included, each button falls back to its Default. Moving from a default OK button to Cancel
    // makes Cancel active, and moving on to an edit field gives Enter back to OK.
    active_ = dynamic_cast<TButton*>(focused) ? focused == this : default_;
    SetButtonStyle(active_);
    InheritedMessage(m);
}

void TButton::CNCommand(TMessage& m) {
    if (TWMCommand(m).NotifyCode() == BN_CLICKED) Click();
}

// Shared by the five image index setters. Any value is stored, even one outside the list, because
// HasImage and ImageIndexOf check the range when it is used.
void TButton::SetIndex(int& field, int value) {
    if (field == value) return;
    field = value;
    Invalidate();
}

void TButton::SetImageAlignment(TImageAlignment value) {
    if (imageAlignment_ == value) return;
    imageAlignment_ = value;
    Invalidate();
}

void TButton::SetImageMargins(const TImageMargins& value) {
    if (imageMargins_ == value) return;
    imageMargins_ = value;
    Invalidate();
}

bool TButton::HasImage() const {
    TCustomImageList* list = Images();
    // Only ImageIndex decides: a button with just a HotImageIndex counts as having no image and is
    // drawn by the system.
    return list && imageIndex_ >= 0 && imageIndex_ < list->Count();
}

int TButton::ImageIndexOf(TButtonImageState state) const {
    int index = imageIndex_;
    switch (state) {
    case bisNormal: return imageIndex_;
    case bisHot: index = hotImageIndex_; break;
    case bisPressed: index = pressedImageIndex_; break;
    case bisSelected: index = selectedImageIndex_; break;
    case bisDisabled: index = disabledImageIndex_; break;
    }
    TCustomImageList* list = Images();
    // With 4 images, ImageIndex 0 and HotImageIndex 7, the hot state shows image 0. The fallback
    // itself is not checked, so callers that draw need HasImage to be true first.
    return list && index >= 0 && index < list->Count() ? index : imageIndex_;
}

// The window asks for its leave on its first move; the image shows the hot
// state until then.
void TButton::WMMouseMove(TMessage& m) {
    if (!hot_) {
        hot_ = true;
        // Repainting is needed only on entry and only where PaintWithImage picks the picture by
        // hot_.
        if (HasImage()) Invalidate();
    }
    InheritedMessage(m);
}

void TButton::WMMouseLeave(TMessage& m) {
    if (hot_) {
        hot_ = false;
        if (HasImage()) Invalidate();
    }
    InheritedMessage(m);
}

void TButton::WMPaint(TMessage& m) {
    // An owner-drawn descendant draws its own face, image or not.
    const DWORD style = DWORD(GetWindowLongPtrW(Handle(), GWL_STYLE));
    if (!HasImage() || (style & BS_TYPEMASK) == BS_OWNERDRAW) {
        InheritedMessage(m);
        return;
    }
    // A caller that supplies its own device context wants the picture there, so the BeginPaint and
    // EndPaint pair is left out.
    if (HDC given = reinterpret_cast<HDC>(m.WParam)) {
        PaintWithImage(given);
        return;
    }
    PAINTSTRUCT ps{};
    // BeginPaint also validates the update region; without it the system would keep sending
    // WM_PAINT.
    HDC dc = BeginPaint(Handle(), &ps);
    PaintWithImage(dc);
    EndPaint(Handle(), &ps);
}

void TButton::PaintWithImage(HDC dc) {
    const LRESULT state = SendMessageW(Handle(), BM_GETSTATE, 0, 0);
    const DWORD style = DWORD(GetWindowLongPtrW(Handle(), GWL_STYLE));
    const bool pushed = state & BST_PUSHED, focused = state & BST_FOCUS, enabled = IsWindowEnabled(Handle());
    RECT client{};
    GetClientRect(Handle(), &client);
    // The font, text colour and background mode set below are undone by RestoreDC at the end, so
    // every way out must pass through it.
    const int saved = SaveDC(dc);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    const RECT face = DrawPushButtonFace(dc, client, pushed, (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
    SelectObject(dc, ToGdiObject(Font()->Handle()));

    TCustomImageList* list = Images();
    const TSize image{list->Width(), list->Height()};
    const String caption = Caption();
    const bool multiline = style & BS_MULTILINE;
    const UINT layout = multiline ? DT_WORDBREAK : DT_SINGLELINE;
    TSize text{0, 0};
    if (!caption.empty()) {
        // The width limits where a word-wrapped caption breaks. DT_CALCRECT draws nothing and only
        // replaces the rectangle with the measured size; a single line may come out wider than the
        // limit.
        RECT measured{0, 0, std::max(0, int(client.right) - image.cx), 0};
        DrawTextW(dc, caption.c_str(), int(caption.size()), &measured, layout | DT_CALCRECT);
        text = TSize{measured.right - measured.left, measured.bottom - measured.top};
    }
    const TButtonImageLayout placed =
        LayOutButtonImage(TSize{client.right, client.bottom}, image, text, imageAlignment_, imageMargins_);
    // A pushed button moves its image and caption one pixel right and down together.
    const int shift = pushed ? 1 : 0;

    // The first match wins: a focused button under the pointer shows its hot image, and a disabled
    // one ignores everything else.
    const TButtonImageState shown = !enabled ? bisDisabled
                                    : pushed ? bisPressed
                                    : hot_   ? bisHot
                                    : focused ? bisSelected
                                              : bisNormal;
    TCanvas canvas;
    canvas.SetHandle(dc);
    // A disabled image of its own is drawn as it is; ImageIndex in its place greyed.
    const int index = ImageIndexOf(shown);
    // With ImageIndex 2 and DisabledImageIndex -1 the index falls back to 2 and is greyed; a valid
    // DisabledImageIndex of 5 is drawn unchanged.
    const bool greyed = !enabled && index != disabledImageIndex_;
    list->Draw(&canvas, placed.image.Left + shift, placed.image.Top + shift, index, !greyed);
    canvas.SetHandle(nullptr);

    if (!caption.empty()) {
        // Uses the measured size instead of the layout's right and bottom, which may include a
        // spare pixel from centring.
        RECT r{placed.text.Left + shift, placed.text.Top + shift, placed.text.Left + text.cx + shift,
               placed.text.Top + text.cy + shift};
        SetBkMode(dc, TRANSPARENT);
        const UINT format = DT_CENTER | layout | DT_NOCLIP;
        if (!enabled) {
            // The disabled look is a highlight copy one pixel down and right with the grey text
            // over it, so the shadow must be drawn first.
            RECT shadow{r.left + 1, r.top + 1, r.right + 1, r.bottom + 1};
            SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
            DrawTextW(dc, caption.c_str(), int(caption.size()), &shadow, format);
            SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
        } else {
            SetTextColor(dc, ColorToRGB(Font()->Color()));
        }
        DrawTextW(dc, caption.c_str(), int(caption.size()), &r, format);
    }
    if (focused && !FocusMarksHidden(Handle())) {
        // DrawFocusRect inverts pixels, and a second call on the same spot would erase it; the
        // face is refilled on each paint, so one call is right.
        const RECT focus{face.left + 1, face.top + 1, face.right - 1, face.bottom - 1};
        DrawFocusRect(dc, &focus);
    }
    RestoreDC(dc, saved);
}

// --- TCustomCheckBox ---------------------------------------------------------------------

RTL_PUBLISHED(TCustomCheckBox, c) {
    c.Property("Alignment", &TCustomCheckBox::Alignment, &TCustomCheckBox::SetAlignment).Default(taRightJustify);
    c.Property("AllowGrayed", &TCustomCheckBox::AllowGrayed, &TCustomCheckBox::SetAllowGrayed).Default(false);
    // Not stored because it is derived from State, which also holds the grayed value that a bool
    // cannot express.
    c.Property("Checked", &TCustomCheckBox::Checked, &TCustomCheckBox::SetChecked).Stored(false);
    c.Property("State", &TCustomCheckBox::State, &TCustomCheckBox::SetState).Default(cbUnchecked);
    c.Property("TabStop", &TCustomCheckBox::TabStop, &TCustomCheckBox::SetTabStop).Default(true);
}

RTL_PUBLISHED_NONE(TCheckBox);

UI_MESSAGE_MAP(TCustomCheckBox, t) {
    t.On<&TCustomCheckBox::CMDialogChar>(CM_DIALOGCHAR);
    t.On<&TCustomCheckBox::CNCommand>(CN_COMMAND);
}

TCustomCheckBox::TCustomCheckBox(TComponent* owner) : TButtonControl(owner) {
    controlStyle_ = {csSetCaption, csDoubleClicks};
    SetBounds(0, 0, 97, 17);
    SetTabStop(true);
}

void TCustomCheckBox::SetState(TCheckBoxState value) {
    if (state_ == value) return;
    state_ = value;
    // The cast relies on the enumerators' order: 0, 1 and 2 are the window's unchecked, checked
    // and indeterminate values.
    if (HandleAllocated()) Perform(BM_SETCHECK, WPARAM(state_), 0);
    // The field and the window are already up to date when the handler runs. Changes made by code
    // fire it too, unless clicks are disabled.
    if (!ClicksDisabled()) Click();
}

void TCustomCheckBox::SetAlignment(TAlignment value) {
    if (alignment_ == value) return;
    alignment_ = value;
    RecreateWnd();
}

void TCustomCheckBox::Toggle() {
    switch (state_) {
    case cbUnchecked: SetState(cbChecked); break;
    // With AllowGrayed the cycle is unchecked, checked, grayed, unchecked. A box already grayed
    // when AllowGrayed is turned off stays so until the next toggle.
    case cbChecked: SetState(allowGrayed_ ? cbGrayed : cbUnchecked); break;
    case cbGrayed: SetState(cbUnchecked); break;
    }
}

void TCustomCheckBox::CreateParams(TCreateParams& params) {
    TButtonControl::CreateParams(params);
    // BS_3STATE is not an automatic style, so the window never changes its own mark and Toggle
    // stays the single place that does. It also lets code show cbGrayed while AllowGrayed is off.
    params.Style |= BS_3STATE | LeftTextStyle(alignment_);
}

void TCustomCheckBox::CreateWnd() {
    TButtonControl::CreateWnd();
    // Hands the stored state to a new or recreated window. SetState would return early on an equal
    // value, so the message is sent directly, and no OnClick fires.
    Perform(BM_SETCHECK, WPARAM(state_), 0);
}

void TCustomCheckBox::CMDialogChar(TMessage& m) {
    if (IsAccel(char16_t(TCMDialogChar(m).CharCode()), Caption()) && CanFocus()) {
        SetFocus();
        // The focus may fail to arrive, and then the state stays; the key still counts as handled.
        if (Focused()) Toggle();
        m.Result = 1;
        return;
    }
    InheritedMessage(m);
}

void TCustomCheckBox::CNCommand(TMessage& m) {
    if (TWMCommand(m).NotifyCode() == BN_CLICKED) Toggle();
}

// --- TRadioButton ------------------------------------------------------------------------

RTL_PUBLISHED(TRadioButton, c) {
    c.Property("Alignment", &TRadioButton::Alignment, &TRadioButton::SetAlignment).Default(taRightJustify);
    c.Property("Checked", &TRadioButton::Checked, &TRadioButton::SetChecked).Default(false);
    c.Property("TabStop", &TRadioButton::TabStop, &TRadioButton::SetTabStop).Default(false);
}

UI_MESSAGE_MAP(TRadioButton, t) {
    t.On<&TRadioButton::CMDialogChar>(CM_DIALOGCHAR);
    t.On<&TRadioButton::CNCommand>(CN_COMMAND);
}

TRadioButton::TRadioButton(TComponent* owner) : TButtonControl(owner) {
    controlStyle_ = {csSetCaption, csDoubleClicks};
    SetBounds(0, 0, 113, 17);
}

void TRadioButton::SetChecked(bool value) {
    if (checked_ == value) return;
    checked_ = value;
    // Moves the tab stop along with the check, so Tab enters the group at its checked button.
    SetTabStop(value);
    if (HandleAllocated()) Perform(BM_SETCHECK, checked_ ? BST_CHECKED : BST_UNCHECKED, 0);
    // Unchecking ends here, which keeps TurnSiblingsOff from recursing and fires no OnClick for
    // the button that loses its check.
    if (!value) return;
    // Runs before Click so that the handler finds the others unchecked: when B is checked while A
    // was, A is switched off first and then B's OnClick fires.
    TurnSiblingsOff();
    if (!ClicksDisabled()) Click();
}

// The group is the parent's direct children, so two independent sets need two parents, such as two
// group boxes.
void TRadioButton::TurnSiblingsOff() {
    TWinControl* parent = Parent();
    if (!parent) return;
    for (int i = 0; i < parent->ControlCount(); ++i)
        if (auto* sibling = dynamic_cast<TRadioButton*>(parent->Controls(i)); sibling && sibling != this)
            sibling->SetChecked(false);
}

void TRadioButton::SetAlignment(TAlignment value) {
    if (alignment_ == value) return;
    alignment_ = value;
    RecreateWnd();
}

void TRadioButton::CreateParams(TCreateParams& params) {
    TButtonControl::CreateParams(params);
    // As with the check box, the style is not automatic, and exclusivity comes from SetChecked
    // rather than from the window.
    params.Style |= BS_RADIOBUTTON | LeftTextStyle(alignment_);
}

void TRadioButton::CreateWnd() {
    TButtonControl::CreateWnd();
    Perform(BM_SETCHECK, checked_ ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TRadioButton::CMDialogChar(TMessage& m) {
    if (IsAccel(char16_t(TCMDialogChar(m).CharCode()), Caption()) && CanFocus()) {
        SetFocus();
        if (Focused()) SetChecked(true);
        m.Result = 1;
        return;
    }
    InheritedMessage(m);
}

void TRadioButton::CNCommand(TMessage& m) {
    switch (TWMCommand(m).NotifyCode()) {
    // Clicking the button that is already checked changes nothing and fires no OnClick, as
    // SetChecked returns at once.
    case BN_CLICKED: SetChecked(true); break;
    case BN_DOUBLECLICKED: DblClick(); break;
    default: break;
    }
}

// --- TCustomGroupBox ---------------------------------------------------------------------

RTL_PUBLISHED_NONE(TCustomGroupBox);
RTL_PUBLISHED_NONE(TGroupBox);

UI_MESSAGE_MAP(TCustomGroupBox, t) {
    t.On<&TCustomGroupBox::CMDialogChar>(CM_DIALOGCHAR);
    t.On<&TCustomGroupBox::CNCtlColorStatic>(CN_CTLCOLORSTATIC);
}

TCustomGroupBox::TCustomGroupBox(TComponent* owner) : TWinControl(owner) {
    // Unlike the other buttons here, it accepts child controls and includes csClickEvents, having
    // no CN_COMMAND handler to call Click.
    controlStyle_ = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
    SetBounds(0, 0, 185, 105);
}

void TCustomGroupBox::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    CreateSubClass(params, u"BUTTON");
    params.Style |= BS_GROUPBOX;
}

void TCustomGroupBox::AdjustClientRect(TRect& rect) {
    TWinControl::AdjustClientRect(rect);
    // Measures with the screen's device context, so no window of its own is needed. The old font
    // is selected back before the context is released.
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, ToGdiObject(Font()->Handle()));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    // Below the caption, inside the two-pixel etched frame.
    rect = TRect{rect.Left + 2, rect.Top + metrics.tmHeight, rect.Right - 2, rect.Bottom - 2};
}

void TCustomGroupBox::CMDialogChar(TMessage& m) {
    if (IsAccel(char16_t(TCMDialogChar(m).CharCode()), Caption()) && CanFocus()) {
        // The box passes the focus on to a child instead of keeping it for itself.
        SelectFirst();
        m.Result = 1;
        return;
    }
    InheritedMessage(m);
}

// Needed here because this class derives from TWinControl directly and does not inherit the
// handler of TButtonControl.
void TCustomGroupBox::CNCtlColorStatic(TMessage& m) { AnswerColor(*this, m); }
