#pragma once
// The check every pack of a program stream passes before it is read: the
// blocks of a DVD's video objects, for the converter's navigation and the DVD
// mode's machine alike, and the packs of a program stream file.

#include <cstdint>

// What the Length-byte pack at Pack carries, as far as its clear headers tell.
enum class TPackContent {
    Other,     // no video, MPEG sound or private-stream packet, or no MPEG-2 pack at all
    Clear,     // such packets, their scrambling bits clear
    Scrambled, // a well-formed pack header, then such a packet with its scrambling bits set
    Broken,    // a packet runs past the pack, or scrambling bits stand in a malformed pack
};
TPackContent DvdPackContent(const uint8_t* pack, int length);

// Tells an encrypted stream (read without a decryption library) from a
// damaged one, pack by pack in reading order. The rule: from a Scrambled
// pack on, encryption is claimed once kScrambledShare of the next kStretch
// packs carrying video, sound or subpictures (the first included) are
// Scrambled (an encrypted disc scrambles every such pack of a title, or its
// pictures' at least); packs carrying none, such as navigation packs, do
// not count. A Broken pack, and a stretch with fewer Scrambled packs (bits
// flipped by damage), are damage.
class TScrambleWatch {
public:
    static constexpr int kStretch = 32;
    static constexpr int kScrambledShare = 8;

    enum class TVerdict {
        Pass,      // read the pack
        Hold,      // a stretch is held: the pack is not read, and the verdict comes with a later pack or End
        Encrypted, // the stretch held has its share of Scrambled packs
        Damaged,   // the pack is Broken, or the stretch held ended without its share
    };

    // The verdict on the pack at Pack, found at Position (counted as the caller counts).
    TVerdict Note(const uint8_t* pack, int length, int64_t position);
    // At the stream's end: Damaged when a stretch is held, else Pass.
    TVerdict End();
    // Forgets a stretch held, as a seek does.
    void Reset() noexcept { held_ = scrambled_ = 0; }
    // The position of the pack the last Encrypted or Damaged verdict names: the stretch's first.
    int64_t FaultAt() const noexcept { return faultAt_; }

private:
    int held_ = 0;      // packs carrying a stream in the stretch held
    int scrambled_ = 0; // Scrambled among them
    int64_t faultAt_ = 0;
};
