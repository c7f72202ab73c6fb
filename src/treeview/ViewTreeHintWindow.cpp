/*
 * Shows a tree's hint or tooltip in a popup window that can fade or slide in over a copy of the
 * screen. CalcHintRect must come first: it copies the hint data, settles the text and measures it.
 * ActivateHint relies on that copy, captures the screen under the window and then either
 * invalidates it or lets the tree run an animation, whose steps come back through AnimationStep to
 * PaintStep. PaintStep has the finished picture drawn once, at step 0, and later steps just
 * combine it with the captured background. Hiding the window clears the data, which stops both the
 * steps and the painting.
 */
#include "treeview/ViewTreeHintWindow.h"

#include "platform/ui/Application.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/Screen.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/User.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/paint/Paint.h"
#include "treeview/TreeDrawing.h"
#include "treeview/ViewDrawTree.h"

RTL_PUBLISHED_NONE(TViewTreeHintWindow);

namespace {
// Set while a hint window is destroyed: an animation step that comes after
// must not touch the window it was started for.
bool hintWindowDestroying = false;

std::unique_ptr<TBitmap> NewHintBitmap() {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(pf32bit);
    return bitmap;
}
} // namespace

UI_MESSAGE_MAP(TViewTreeHintWindow, t) {
    t.On<&TViewTreeHintWindow::WMEraseBkgnd>(WM_ERASEBKGND);
    t.On<&TViewTreeHintWindow::WMNCPaint>(WM_NCPAINT);
    t.On<&TViewTreeHintWindow::WMShowWindow>(WM_SHOWWINDOW);
    t.On<&TViewTreeHintWindow::CMTextChanged>(CM_TEXTCHANGED);
}

TViewTreeHintWindow::TViewTreeHintWindow(TComponent* owner)
    : THintWindow(owner), background_(NewHintBitmap()), drawBuffer_(NewHintBitmap()), target_(NewHintBitmap()) {
    // The flag is shared by the hint windows, so a new one must clear what the destructor of an
    // earlier one set, or its animation would end at the first step.
    hintWindowDestroying = false;
    SetDoubleBuffered(false);
}

TViewTreeHintWindow::~TViewTreeHintWindow() { hintWindowDestroying = true; }

void TViewTreeHintWindow::CreateParams(TCreateParams& params) {
    THintWindow::CreateParams(params);
    // Replaces the inherited style as a whole. The window has no system border because DrawHint
    // paints the frame into the picture.
    params.Style = WS_POPUP;
    params.ExStyle &= ~WS_EX_CLIENTEDGE;
}

// Reports the background as erased, so Windows does not fill the window before the prepared
// picture is copied to it.
void TViewTreeHintWindow::WMEraseBkgnd(TMessage& message) { message.Result = 1; }

void TViewTreeHintWindow::WMNCPaint(TMessage& message) { message.Result = 0; }

void TViewTreeHintWindow::WMShowWindow(TMessage& message) {
    if (!message.WParam) {
        // Without a tree, PaintStep and AnimationStep return at once, so a step that comes after
        // hiding paints nothing.
        data_ = TVTHintData{};
        hintWindowDestroying = false;
    }
    InheritedMessage(message);
}

bool TViewTreeHintWindow::Shown() { return HandleAllocated() && IsWindowVisible(Handle()); }

