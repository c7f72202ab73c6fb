#include "app/wizards/ConversionWizard.h"

#include "controls/XcWizard.h"
#include "platform/ui/Forms.h"

TXcWizard* NewConversionWizard(TForm* form) {
    auto* wizard = new TXcWizard(form);
    wizard->SetAlign(alClient);
    wizard->SetParent(form);
    wizard->ButtonBack()->SetCaption(u"< 返回");
    wizard->ButtonNext()->SetCaption(u"添加特效");
    wizard->ButtonFinish()->SetCaption(u"开始转!");
    wizard->ButtonFinish()->SetModalResult(mrOk);
    wizard->ButtonCancel()->SetCaption(u"取消");
    return wizard;
}

TXcWizardInteriorPage* AddConversionWizardPage(TForm* form, TXcWizard* wizard, const String& title) {
    auto* page = new TXcWizardInteriorPage(form);
    page->SetParent(wizard);
    page->Title()->SetText(title);
    page->Title()->Font()->SetHeight(-16);
    page->Title()->Font()->SetStyle({fsBold});
    page->Subtitle()->SetVisible(false);
    page->Header()->SetHeight(kWizardHeaderHeight);
    return page;
}
