/*
 * Derives the home, data and output folders from the environment, and EnterDataFolder moves the
 * whole process into the data folder, so relative paths used afterwards resolve there.
 */
#include "platform/rtl/DataFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Utf8Lossless.h"

String HomeFolder() {
    String home = EnvironmentPath("HOME");
    if (home.IsEmpty()) {
        if (const passwd* pw = getpwuid(getuid())) home = FromUtf8Lossless(pw->pw_dir);
    }
    return ExcludeTrailingPathDelimiter(home);
}

String DataFolder() {
    const String own = EnvironmentPath("OSTREL_HOME");
    if (!own.IsEmpty()) return ExcludeTrailingPathDelimiter(own);
    String base = EnvironmentPath("XDG_DATA_HOME");
    // An empty base fails this test too, so it takes the same fallback as a relative one.
    if (!base.starts_with(PathDelim)) base = HomeFolder() + "/.local/share";
    return IncludeTrailingPathDelimiter(base) + "ostrel-converter";
}

void EnterDataFolder() {
    const String folder = DataFolder();
    if (!ForceDirectories(folder + "/Config")) RaiseLastOSError(errno, "Cannot create " + folder);
    if (!SetCurrentDir(folder)) RaiseLastOSError(errno, "Cannot enter " + folder);
}

String DefaultOutputFolder() { return HomeFolder() + "/Conversion"; }
