#include "engine/ProgramStreamCheck.h"

#include <algorithm>
#include <array>
#include <climits>
#include <fstream>
#include <vector>

#include "engine/DvdBlockCheck.h"

namespace {

// Bytes of a stretch: 128 of a DVD's packs, four times the stretch that tells encryption.
constexpr std::streamoff kStretchBytes = 128 * 2048;

} // namespace

// A pack start in the payload of a scrambled packet (one in 2^32 places)
// cuts a pack short, which only breaks a run.
bool EncryptedPacks(const uint8_t* bytes, size_t size, bool atEnd) {
    const auto packStartAt = [bytes](size_t at) {
        return bytes[at] == 0 && bytes[at + 1] == 0 && bytes[at + 2] == 1 && bytes[at + 3] == 0xBA;
    };
    std::vector<size_t> starts;
    for (size_t at = 0; at + 4 <= size; ++at)
        if (packStartAt(at)) starts.push_back(at);
    if (atEnd) starts.push_back(size);
    TScrambleWatch watch;
    for (size_t i = 0; i + 1 < starts.size(); ++i)
        if (watch.Note(bytes + starts[i], int(std::min<size_t>(starts[i + 1] - starts[i], INT_MAX)),
                       int64_t(starts[i])) == TScrambleWatch::TVerdict::Encrypted)
            return true;
    return false;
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
