/*
 * Tells why a disc did not open by trying it again through libdvdread one layer at a time, first
 * the path, then the disc, then its video manager's information, and naming the first layer that
 * fails.
 */
#include "engine/DvdOpenFailure.h"

#include <filesystem>

#include "engine/DvdLibraries.h"
#include "engine/InputFaults.h"

namespace {

String Cause(const String& path) {
    const std::string name = path.ToUtf8();
    std::error_code missing;
    if (!std::filesystem::exists(name, missing)) return u"it does not exist";
    const TDvdLibraries& dvd = DvdLibraries();
    dvd_reader_t* reader = dvd.DVDOpen2(nullptr, &SilentReaderLogger(), name.c_str());
    if (!reader) return u"it reads as no DVD-Video disc, folder or image";
    // ifoOpen reads the backup when the information file does not read.
    ifo_handle_t* manager = dvd.ifoOpen(reader, 0);
    // When even this information reads, no layer has failed, so the general words are used.
    const String cause = manager ? String(kNoDvdNavigation)
                                 : String(u"its VIDEO_TS.IFO and VIDEO_TS.BUP are both missing or damaged");
    if (manager) dvd.ifoClose(manager);
    dvd.DVDClose(reader);
    return cause;
}

} // namespace

String DvdOpenFailure(const String& path) { return DvdCannotOpenMessage(path, Cause(path)); }
