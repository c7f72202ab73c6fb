#pragma once
// Discs as people bring them, made in the tests: titles in each sound format
// a disc carries, copies of a disc scrambled as an encrypted disc reads
// without a decryption library, a title that loops, and one whose cells
// start their clocks again.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/rtl/String.h"

// A VIDEO_TS folder with three title sets of one title each, 3 s with
// chapters asked at 0, 1 and 2 s, pictures as TestDvdFolder's and one
// two-channel sound track: title 1 AC-3, title 2 MPEG-1 Layer II, title 3
// LPCM. Authored on the first call; its VIDEO_TS folder's parent.
String TestDvdSoundFormatsFolder();

// A VIDEO_TS folder with two title sets of one title each, 4 s of noise
// pictures (352 x 288) at 6 Mb/s with one two-channel sound track at
// 256 kb/s, a pack in 22 or so: title 1 AC-3, title 2 MPEG-1 Layer II.
// Authored on the first call; its VIDEO_TS folder's parent.
String TestDvdBusyPicturesFolder();

// A copy of Disc in the running test's folder Name as an encrypted disc
// reads without a decryption library: every pack of its titles' video
// objects that carries video, sound or subpictures has the scrambling bits
// of its first packet set and all but its first 128 bytes scrambled. With a
// Share below 1, only such packs in the first Share of each video object
// file's blocks are: a title that reads clear at its end.
String ScrambledDvdCopy(const String& disc, const char* name, double share = 1);

// A copy of Disc as ScrambledDvdCopy's, where only the packs Scramble picks
// are scrambled: it is given the stream id of a pack's first packet, the
// pack's number in its video object file and the file's count of blocks.
using TPackPick = std::function<bool(uint8_t id, std::uintmax_t index, std::uintmax_t count)>;
String PartlyScrambledDvdCopy(const String& disc, const char* name, const TPackPick& scramble);
// Picks: the packs of sound (and subpictures), as a disc that scrambles its
// sound alone has them; every pack between 15 and 35 % of its file, which
// the stretches ScrambledProgramStream looks at miss in a file of 3 MB.
bool SoundPack(uint8_t id, std::uintmax_t index, std::uintmax_t count);
bool MiddlePack(uint8_t id, std::uintmax_t index, std::uintmax_t count);

// A copy of Disc in the running test's folder Name as a worn disc reads:
// one bit in a hundred flipped, at places Seed chooses, in every pack of its
// titles' video objects that carries video, sound or subpictures (their
// navigation packs whole).
String FlippedDvdCopy(const String& disc, const char* name, uint32_t seed);

// A copy of Disc in the running test's folder Name with Share of the bytes
// of its titles' video object files changed, each to another value, at
// places Seed chooses.
String DamagedDvdCopy(const String& disc, const char* name, double share, uint32_t seed);

// Damages the video manager's identifier ("DVDVIDEO-VMG") in the image at
// Path, in its information file and in the backup: the DVD library does
// not open the disc.
void DamageManagerIdentifiers(const String& image);

// A VIDEO_TS folder whose title 1 plays one 2 s program stream (pictures as
// TestDvdFolder's) three times, each a cell and a chapter of its own whose
// clock starts again at the stream's start, as a title made of parts does.
// Authored on the first call; its VIDEO_TS folder's parent.
String TestDvdRepeatFolder();

// A VIDEO_TS folder whose title 1 plays two program chains, each the same
// 2 s program stream (pictures as TestDvdFolder's) on a clock that starts at
// 0: chapter 1 is the first chain, chapters 2 and 3 are the second chain's
// two programs of about 1 s each, which the first chain's end jumps to.
// Title 2 is the second chain alone. Authored on the first call; its
// VIDEO_TS folder's parent.
String TestDvdTwoChainFolder();

// A VIDEO_TS folder whose title 1 (3 s, chapters at 0 and 1.5 s) jumps back
// to itself when it ends, as background and repeat titles do. Authored on
// the first call; its VIDEO_TS folder's parent.
String TestDvdLoopFolder();

// A VIDEO_TS folder whose titles are each a 6 s program stream (pictures as
// TestDvdFolder's, a key picture every second) in three cells of 2 s, each a
// chapter, with a cell command: title 1's second cell jumps back to its
// first, title 2's first cell jumps over the second to the third. Authored
// on the first call; its VIDEO_TS folder's parent.
String TestDvdCellCommandFolder();

// The 32-bit big-endian number at At of Bytes, read and written.
uint32_t Read32(const std::vector<uint8_t>& bytes, size_t at);
void Write32(std::vector<uint8_t>& bytes, size_t at, uint32_t value);

// Passes the information file Name ("VTS_01_0", ...) of Disc (the VIDEO_TS
// folder's parent) and its backup through Patch, written back in place.
void PatchDiscInformation(const String& disc, const char* name,
                          const std::function<void(std::vector<uint8_t>& ifo)>& patch);
