// Moving and sizing a skinned form by a rubber band drawn on the screen.

#include "skinning/forms/BorderDrag.h"

#include <algorithm>

#include "platform/ui/Forms.h"
#include "platform/win/User.h"
#include "skinning/forms/FormGeometry.h"
#include "skinning/forms/SkinProvider.h"

bool DragActive = false;
bool DragStarting = false;
bool DragMoving = false;
int DragHitCode = 0;
bool DragFromPress = false;
HWND DragDesktopWnd = nullptr;
HDC DragDC = nullptr;
int DragLeft = 0, DragTop = 0, DragRight = 0, DragBottom = 0;
int DragStartX = 0, DragStartY = 0;
int DragMinWidth = 0, DragMinHeight = 0;

namespace {

// The DC state saved when the drag took the desktop's DC.
int DragSavedDC = 0;

bool BorderDragAllowed(TsSkinProvider& provider) {
    return provider.ResizeMode() == rmBorder && provider.Form && provider.Form->Enabled();
}

HWND DragFormWindow(TsSkinProvider& provider) { return provider.Form->Handle(); }

// An MDI child's frame is kept in its parent's coordinates: this puts it on
// the screen, inside the MDI main form's client area.
POINT DragFrameOffset(TsSkinProvider& provider) {
    if (provider.Form->FormStyle() != fsMDIChild || !MDISkinProvider || !MDISkinProvider->Form) return POINT{0, 0};
    TsSkinProvider& main = *MDISkinProvider;
    TForm* mainForm = main.Form;
    const HWND mainWindow = mainForm->HandleAllocated() ? mainForm->Handle() : nullptr;
    const int menuRows = main.MenuPresent() ? main.LinesCount() * main.MenuHeight() : 0;
    return POINT{FormFrameWidth(mainWindow, main.BorderForm, true) + mainForm->Left() + mainForm->BorderWidth() + 1,
                 2 * FormFrameHeight(mainWindow, main.BorderForm, true) + mainForm->Top() + main.CaptionHeight(true) +
                     menuRows + mainForm->BorderWidth() - 2};
}

// A sizing edge from the low bits of SC_SIZE (WMSZ_LEFT ... WMSZ_BOTTOMRIGHT
// follow HTLEFT ... HTBOTTOMRIGHT in order); 0 for none.
int SizingHitCode(WPARAM command) {
    const int edge = int(command & 0x000F);
    return edge >= int(WMSZ_LEFT) && edge <= int(WMSZ_BOTTOMRIGHT) ? HTLEFT + edge - int(WMSZ_LEFT) : 0;
}

// The dragged edges follow the pointer, (Dx, Dy) from the press, as far as the size constraints let them.
void SizeDragFrame(TForm& form, int dx, int dy) {
    const int code = DragHitCode;
    const bool corner = code < HTLEFT || code > HTBOTTOMLEFT;  // no edge named: the bottom-right corner
    const bool left = code == HTLEFT || code == HTTOPLEFT || code == HTBOTTOMLEFT;
    const bool top = code == HTTOP || code == HTTOPLEFT || code == HTTOPRIGHT;
    const bool right = code == HTRIGHT || code == HTTOPRIGHT || corner;
    const bool bottom = code == HTBOTTOM || code == HTBOTTOMLEFT || corner;
    if (left) DragLeft = std::min(form.Left() + dx, DragRight - DragMinWidth);
    if (right) DragRight = std::max(form.Left() + form.Width() + dx, form.Left() + DragMinWidth);
    if (top) DragTop = std::min(form.Top() + dy, DragBottom - DragMinHeight);
    if (bottom) DragBottom = std::max(form.Top() + form.Height() + dy, form.Top() + DragMinHeight);
}

} // namespace

void PrepareBorderDrag(TsSkinProvider& provider, WPARAM command) {
    if (!BorderDragAllowed(provider) || DragActive) return;
    const WPARAM masked = command & 0xFFF0;
    if (masked != SC_MOVE && masked != SC_SIZE) return;
    SetCapture(DragFormWindow(provider));
    DragStarting = true;
    DragMoving = masked == SC_MOVE;
    if (!DragMoving) DragHitCode = SizingHitCode(command);
}

void TsSkinProvider::StartBorderDrag(int x, int y) {
    if (!BorderDragAllowed(*this)) return;
    DragActive = true;
    DragDesktopWnd = GetDesktopWindow();
    DragDC = GetWindowDC(DragDesktopWnd);
    DragSavedDC = SaveDC(DragDC);
    DragTop = Form->Top();
    DragLeft = Form->Left();
    SetROP2(DragDC, R2_NOT);
    // Sizing measures from the press too, so the edge stays under the pointer from the first move on.
    DragStartX = x;
    DragStartY = y;
    if (!DragMoving) {
        DragMinHeight = Form->Constraints()->MinHeight();
        DragMinWidth = Form->Constraints()->MinWidth();
        DragBottom = DragTop + Form->Height();
        DragRight = DragLeft + Form->Width();
    }
    DrawDragFrame(DragLeft, DragTop);
}

void TsSkinProvider::DrawDragFrame(int x, int y) {
    if (!DragDC) return;
    const TRect frame = DragMoving ? TRect{x, y, x + Form->Width(), y + Form->Height()}
                                   : TRect{DragLeft, DragTop, DragRight, DragBottom};
    const POINT offset = DragFrameOffset(*this);
    const int left = frame.Left + offset.x, top = frame.Top + offset.y;
    const int right = frame.Right + offset.x, bottom = frame.Bottom + offset.y;
    const POINT points[5] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}};
    Polyline(DragDC, points, 5);
}

void TsSkinProvider::EndBorderDrag(int, int) {
    ReleaseCapture();
    const bool wasActive = DragActive;
    const bool noMoveYet = DragStarting;
    DragActive = false;
    DragStarting = false;
    if (DragDC) {
        DrawDragFrame(DragLeft, DragTop);
        RestoreDC(DragDC, DragSavedDC);
        ReleaseDC(DragDesktopWnd, DragDC);
        DragDC = nullptr;
        DragDesktopWnd = nullptr;
    }
    if (!wasActive) return;
    if (DragMoving) MoveWindow(Form->Handle(), DragLeft, DragTop, Form->Width(), Form->Height(), TRUE);
    else if (!noMoveYet)
        MoveWindow(Form->Handle(), DragLeft, DragTop, DragRight - DragLeft, DragBottom - DragTop, TRUE);
}

void FollowBorderDrag(TsSkinProvider& provider, int x, int y) {
    if (!BorderDragAllowed(provider)) return;
    DragStarting = false;
    if (!DragActive) return;
    provider.DrawDragFrame(DragLeft, DragTop);
    if (DragMoving) {
        DragLeft += x - DragStartX;
        DragTop += y - DragStartY;
        DragStartX = x;
        DragStartY = y;
    } else {
        SizeDragFrame(*provider.Form, x - DragStartX, y - DragStartY);
    }
    provider.DrawDragFrame(DragLeft, DragTop);
}
