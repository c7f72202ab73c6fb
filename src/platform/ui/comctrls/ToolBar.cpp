/*
 * Keeps an ordered list of button controls and mirrors it into a native toolbar, which draws, lays
 * out and tracks the buttons. A button's command id is its index in buttons_, so adding or
 * removing one rebuilds the whole set, and ButtonOfCommand turns an id back into a control. State
 * flows down through UpdateButton and RebuildButtons; positions and check marks flow back through
 * UpdateButtonBounds and ReadButtonStates. Clicks, drop-downs and custom drawing arrive as
 * CN_COMMAND and CN_NOTIFY. A new window gets its metrics first, then its buttons.
 */
#include "platform/ui/comctrls/ToolBar.h"

#include <algorithm>
#include <utility>

#include "platform/ui/Colors.h"
#include "platform/ui/Menus.h"
#include "platform/win/User.h"
#include "platform/win/controls/CommonControlConstants.h"

RTL_PUBLISHED(TToolBar, c) {
    c.Property("ButtonHeight", &TToolBar::ButtonHeight, &TToolBar::SetButtonHeight).Default(22);
    c.Property("ButtonWidth", &TToolBar::ButtonWidth, &TToolBar::SetButtonWidth).Default(23);
    c.Property("DisabledImages", &TToolBar::DisabledImages, &TToolBar::SetDisabledImages);
    c.Property("EdgeBorders", &TToolBar::EdgeBorders, &TToolBar::SetEdgeBorders).Default(TEdgeBorders{ebTop});
    c.Property("EdgeInner", &TToolBar::EdgeInner, &TToolBar::SetEdgeInner).Default(esRaised);
    c.Property("EdgeOuter", &TToolBar::EdgeOuter, &TToolBar::SetEdgeOuter).Default(esLowered);
    c.Property("Flat", &TToolBar::Flat, &TToolBar::SetFlat).Default(false);
    c.Property("HotImages", &TToolBar::HotImages, &TToolBar::SetHotImages);
    c.Property("Images", &TToolBar::Images, &TToolBar::SetImages);
    c.Property("Indent", &TToolBar::Indent, &TToolBar::SetIndent).Default(0);
    c.Property("List", &TToolBar::List, &TToolBar::SetList).Default(false);
    c.Property("ShowCaptions", &TToolBar::ShowCaptions, &TToolBar::SetShowCaptions).Default(false);
    c.Property("Wrapable", &TToolBar::Wrapable, &TToolBar::SetWrapable).Default(true);
}

UI_MESSAGE_MAP(TToolBar, t) {
    t.On<&TToolBar::CNCommand>(CN_COMMAND);
    t.On<&TToolBar::CNNotify>(CN_NOTIFY);
    t.On<&TToolBar::CMControlChange>(CM_CONTROLCHANGE);
}

namespace {

// Down is shown in two ways: a tbsCheck button gets the lasting checked state, other styles the
// pressed look. Bits left out are off, so a disabled button is one without TBSTATE_ENABLED.
BYTE ButtonState(TToolButton* button) {
    BYTE state = 0;
    if (button->Enabled()) state |= TBSTATE_ENABLED;
    if (button->Down()) state |= button->Style() == tbsCheck ? TBSTATE_CHECKED : TBSTATE_PRESSED;
    if (!button->Visible()) state |= TBSTATE_HIDDEN;
    if (button->Wrap()) state |= TBSTATE_WRAP;
    if (button->Marked()) state |= TBSTATE_MARKED;
    if (button->Indeterminate()) state |= TBSTATE_INDETERMINATE;
    return state;
}

BYTE ButtonStyle(const TToolButton* button) {
    switch (button->Style()) {
    // With BTNS_GROUP the window itself releases the neighbouring check buttons of the group when
    // one is pressed. AllowAllUp has no bit here and is handled in CNCommand.
    case tbsCheck: return BYTE(BTNS_CHECK | (button->Grouped() ? BTNS_GROUP : 0));
    case tbsDropDown: return BTNS_DROPDOWN;
    case tbsSeparator:
    case tbsDivider: return BTNS_SEP;
    case tbsButton: break;
    }
    return BTNS_BUTTON;
}

// A separator's image number is its width.
int ImageOf(const TToolButton* button) {
    if (button->IsSeparator()) return button->Width();
    // Any negative ImageIndex becomes I_IMAGENONE, a button without a picture.
    return button->ImageIndex() >= 0 ? button->ImageIndex() : I_IMAGENONE;
}

TBevelCut BevelOf(TEdgeStyle style) {
    switch (style) {
    case esRaised: return bvRaised;
    case esLowered: return bvLowered;
    case esNone: break;
    }
    return bvNone;
}

} // namespace

