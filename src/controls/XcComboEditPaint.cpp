// The combo edit's disabled look: its background in DisabledColor and its
// text in DisabledTextColor, drawn by the edit-text painter the extended
// edit shares.

#include "controls/XcComboEdit.h"
#include "platform/ui/CustomControl.h"
#include "platform/win/controls/ControlConstants.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/message/Messages.h"
#include "platform/win/paint/Paint.h"

namespace {

// Centred text has no side to swap, so it passes through unchanged.
TAlignment MirroredEditAlignment(TAlignment alignment) {
    if (alignment == taLeftJustify) return taRightJustify;
    if (alignment == taRightJustify) return taLeftJustify;
    return alignment;
}

} // namespace

// Returns true when the paint is dealt with and false to hand it back, on which PaintDisabled runs
// the inherited window procedure.
bool TXcCustomComboEdit::PaintEditText(TCustomEdit* edit, const String& text, TAlignment alignment, TMessage& paint,
                                       std::unique_ptr<TCanvas>& canvas, bool standardPaint, TColor disabledTextColor,
                                       bool popupVisible) {
    if (edit->ComponentState().Contains(csDestroying)) return true;
    if (edit->BiDiMode() == bdRightToLeft) alignment = MirroredEditAlignment(alignment);
    // A paint copy is drawn here even when standard painting was asked for.
    if (standardPaint && !edit->ControlState().Contains(csPaintCopy)) return false;
    if (!canvas) {
        auto controlCanvas = std::make_unique<TControlCanvas>();
        controlCanvas->SetControl(edit);
        canvas = std::move(controlCanvas);
    }
    HWND window = edit->Handle();
    PAINTSTRUCT ps{};
    // A device context passed in WParam belongs to the sender, so BeginPaint, and EndPaint below,
    // run only without one.
    HDC dc = paint.WParam ? HDC(paint.WParam) : BeginPaint(window, &ps);
    canvas->SetHandle(dc);
    canvas->SetFont(edit->Font());
    RECT formatting{};
    SendMessageW(window, EM_GETRECT, 0, LPARAM(&formatting));
    const TRect r{formatting.left, formatting.top, formatting.right, formatting.bottom};
    if (!edit->Ctl3D() && edit->BorderStyle() == kSingleBorder) {
        canvas->Brush()->SetColor(clWindowFrame);
        canvas->FrameRect(edit->ClientRect());
    }
    const int textWidth = canvas->TextWidth(text);
    int x = r.Left;
    // While the popup shows, the text keeps to the left edge. Otherwise, for a rectangle from 2 to
    // 102 and text 40 wide, right alignment gives x = 62 and centring gives 32.
    if (!popupVisible && alignment == taRightJustify)
        x = r.Right - textWidth;
    else if (!popupVisible && alignment == taCenter)
        x = (r.Left + r.Right - textWidth) / 2;
    if (edit->Enabled()) {
        canvas->Brush()->SetColor(edit->Color());
        canvas->TextRect(r, x, r.Top, text);
    } else {
        edit->Perform(WM_ERASEBKGND, WPARAM(dc), 0);
        const int saved = SaveDC(dc);
        // A clear brush keeps the text from painting a box over the background just erased.
        canvas->Brush()->SetStyle(bsClear);
        canvas->Font()->SetColor(disabledTextColor);
        canvas->TextRect(r, x, r.Top, text);
        RestoreDC(dc, saved);
    }
    // The caller owns the canvas and keeps it after this call, so it must let go of the context
    // before EndPaint ends it.
    canvas->SetHandle(nullptr);
    if (!paint.WParam) EndPaint(window, &ps);
    return true;
}

void TXcCustomComboEdit::PaintDisabled(TMessage& message) {
    std::unique_ptr<TCanvas> canvas;
    // A focused edit with its popup closed is left to the inherited painting, paint copies
    // excepted.
    const bool standard = Focused() && !PopupVisible();
    if (!PaintEditText(this, Text(), Alignment(), message, canvas, standard, disabledTextColor_, PopupVisible()))
        TXcExCustomMaskEdit::WndProc(message);
}

bool TXcCustomComboEdit::HandleEraseBackground(TCanvas* canvas, LPARAM param) {
    // The disabled colour applies only while disabled; true then reports the background as erased.
    if (Enabled()) return TXcExCustomMaskEdit::HandleEraseBackground(canvas, param);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(disabledColor_);
    canvas->FillRect(ClientRect());
    return true;
}