// The hint text passed in is ignored; the text comes from the data, where a DefaultHint wins over
// what the tree supplies. An empty rectangle, for missing data or empty text, makes ActivateHint
// cancel the hint.
TRect TViewTreeHintWindow::CalcHintRect(int maxWidth, const String&, void* data) {
    if (!data) return TRect{};
    SetBiDiMode(bdLeftToRight);
    data_ = *static_cast<const TVTHintData*>(data);
    TBaseViewTree* tree = data_.Tree;
    // A node of a draw tree needs no font or text, since the tree has already chosen the size.
    // Without a node, as for a header hint, a draw tree goes on to the text path below.
    if (data_.Node && dynamic_cast<TCustomViewDrawTree*>(tree)) return data_.HintRect;
    data_.BiDiMode = tree->ColumnBiDiMode(data_.Column);
    data_.Alignment = tree->ReadingAlignment(data_.Column);

    auto* stringTree = dynamic_cast<TCustomViewStringTree*>(tree);
    TCanvas* canvas = Canvas();
    if (TooltipOfNode()) {
        canvas->SetFont(tree->Font());
        if (stringTree && stringTree->OnPaintText)
            stringTree->OnPaintText(tree, canvas, data_.Node, data_.Column, ttNormal);
    } else {
        canvas->SetFont(Screen().HintFont());
    }
    textHeight_ = canvas->TextHeight(u"W"); // the font's full height

    // Cleared before the text is fetched, so that TooltipRect falls back to the node's multiline
    // state when no style has been chosen.
    data_.LineBreakStyle = hlbDefault;
    if (!data_.DefaultHint.IsEmpty())
        data_.HintText = data_.DefaultHint;
    else if (stringTree && TooltipOfNode())
        data_.HintText = stringTree->NodeTooltipText(data_.Node, data_.Column, data_.LineBreakStyle);
    else if (stringTree)
        data_.HintText = stringTree->NodeHintText(data_.Node, data_.Column, data_.LineBreakStyle);
    else
        data_.HintText = tree->NodeHint(data_.Node, data_.Column, TooltipOfNode());
    if (data_.HintText.IsEmpty()) return TRect{};

    if (!TooltipOfNode()) {
        TRect r{0, 0, maxWidth, textHeight_};
        canvas->TextRect(r, data_.HintText, DT_CALCRECT | DT_TOP | DT_NOPREFIX | DT_WORDBREAK);
        // Adds room for the frame and the margins. A text measured at 100 by 16 with a text margin
        // of 4 gives a window of 110 by 22.
        return TRect{0, 0, r.Right + 2 * tree->TextMargin() + 2, r.Bottom + 6};
    }
    return TooltipRect();
}

TRect TViewTreeHintWindow::TooltipRect() {
    TBaseViewTree* tree = data_.Tree;
    PViewNode node = data_.Node;
    if (data_.LineBreakStyle == hlbDefault)
        data_.LineBreakStyle = node->states.Contains(nsMultiline) ? hlbForceMultiLine : hlbForceSingleLine;
    TRect result;
    if (data_.LineBreakStyle == hlbForceMultiLine) {
        result = tree->DisplayRect(node, data_.Column, true, false, true);
        TRect measured = result;
        // DT_CALCRECT measures without drawing: the text is wrapped at the width of the cell's
        // display rectangle and the needed height comes back.
        Canvas()->TextRect(measured, data_.HintText, DT_CALCRECT | DT_WORDBREAK);
        if (data_.BiDiMode == bdLeftToRight) result.Right = measured.Right + tree->TextMargin();
        else result.Left = measured.Left - tree->TextMargin() + 1;
        result.Bottom = measured.Bottom;
        ++result.Right;
        int left = 0, right = tree->ClientWidth();
        if (tree->HasHeaderColumns()) tree->Header()->Columns()->ColumnBounds(data_.Column, left, right);
        // Two pixels of slack are allowed in each direction: with a node height of 18, a text up
        // to 20 high still counts as fitting. The tooltip is dropped only if the text also lies
        // inside the client area, because a cell scrolled partly out of view still hides some of
        // it.
        const bool fitsCell = int(tree->NodeHeight(node)) + 2 >= result.Height() && right - left + 2 >= result.Width();
        const bool insideClient = result.Left >= 0 && tree->ClientWidth() + 3 >= result.Right && result.Top >= 0 &&
                                  tree->ClientHeight() + 3 >= result.Bottom;
        if (fitsCell && insideClient) return TRect{};
    } else {
        result = data_.HintRect;
        if (tree->TreeOptions()->PaintOptions().Contains(toShowHorzGridLines)) --result.Bottom;
    }
    // A border around the text, the text where the cell shows it.
    return TRect{-1, -1, result.Width() + 1, result.Height() + 1};
}

