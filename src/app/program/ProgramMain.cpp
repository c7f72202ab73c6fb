#include "app/program/ProgramMain.h"

#include <chrono>
#include <cstdio>

#include "app/program/AppConfiguration.h"
#include "app/program/DataModule.h"
#include "app/shared/DesktopHelpers.h"
#include "app/shared/MessageBoxes.h"
#include "controls/XcControlsUnits.h"
#include "engine/AVLib.h"
#include "engine/AVUtils.h"
#include "platform/rtl/DataFolder.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Threads.h"
#include "platform/ui/Application.h"
#include "platform/ui/ControlMessages.h"
#include "platform/ui/UiUnits.h"
#include "platform/win/backend/qt/DbusDesktopServices.h"
#include "platform/win/backend/qt/LoginPowerOff.h"
#include "platform/win/backend/qt/PortalFileChooser.h"
#include "platform/win/backend/qt/QtDesktopSession.h"
#include "platform/win/message/Messages.h"
#include "skinning/startup/SkinningUnits.h"
#include "skins/SkinManagerUnit.h"
#include "skins/SkinsUnits.h"
#include "support/utils/NamedObjectFile.h"
#include "treeview/TreeUnits.h"

namespace {

TShellFormCreators& FormCreators() {
    static TShellFormCreators creators;
    return creators;
}

std::function<void(const String&)>& StepObserver() {
    static std::function<void(const String&)> observer;
    return observer;
}

void ProgramStep(const String& name) {
    if (StepObserver()) StepObserver()(name);
}

// How long the end waits for the threads that still use FFmpeg; a thread that
// the freed forms did not end by then may never end.
constexpr std::chrono::seconds kUnloadPatience{3};

void UnloadLibrariesAtExit() {
    ProgramStep(u"UnloadLibrariesAtExit");
    UnloadAVLibAtExit();
}

// A creator's failure is shown as any other exception, and the start-up goes on.
void CreateWith(const String& step, const std::function<void()>& creator) {
    ProgramStep(step);
    if (!creator) return;
    try {
        creator();
    } catch (const std::exception& error) {
        Application().HandleException(error);
    }
}

// A settings file that did not read, once, now that there is a window to show it over.
void ReportSettingsLoadError() {
    if (const std::optional<TRegHiveDamage> damage = TakeSettingsHiveDamage()) ShowError(SettingsHiveDamageText(*damage));
    TAVConfiguration* settings = GlobalConfiguration();
    if (!settings || !settings->LoadError()) return;
    const String text = SettingsLoadErrorText(*settings->LoadError());
    settings->ClearLoadError();
    ShowError(text);
}

// The desktop's own services for the run; they reach the buses only when asked.
struct TDesktopOfTheRun {
    TDesktopOfTheRun() {
        desktopServices.OnOpenFailed = [](const String& target) { QueueLater([target] { ReportNothingOpened(target); }); };
    }

    TDbusDesktopServices desktopServices;
    TDesktopServicesScope desktopServicesInstalled{desktopServices};
    TLoginPowerOffExecutor powerOff;
    TPowerOffExecutorScope powerOffInstalled{powerOff};
    TPortalFileChooser fileChooser;
    TFileChooserScope fileChooserInstalled{fileChooser};
};

// Forms released while the components went (the popup of a finish alert
// still up) are freed by their posted release, which no loop takes any more.
void FreeReleasedForms() {
    MSG release;
    while (PeekMessageW(&release, nullptr, CM_RELEASE, CM_RELEASE, PM_REMOVE)) DispatchMessageW(&release);
}

} // namespace

void UnloadAVLibAtExit() {
    if (!UnloadAVLibWithin(kUnloadPatience))
        std::fputs("The FFmpeg libraries stay loaded: a thread still uses them at the end.\n", stderr);
}

void SetShellFormCreators(TShellFormCreators creators) { FormCreators() = std::move(creators); }

void SetProgramStepObserver(std::function<void(const String&)> observer) { StepObserver() = std::move(observer); }

void RegisterShellUnits(TUnitRegistry& units) {
    RegisterUiUnits(units);
    RegisterControlsUnits(units);
    RegisterTreeUnits(units);
    // The window skinning's units start between the skin engine's, when a
    // skin is made or the skin library's version asked for.
    RegisterSkinsUnits(units, SkinningLayerUnits(), TUnitStart::OnDemand);
    RegisterSkinningUnits(units, TUnitStart::OnDemand);
    units.Register(
        u"AVConfiguration",
        [] {
            ProgramStep(u"InitConfiguration");
            InitConfiguration();
        },
        [] {
            ProgramStep(u"DoneConfiguration");
            DoneConfiguration();
        });
    // After the settings, so its finish comes first.
    units.Register(u"AVLibrariesAtExit", [] {}, UnloadLibrariesAtExit, {u"AVConfiguration"});
}

void SetShellFormatSettings() {
    TFormatSettings& formats = FormatSettings();
    formats.ShortDateFormat = u"yyyy/m/d";
    formats.DateSeparator = u'/';
    formats.LongTimeFormat = u"h:nn:ss";
    formats.TimeSeparator = u':';
    formats.DecimalSeparator = u'.';
    formats.ThousandSeparator = u',';
}

String SettingsLoadErrorText(const String& message) {
    return u"设置文件无法读取，已改用默认设置：" + ExpandFileName(ConfigFileName()) + u"\n" + message;
}

String SettingsHiveDamageText(const TRegHiveDamage& damage) {
    String text = u"窗口和列表的设置无法读取，已改用默认设置：" + ExpandFileName(damage.FileName) + u"\n" + damage.Cause;
    if (!damage.KeptAs.IsEmpty()) text += u"\n它已保留为 " + ExpandFileName(damage.KeptAs) + u"。";
    return text;
}

int ProgramMain(int argc, char** argv) {
    ProgramStep(u"EnterDataFolder");
    EnterDataFolder();
    TNamedObjectFile::RemoveLeftovers();
    static const bool registered = (RegisterShellUnits(), true);
    (void)registered;
    InitializeUnits();
    if (AsksSkinLibraryVersion()) StartSkinUnitsOnDemand();
    {
        ProgramStep(u"Application.Initialize");
        Application().Initialize();
        ProgramStep(u"InstallDesktop");
        const TQtDesktopSession desktop(argc, argv);
        const TDesktopOfTheRun services;
        SetAVErrorHandler(ShowError);
        ProgramStep(u"SetShellFormatSettings");
        SetShellFormatSettings();
        Application().SetMainFormOnTaskBar(false);
        Application().SetTitle(String());
        CreateWith(u"CreateDataModule", FormCreators().CreateDataModule);
        // The user may end the program while the data module waits for its store.
        if (!Application().Terminated()) {
            CreateWith(u"CreateMainForm", FormCreators().CreateMainForm);
            ReportSettingsLoadError();
            if (TdmGlobal* module = dmGlobal()) module->ShowLoadErrors();
        }
        ProgramStep(u"Application.Run");
        Application().Run();
        ProgramStep(u"FreeForms");
        Application().DestroyComponents();
        FreeReleasedForms();
        // While a box can still tell a failure; the unit's end then has nothing to save.
        ProgramStep(u"SaveSettings");
        DoneConfiguration(ShowError);
        SetAVErrorHandler(nullptr);
    }
    FinalizeUnits();
    return 0;
}
