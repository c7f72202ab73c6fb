#include "app/effects/FilterDialog.h"

#include "platform/ui/ActnList.h"
#include "platform/ui/Actions.h"
#include "platform/ui/stdctrls/StdButtons.h"

namespace {

constexpr int kFilterButtonWidth = 80;
constexpr int kFilterButtonHeight = 25;
constexpr int kFilterButtonMargin = 12;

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
    actOk->OnExecute = [this](TObject*) { SetModalResult(mrOk); };
    actOk->OnUpdate = [this](TObject*) {
        UpdateControls();
        actOk->SetEnabled(CanConfirm());
    };

    const int top = clientHeight - kFilterButtonMargin - kFilterButtonHeight;
    const int cancelLeft = clientWidth - kFilterButtonMargin - kFilterButtonWidth;
    btnCancel = Place<TButton>(this, cancelLeft, top, kFilterButtonWidth, kFilterButtonHeight);
    btnCancel->SetCaption(u"取消");
    btnCancel->SetCancel(true);
    btnCancel->SetModalResult(mrCancel);
    btnOk = Place<TButton>(this, cancelLeft - 8 - kFilterButtonWidth, top, kFilterButtonWidth, kFilterButtonHeight);
    btnOk->SetAction(actOk);
    btnOk->SetDefault(true);
}

