#pragma once
// What the shell's demos share: a data folder of their own in the temporary
// folder (the user's settings stay untouched) and the program's units started
// there, the shell's settings among them. The folder goes when the demo ends.

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/program/ProgramMain.h"
#include "platform/rtl/DataFolder.h"
#include "platform/rtl/UnitRegistry.h"
#include "platform/ui/stdctrls/ComboBox.h"
#include "support/utils/SupportUnits.h"

inline std::string& ShellDemoFolder() {
    static std::string folder;
    return folder;
}

inline void StartShellDemoUnits() {
    std::string folder = (std::filesystem::temp_directory_path() / "ostrel-demo-XXXXXX").string();
    if (mkdtemp(folder.data())) {
        setenv("OSTREL_HOME", folder.c_str(), 1);
        setenv("HOME", folder.c_str(), 1);
        ShellDemoFolder() = folder;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(ShellDemoFolder(), ignored);
        });
    }
    EnterDataFolder();
    RegisterSupportUnits();
    RegisterShellUnits();
    InitializeUnits();
    SetShellFormatSettings();
}

// An effect with its values set, taken without its dialog.
template <class TFilter>
class TPresetDemoFilter : public TFilter {
public:
    bool ExecuteNew() override { return true; }
};

// Chooses Text in Combo as a click would, its change handler included.
inline void SelectDemoItem(TComboBox* combo, const String& text) {
    combo->SetItemIndex(combo->Items()->IndexOf(text));
    combo->OnChange(combo);
}
