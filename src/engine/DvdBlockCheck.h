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
// damaged one, pack by pack in reading order. The rule: encryption is
// claimed once kScrambledRun packs carrying video, sound or subpictures are
// Scrambled in a row (packs carrying none, such as navigation packs, leave
// the run as it is); an encrypted disc scrambles every such pack of a title.
// A Broken pack, and a shorter run of Scrambled ones (bits flipped by
// damage), are damage.
class TScrambleWatch {
public:
    static constexpr int kScrambledRun = 8;

    enum class TVerdict {
        Pass,      // read the pack
        Hold,      // a run is under way: the pack is not read, and the verdict comes with a later pack or End
        Encrypted, // the run held is long enough
        Damaged,   // the pack is Broken, or the run held ended short
    };

    // The verdict on the pack at Pack, found at Position (counted as the caller counts).
    TVerdict Note(const uint8_t* pack, int length, int64_t position);
    // At the stream's end: Damaged when a run is held, else Pass.
    TVerdict End();
    // Forgets a run held, as a seek does.
    void Reset() noexcept { run_ = 0; }
    // The position of the pack the last Encrypted or Damaged verdict names: the run's first.
    int64_t FaultAt() const noexcept { return faultAt_; }

private:
    int run_ = 0;
    int64_t faultAt_ = 0;
};
