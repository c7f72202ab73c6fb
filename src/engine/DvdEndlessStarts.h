#pragma once
// The discs on which starting a title through the disc's navigation was
// found to jump without end in this process (DvdNavigation.h): later scans,
// conversions and readers opened again play such a disc's titles by their
// cells at once rather than wait out the reader's bound each time. A disc is
// known by its path and what it holds: the bytes of a folder's video manager
// information, an image's size and time. A disc changed in its folder or a
// new image at the path is tried afresh; a drive's device is never known.

#include "platform/rtl/String.h"

// Whether starting a title on the disc at Path is known to jump without end.
bool DvdStartKnownEndless(const String& path);
// Remembers that it does, for as long as the disc at Path is the same.
void RememberDvdStartEndless(const String& path);
// How often a start was found to jump without end in this process.
int DvdEndlessStartsFound();
