#pragma once
// A VIDEO_TS folder that dvdauthor makes from our own PAL program streams
// (25 pictures a second, each of the brightness TestPictureLuma gives for its
// number, with two-channel MPEG-1 sound lying about half a second behind its
// pictures, as a disc's muxer puts it). Title set 1: title 1 (6 s,
// chapters asked at 0, 2 and 4 s) and title 2 (3 s, chapters at 0 and 1.5 s),
// one English audio track each. Title set 2: title 3 (4 s, one chapter) with
// Chinese and English audio tracks and a Chinese subtitle track (a white bar
// from 0.2 to 1.2 s).

#include <cstdint>
#include <functional>

#include "platform/rtl/String.h"

constexpr int kTestDvdRate = 25;
// How far a disc's muxer puts sound behind its pictures, for WriteTestMedia.
constexpr double kDiscMuxDelay = 0.7;

// The folder Name under the data folder, made, with a trailing delimiter.
String DiscWorkFolder(const char* name);
// Authors with dvdauthor the disc Xml describes (its dest "VIDEO") from the
// streams in Folder; its VIDEO folder. Raises Exception when dvdauthor fails.
String AuthorDisc(const String& folder, const char* xml);
// A copy of Disc's VIDEO_TS folder in the running test's folder Name; the
// copy's path (the VIDEO_TS folder's parent), to be changed.
String DvdCopy(const String& disc, const char* name);
// Passes each 2048-byte block of the file Name in Disc's VIDEO_TS folder
// through Change, written back in place.
void ChangeDvdBlocks(const String& disc, const char* name, const std::function<void(uint8_t* block)>& change);

// Authors the folder on the first call of the test program; its path. Raises
// Exception when dvdauthor fails or is missing.
String TestDvdFolder();
// A DVD-Video ISO image of that folder, which genisoimage makes on the first
// call; its path. Raises Exception when genisoimage fails or is missing.
String TestDvdImage();
// A DVD-Video ISO image, named as the disc Label, of the disc in Folder (its
// VIDEO_TS folder's parent, a name without blanks), made beside it as
// "<Folder>.iso"; its path. Raises Exception as TestDvdImage does.
String DvdImageOf(const String& folder, const std::string& label);

// A VIDEO_TS folder like it in NTSC (720 x 480, 30000 / 1001 pictures a
// second): one title set with title 1 (3 s, one chapter), one English audio
// track. Authored on the first call; its path.
String TestDvdNtscFolder();

// A VIDEO_TS folder whose streams end apart, in one title set of 352 x 288
// noise (TTestPictures::Noise, 4 Mbit/s) and MPEG-1 sound: title 1 with 1 s
// of pictures and 4 s of sound, title 2 with 4 s of pictures and 1 s of
// sound, one chapter each. Authored on the first call; its path.
String TestDvdApartFolder();

// A copy of TestDvdImage at Path cut to 45 % of its size: the cut falls in
// title 1's last chapter, and titles 2 and 3 lie wholly past it. Returns the
// first block of title 1 (counted from its start) the cut leaves out.
int64_t CutTestDvdImage(const String& path);

// A disc whose first-play program opens a menu of the video manager: a
// still without end showing one button, which plays title 1. Title set 1:
// title 1 (4 s, chapters at 0 and 2 s; then title 2) and title 2 (3 s,
// chapters at 0 and 1.5 s; then the playback ends), both with English and
// Chinese audio tracks and a Chinese subpicture stream (a white bar from
// 0.2 to 1.2 s, not forced), their
// pictures numbered (TTestPictures::Numbered) from 0 in each title.
// Authored with spumux and dvdauthor on the first call; its VIDEO_TS
// folder's parent. Raises Exception when a tool fails or is missing.
String TestDvdMenuFolder();
// An ISO image of that disc.
String TestDvdMenuImage();

// A disc whose first-play program opens a 4:3 menu of the video manager: one
// cell shown as a still without end, with one button that plays title 1.
// Title set 1 has a 4:3 root menu (a still without end, one button playing
// title 1) and title 1 (2 s, 16:9, one English audio track, pictures
// numbered from 0; then the playback ends). Every stream states its shape in
// its sequence header. Authored on the first call; its VIDEO_TS folder's
// parent.
String TestDvdWideFolder();
