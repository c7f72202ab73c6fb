#pragma once
// Discs the DVD libraries cannot survive: they are read only through the
// program's DVD reader process.

#include "platform/rtl/String.h"

// A copy of TestDvdFolder's disc with the length of the first packet of
// every pack of its video objects set to 0xFFFF: libdvdnav reads past its
// buffer on the first block of a title and dies. Made on the first call; its
// VIDEO_TS folder's parent.
String CrashingTestDvdFolder();

// Titles 1 and 2 of one title set, whose pre commands jump to each other,
// and title 3 (3 s, one chapter) plain. The first-play program plays title
// 1, and libdvdnav runs it before it describes any title: the scan of every
// title never ends. Authored on the first call; its VIDEO_TS folder's parent.
String TangledTestDvdFolder();
