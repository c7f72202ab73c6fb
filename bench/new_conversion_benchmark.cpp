// Opening the new-conversion wizard over a fresh data folder: the form made
// with every profile listed, the stored choice restored, the category picker
// and the preview frame created, shown and painted, then freed; beside a bare
// form of the same size shown and painted the same way. Prints both times
// and, last, the wizard's ratio to the bare form (goal: under 200 ms).

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "BenchTiming.h"
#include "app/DataModule.h"
#include "app/NewConversionForm.h"
#include "app/ProgramMain.h"
#include "engine/AVProfileList.h"
#include "platform/rtl/DataFolder.h"
#include "platform/rtl/UnitRegistry.h"
#include "platform/ui/Forms.h"
#include "platform/win/desktop/Desktop.h"
#include "support/utils/SupportUnits.h"

int main() {
    setenv("PULSE_SERVER", "unix:/nonexistent/new-conversion-benchmark", 1);
    std::string folder = (std::filesystem::temp_directory_path() / "ostrel-bench-XXXXXX").string();
    if (!mkdtemp(folder.data())) return 1;
    setenv("OSTREL_HOME", folder.c_str(), 1);
    EnterDataFolder();
    TUnitRegistry units;
    RegisterSupportUnits(units);
    RegisterShellUnits(units);
    units.Initialize();
    int profiles = 0;
    {
        TdmGlobal module(nullptr);
        module.DataModuleCreate();
        profiles = module.profileList()->Count();
        const double wizard = TTiming(15).MedianSeconds([] {
            auto* form = new TFormNewConversion(nullptr);
            form->Show();
            RunUntilIdle();
            delete form;
        });
        const double bare = TTiming(15).MedianSeconds([] {
            auto* form = new TForm(nullptr);
            form->SetClientWidth(776);
            form->SetClientHeight(548);
            form->Show();
            RunUntilIdle();
            delete form;
        });
        std::printf("new-conversion wizard opened with %d profiles: %.2f ms (goal: under 200 ms)\n", profiles,
                    wizard * 1e3);
        std::printf("bare form of the same size: %.2f ms\n", bare * 1e3);
        std::printf("ratio wizard / bare form: %.2f\n", wizard / bare);
    }
    units.Finalize();
    std::filesystem::remove_all(folder);
    return 0;
}
