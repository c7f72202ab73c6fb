// The combo edit's data connector: the field's text in the edit, and back.

#include "controls/XcComboEdit.h"
#include "platform/rtl/ClassInfo.h"

RTL_PUBLISHED_NONE(TXcCustomComboEditDataConnector);

void TXcCustomComboEditDataConnector::CurrentRecordChanged() {
    if (Field().IsValid()) {
        edit_->SetReadOnly(!Field().CanModify());
        edit_->SetText(Field().AsText());
    } else {
        edit_->SetText(u"");
        edit_->SetReadOnly(true);
    }
}

void TXcCustomComboEditDataConnector::WriteBack() {
    Field().SetAsText(edit_->Text());
    edit_->SetText(Field().AsText());
}
