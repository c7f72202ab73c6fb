#pragma once
// The new-conversion wizard on a test's own data folder: the program's units,
// the data module with the built-in profiles, recorded message boxes, the
// screen of 1600 x 900, the output folder "/tmp/u/Conversion" and helpers that choose as a user does.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "RecordingMessageBoxes.h"
#include "ShellUnits.h"
#include "app/effects/VideoFilters.h"
#include "app/profiles/ProfileChoice.h"
#include "app/program/AppConfiguration.h"
#include "app/program/DataModule.h"
#include "app/wizards/NewConversionForm.h"
#include "controls/XcFilenameEdit.h"
#include "controls/XcWizardPage.h"
#include "engine/AVProfile.h"
#include "engine/TestMedia.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Threads.h"
#include "platform/ui/Application.h"
#include "platform/ui/stdctrls/ComboBox.h"
#include "platform/win/system/SystemMetrics.h"

// An effect whose dialog answers at once; Freed (when given) is set when it
// goes, Asked (when given) counts the times its filter text is read.
class TAnsweringFilter : public TAVFilter {
public:
    TAnsweringFilter(String text, bool ok, bool* freed = nullptr, int* asked = nullptr)
        : text_(std::move(text)), ok_(ok), freed_(freed), asked_(asked) {}
    ~TAnsweringFilter() override {
        if (freed_) *freed_ = true;
    }
    String GetFilterString() const override {
        if (asked_) ++*asked_;
        return text_;
    }
    String GetCaption() const override { return u"Answering " + text_; }
    bool ExecuteNew() override { return ok_; }
    bool ExecuteEdit() override { return ok_; }

private:
    String text_;
    bool ok_;
    bool* freed_;
    int* asked_;
};

class NewConversionTest : public testing::Test {
protected:
    static void SetUpTestSuite() { setenv("PULSE_SERVER", "unix:/nonexistent/ostrel-new-conversion-tests", 1); }
    NewConversionTest() {
        TDesktopMetrics desktop;
        desktop.Monitors = {TMonitorLayout{{0, 0, 1600, 900}, {0, 0, 1600, 860}, true, u"first"}};
        SetDesktopMetrics(desktop);
        GlobalConfiguration()->SetOutputFolder(u"/tmp/u/Conversion");
        module_.DataModuleCreate();
    }
    ~NewConversionTest() override {
        wizard_.reset();
        while (CheckSynchronize()) {
        }
    }

    TFormNewConversion& Wizard() {
        wizard_ = std::make_unique<TFormNewConversion>(nullptr);
        return *wizard_;
    }
    // Chooses Category and then the profile described as Description, as the combos' user does.
    static void ChooseProfile(TFormNewConversion& wizard, const String& category, const String& description) {
        ChooseProfile(*wizard.ProfileChoice, category, description);
    }
    static void ChooseProfile(TProfileChoice& choice, const String& category, const String& description) {
        TComboBox* categories = choice.cbbCategory;
        const int categoryItem = categories->Items()->IndexOf(category);
        ASSERT_GE(categoryItem, 0) << category.ToUtf8();
        categories->SetItemIndex(categoryItem);
        categories->OnChange(categories);
        if (description.IsEmpty()) return;
        TComboBox* profiles = choice.cbbProfile;
        const int profileItem = profiles->Items()->IndexOf(description);
        ASSERT_GE(profileItem, 0) << description.ToUtf8();
        profiles->SetItemIndex(profileItem);
        profiles->OnChange(profiles);
    }
    // Types Output as 保存路径 and presses the finish button, the boxes shown
    // before cleared; whether the wizard stays up.
    bool FinishWithOutput(TFormNewConversion& wizard, const String& output) {
        boxes_.Boxes.clear();
        wizard.edtSavePath->SetFileName(output);
        bool stop = false;
        wizard.pgSettings->OnFinishButtonClick(nullptr, stop);
        return stop;
    }
    // Runs posted calls until the disc named as a file has opened, the DVD page
    // has listed the chosen disc's titles and the preview has opened the chosen one.
    static void WaitForDvdTitles(TFormNewConversion& wizard) {
        while (wizard.DiscOpening() || wizard.DvdScanning() || wizard.DvdPreviewOpening()) CheckSynchronize(10);
    }
    // A clip of Seconds at ten pictures a second under the test's folder.
    String Clip(const char* name, int seconds = 2) const {
        const String path = File(name);
        WriteTestMedia(path, {VideoTrack(64, 48), AudioTrack(1)}, seconds * 10);
        return path;
    }
    String File(const char* name) const { return String((units_.Folders().Folder() / name).string()); }

    // Room for the whole wizard on the screen.
    TDesktopMetricsScope desktopScope_;
    TStartedShellUnits units_;
    TRecordingMessageBoxes boxes_;
    TMessageBoxServiceScope boxesInstalled_{boxes_};
    TdmGlobal module_{nullptr};
    std::unique_ptr<TFormNewConversion> wizard_;
};

inline const String kMp4Category = u"常用视频";
inline const String kMp4Profile = u"MP4 视频 (H.264 + AAC, 原始尺寸)";
inline const String kMkvProfile = u"MKV 视频 (H.264 + AAC, 原始尺寸)";
inline const String kPhoneCategory = u"普通手机";
inline const String k3gpProfile = u"3GP 手机 (H.263 + AAC, 176x144)";
inline const String kUserCategory = u"用户自定义";
inline const String kImageCategory = u"图片与动画";
