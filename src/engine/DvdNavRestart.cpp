/*
 * Remembers that the navigation stopped, so that the next play command resets it once.
 */
#include "engine/DvdNavRestart.h"

#include "engine/DvdLibraries.h"

void TDvdNavRestart::Note(int32_t event) noexcept {
    if (event == DVDNAV_STOP) stopped_ = true;
}

void TDvdNavRestart::BeforePlay(dvdnav_s* nav) {
    if (stopped_) DvdLibraries().dvdnav_reset(nav);
    stopped_ = false;
}
