#pragma once
// Discs as people bring them, made in the tests: titles in each sound format
// a disc carries, copies of a disc scrambled as an encrypted disc reads
// without a decryption library, a title that loops, and one whose cells
// start their clocks again.

#include "platform/rtl/String.h"

// A VIDEO_TS folder with three title sets of one title each, 3 s with
// chapters asked at 0, 1 and 2 s, pictures as TestDvdFolder's and one
// two-channel sound track: title 1 AC-3, title 2 MPEG-1 Layer II, title 3
// LPCM. Authored on the first call; its VIDEO_TS folder's parent.
String TestDvdSoundFormatsFolder();

// A copy of Disc in the running test's folder Name as an encrypted disc
// reads without a decryption library: every pack of its titles' video
// objects that carries video, sound or subpictures has the scrambling bits
// of its first packet set and all but its first 128 bytes scrambled. With a
// Share below 1, only such packs in the first Share of each video object
// file's blocks are: a title that reads clear at its end.
String ScrambledDvdCopy(const String& disc, const char* name, double share = 1);

// A VIDEO_TS folder whose title 1 plays one 2 s program stream (pictures as
// TestDvdFolder's) three times, each a cell and a chapter of its own whose
// clock starts again at the stream's start, as a title made of parts does.
// Authored on the first call; its VIDEO_TS folder's parent.
String TestDvdRepeatFolder();

// A VIDEO_TS folder whose title 1 (3 s, chapters at 0 and 1.5 s) jumps back
// to itself when it ends, as background and repeat titles do. Authored on
// the first call; its VIDEO_TS folder's parent.
String TestDvdLoopFolder();
