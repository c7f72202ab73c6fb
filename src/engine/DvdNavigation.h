#pragma once
// Navigation over the titles of a DVD-Video disc, folder or image: what the
// DVD title source needs to list titles and to read the 2048-byte blocks of a
// chapter range. OpenDvdNavigation is backed by libdvdnav and libdvdread in
// the program's DVD reader process; tests put a navigation of their own
// behind the same interface.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/InputFaults.h"
#include "platform/rtl/String.h"

constexpr int kDvdBlockSize = 2048;
// The most titles a DVD-Video disc has, and angles a title.
constexpr int kMostDvdTitles = 99;
constexpr int kMostDvdAngles = 9;

// A chapter of a title; times in seconds from the title's start.
struct TDvdChapterItem {
    int number = 0; // from 1
    double start = 0;
    double duration = 0;
};

// An audio track of a title. Language: the two-letter code the disc gives,
// empty when it gives none; Format: "AC-3", "MPEG-1", "MPEG-2", "LPCM",
// "DTS" or "SDDS", empty when unknown.
struct TDvdAudioItem {
    String language;
    String format;
    int channels = 0;
};

// A subtitle track of a title; Language as for audio.
struct TDvdSubtitleItem {
    String language;
};

// Blocks a started title plays one after the other that lie in one chapter,
// and their length in ticks (90 kHz; 0 when not known).
struct TDvdPlayedStretch {
    int32_t chapter = 0; // from 1
    int64_t blocks = 0;
    int64_t ticks = 0;
};

// One title as a scan finds it.
struct TDvdTitleRecord {
    int index = 0; // the title's number on the disc, from 1
    int angleCount = 0;
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    std::vector<TDvdChapterItem> chapters;
    std::vector<TDvdAudioItem> audio;
    std::vector<TDvdSubtitleItem> subtitles;
};

// Navigation on one opened disc; closing it is destroying it. Positions are
// block numbers counted from the start of the started title, over the blocks
// it plays from its first chapter, where the disc's commands lead; a title
// started at a chapter that play does not reach (a cell jumped over, a cell
// after one that jumps back) plays as a chapter search of it does, from the
// chapter's first cell on, and positions count those blocks.
class IDvdNavigation {
public:
    virtual ~IDvdNavigation() = default;

    virtual int TitleCount() = 0;
    // Nothing when Title (from 1) cannot be scanned.
    virtual std::optional<TDvdTitleRecord> ScanTitle(int title) = 0;
    // Positions at the first block of Chapter (from 1) of Title; whether it could.
    virtual bool Start(const TDvdTitleRecord& title, int chapter) = 0;
    // The started title's positions from 0 to its length, as stretches of
    // one chapter each in their order; none when it tells none.
    virtual std::vector<TDvdPlayedStretch> Played() = 0;
    // Angles of the started title.
    virtual int AngleCount() = 0;
    // Ends the started title: Chapter is negative until the next Start.
    virtual void Stop() = 0;
    virtual void SetAngle(int angle) = 0;
    // The chapter of the block the last Read returned, or, right after a
    // Start or Seek, of the block the next Read returns; negative at the end
    // of the title or after an error.
    virtual int Chapter() = 0;
    // Positive: a block of Length bytes of the started title is in Block
    // (kDvdBlockSize bytes); 0: nothing yet, call again; -1: nothing this time
    // (the end of the title or an error, which Chapter then reports).
    virtual int Read(uint8_t* block, int& length) = 0;
    // After a ScanTitle that found nothing, or a Start, Read or Seek that
    // failed: why, when it was the disc's fault (a block that does not read,
    // with the block counted as positions are, -1 for the title's
    // information; scrambled packs; ...); nothing otherwise.
    virtual std::optional<TUnreadableDvdTitle> Fault() = 0;
    // Positions so that the next Read returns block Block of the started
    // title; whether it could.
    virtual bool Seek(int64_t block) = 0;
    // The block the last Read returned, and the started title's length in blocks.
    virtual void GetPosition(int64_t& position, int64_t& length) = 0;
    // What to add to the times (90 kHz) of the block the last Read returned,
    // or, right after a Start or Seek, of the block the next Read returns, so
    // that they run on from the cells played before its cell, where the
    // title's cells start their clocks again (DvdCellTimes.h); 0 in a title
    // on one clock.
    virtual int64_t TimeShift() = 0;
};

// Opens the disc, VIDEO_TS folder or image at Path; null, or Exception
// naming why, when it cannot.
using TDvdNavigationOpener = std::function<std::unique_ptr<IDvdNavigation>(const String& path)>;

// Through libdvdnav and libdvdread: unencrypted discs, VIDEO_TS folders and
// ISO images, read by the program's DVD reader process (DvdReaderProcess.h).
// A crash of the libraries on the disc's bytes fails the call in hand with
// TDvdFault::Crashed, a call that does not end within its bound with
// TDvdFault::Endless; the next call starts the reader again. A reader ended
// from outside (a signal not of its own fault, as an out-of-memory kill
// sends) is started again at once where it was and asked again; when that
// fails too, the call fails with TDvdFault::Stopped. A title whose
// start does not end (the disc's first-play program, which libdvdnav runs
// before any title, or the title's own commands jump without end) is
// started again in a new reader by its cells (OpenDvdCellNavigation), and
// the navigation goes on that way; so do the navigations of the same disc
// opened later in this process (DvdEndlessStarts.h). Null when the disc
// does not open; a reader that fails by itself as it opens the disc raises
// EDvdReadFault as OpenDvdNavigationOrRaise does, naming the reader and what
// to do rather than a disc that does not open.
std::unique_ptr<IDvdNavigation> OpenDvdNavigation(const String& path);

// The same, raising Exception with words naming why where that gives null:
// the reader that does not run (its file and why), the disc's file that
// does not read, the reader's failure on the disc.
std::unique_ptr<IDvdNavigation> OpenDvdNavigationOrRaise(const String& path);

// The same in this process: only the reader process, the fuzz target and
// the benchmark open discs this way.
std::unique_ptr<IDvdNavigation> OpenLibDvdNavigation(const String& path);

// In this process through libdvdread alone: a title plays the cells its
// title set's tables list, chapter by chapter, and none of the disc's
// commands runs. A title whose cells interleave with others' (angle
// blocks) does not start.
std::unique_ptr<IDvdNavigation> OpenDvdCellNavigation(const String& path);
