#pragma once
// The check every pack of a program stream passes before it is read: the
// blocks of a DVD's video objects, for the converter's navigation and the DVD
// mode's machine alike, and the packs of a program stream file.

#include <cstdint>
#include <vector>

// What the Length-byte pack at Pack carries, as far as its clear headers tell.
enum class TPackContent {
    Other,     // no video, MPEG sound or private-stream packet, or no MPEG-2 pack at all
    Clear,     // such packets, their scrambling bits clear
    Scrambled, // a well-formed pack header, then such a packet with its scrambling bits set
    Broken,    // a packet runs past the pack, or scrambling bits stand in a malformed pack
};
// Stream, when given, receives the stream a Clear or Scrambled pack counts
// for: its scrambled packet's, else its first such packet's; a private
// stream's packet is told by its sub-stream number (its payload's first byte)
// as well, as AC-3 sound and subpictures share the stream id.
TPackContent DvdPackContent(const uint8_t* pack, int length, int* stream = nullptr);

// Tells an encrypted stream (read without a decryption library) from a
// damaged one, pack by pack in reading order. The rule, stream by stream:
// an encrypted disc scrambles every pack of a stream it scrambles (all its
// streams, its pictures' alone or its sound's alone, a stream of one pack in
// twenty or so), damage scatters the scrambling bits. A Scrambled pack
// starts a stretch of at most kStretch packs carrying video, sound or
// subpictures (navigation packs do not count); encryption is claimed once
// kRun packs of one stream in it are Scrambled and none of that stream is
// Clear. A Clear pack of a stream that had a Scrambled one in the stretch,
// a stretch that ends short of that, and a Broken pack are damage.
class TScrambleWatch {
public:
    // A disc's muxer puts a stream's packs apart unevenly: sound a pack in
    // 22 or so on the whole lies up to 150 packs apart where it runs behind
    // the pictures.
    static constexpr int kStretch = 512;
    static constexpr int kRun = 4;

    enum class TVerdict {
        Pass,      // read the pack
        Hold,      // a stretch is held: the pack is not read, and the verdict comes with a later pack or End
        Encrypted, // a stream of the stretch held has its run of Scrambled packs
        Damaged,   // the pack is Broken, or it or the stretch's end shows scrambling scattered
    };

    // The verdict on the pack at Pack, found at Position (counted as the caller counts).
    TVerdict Note(const uint8_t* pack, int length, int64_t position);
    // At the stream's end: Damaged when a stretch is held, else Pass.
    TVerdict End();
    // Forgets a stretch held, as a seek does.
    void Reset() noexcept {
        held_ = 0;
        runs_.clear();
    }
    // The position of the pack the last Encrypted or Damaged verdict names: the stretch's first.
    int64_t FaultAt() const noexcept { return faultAt_; }

private:
    struct TRun {
        int stream;
        int scrambled; // its packs in the stretch, all Scrambled
    };

    int held_ = 0;            // packs carrying a stream in the stretch held
    std::vector<TRun> runs_;  // the streams with Scrambled packs in it
    int64_t faultAt_ = 0;
};