void TViewTreeHintWindow::ActivateHint(TRect rect, const String& hint) {
    if (rect.Width() <= 0 || rect.Height() <= 0) {
        Application().CancelHint();
        return;
    }
    TBaseViewTree* tree = data_.Tree;
    if (!tree) return THintWindow::ActivateHint(rect, hint);
    // AnimationStep pumps messages, so this call can arrive in the middle of a running animation.
    // The state is lifted here for the new hint, and tsCancelHintAnimation is set at the end so
    // that an interrupted hint animation stops at its next step.
    const bool animationRan = tree->TreeStates().Contains(tsInAnimation);
    if (animationRan) tree->ChangeTreeState({}, {tsInAnimation});
    // Hidden before the screen is copied, or an earlier hint would end up in the background
    // picture.
    SetWindowPos(Handle(), HWND_TOPMOST, rect.Left, rect.Top, Width(), Height(), SWP_HIDEWINDOW | SWP_NOACTIVATE);
    rect = KeepInWorkArea(rect);
    SetBoundsRect(rect);
    // The buffers must match the final window size, after the move into the work area; PaintStep
    // refuses to paint when the draw buffer differs.
    for (TBitmap* bitmap : {background_.get(), drawBuffer_.get(), target_.get()})
        bitmap->SetSize(rect.Width(), rect.Height());
    // Finishes the tree's pending painting first, so that the copy shows its current content.
    tree->Update();
    HDC screen = GetDC(nullptr);
    BitBlt(background_->Canvas()->Handle(), 0, 0, rect.Width(), rect.Height(), screen, rect.Left, rect.Top, SRCCOPY);
    ReleaseDC(nullptr, screen);
    SetWindowPos(Handle(), HWND_TOPMOST, rect.Left, rect.Top, rect.Width(), rect.Height(),
                 SWP_SHOWWINDOW | SWP_NOACTIVATE);
    const THintAnimationType animation = tree->AnimationDuration() ? tree->EffectiveHintAnimation() : hatNone;
    // The flag is tested before the pointer is used, since the messages handled during a step may
    // have destroyed the window.
    const TBaseViewTree::TVTAnimationCallback step = [](int step, int stepSize, void* window) {
        return !hintWindowDestroying && static_cast<TViewTreeHintWindow*>(window)->AnimationStep(step, stepSize);
    };
    switch (animation) {
    case hatFade:
        ValidateRect(Handle(), nullptr);
        tree->RunAnimation(255, 2 * tree->AnimationDuration(), step, this);
        break;
    case hatSlide:
        // Drops the pending paint, which would show the whole hint before it starts to slide.
        ValidateRect(Handle(), nullptr);
        // One step per pixel row, so a hint 20 high slides in over a range of 20.
        tree->RunAnimation(uint32_t(rect.Height()), tree->AnimationDuration(), step, this);
        break;
    default: Invalidate();
    }
    if (animationRan && !hintWindowDestroying) tree->ChangeTreeState({tsCancelHintAnimation}, {});
}

bool TViewTreeHintWindow::AnimationStep(int step, int stepSize) {
    if (!Shown() || !data_.Tree || data_.Tree->TreeStates().Contains(tsCancelHintAnimation)) return false;
    PaintStep(step, stepSize);
    // Lets input through between steps. A message handled here may hide the hint, which the check
    // at the start of the next step then notices.
    Application().ProcessMessages();
    return true;
}

bool TViewTreeHintWindow::IsHintMsg(const MSG& msg) {
    const bool keyboard = msg.message >= WM_KEYFIRST && msg.message <= 0x109;
    return THintWindow::IsHintMsg(msg) && Shown() && msg.message != WM_NCMOUSEMOVE && !keyboard;
}

