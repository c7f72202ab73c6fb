#include "engine/ProgramStreamCheck.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <fstream>

namespace {

// Bytes of a stretch: 128 of a DVD's packs, room for a run of scrambled
// sound packs, one in twenty or so.
constexpr std::streamoff kStretchBytes = 128 * 2048;
// Longer than a pack of a program stream runs: bytes without a pack start
// past it belong to none.
constexpr size_t kLongestPack = 256 * 1024;
constexpr uint8_t kPackStartCode = 0xBA;

} // namespace

// A pack start in the payload of a scrambled packet (one in 2^32 places)
// cuts a pack short, which only breaks a run.
//
// A reader that steps back over bytes already noted (a demuxer peeking at a
// header across its buffer's end, a probe rereading its start) reads the same
// packs again: only what lies past them is new, and the stretch held goes on.
// Resetting there would let reads that keep stepping back never hold a
// stretch long enough to show its run.
bool TProgramStreamWatch::Note(const uint8_t* bytes, size_t size, int64_t offset) {
    if (encrypted_) return true;
    if (offset != next_) {
        if (offset >= notedFrom_ && offset < next_) {
            if (offset + int64_t(size) <= next_) return false;
            const auto noted = size_t(next_ - offset);
            bytes += noted;
            size -= noted;
            offset = next_;
        } else {
            pending_.clear();
            searched_ = 0;
            pendingAt_ = offset;
            notedFrom_ = offset;
            inPack_ = false;
            watch_.Reset();
        }
    }
    next_ = offset + int64_t(size);
    pending_.insert(pending_.end(), bytes, bytes + size);
    // The pack open begins pending_; the packs that end in it are noted, then dropped.
    size_t open = 0;
    for (size_t from = std::max<size_t>(searched_, 3); from < pending_.size();) {
        const void* hit = std::memchr(pending_.data() + from, kPackStartCode, pending_.size() - from);
        if (!hit) break;
        const size_t start = size_t(static_cast<const uint8_t*>(hit) - pending_.data()) - 3;
        from = start + 4;
        if (pending_[start] != 0 || pending_[start + 1] != 0 || pending_[start + 2] != 1 || (inPack_ && start == open))
            continue;
        if (inPack_ && NotePack(open, start)) return true;
        open = start;
        inPack_ = true;
    }
    if (inPack_ && pending_.size() - open > kLongestPack) inPack_ = false;
    const size_t dropped = inPack_ ? open : pending_.size() - std::min<size_t>(pending_.size(), 3);
    pending_.erase(pending_.begin(), pending_.begin() + std::ptrdiff_t(dropped));
    pendingAt_ += int64_t(dropped);
    searched_ = pending_.size();
    return false;
}

bool TProgramStreamWatch::End() {
    if (inPack_ && !encrypted_) NotePack(0, pending_.size());
    inPack_ = false;
    pending_.clear();
    return encrypted_;
}

bool TProgramStreamWatch::NotePack(size_t begin, size_t end) {
    encrypted_ = watch_.Note(pending_.data() + begin, int(std::min<size_t>(end - begin, INT_MAX)),
                             pendingAt_ + int64_t(begin)) == TScrambleWatch::TVerdict::Encrypted;
    return encrypted_;
}

bool EncryptedPacks(const uint8_t* bytes, size_t size, bool atEnd) {
    TProgramStreamWatch watch;
    watch.Note(bytes, size, 0);
    return atEnd ? watch.End() : watch.Encrypted();
}

bool ScrambledProgramStream(const String& path) {
    std::ifstream file(path.ToUtf8(), std::ios::binary | std::ios::ate);
    if (!file) return false;
    const std::streamoff size = file.tellg();
    if (size <= 0) return false;
    const std::streamoff last = std::max<std::streamoff>(0, size - kStretchBytes);
    const std::array<std::streamoff, 3> offsets{0, last / 2, last};
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < offsets.size(); ++i) {
        if (i > 0 && offsets[i] <= offsets[i - 1]) continue;
        bytes.resize(size_t(std::min(kStretchBytes, size - offsets[i])));
        if (!file.seekg(offsets[i]) || !file.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size())))
            return false;
        if (EncryptedPacks(bytes.data(), bytes.size(), offsets[i] + std::streamoff(bytes.size()) == size)) return true;
    }
    return false;
}
