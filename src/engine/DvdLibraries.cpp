/*
 * Loads libdvdread and libdvdnav at run time and hands out one table of their functions. The first
 * call of DvdLibraries opens both and looks up each name in the header's entry lists; later calls
 * return the same table.
 */
#include "engine/DvdLibraries.h"

#include <memory>

#include "platform/rtl/DynamicLibrary.h"

namespace {

// The entries point into the two libraries, so these are kept beside them.
struct TLoadedDvdLibraries {
    std::unique_ptr<TDynamicLibrary> reader, navigation;
    TDvdLibraries entries;
};

std::unique_ptr<TLoadedDvdLibraries> LoadDvdLibraries() {
    auto loaded = std::make_unique<TLoadedDvdLibraries>();
    // The navigation library needs the reader's.
    loaded->reader = std::make_unique<TDynamicLibrary>(u"libdvdread.so.8");
    loaded->navigation = std::make_unique<TDynamicLibrary>(u"libdvdnav.so.4");
    TDvdLibraries& entries = loaded->entries;
// For DVDOpen2 this sets entries.DVDOpen2 from the reader library's symbol "DVDOpen2", with the
// field's own type as Resolve's argument.
#define DVD_RESOLVE(library, name) entries.name = loaded->library->Resolve<decltype(entries.name)>(#name);
#define DVDNAV_RESOLVE(name) DVD_RESOLVE(navigation, name)
#define DVDREAD_RESOLVE(name) DVD_RESOLVE(reader, name)
    DVDNAV_ENTRIES(DVDNAV_RESOLVE)
    DVDREAD_ENTRIES(DVDREAD_RESOLVE)
#undef DVDREAD_RESOLVE
#undef DVDNAV_RESOLVE
#undef DVD_RESOLVE
    return loaded;
}

void DropNavigationLog(void*, dvdnav_logger_level_t, const char*, va_list) {}
void DropReaderLog(void*, dvd_logger_level_t, const char*, va_list) {}

} // namespace

const dvdnav_logger_cb& SilentNavigationLogger() {
    static const dvdnav_logger_cb logger{DropNavigationLog};
    return logger;
}

const dvd_logger_cb& SilentReaderLogger() {
    static const dvd_logger_cb logger{DropReaderLog};
    return logger;
}

const TDvdLibraries& DvdLibraries() {
    // A load that raised is tried again at the next call.
    static const std::unique_ptr<TLoadedDvdLibraries> loaded = LoadDvdLibraries();
    return loaded->entries;
}
