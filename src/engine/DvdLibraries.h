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
    X(dvdnav_wait_skip) X(dvdnav_err_to_string) X(dvdnav_title_play) X(dvdnav_time_play) X(dvdnav_time_search) X(dvdnav_menu_call)  \
    X(dvdnav_get_current_highlight) X(dvdnav_get_current_nav_pci) X(dvdnav_get_highlight_area)                \
    X(dvdnav_button_select)                                                                                 \
    X(dvdnav_button_activate) X(dvdnav_button_select_and_activate) X(dvdnav_get_angle_info)                   \
    X(dvdnav_is_domain_fp) X(dvdnav_is_domain_vmgm) X(dvdnav_is_domain_vtsm) X(dvdnav_is_domain_vts)          \
    X(dvdnav_get_restrictions) X(dvdnav_get_active_audio_stream) X(dvdnav_get_active_spu_stream)             \
    X(dvdnav_get_audio_logical_stream) X(dvdnav_get_spu_logical_stream) X(dvdnav_audio_stream_to_lang)       \
    X(dvdnav_spu_stream_to_lang) X(dvdnav_get_current_time) X(dvdnav_stop) X(dvdnav_get_video_resolution)    \
    X(dvdnav_get_video_aspect) X(dvdnav_get_audio_attr) X(dvdnav_current_title_program) X(dvdnav_reset)
#define DVDREAD_ENTRIES(X)                                                                                 \
    X(DVDOpen2) X(DVDClose) X(ifoOpen) X(ifoClose) X(DVDFileStat) X(DVDOpenFile) X(DVDCloseFile) X(DVDReadBlocks)

struct TDvdLibraries {
#define DVD_DECLARE_ENTRY(name) decltype(&::name) name = nullptr;
    DVDNAV_ENTRIES(DVD_DECLARE_ENTRY)
    DVDREAD_ENTRIES(DVD_DECLARE_ENTRY)
#undef DVD_DECLARE_ENTRY
};

// Raises EDynamicLibraryError naming the library that does not load or the
// entry point it lacks; the next call tries again.
const TDvdLibraries& DvdLibraries();

// Loggers that drop the libraries' banners and notices.
const dvdnav_logger_cb& SilentNavigationLogger();
const dvd_logger_cb& SilentReaderLogger();