TToolBar::TToolBar(TComponent* owner) : TWinControl(owner), canvas_(std::make_unique<TCanvas>()) {
    SetControlStyle(TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csDoubleClicks, csMenuEvents,
                                  csSetCaption});
    SetBounds(Left(), Top(), 150, 29);
    SetAlign(alTop);
    SetColor(clBtnFace);
    SetParentColor(false);
    UpdateEdges();
}

TToolBar::~TToolBar() {
    // The buttons outlive the toolbar's part of the object: they must not call back.
    for (TToolButton* button : buttons_) button->toolBar_ = nullptr;
}

void TToolBar::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    CreateSubClass(params, u"ToolbarWindow32");
    // The CCS styles stop the window from placing and sizing itself, which is left to the
    // framework's alignment. TBSTYLE_CUSTOMERASE makes it send the erase stages that CustomDraw
    // answers.
    params.Style |= CCS_NOPARENTALIGN | CCS_NOMOVEY | CCS_NORESIZE | CCS_NODIVIDER | TBSTYLE_CUSTOMERASE;
    if (flat_) params.Style |= TBSTYLE_FLAT;
    if (list_) params.Style |= TBSTYLE_LIST;
    if (wrapable_) params.Style |= TBSTYLE_WRAPABLE;
}

void TToolBar::CreateWnd() {
    TWinControl::CreateWnd();
    // The window has to know the size of TBBUTTON before the first button is inserted.
    SendMessageW(Handle(), TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    // Gives drop-down buttons a separate arrow: the arrow sends TBN_DROPDOWN, the rest of the
    // button a plain command.
    SendMessageW(Handle(), TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS);
    UpdateMetrics();
    RebuildButtons();
}

// --- Properties ------------------------------------------------------------------------------

void TToolBar::SetButtonWidth(int value) {
    if (buttonWidth_ == value) return;
    buttonWidth_ = value;
    UpdateMetrics();
}

void TToolBar::SetButtonHeight(int value) {
    if (buttonHeight_ == value) return;
    buttonHeight_ = value;
    UpdateMetrics();
}

void TToolBar::SetShowCaptions(bool value) {
    if (showCaptions_ == value) return;
    showCaptions_ = value;
    UpdateMetrics();
    RebuildButtons();
}

void TToolBar::SetList(bool value) {
    if (list_ == value) return;
    list_ = value;
    // The style bit is set in CreateParams, so it takes a new window; CreateWnd then puts the
    // buttons back. Flat and Wrapable work the same way.
    RecreateWnd();
}

void TToolBar::SetFlat(bool value) {
    if (flat_ == value) return;
    flat_ = value;
    RecreateWnd();
}

void TToolBar::SetWrapable(bool value) {
    if (wrapable_ == value) return;
    wrapable_ = value;
    RecreateWnd();
}

void TToolBar::SetEdgeBorders(TEdgeBorders value) {
    if (edgeBorders_ == value) return;
    edgeBorders_ = value;
    UpdateEdges();
}

void TToolBar::SetEdgeInner(TEdgeStyle value) {
    if (edgeInner_ == value) return;
    edgeInner_ = value;
    UpdateEdges();
}

void TToolBar::SetEdgeOuter(TEdgeStyle value) {
    if (edgeOuter_ == value) return;
    edgeOuter_ = value;
    UpdateEdges();
}

void TToolBar::SetIndent(int value) {
    if (indent_ == value) return;
    indent_ = value;
    UpdateMetrics();
}

void TToolBar::UpdateEdges() {
    TBevelEdges edges;
    if (edgeBorders_.Contains(ebLeft)) edges.Include(beLeft);
    if (edgeBorders_.Contains(ebTop)) edges.Include(beTop);
    if (edgeBorders_.Contains(ebRight)) edges.Include(beRight);
    if (edgeBorders_.Contains(ebBottom)) edges.Include(beBottom);
    SetBevelEdges(edges);
    SetBevelInner(BevelOf(edgeInner_));
    SetBevelOuter(BevelOf(edgeOuter_));
    SetBevelKind(edgeBorders_.IsEmpty() ? bkNone : bkTile);
}

// --- The window's buttons ----------------------------------------------------------------------

void TToolBar::UpdateMetrics() {
    // Without a window the values just wait in the fields; CreateWnd calls this again.
    if (!HandleAllocated()) return;
    const HWND h = Handle();
    auto listHandle = [](TCustomImageList* list) { return reinterpret_cast<LPARAM>(list ? list->Handle() : nullptr); };
    SendMessageW(h, TB_SETIMAGELIST, 0, listHandle(Images()));
    SendMessageW(h, TB_SETHOTIMAGELIST, 0, listHandle(HotImages()));
    SendMessageW(h, TB_SETDISABLEDIMAGELIST, 0, listHandle(DisabledImages()));
    if (TCustomImageList* images = Images())
        SendMessageW(h, TB_SETBITMAPSIZE, 0, MAKELPARAM(images->Width(), images->Height()));
    SendMessageW(h, TB_SETMAXTEXTROWS, showCaptions_ ? 1 : 0, 0);
    SendMessageW(h, TB_SETINDENT, WPARAM(indent_), 0);
    SendMessageW(h, TB_SETBUTTONSIZE, 0, MAKELPARAM(buttonWidth_, buttonHeight_));
    UpdateButtonBounds();
    Invalidate();
}

void TToolBar::RebuildButtons() {
    if (!HandleAllocated()) return;
    const HWND h = Handle();
    // While the set is half built, UpdateButton and UpdateButtonBounds do nothing, since the
    // indexes of buttons_ and of the window do not match yet.
    rebuilding_ = true;
    // Deleting from the last back keeps the remaining indexes valid: with three buttons it removes
    // 2, 1, 0.
    for (int n = int(SendMessageW(h, TB_BUTTONCOUNT, 0, 0)); n > 0; --n) SendMessageW(h, TB_DELETEBUTTON, n - 1, 0);
    for (int i = 0; i < ButtonCount(); ++i) {
        TToolButton* button = buttons_[size_t(i)];
        // b.iString points into this string, so it has to live until TB_INSERTBUTTONW has
        // returned.
        const String caption = showCaptions_ && !button->IsSeparator() ? button->Caption() : String();
        TBBUTTON b{};
        b.iBitmap = ImageOf(button);
        // The index doubles as the command id, which ButtonOfCommand relies on.
        b.idCommand = i;
        b.fsState = ButtonState(button);
        b.fsStyle = ButtonStyle(button);
        b.dwData = reinterpret_cast<DWORD_PTR>(button);
        b.iString = caption.empty() ? 0 : reinterpret_cast<INT_PTR>(caption.c_str());
        SendMessageW(h, TB_INSERTBUTTONW, WPARAM(i), reinterpret_cast<LPARAM>(&b));
    }
    rebuilding_ = false;
    UpdateButtonBounds();
    Invalidate();
}

void TToolBar::UpdateButton(int index) {
    if (!HandleAllocated() || rebuilding_ || index < 0) return;
    TToolButton* button = buttons_[size_t(index)];
    String caption = showCaptions_ && !button->IsSeparator() ? button->Caption() : String();
    TBBUTTONINFOW info{};
    info.cbSize = sizeof(info);
    // The style is not in this mask; a changed button style reaches the window through
    // RebuildButtons.
    info.dwMask = TBIF_STATE | TBIF_TEXT | TBIF_IMAGE;
    info.fsState = ButtonState(button);
    info.pszText = caption.empty() ? nullptr : caption.data();
    info.iImage = ImageOf(button);
    SendMessageW(Handle(), TB_SETBUTTONINFOW, WPARAM(index), reinterpret_cast<LPARAM>(&info));
    UpdateButtonBounds();
    Invalidate();
}

void TToolBar::UpdateButtonBounds() {
    if (!HandleAllocated() || rebuilding_) return;
    for (int i = 0; i < ButtonCount(); ++i) {
        RECT r{};
        // The window gives no rectangle for a hidden button, or for one not inserted yet when
        // CreateWnd sets the metrics; such a control keeps its old bounds.
        if (!SendMessageW(Handle(), TB_GETITEMRECT, WPARAM(i), reinterpret_cast<LPARAM>(&r))) continue;
        TToolButton* button = buttons_[size_t(i)];
        // A separator is as wide as it was made; the window follows it.
        const int width = button->IsSeparator() ? button->Width() : r.right - r.left;
        button->PlaceAt({r.left, r.top, r.left + width, r.bottom});
    }
}

// The window flips check buttons by itself, and in a group also the others, so all are read and
// not just the one clicked.
void TToolBar::ReadButtonStates() {
    for (int i = 0; i < ButtonCount(); ++i) {
        TToolButton* button = buttons_[size_t(i)];
        if (button->Style() != tbsCheck) continue;
        const LRESULT state = SendMessageW(Handle(), TB_GETSTATE, WPARAM(i), 0);
        // TB_GETSTATE answers -1 when it knows no such button; that must not be read as bits,
        // since all of them would be set.
        if (state >= 0) button->TakeDown((state & TBSTATE_CHECKED) != 0);
    }
}

void TToolBar::InsertButton(TToolButton* button) {
    // A second insert of the same button would give it two indexes and so two command ids.
    if (std::find(buttons_.begin(), buttons_.end(), button) != buttons_.end()) return;
    button->toolBar_ = this;
    buttons_.push_back(button);
    RebuildButtons();
}

void TToolBar::RemoveButton(TToolButton* button) {
    const auto it = std::find(buttons_.begin(), buttons_.end(), button);
    if (it == buttons_.end()) return;
    buttons_.erase(it);
    button->toolBar_ = nullptr;
    RebuildButtons();
}

TToolButton* TToolBar::ButtonOfCommand(WPARAM id) const {
    // WPARAM is unsigned, so a negative item number becomes huge and fails this test too.
    return id < buttons_.size() ? buttons_[id] : nullptr;
}

// --- Layout ------------------------------------------------------------------------------------

void TToolBar::AlignControls(TControl* control, TRect& rect) {
    UpdateButtonBounds();
    TWinControl::AlignControls(control, rect);
}

// As high as the rows of buttons, with the edges.
bool TToolBar::CanAutoSize(int&, int& newHeight) {
    if (!HandleAllocated()) return false;
    // With no buttons the bar is one button high; with all of them hidden this stays 0 and just
    // the edges remain.
    int bottom = buttons_.empty() ? buttonHeight_ : 0;
    for (TToolButton* button : buttons_)
        if (button->Visible()) bottom = std::max(bottom, button->Top() + button->Height());
    // Height less ClientHeight is what the edges take: buttons ending at 24 in a bar of 29 with 27
    // inside give 26.
    newHeight = bottom + Height() - ClientHeight();
    return true;
}

// --- Messages ----------------------------------------------------------------------------------

// The pointer over a button belongs to the window, which presses and tracks
// its buttons; the hints still learn of the move.
void TToolBar::WndProc(TMessage& message) {
    const UINT msg = message.Msg;
    // The wheel message carries a screen position, not one in the client area, so it takes the
    // normal way.
    if (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST && msg != WM_MOUSEWHEEL && HandleAllocated() &&
        dynamic_cast<TToolButton*>(ControlAtPos(TWMMouse(message).Pos(), true))) {
        TControl::WndProc(message);
        return;
    }
    TWinControl::WndProc(message);
}

void TToolBar::CNCommand(TMessage& m) {
    TToolButton* button = ButtonOfCommand(LOWORD(m.WParam));
    if (!button) return InheritedMessage(m);
    // The old state has to be saved before ReadButtonStates replaces it. A grouped button that was
    // down and is still down has been clicked again, so with AllowAllUp it is released. Click
    // comes last, so its handlers see the new state.
    const bool wasDown = button->Down();
    ReadButtonStates();
    // The window keeps a group's checked button down; AllowAllUp lets it up.
    if (button->Grouped() && button->AllowAllUp() && wasDown && button->Down()) button->SetDown(false);
    button->Click();
}

void TToolBar::CNNotify(TMessage& m) {
    const auto* header = reinterpret_cast<const NMHDR*>(m.LParam);
    if (header->code == NM_CUSTOMDRAW) {
        m.Result = CustomDraw(*reinterpret_cast<const NMCUSTOMDRAW*>(m.LParam));
        return;
    }
    if (header->code != TBN_DROPDOWN) return InheritedMessage(m);
    const auto* notify = reinterpret_cast<const NMTOOLBARW*>(m.LParam);
    if (TToolButton* button = ButtonOfCommand(WPARAM(notify->iItem))) DropDown(button);
    m.Result = TBDDRET_DEFAULT;
}

// The button's menu below it, the button pressed while the menu is up; a
// drop-down button without a menu is clicked.
void TToolBar::DropDown(TToolButton* button) {
    TPopupMenu* menu = button->DropdownMenu();
    if (!menu) return button->Click();
    const TPoint below = ClientToScreen({button->Left(), button->Top() + button->Height()});
    const int index = button->Index();
    // TB_SETSTATE replaces all state bits, so the pressed one is added to the button's present
    // state instead of being sent alone.
    SendMessageW(Handle(), TB_SETSTATE, WPARAM(index), MAKELPARAM(ButtonState(button) | TBSTATE_PRESSED, 0));
    menu->SetPopupComponent(button);
    menu->Popup(below.X, below.Y);
    // The window can be gone too by now, and there is then nothing to release.
    if (!HandleAllocated()) return;
    // The menu's commands may have freed the button meanwhile.
    const auto at = std::find(buttons_.begin(), buttons_.end(), button);
    // The button was looked up by address alone, without touching the object. UpdateButton sends
    // its state without the added pressed bit, at the index the button has now.
    if (at != buttons_.end()) UpdateButton(int(at - buttons_.begin()));
    SendMessageW(Handle(), TB_DROPDOWNCLOSED, 0, 0);
}

// --- Drawing events ----------------------------------------------------------------------------

namespace {

TCustomDrawState DrawStateOf(UINT bits) {
    TCustomDrawState state;
    // Bit n of the window's item state stands for enumerator n, so the enum has to keep the order
    // of the CDIS_ bits. A value of 5, binary 101, gives flags 0 and 2.
    for (int flag = 0; flag <= int(cdsDropHilited); ++flag)
        if (bits & (1u << flag)) state.Include(TCustomDrawStateFlag(flag));
    return state;
}

LRESULT DrawFlagsAnswer(TTBCustomDrawFlags flags) {
    LRESULT answer = CDRF_DODEFAULT;
    if (flags.Contains(tbNoEdges)) answer |= TBCDRF_NOEDGES;
    if (flags.Contains(tbHiliteHotTrack)) answer |= TBCDRF_HILITEHOTTRACK;
    if (flags.Contains(tbNoOffset)) answer |= TBCDRF_NOOFFSET;
    if (flags.Contains(tbNoMark)) answer |= TBCDRF_NOMARK;
    if (flags.Contains(tbNoEtchedEffect)) answer |= TBCDRF_NOETCHEDEFFECT;
    return answer;
}

} // namespace

bool TToolBar::CustomDrawStage(const TRect& rect, TCustomDrawStage stage) {
    bool defaultDraw = true;
    // The simple event is told just of the stage before painting. The advanced one runs after it
    // with the same defaultDraw, so it has the last word.
    if (stage == cdPrePaint && OnCustomDraw) OnCustomDraw(this, rect, defaultDraw);
    if (OnAdvancedCustomDraw) OnAdvancedCustomDraw(this, rect, stage, defaultDraw);
    return defaultDraw;
}

bool TToolBar::CustomDrawButton(TToolButton* button, TCustomDrawState state, TCustomDrawStage stage,
                                TTBCustomDrawFlags& flags) {
    bool defaultDraw = true;
    if (stage == cdPrePaint && OnCustomDrawButton) OnCustomDrawButton(this, button, state, defaultDraw);
    // The advanced event is the one that can set flags; without it they stay empty and add nothing
    // to the answer.
    if (OnAdvancedCustomDrawButton) OnAdvancedCustomDrawButton(this, button, state, stage, flags, defaultDraw);
    return defaultDraw;
}

LRESULT TToolBar::CustomDraw(const NMCUSTOMDRAW& draw) {
    const bool buttonEvents = OnCustomDrawButton || OnAdvancedCustomDrawButton;
    if (!OnCustomDraw && !OnAdvancedCustomDraw && !buttonEvents) return CDRF_DODEFAULT;
    // The canvas draws on the paint's DC for the events; a canvas an event
    // already attached elsewhere gets its DC back afterwards.
    const HDC outer = canvas_->HandleAllocated() ? canvas_->Handle() : nullptr;
    canvas_->SetHandle(draw.hdc);
    canvas_->Font()->Assign(Font());
    canvas_->Brush()->Assign(Brush());
    LRESULT answer = CDRF_DODEFAULT;
    if (draw.dwDrawStage == CDDS_ITEMPREPAINT) {
        TToolButton* button = ButtonOfCommand(WPARAM(draw.dwItemSpec));
        TTBCustomDrawFlags flags;
        if (button && buttonEvents)
            answer = CustomDrawButton(button, DrawStateOf(draw.uItemState), cdPrePaint, flags)
                         ? DrawFlagsAnswer(flags)
                         : CDRF_SKIPDEFAULT;
    } else {
        const TRect client = ClientRect();
        switch (draw.dwDrawStage) {
        case CDDS_PREPAINT:
            if (!CustomDrawStage(client, cdPrePaint)) {
                // Skipping here also asks for no button or post-paint stages, so a handler that
                // refuses the default draws the buttons itself or leaves them out.
                answer = CDRF_SKIPDEFAULT;
                break;
            }
            // The window sends button and post-paint stages when asked for here, so they cost
            // nothing without a handler.
            if (buttonEvents) answer |= CDRF_NOTIFYITEMDRAW;
            if (OnAdvancedCustomDraw) answer |= CDRF_NOTIFYPOSTPAINT;
            break;
        case CDDS_POSTPAINT: CustomDrawStage(client, cdPostPaint); break;
        case CDDS_PREERASE:
            if (!OnAdvancedCustomDraw) break;
            // A refusal before erasing also means that no post-erase stage is asked for.
            answer = CustomDrawStage(client, cdPreErase) ? CDRF_NOTIFYPOSTERASE : CDRF_SKIPDEFAULT;
            break;
        case CDDS_POSTERASE: CustomDrawStage(client, cdPostErase); break;
        default: break;
        }
    }
    canvas_->SetHandle(outer);
    return answer;
}

void TToolBar::CMControlChange(TMessage& m) {
    InheritedMessage(m);
    auto* button = dynamic_cast<TToolButton*>(reinterpret_cast<TControl*>(m.WParam));
    // Other controls may sit on the bar; they get no window button and no command id.
    if (!button) return;
    if (m.LParam)
        InsertButton(button);
    else
        RemoveButton(button);
}
