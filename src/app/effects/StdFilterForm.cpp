/*
 * Lets the user pick flips, a rotation and a filled box, and copies the choices to and from a
 * TVideoStdFilter. Preload and Store must cover the same fields. CanConfirm wants at least one
 * effect ticked, while Problem looks at the box's numbers. UpdateControls ties the angle and the
 * box panel to their check boxes, after construction and again after Preload.
 */
#include "app/effects/StdFilterForm.h"

#include "app/shared/FormLabels.h"

#include "app/effects/VideoFilters.h"
#include "platform/ui/comctrls/ColorBox.h"
#include "platform/ui/comctrls/SpinEdit.h"
#include "platform/ui/stdctrls/Panel.h"
#include "platform/ui/stdctrls/StdButtons.h"

TFormStdFilter::TFormStdFilter(TComponent* owner) : TFilterDialog(owner, u"常规特效", 400, 300) {
    BeginLoading();
    chkVFlip = AddCheckBox(u"垂直翻转", 12, 12);
    chkHFlip = AddCheckBox(u"水平翻转", 140, 12);
    chkNegate = AddCheckBox(u"反面", 268, 12);
    // Hidden, but Preload and Store still carry its state, so editing an effect does not lose the
    // value.
    chkNegate->SetVisible(false);
    chkRotate = AddCheckBox(u"旋转", 12, 46);
    PlaceLabel(this, this, u"角度", 100, 49);
    edtDegree = Place<TSpinEdit>(this, 140, 45, 70, 22);
    edtDegree->SetMinValue(0);
    edtDegree->SetMaxValue(359);
    // Small values are not degrees: TVideoStdFilter writes 0 to 7 as transpose codes, so 2 gives
    // transpose=2, while 90 gives a rotation by 90 degrees.
    edtDegree->SetValue(2);
    PlaceLabel(this, this, u"(默认角度2是横屏转竖屏)", 218, 49);

    chkDrawBox = AddCheckBox(u"图画盒", 12, 80);
    pnlBox = Place<TPanel>(this, 12, 104, 376, 122);
    pnlBox->SetCaption(u"");
    pnlBox->SetBevelOuter(bvNone);
    const auto addBoxValue = [this](const String& caption, int left, int top) {
        // Positions are relative to the panel. For X the label lands at 8, 7 and its edit at 48,
        // 4.
        PlaceLabel(this, pnlBox, caption, left, top + 3);
        return Place<TSpinEdit>(pnlBox, left + 40, top, 70, 22);
    };
    edtX = addBoxValue(u"X轴", 8, 4);
    edtY = addBoxValue(u"Y轴", 140, 4);
    edtWidth = addBoxValue(u"宽", 8, 38);
    edtHeight = addBoxValue(u"高", 140, 38);
    PlaceLabel(this, pnlBox, u"颜色", 8, 75);
    cbColor = Place<TColorBox>(pnlBox, 48, 72, 140, 22);
    // Store saves a name from this list and the drawbox text uses it as the colour, so the style
    // decides what FFmpeg receives.
    cbColor->SetStyle({cbStandardColors, cbPrettyNames});
    cbColor->SetSelected(clRed);
    PlaceLabel(this, pnlBox, u"以源画面的像素计，X、Y可为负；画面之外的部分不画。", 8, 102);
    SetActiveControl(chkVFlip);
    EndLoading();
    UpdateControls();
}

TCheckBox* TFormStdFilter::AddCheckBox(const String& caption, int left, int top) {
    auto* box = Place<TCheckBox>(this, left, top, 84, 20);
    box->SetCaption(caption);
    return box;
}

bool TFormStdFilter::CanConfirm() {
    return chkRotate->Checked() || chkDrawBox->Checked() || chkVFlip->Checked() || chkHFlip->Checked() ||
           chkNegate->Checked();
}

String TFormStdFilter::Problem() {
    // Without the box its values do not matter, so bad numbers left in the panel raise no problem.
    if (!chkDrawBox->Checked()) return String();
    // Only the first problem is returned, in the order X, Y, width, height.
    for (String problem : {PlaceProblem(edtX, u"X轴"), PlaceProblem(edtY, u"Y轴"), SizeProblem(edtWidth, u"宽"),
                           SizeProblem(edtHeight, u"高")})
        if (!problem.IsEmpty()) return problem;
    return String();
}

void TFormStdFilter::UpdateControls() {
    edtDegree->SetEnabled(chkRotate->Checked());
    pnlBox->SetEnabled(chkDrawBox->Checked());
}

void TFormStdFilter::Preload(const TVideoStdFilter& filter) {
    chkVFlip->SetChecked(filter.VerticalFilp());
    chkHFlip->SetChecked(filter.HorizontalFilip());
    chkNegate->SetChecked(filter.Negate());
    chkRotate->SetChecked(filter.Rotate());
    chkDrawBox->SetChecked(filter.DrawBox());
    edtDegree->SetValue(filter.Degree());
    edtX->SetValue(filter.BX());
    edtY->SetValue(filter.BY());
    edtWidth->SetValue(filter.BWidth());
    edtHeight->SetValue(filter.BHeight());
    // The effect holds the colour as a name, so the item is found by comparing names. With no
    // match the selection stays as it was.
    for (int i = 0; i < cbColor->Items()->Count(); ++i)
        if (cbColor->ColorNames(i) == filter.BColor()) cbColor->SetItemIndex(i);
    UpdateControls();
}

void TFormStdFilter::Store(TVideoStdFilter& filter) {
    filter.SetVerticalFilp(chkVFlip->Checked());
    filter.SetHorizontalFilip(chkHFlip->Checked());
    filter.SetNegate(chkNegate->Checked());
    filter.SetRotate(chkRotate->Checked());
    filter.SetDrawBox(chkDrawBox->Checked());
    filter.SetDegree(edtDegree->Value());
    filter.SetBX(edtX->Value());
    filter.SetBY(edtY->Value());
    filter.SetBWidth(edtWidth->Value());
    filter.SetBHeight(edtHeight->Value());
    // A negative index means that no colour is selected; the effect then gets an empty name.
    const int chosen = cbColor->ItemIndex();
    filter.SetBColor(chosen >= 0 ? cbColor->ColorNames(chosen) : String());
}

bool TVideoStdFilter::ExecuteNew() { return ExecuteFilterDialog<TFormStdFilter>(*this, false); }
bool TVideoStdFilter::ExecuteEdit() { return ExecuteFilterDialog<TFormStdFilter>(*this, true); }
