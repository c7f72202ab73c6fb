// Checks untrusted bytes as the DVD reader checks a pack of a DVD's video
// objects and as a file's stretch is checked for encryption, then splits
// them and reads every payload it finds. Each payload must lie inside the pack.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "FuzzTarget.h"
#include "engine/DvdBlockCheck.h"
#include "engine/ProgramStreamCheck.h"
#include "preview/DvdPacks.h"

namespace {

// Far beyond a pack's 2048 bytes, and within an int.
constexpr size_t kLongestDvdPack = 1 << 16;

volatile unsigned dvdPayloadSum = 0;

} // namespace

FUZZ_TARGET(dvd_packs_fuzzer, data, size) {
    // A copy with nothing after it, so that a read past the end shows in the replay as well.
    const size_t length = std::min(size, kLongestDvdPack);
    const auto pack = std::make_unique<uint8_t[]>(length);
    if (length > 0) std::memcpy(pack.get(), data, length);
    unsigned sum = unsigned(DvdPackContent(pack.get(), int(length))) + EncryptedPacks(pack.get(), length, true);
    for (const TDvdPayload& payload : SplitDvdPack(pack.get(), int(length))) {
        Require(payload.size >= 0 && payload.data >= pack.get() && payload.data + payload.size <= pack.get() + length,
                "a payload outside the pack");
        for (int i = 0; i < payload.size; ++i) sum += payload.data[i];
    }
    dvdPayloadSum = dvdPayloadSum + sum;
    return 0;
}
