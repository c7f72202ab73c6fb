#pragma once
// Discs the DVD libraries cannot survive: they are read only through the
// program's DVD reader process.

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

// A copy of TestDvdFolder's disc with the length of the first packet of
// every pack of its video objects set to 0xFFFF: libdvdnav reads past its
// buffer on the first block of a title and dies. Made on the first call; its
// VIDEO_TS folder's parent.
String CrashingTestDvdFolder();

// Titles 1 and 2 of one title set, whose pre commands jump to each other,
// and title 3 (3 s, one chapter, one audio track) plain, each the same
// numbered pictures (TestPictureLuma). The first-play program plays title
// 1, and libdvdnav runs it before it plays any title: a start of any title
// through libdvdnav never ends. Authored on the first call; its VIDEO_TS
// folder's parent.
String TangledTestDvdFolder();
