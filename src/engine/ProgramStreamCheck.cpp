#include "engine/ProgramStreamCheck.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <vector>

#include "engine/DvdBlockCheck.h"

namespace {

// Bytes of a stretch: 128 of a DVD's packs, many times the run that tells encryption.
constexpr std::streamoff kStretchBytes = 128 * 2048;

bool PackStartAt(const std::vector<uint8_t>& bytes, size_t at) {
    return bytes[at] == 0 && bytes[at + 1] == 0 && bytes[at + 2] == 1 && bytes[at + 3] == 0xBA;
}

// Whether the packs in Bytes, read from a file at Offset, make an encrypted
// run. A pack runs to the next pack's start; the last one only when
// AtFileEnd, else it may be cut.
bool EncryptedStretch(const std::vector<uint8_t>& bytes, std::streamoff offset, bool atFileEnd) {
    TScrambleWatch watch;
    std::vector<size_t> starts;
    for (size_t at = 0; at + 4 <= bytes.size(); ++at)
        if (PackStartAt(bytes, at)) starts.push_back(at);
    if (atFileEnd) starts.push_back(bytes.size());
    for (size_t i = 0; i + 1 < starts.size(); ++i)
        if (watch.Note(bytes.data() + starts[i], int(starts[i + 1] - starts[i]), offset + std::streamoff(starts[i])) ==
            TScrambleWatch::TVerdict::Encrypted)
            return true;
    return false;
}

} // namespace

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
        if (EncryptedStretch(bytes, offsets[i], offsets[i] + std::streamoff(bytes.size()) == size)) return true;
    }
    return false;
}
