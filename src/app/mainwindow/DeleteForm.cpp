/*
 * Asks before tasks are deleted and collects which of their files should go too. The two helpers
 * place the check boxes and buttons, and ConfirmDeleteTasks runs the form and reads the choices;
 * the deletion itself is left to the caller.
 */
#include "app/mainwindow/DeleteForm.h"

#include <memory>

#include "app/shared/FormLabels.h"
#include "platform/ui/stdctrls/StdButtons.h"

namespace {

constexpr int kDeleteClientWidth = 260;
constexpr int kDeleteClientHeight = 130;

TCheckBox* PlaceDeleteChoice(TFormDelete* form, const String& caption, int top, bool checked) {
    auto* box = new TCheckBox(form);
    box->SetParent(form);
    box->SetBounds(24, top, 200, 17);
    box->SetCaption(caption);
    box->SetChecked(checked);
    return box;
}

// The modal result given here closes the form when the button is pressed, and ConfirmDeleteTasks
// compares it with mrOk. Buttons sit 35 above the bottom edge: at 130 - 35 = 95, ending at 120.
TButton* PlaceDeleteButton(TFormDelete* form, const String& caption, int left, TModalResult result) {
    auto* button = new TButton(form);
    button->SetParent(form);
    button->SetBounds(left, kDeleteClientHeight - 35, 75, 25);
    button->SetCaption(caption);
    button->SetModalResult(result);
    return button;
}

} // namespace

TFormDelete::TFormDelete(TComponent* owner) : TForm(owner) {
    BeginLoading();
    SetCaption(u"确认删除？");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(kDeleteClientWidth);
    SetClientHeight(kDeleteClientHeight);
    lblQuestion = PlaceLabel(this, this, u"删除所选？", 16, 12);
    chkSource = PlaceDeleteChoice(this, u"删除源文件", 38, false);
    chkTarget = PlaceDeleteChoice(this, u"删除已转换文件", 62, true);
    btnYes = PlaceDeleteButton(this, u"是", 46, mrOk);
    btnYes->SetDefault(true);
    btnNo = PlaceDeleteButton(this, u"否", 139, mrCancel);
    btnNo->SetCancel(true);
    EndLoading();
}

// Both arguments are written only after a yes; a refusal leaves them untouched. If the user
// changes nothing, a yes gives false for the sources and true for the converted files.
bool ConfirmDeleteTasks(bool& deleteSource, bool& deleteConverted) {
    const auto form = std::make_unique<TFormDelete>(nullptr);
    if (form->ShowModal() != mrOk) return false;
    deleteSource = form->chkSource->Checked();
    deleteConverted = form->chkTarget->Checked();
    return true;
}