void TViewTreeHintWindow::DrawHint() {
    TBaseViewTree* tree = data_.Tree;
    TCanvas* canvas = drawBuffer_->Canvas();
    const int width = Width(), height = Height();
    int y = 2;
    if (TooltipOfNode()) {
        canvas->SetFont(tree->Font());
        if (auto* stringTree = dynamic_cast<TCustomViewStringTree*>(tree)) {
            TRect text;
            String unused;
            stringTree->TextInfo(data_.Node, data_.Column, canvas->Font(), text, unused);
            // A single line is centred by its text height: with a text from 2 to 16 in a window 20
            // high, y is (2 + 20 - 16) / 2 = 3.
            y = data_.LineBreakStyle == hlbForceMultiLine ? 1 : (text.Top + height - text.Bottom) / 2;
        }
    } else {
        canvas->SetFont(Screen().HintFont());
    }
    if (auto* drawTree = dynamic_cast<TCustomViewDrawTree*>(tree); drawTree && data_.Node) {
        drawTree->DrawHint(canvas, data_.Node, TRect{0, 0, width, height}, data_.Column);
        return;
    }
    canvas->Font()->SetColor(clInfoText);
    canvas->Pen()->SetColor(clBlack);
    canvas->Brush()->SetColor(clInfoBk);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Rectangle(0, 0, width, height);
    // Keeps the text inside the one-pixel frame. With a margin of 4, left-to-right text starts at
    // x 5, and right-to-left text ends at the width less 4.
    TRect r{1, y, width - 1, height - 1};
    UINT format = DT_NOPREFIX;
    if (data_.BiDiMode != bdLeftToRight) {
        format |= DT_RIGHT | DT_RTLREADING;
        r.Right -= tree->TextMargin() - 1;
    } else {
        r.Left += tree->TextMargin();
    }
    if (data_.Node && data_.LineBreakStyle == hlbForceMultiLine) format |= DT_WORDBREAK;
    canvas->Brush()->SetStyle(bsClear); // the text over the info background
    canvas->TextRect(r, data_.HintText, format);
}

void TViewTreeHintWindow::PaintStep(int step, int stepSize) {
    if (!data_.Tree || drawBuffer_->Width() != Width() || drawBuffer_->Height() != Height()) return;
    if (step == 0) DrawHint();
    const int width = Width(), height = Height();
    const HDC window = GetDC(Handle());
    const HDC picture = drawBuffer_->Canvas()->Handle();
    const HDC background = background_->Canvas()->Handle();
    const THintAnimationType animation = data_.Tree->EffectiveHintAnimation();
    if (stepSize < 1) {
        if (animation != hatFade) BitBlt(window, 0, 0, width, height, picture, 0, 0, SRCCOPY);
    } else if (animation == hatFade) {
        const HDC target = target_->Canvas()->Handle();
        // Each step starts again from the untouched background. Blending onto the previous result
        // would add up the steps and make the hint opaque too early.
        BitBlt(target, 0, 0, width, height, background, 0, 0, SRCCOPY);
        // Stretches the step range of 0 to 255 to a weight of 0 to 256: step 128 stays 128, and
        // the last step, 255, gives 256.
        BlendRect(picture, target, TRect{0, 0, width, height}, TPoint{0, 0}, bkConstant, step * 256 / 255, 0);
        BitBlt(window, 0, 0, width, height, target, 0, 0, SRCCOPY);
    } else {
        // The hint slides down from the top edge over what lies below.
        BitBlt(window, 0, 0, width, step, picture, 0, height - step, SRCCOPY);
        // At step 5 of a hint 20 high, the window's top 5 rows show the picture's rows 15 to 19,
        // and rows 5 to 19 show the background again.
        BitBlt(window, 0, step, width, height - step, background, 0, step, SRCCOPY);
    }
    ReleaseDC(Handle(), window);
}
