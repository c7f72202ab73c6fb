#pragma once
// The shell as the program starts it, over a new data folder under the
// temporary folder that is also HOME: the folder made current and the
// support and shell units initialised. The folder is removed at the end.

#include <stdlib.h>

#include <filesystem>
#include <system_error>

#include "BenchFolder.h"
#include "app/program/ProgramMain.h"
#include "platform/rtl/DataFolder.h"
#include "platform/rtl/UnitRegistry.h"
#include "support/utils/SupportUnits.h"

class TShellBenchHome {
public:
    explicit TShellBenchHome(const char* prefix) : folder_(NewBenchFolder(prefix)) {
        if (folder_.empty()) return;
        setenv("OSTREL_HOME", folder_.c_str(), 1);
        setenv("HOME", folder_.c_str(), 1);
        EnterDataFolder();
        RegisterSupportUnits(units_);
        RegisterShellUnits(units_);
        units_.Initialize();
    }
    ~TShellBenchHome() {
        if (folder_.empty()) return;
        units_.Finalize();
        std::error_code ignored;
        std::filesystem::current_path(folder_.parent_path(), ignored); // not inside what goes
        std::filesystem::remove_all(folder_, ignored);
    }
    TShellBenchHome(const TShellBenchHome&) = delete;
    TShellBenchHome& operator=(const TShellBenchHome&) = delete;

    // False (after saying why) when the folder could not be made.
    bool Ready() const { return !folder_.empty(); }
    const std::filesystem::path& Folder() const { return folder_; }

private:
    std::filesystem::path folder_;
    TUnitRegistry units_;
};
