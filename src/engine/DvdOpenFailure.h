#pragma once
// Why libdvdnav does not open a disc, in the DVD reader process: the words
// the program shows for a disc that does not open.

#include "platform/rtl/String.h"

// "The DVD <path> cannot be opened: <cause>." for the disc, VIDEO_TS folder
// or image at Path that libdvdnav did not open: it does not exist, it reads
// as no disc, or its video manager's information (VIDEO_TS.IFO and its
// backup VIDEO_TS.BUP) does not read.
String DvdOpenFailure(const String& path);
