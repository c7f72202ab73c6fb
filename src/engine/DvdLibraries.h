#pragma once
// The entry points of libdvdnav and libdvdread, loaded at the first disc opened
// (not at program start) and kept for the process; typed from the installed
// headers.

#include <dvdnav/dvdnav.h>
#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>

#define DVDNAV_ENTRIES(X)                                                                                  \
    X(dvdnav_open2) X(dvdnav_close) X(dvdnav_set_PGC_positioning_flag) X(dvdnav_get_number_of_titles)       \
    X(dvdnav_get_number_of_parts) X(dvdnav_describe_title_chapters) X(dvdnav_part_play)                     \
    X(dvdnav_get_number_of_angles) X(dvdnav_angle_change) X(dvdnav_current_title_info)                      \
    X(dvdnav_sector_search) X(dvdnav_get_position) X(dvdnav_get_next_block) X(dvdnav_still_skip)            \
    X(dvdnav_wait_skip)
#define DVDREAD_ENTRIES(X) X(DVDOpen2) X(DVDClose) X(ifoOpen) X(ifoClose)

struct TDvdLibraries {
#define DVD_DECLARE_ENTRY(name) decltype(&::name) name = nullptr;
    DVDNAV_ENTRIES(DVD_DECLARE_ENTRY)
    DVDREAD_ENTRIES(DVD_DECLARE_ENTRY)
#undef DVD_DECLARE_ENTRY
};

// Raises EDynamicLibraryError naming the library that does not load or the
// entry point it lacks; the next call tries again.
const TDvdLibraries& DvdLibraries();
