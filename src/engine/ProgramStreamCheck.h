#pragma once
// Encrypted program streams outside a DVD's reader: a video object copied
// off an encrypted disc without a decryption library (a ".VOB", or the same
// bytes under any name, an image's title read as a file) decodes as grey
// pictures and noise. Every door a file comes in by asks before it is read.

#include <cstddef>
#include <cstdint>

#include "platform/rtl/String.h"

// Whether the file at Path holds program-stream packs that TScrambleWatch
// (DvdBlockCheck.h) calls encrypted, in a stretch at its start, its middle
// or its end; false for a file that does not open or holds no such packs.
bool ScrambledProgramStream(const String& path);

// Whether the packs in the Size bytes at Bytes make a stretch TScrambleWatch
// calls encrypted. A pack runs to the next pack's start; the last one only
// when AtEnd (the bytes end the file), else it may be cut.
bool EncryptedPacks(const uint8_t* bytes, size_t size, bool atEnd);
