/*
 * Draws the button inside a combo edit and turns a mouse press into opening or closing the edit's
 * popup. MouseDown and Click share swallowClick_, so one press cannot do both.
 */
#include "controls/XcComboEdit.h"
#include "platform/rtl/ClassInfo.h"
#include "platform/ui/Pen.h"
#include "platform/win/controls/ControlWindow.h"

RTL_PUBLISHED_NONE(TXcEditButton);

TXcEditButton::TXcEditButton(TComponent* owner) : TXcImageSpeedButton(owner) {
    SetControlStyle(ControlStyle() + TControlStyle{csReplicatable});
    SetParentShowHint(true);
}

// Null when the owner is no combo edit; callers have to check.
TXcCustomComboEdit* TXcEditButton::Edit() const { return dynamic_cast<TXcCustomComboEdit*>(Owner()); }

void TXcEditButton::WndProc(TMessage& message) {
    // The glued button shows no context menu.
    if (message.Msg == WM_CONTEXTMENU) return;
    TXcImageSpeedButton::WndProc(message);
}

void TXcEditButton::Paint() {
    TXcImageSpeedButton::Paint();
    TCanvas* canvas = Canvas();
    // Its host focused (a Tab stop of the file and folder edits), the button shows a focus rectangle.
    if (TWinControl* host = Parent(); host && host->Focused() && !FocusMarksHidden(host->Handle()))
        canvas->DrawFocusRect({3, 3, Width() - 3, Height() - 3});
    // A raised button gets two lines at its left edge. LineTo leaves out its end point, so at
    // height 21 they cover rows 0 to 19 and 1 to 18.
    if (PaintState() == bpsDown) return;
    canvas->Pen()->SetColor(clBtnFace);
    canvas->MoveTo(0, 0);
    canvas->LineTo(0, Height() - 1);
    canvas->Pen()->SetColor(clBtnHighlight);
    canvas->MoveTo(1, 1);
    canvas->LineTo(1, Height() - 2);
}

void TXcEditButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TXcImageSpeedButton::MouseDown(button, shift, x, y);
    if (button != mbLeft) return;
    TXcCustomComboEdit* edit = Edit();
    if (!edit) return;
    if (edit->PopupVisible()) {
        edit->PopupClosed(edit, standard_);
        // This press closed the popup; the click that follows on release would open it again.
        swallowClick_ = true;
    } else if (edit->TabStop() && edit->CanFocus() && !edit->Focused()) {
        edit->SetFocus();
    }
}

void TXcEditButton::Click() {
    if (std::exchange(swallowClick_, false)) return;
    TXcImageSpeedButton::Click();
}
