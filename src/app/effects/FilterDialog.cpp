/*
 * Builds the common frame of the effect dialogs and decides when they may end with OK. The OK
 * action's update handler runs UpdateControls, then shows the text of Problem in red and enables
 * OK only when that text is empty and CanConfirm agrees. Pressing OK asks Accepts once more before
 * the modal result is set; Cancel skips all of these checks.
 */
#include "app/effects/FilterDialog.h"

#include "platform/rtl/Conversions.h"
#include "platform/rtl/Format.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Actions.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Font.h"
#include "platform/ui/comctrls/SpinEdit.h"
#include "platform/ui/stdctrls/Label.h"
#include "platform/ui/stdctrls/StdButtons.h"

namespace {

constexpr int kFilterButtonWidth = 80;
constexpr int kFilterButtonHeight = 25;
constexpr int kFilterButtonMargin = 12;
constexpr int kProblemHeight = 17;

// Why Edit's text is no whole number from Least to the largest picture side; empty when it is one.
String PixelProblem(TSpinEdit* edit, const String& name, int least) {
    int value = 0;
    // The range is tested only after the text has parsed. With a least value of 1, "16384" passes,
    // while "0", "16385" and "12a" give the message.
    if (TryStrToInt(edit->Text(), value) && value >= least && value <= kLargestPictureSide) return String();
    return Format(u"%s须为%d到%d的整数（像素）", {name, least, kLargestPictureSide});
}

} // namespace

TFilterDialog::TFilterDialog(TComponent* owner, const String& caption, int clientWidth, int clientHeight)
    : TForm(owner) {
    SetCaption(caption);
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(clientWidth);
    SetClientHeight(clientHeight);

    alFilter = new TActionList(this);
    actOk = new TAction(this);
    actOk->SetActionList(alFilter);
    actOk->SetCaption(u"确定");
    actOk->OnExecute = [this](TObject*) {
        // Setting mrOk ends ShowModal, after which ExecuteFilterDialog stores the values. A
        // refusal leaves the dialog open.
        if (Accepts()) SetModalResult(mrOk);
    };
    actOk->OnUpdate = [this](TObject*) {
        // Dependent controls are updated first, so that Problem and CanConfirm judge their current
        // state.
        UpdateControls();
        const String problem = Problem();
        lblProblem->SetCaption(problem);
        actOk->SetEnabled(problem.IsEmpty() && CanConfirm());
    };

    // The layout is reckoned from the bottom right corner. A client area of 400 x 300 puts the
    // buttons at top 263, Cancel at left 308 and OK at 220, with the problem line at top 238.
    const int top = clientHeight - kFilterButtonMargin - kFilterButtonHeight;
    const int cancelLeft = clientWidth - kFilterButtonMargin - kFilterButtonWidth;
    btnCancel = Place<TButton>(this, cancelLeft, top, kFilterButtonWidth, kFilterButtonHeight);
    btnCancel->SetCaption(u"取消");
    btnCancel->SetCancel(true);
    btnCancel->SetModalResult(mrCancel);
    btnOk = Place<TButton>(this, cancelLeft - 8 - kFilterButtonWidth, top, kFilterButtonWidth, kFilterButtonHeight);
    // The button takes its caption, enabled state and click from the action.
    btnOk->SetAction(actOk);
    btnOk->SetDefault(true);
    // Of a fixed size: its text comes and goes.
    lblProblem = new TLabel(this);
    lblProblem->SetAutoSize(false);
    lblProblem->SetBounds(kFilterButtonMargin, top - 8 - kProblemHeight, clientWidth - 2 * kFilterButtonMargin,
                          kProblemHeight);
    lblProblem->Font()->SetColor(clRed);
    lblProblem->SetParent(this);
}

String TFilterDialog::PlaceProblem(TSpinEdit* edit, const String& name) {
    // Places run from -16384 to 16384, as an effect may begin outside the picture.
    return PixelProblem(edit, name, -kLargestPictureSide);
}

// Sizes start at 1, so zero is refused.
String TFilterDialog::SizeProblem(TSpinEdit* edit, const String& name) { return PixelProblem(edit, name, 1); }

