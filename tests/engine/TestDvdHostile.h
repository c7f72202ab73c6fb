#pragma once
// Discs and readers that fail the program's DVD reader process: damaged
// packs, navigation that jumps without end, a reader that crashes.

#include <filesystem>

#include "engine/DvdReaderProcess.h"
#include "platform/rtl/String.h"

// While it lives, a call to the DVD reader that does not answer within
// 1.5 s fails: a disc whose navigation jumps without end fails fast.
class TShortDvdCalls {
public:
    TShortDvdCalls();
    ~TShortDvdCalls();
    TShortDvdCalls(const TShortDvdCalls&) = delete;
    TShortDvdCalls& operator=(const TShortDvdCalls&) = delete;

private:
    const TDvdReaderBounds kept_;
};

// While it lives, the DVD readers the program starts are the tests' reader
// (ostrel-dvd-reader-cue): it reads discs as the program's own does and
// dies of SIGSEGV, as a reader does whose libraries crash on a disc, at the
// call Cue names: "open N" at the Nth opening of a disc, "scan N" at the scan
// of title N, "read N" at the Nth batch of blocks asked of it, "step N" at the
// Nth step of the DVD mode's machine (openings, batches and steps counted anew
// in every reader started). "late" after the call ("read 1 late") has the
// reader answer that call and every later one of its kind a second late
// instead, as a slow or retrying drive does.
class TDvdReaderCue {
public:
    explicit TDvdReaderCue(const char* cue);
    ~TDvdReaderCue();
    TDvdReaderCue(const TDvdReaderCue&) = delete;
    TDvdReaderCue& operator=(const TDvdReaderCue&) = delete;
};

// While it lives, the DVD readers the program starts are the tests' reader,
// holding the call Cue names (as TDvdReaderCue's) without an answer until
// LetGo, as a slow drive does or a disc whose navigation loops until the
// reader's bound. Its end lets go.
class TDvdReaderHold {
public:
    explicit TDvdReaderHold(const char* cue);
    ~TDvdReaderHold();
    TDvdReaderHold(const TDvdReaderHold&) = delete;
    TDvdReaderHold& operator=(const TDvdReaderHold&) = delete;

    // Whether a reader has come to the call.
    bool Held() const;
    void LetGo() const;

private:
    std::filesystem::path folder_;
    TDvdReaderCue cue_;
};

// A copy of TestDvdFolder's disc with the length of the first packet of
// every pack of its video objects but the navigation packs set to 0xFFFF,
// past the pack's end: damaged packs, which the libraries pass on as they
// are. Made on the first call; its VIDEO_TS folder's parent.
String OverlongPacketsTestDvdFolder();

// Titles 1 and 2 of one title set, whose pre commands jump to each other,
// and title 3 (3 s, one chapter, one audio track) plain, each the same
// numbered pictures (TestPictureLuma). The first-play program plays title
// 1, and libdvdnav runs it before it plays any title: a start of any title
// through libdvdnav never ends. Authored on the first call; its VIDEO_TS
// folder's parent.
String TangledTestDvdFolder();
