#pragma once
// Encrypted program streams outside a DVD's reader: a video object copied
// off an encrypted disc without a decryption library (a ".VOB", or the same
// bytes under any name, an image's title read as a file) decodes as grey
// pictures and noise. Every door a file comes in by takes a quick look at
// stretches of it before it is read (ScrambledProgramStream), and its packs
// are watched as they are read (ProgramStreamFile.h).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/DvdBlockCheck.h"
#include "platform/rtl/String.h"

// Follows the packs of a program stream through its bytes as they are read,
// in pieces of any size, and tells once TScrambleWatch (DvdBlockCheck.h)
// calls them encrypted. A pack runs to the next pack's start. A piece that
// starts among the bytes read since the last fresh start goes on from the
// last byte noted (what it reads again is not noted twice); a piece that
// starts elsewhere (a seek away) starts afresh.
class TProgramStreamWatch {
public:
    // Notes the Size bytes at Bytes, read at Offset; true once the packs are encrypted.
    bool Note(const uint8_t* bytes, size_t size, int64_t offset);
    // Notes the last pack, which the bytes' end ends; true once the packs are encrypted.
    bool End();
    bool Encrypted() const noexcept { return encrypted_; }

private:
    // Notes the pack at Begin of pending_ that runs to End; true when it tells encryption.
    bool NotePack(size_t begin, size_t end);

    std::vector<uint8_t> pending_; // the pack open, else the last bytes that may begin one
    bool inPack_ = false;          // a pack is open
    size_t searched_ = 0;          // bytes of pending_ searched for a pack start's last byte
    int64_t pendingAt_ = 0;        // the offset of pending_'s first byte
    int64_t next_ = 0;             // where the next piece follows on
    int64_t notedFrom_ = 0;        // where the bytes read since the last fresh start begin
    TScrambleWatch watch_;
    bool encrypted_ = false;
};

// Whether the file at Path holds program-stream packs that TScrambleWatch
// calls encrypted, in a stretch at its start, its middle or its end; false
// for a file that does not open or holds no such packs.
bool ScrambledProgramStream(const String& path);

// Whether the packs in the Size bytes at Bytes make a stretch TScrambleWatch
// calls encrypted. The last pack runs to the end only when AtEnd (the bytes
// end the file), else it may be cut.
bool EncryptedPacks(const uint8_t* bytes, size_t size, bool atEnd);
