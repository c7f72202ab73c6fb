#pragma once
// A form shaped like the new-conversion wizard: a wizard 764 pixels wide
// with the settings page (header 45 high, a panel filling the rest) and the
// filter page, the shell's button captions, widths and modal results, and
// titles in the test face (16 pixels a line, 16 an ideograph).

#include <gtest/gtest.h>

#include <memory>

#include "controls/XcWizard.h"
#include "platform/ui/ControlFixture.h"
#include "platform/ui/DibFixture.h"
#include "platform/ui/StartedUiUnits.h"
#include "platform/ui/stdctrls/Edits.h"
#include "platform/ui/stdctrls/Panel.h"
#include "platform/win/text/FontEngine.h"

class XcWizardFormTest : public FormTest {
protected:
    static constexpr int kWizardWidth = 764;
    static constexpr int kWizardHeight = 500;

    // Builds the form in its loading bracket; the wizard activates its first page when it ends.
    void BuildConversionWizard() {
        form = Application().CreateForm<TForm>();
        form->SetBounds(40, 40, 800, 560);
        form->SetClientWidth(kWizardWidth);
        form->SetClientHeight(kWizardHeight);
        form->BeginLoading();
        wizard = new TXcWizard(form);
        wizard->SetParent(form);
        wizard->SetButtonBarHeight(42);
        wizard->ButtonBack()->SetCaption(u"< 返回");
        wizard->ButtonNext()->SetCaption(u"添加特效");
        wizard->ButtonFinish()->SetCaption(u"开始转!");
        wizard->ButtonFinish()->SetModalResult(mrOk);
        wizard->ButtonCancel()->SetCaption(u"取消");
        wizard->ButtonCancel()->SetModalResult(mrCancel);
        for (TXcWizardNavigateButton* button : {wizard->ButtonStart(), wizard->ButtonLast()}) button->SetWidth(85);
        for (TXcWizardNavigateButton* button : {wizard->ButtonBack(), wizard->ButtonNext(), wizard->ButtonFinish(),
                                                wizard->ButtonCancel(), wizard->ButtonHelp()}) {
            button->SetWidth(75);
            button->SetNumGlyphs(1);
        }
        pgSettings = AddPage(u"向导：先“输入文件”，再选择“输出配置”，最后点“开始”",
                             {TXcWizardButtonKind::bkNext, TXcWizardButtonKind::bkFinish,
                              TXcWizardButtonKind::bkCancel});
        pgSettings->Header()->SetHeight(45);
        settingsContent = new TPanel(form);
        settingsContent->SetAlign(alClient);
        settingsContent->SetParent(pgSettings);
        sourceEdit = new TEdit(form);
        sourceEdit->SetBounds(10, 10, 200, 21);
        sourceEdit->SetParent(settingsContent);
        pgFilter = AddPage(u"特效设置（文件图片水印，横批竖屏互转，隐形水印等...）",
                           {TXcWizardButtonKind::bkBack, TXcWizardButtonKind::bkFinish, TXcWizardButtonKind::bkCancel});
        form->EndLoading();
    }

    TXcWizardInteriorPage* AddPage(const String& title, TXcWizardButtonSet visible) {
        auto* page = new TXcWizardInteriorPage(form);
        page->SetParent(wizard);
        page->SetVisibleButtons(visible);
        TXcWizardPageTitle* pageTitle = page->Header()->Title();
        pageTitle->SetText(title);
        pageTitle->Font()->SetName(kTestFaceName);
        pageTitle->Font()->SetHeight(-16);
        pageTitle->Font()->SetStyle({fsBold});
        pageTitle->Font()->SetColor(clBlack);
        page->Header()->Subtitle()->SetVisible(false);
        return page;
    }

    // The page painted by itself on a white raster of its size.
    static std::unique_ptr<TDibDc> PaintedPage(TXcWizardCustomPage* page) {
        auto dib = std::make_unique<TDibDc>(page->Width(), page->Height());
        page->Perform(WM_PAINT, WPARAM(dib->dc));
        return dib;
    }

    TButton* ButtonControl(TXcWizardButtonKind kind) const { return wizard->Button(kind)->Control(); }

    TStartedUiUnits units_;
    TForm* form = nullptr;
    TXcWizard* wizard = nullptr;
    TXcWizardInteriorPage* pgSettings = nullptr;
    TXcWizardInteriorPage* pgFilter = nullptr;
    TPanel* settingsContent = nullptr;
    // Where the focus starts, as with the wizard's source file edit.
    TEdit* sourceEdit = nullptr;
};
