// The batch wizard on the real desktop over a data folder of its own: the
// files page with five files of Chinese names, a profile and the output
// folder, then (in <output>-filter.png) the effects page with two effects.
// Run by scripts/screenshot.sh under Xvfb.

#include <cstdlib>

#include "DemoDesktop.h"
#include "DemoRun.h"
#include "ShellDemoSetup.h"
#include "app/effects/FilterPage.h"
#include "app/effects/VideoFilters.h"
#include "app/profiles/ProfileChoice.h"
#include "app/program/DataModule.h"
#include "app/wizards/NewBatchForm.h"
#include "controls/XcImageListBox.h"
#include "controls/XcWizard.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Application.h"
#include "platform/ui/stdctrls/ComboBox.h"

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QString outputPath;
    if (!InstallDemoDesktop(argc, argv, outputPath)) return 2;
    StartShellDemoUnits();
    TdmGlobal module(nullptr);
    module.DataModuleCreate();

    auto* wizard = new TFormNewBatch(&Application());
    SelectDemoItem(wizard->ProfileChoice->cbbCategory, u"常用视频");
    SelectDemoItem(wizard->ProfileChoice->cbbProfile, u"MP4 视频 (H.264 + AAC, 原始尺寸)");
    TStringList files;
    for (const char16_t* name : {u"/home/user/视频/假期 片段 1.avi", u"/home/user/视频/假期 片段 2.mkv",
                                 u"/home/user/视频/生日聚会.mov", u"/home/user/视频/毕业典礼 2024.mp4",
                                 u"/home/user/下载/演示 录像.wmv"})
        files.Add(name);
    wizard->AddFiles(files);
    wizard->lstFiles->SetSelected(2, true);
    wizard->SetPosition(poDesigned);
    wizard->SetLeft(20);
    wizard->SetTop(40);
    wizard->Show();

    return RunUntilTwoScreensSaved(outputPath, "-filter", [&] {
        auto standard = std::make_unique<TPresetDemoFilter<TVideoStdFilter>>();
        standard->SetVerticalFilp(true);
        wizard->FilterPage->AddNew(std::move(standard));
        auto text = std::make_unique<TPresetDemoFilter<TOverlayTextFilter>>();
        text->SetText(u"我的假期");
        wizard->FilterPage->AddNew(std::move(text));
        wizard->wizNewConversion->SetActivePage(wizard->pgFilter);
        wizard->FilterPage->lstFilters->SetItemIndex(0);
    }, 1000);
}
