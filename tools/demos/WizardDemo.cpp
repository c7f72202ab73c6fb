// The new-conversion wizard's shape on the real desktop, for looking at: the
// settings page with its 45-pixel header, bold Chinese title and divider,
// a few controls below it, and the bar with Next, Finish and Cancel; the
// filter page holds the filter list with two filters, one selected. Once the
// form shows, the screen is saved as PNG and the program ends. Run by
// scripts/screenshot.sh under Xvfb.

#include "DemoDesktop.h"
#include "controls/XcImageListBox.h"
#include "controls/XcWizard.h"
#include "platform/rtl/UnitRegistry.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Timer.h"
#include "platform/ui/UiUnits.h"
#include "platform/ui/stdctrls/Edits.h"
#include "platform/ui/stdctrls/Label.h"

namespace {

QString outputPath;
int exitCode = 1;

TXcWizardInteriorPage* AddPage(TForm* form, TXcWizard* wizard, const String& title, TXcWizardButtonSet buttons) {
    auto* page = new TXcWizardInteriorPage(form);
    page->SetParent(wizard);
    page->SetVisibleButtons(buttons);
    TXcWizardPageTitle* pageTitle = page->Title();
    pageTitle->SetText(title);
    pageTitle->Font()->SetName(u"Tahoma");
    pageTitle->Font()->SetHeight(-16);
    pageTitle->Font()->SetStyle({fsBold});
    page->Subtitle()->SetVisible(false);
    return page;
}

template <class T>
T* Place(TForm* form, TWinControl* parent, int left, int top, int width, int height) {
    auto* control = new T(form);
    control->SetBounds(left, top, width, height);
    control->SetParent(parent);
    return control;
}

} // namespace

int main(int argc, char** argv) {
    using enum TXcWizardButtonKind;
    QGuiApplication app(argc, argv);
    if (!InstallDemoDesktop(argc, argv, outputPath)) return 2;
    RegisterUiUnits();
    InitializeUnits();

    TForm* form = Application().CreateForm<TForm>();
    form->BeginLoading();
    form->SetCaption(u"转换设置");
    form->SetBounds(40, 20, 780, 560);
    auto* wizard = new TXcWizard(form);
    wizard->SetParent(form);
    wizard->ButtonBack()->SetCaption(u"< 返回");
    wizard->ButtonNext()->SetCaption(u"添加特效");
    wizard->ButtonFinish()->SetCaption(u"开始转!");
    wizard->ButtonFinish()->SetModalResult(mrOk);
    wizard->ButtonCancel()->SetCaption(u"取消");

    TXcWizardInteriorPage* settings =
        AddPage(form, wizard, u"向导：先“输入文件”，再选择“输出配置”，最后点“开始”", {bkNext, bkFinish, bkCancel});
    settings->Header()->SetHeight(45);
    Place<TLabel>(form, settings, 16, 64, 80, 17)->SetCaption(u"输入文件：");
    Place<TEdit>(form, settings, 100, 60, 520, 21)->SetText(u"/home/user/视频/我的视频.mp4");
    Place<TLabel>(form, settings, 16, 100, 80, 17)->SetCaption(u"保存路径：");
    Place<TEdit>(form, settings, 100, 96, 520, 21)->SetText(u"/home/user/Conversion/我的视频.avi");

    TXcWizardInteriorPage* filters =
        AddPage(form, wizard, u"特效设置（文件图片水印，横批竖屏互转，隐形水印等...）", {bkBack, bkFinish, bkCancel});
    auto* list = Place<TXcImageListBox>(form, filters, 16, 86, 400, 200);
    list->SetItemHeight(17);
    list->Items()->AddObject(u"添加LOGO图片水印", nullptr);
    list->Items()->AddObject(u"添加文字水印", nullptr);
    form->EndLoading();
    form->Show();

    // The settings page first, then (in <output>-filter.png) the filter page.
    TTimer grab(nullptr);
    grab.SetInterval(800);
    int tick = 0;
    grab.SetOnTimer([&](TObject*) {
        if (tick++ == 0) {
            exitCode = SaveScreen(outputPath) ? 0 : 1;
            wizard->SetActivePage(filters);
            list->SetFocus();
            list->SetItemIndex(1);
            return;
        }
        grab.SetEnabled(false);
        QString filterPath = outputPath;
        filterPath.replace(QStringLiteral(".png"), QStringLiteral("-filter.png"));
        if (!SaveScreen(filterPath)) exitCode = 1;
        Application().Terminate();
    });
    Application().Run();
    FinalizeUnits();
    UninstallQtDesktop();
    return exitCode;
}
