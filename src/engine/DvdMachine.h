#pragma once
// Interactive playback of a DVD-Video disc, folder or image through a DVD
// virtual machine: the blocks it plays from the first-play program on,
// through menus, titles, cells, angles and stills, the events of its
// navigation, its state, and the user's commands. One thread at a time.

#include <cstdint>
#include <memory>

#include <dvdread/ifo_types.h>

#include "platform/rtl/String.h"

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
    ReadError,  // a block could not be read (the next call tries again) or its packets run past it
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
    // Through the program's DVD reader process (DvdReaderProcess.h): a crash
    // or a hang of the libraries on the disc's bytes ends the playback with
    // read errors, never the program. Null, with the reason in Error, when
    // the disc does not open.
    static std::unique_ptr<TDvdMachine> Open(const String& path, String& error);
    TDvdMachine() = default;
    virtual ~TDvdMachine() = default;
    TDvdMachine(const TDvdMachine&) = delete;
    TDvdMachine& operator=(const TDvdMachine&) = delete;

    virtual const TDvdVideoFormat& VideoFormat() const noexcept = 0;
    virtual bool HasFirstPlay() const noexcept = 0;
    // Buffer holds 2048 bytes; Length is the block's, StillSeconds the still's.
    virtual TDvdMachineEvent Next(uint8_t* buffer, int& length, int& stillSeconds) = 0;
    virtual void SkipStill() = 0;
    virtual void SkipWait() = 0;

    virtual TDvdMachineDomain Domain() = 0;
    // The menu or title set playing is shown 16:9 (else 4:3).
    virtual bool Widescreen() = 0;
    // In a title: its number and the chapter's (from 1).
    virtual void TitleInfo(int& title, int& chapter) = 0;
    virtual int TitleCount() = 0;
    // 0 for no such title.
    virtual int ChapterCount(int title) = 0;
    // 90 kHz ticks; 0 when unknown.
    virtual int64_t TitleLength(int title) = 0;
    // The playing title's time, 90 kHz ticks.
    virtual int64_t CurrentTime() = 0;
    virtual void AngleInfo(int& current, int& count) = 0;
    // The user operations the disc forbids now. Read them by their names:
    // where the bit-fields lie in the word depends on the compiler.
    virtual user_ops_t ProhibitedOperations() = 0;
    // The frame-rate code of the disc's time codes (the top two bits of a
    // dvd_time_t's frames: 1 for 25 frames a second, 3 for 30), from the
    // navigation packet read last; 0 before any.
    virtual int TimeCodeRate() = 0;
    // The logical streams the machine chose; the subpicture's has 0x80 set
    // while subpictures are hidden; -1 for none.
    virtual int ActiveAudio() = 0;
    virtual int ActiveSubpicture() = 0;
    // The logical number of a physical stream, -1 for none.
    virtual int AudioLogical(int physical) = 0;
    virtual int SubpictureLogical(int physical) = 0;
    // A logical audio stream holds karaoke.
    virtual bool KaraokeAudio(int logical) = 0;
    // The two letters of a logical stream's language; 0xFFFF for none.
    virtual uint16_t AudioLanguage(int logical) = 0;
    virtual uint16_t SubpictureLanguage(int logical) = 0;
    // The presentation times (90 kHz) of the unit being read; false before any.
    virtual bool UnitTimes(int64_t& start, int64_t& end) = 0;
    // The buttons of the menu shown and the chosen one (from 1; 0 for none).
    virtual int ButtonCount() = 0;
    virtual int CurrentButton() = 0;
    // The disc has Button (from 1) activated as soon as it is selected.
    virtual bool ButtonActsWhenSelected(int button) = 0;
    // The chosen button's highlight as selected (not yet activated); false for none.
    virtual bool ChosenButtonHighlight(TDvdButtonHighlight& highlight) = 0;

    // Commands: whether the machine took them.
    virtual bool PlayTitle(int title, int chapter) = 0;
    virtual bool PlayAtTime(int title, int64_t ticks) = 0;
    virtual bool CallMenu(bool titleSetRoot) = 0;
    virtual bool SelectButton(int button) = 0;
    virtual bool ActivateButton() = 0;
    virtual bool SelectAndActivateButton(int button) = 0;
    virtual bool SetAngle(int angle) = 0;
};
