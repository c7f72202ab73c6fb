#pragma once
// Interactive playback of a DVD-Video disc, folder or image through
// libdvdnav's virtual machine: the blocks it plays from the first-play
// program on, through menus, titles, cells, angles and stills, the events of
// its navigation, its state, and the user's commands. One thread at a time.

#include <cstdint>
#include <memory>

#include <dvdread/ifo_types.h>

#include "platform/rtl/String.h"

struct dvdnav_s;

enum class TDvdMachineEvent {
    Block,      // a block of the video objects is in the buffer
    NavPacket,  // a navigation packet: units, buttons and time may have changed
    Still,      // the picture stays StillSeconds (0xFF: until a command) before SkipStill
    Wait,       // the machine waits until what was read has played, then SkipWait
    Palette,    // the subpictures' palette (16 entries, 0x00YYCrCb) is in the buffer
    Highlight,  // the chosen button changed
    Location,   // the domain, title set, cell or a stream changed
    Hop,        // the playback jumped: what the decoders hold is stale
    Stop,       // the disc's navigation ended
    Other,
    ReadError,  // a block could not be read; the next call tries again
    Scrambled,  // a block of an encrypted disc read without a decryption library
};

enum class TDvdMachineDomain { FirstPlay, ManagerMenu, TitleSetMenu, Title };

// PAL (720 x 576, 25 pictures a second) or NTSC (720 x 480, 29.97); shown 16:9 or 4:3.
struct TDvdVideoFormat {
    bool pal = true;
    bool widescreen = false;
};

// What the video manager's information says of the disc.
struct TDvdDiscFacts {
    TDvdVideoFormat video;
    // The disc has a first-play program (else the machine starts in its title menu).
    bool firstPlay = true;
};

// The chosen button's area on the picture (edges included) and what it
// makes of the subpicture's four kinds of pixel there (background, pattern,
// first and second emphasis): nibble N of Colours is the palette entry of
// kind N, nibble N of Contrasts its opacity (0 to 15).
struct TDvdButtonHighlight {
    int left = 0, top = 0, right = 0, bottom = 0;
    uint16_t colours = 0, contrasts = 0;
};

class TDvdMachine {
public:
    // Null, with the reason in Error, when the disc does not open.
    static std::unique_ptr<TDvdMachine> Open(const String& path, String& error);
    TDvdMachine(dvdnav_s* nav, TDvdDiscFacts facts);
    ~TDvdMachine();
    TDvdMachine(const TDvdMachine&) = delete;
    TDvdMachine& operator=(const TDvdMachine&) = delete;

    const TDvdVideoFormat& VideoFormat() const noexcept { return facts_.video; }
    bool HasFirstPlay() const noexcept { return facts_.firstPlay; }
    // Buffer holds 2048 bytes; Length is the block's, StillSeconds the still's.
    TDvdMachineEvent Next(uint8_t* buffer, int& length, int& stillSeconds);
    void SkipStill();
    void SkipWait();

    TDvdMachineDomain Domain();
    // The menu or title set playing is shown 16:9 (else 4:3).
    bool Widescreen();
    // In a title: its number and the chapter's (from 1).
    void TitleInfo(int& title, int& chapter);
    int TitleCount();
    // 0 for no such title.
    int ChapterCount(int title);
    // 90 kHz ticks; 0 when unknown.
    int64_t TitleLength(int title);
    // The playing title's time, 90 kHz ticks.
    int64_t CurrentTime();
    void AngleInfo(int& current, int& count);
    // The user operations the disc forbids now. Read them by their names:
    // where the bit-fields lie in the word depends on the compiler.
    user_ops_t ProhibitedOperations();
    // The frame-rate code of the disc's time codes (the top two bits of a
    // dvd_time_t's frames: 1 for 25 frames a second, 3 for 30), from the
    // navigation packet read last; 0 before any.
    int TimeCodeRate();
    // The logical streams the machine chose; the subpicture's has 0x80 set
    // while subpictures are hidden; -1 for none.
    int ActiveAudio();
    int ActiveSubpicture();
    // The logical number of a physical stream, -1 for none.
    int AudioLogical(int physical);
    int SubpictureLogical(int physical);
    // A logical audio stream holds karaoke.
    bool KaraokeAudio(int logical);
    // The two letters of a logical stream's language; 0xFFFF for none.
    uint16_t AudioLanguage(int logical);
    uint16_t SubpictureLanguage(int logical);
    // The presentation times (90 kHz) of the unit being read; false before any.
    bool UnitTimes(int64_t& start, int64_t& end);
    // The buttons of the menu shown and the chosen one (from 1; 0 for none).
    int ButtonCount();
    int CurrentButton();
    // The disc has Button (from 1) activated as soon as it is selected.
    bool ButtonActsWhenSelected(int button);
    // The chosen button's highlight as selected (not yet activated); false for none.
    bool ChosenButtonHighlight(TDvdButtonHighlight& highlight);

    // Commands: whether the machine took them.
    bool PlayTitle(int title, int chapter);
    bool PlayAtTime(int title, int64_t ticks);
    bool CallMenu(bool titleSetRoot);
    bool SelectButton(int button);
    bool ActivateButton();
    bool SelectAndActivateButton(int button);
    bool SetAngle(int angle);

private:
    dvdnav_s* nav_;
    TDvdDiscFacts facts_;
};
