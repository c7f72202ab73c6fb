// HALFTONE stretching against a baseline measured in the same run: a 32-bit
// 960x540 picture stretched by StretchBlt in HALFTONE mode to 1920x1080 and
// the result shrunk back to 960x540, against a memcpy of the two outputs
// (1920x1080 and 960x540 pixels). The pair is timed in alternating rounds and
// the median of the rounds' ratios is reported. The picture varies in every
// byte so that no averaging is trivial; also shown, for reference, each
// direction on its own and a 3:2 shrink whose weights are fractional.
// The last line is the ratio with its goal.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "BenchTiming.h"
#include "BitmapCanvas.h"
#include "platform/win/gdi/Gdi.h"

namespace {

constexpr int kRounds = 31;
constexpr int kWidth = 1920, kHeight = 1080;

} // namespace

int main() {
    TBitmapCanvas small(kWidth / 2, kHeight / 2), large(kWidth, kHeight), back(kWidth / 2, kHeight / 2),
        twoThirds(kWidth * 2 / 3, kHeight * 2 / 3);
    for (int y = 0; y < kHeight / 2; ++y)
        for (int x = 0; x < kWidth / 2; ++x)
            small.bits[size_t(y) * (kWidth / 2) + x] =
                uint32_t(x * 7 + y) & 0xFF | (uint32_t(x + y * 3) & 0xFF) << 8 | (uint32_t(x ^ y) & 0xFF) << 16 |
                (uint32_t(x * y) & 0xFF) << 24;
    for (HDC dc : {large.dc, back.dc, twoThirds.dc}) SetStretchBltMode(dc, HALFTONE);
    const size_t largeBytes = size_t(kWidth) * kHeight * 4, smallBytes = largeBytes / 4;
    std::vector<uint8_t> from(largeBytes, 1), to(largeBytes, 2);

    auto up = [&] { StretchBlt(large.dc, 0, 0, kWidth, kHeight, small.dc, 0, 0, kWidth / 2, kHeight / 2, SRCCOPY); };
    auto down = [&] { StretchBlt(back.dc, 0, 0, kWidth / 2, kHeight / 2, large.dc, 0, 0, kWidth, kHeight, SRCCOPY); };
    auto copies = [&] {
        std::memcpy(to.data(), from.data(), largeBytes);
        std::memcpy(to.data(), from.data() + smallBytes, smallBytes);
    };
    const TPairedTimes both = PairedMedians(kRounds, {{}, [&] { up(); down(); }}, {{}, copies});
    const TPairedTimes upOnly =
        PairedMedians(kRounds, {{}, up}, {{}, [&] { std::memcpy(to.data(), from.data(), largeBytes); }});
    const TPairedTimes downOnly =
        PairedMedians(kRounds, {{}, down}, {{}, [&] { std::memcpy(to.data(), from.data(), smallBytes); }});
    const TPairedTimes shrink = PairedMedians(
        kRounds,
        {{}, [&] {
             StretchBlt(twoThirds.dc, 0, 0, kWidth * 2 / 3, kHeight * 2 / 3, large.dc, 0, 0, kWidth, kHeight, SRCCOPY);
         }},
        {{}, [&] { std::memcpy(to.data(), from.data(), largeBytes * 4 / 9); }});

    std::printf("%-48s %9.1f us   memcpy of the output %9.1f us   ratio %.2f\n", "HALFTONE 960x540 -> 1920x1080",
                upOnly.first * 1e6, upOnly.second * 1e6, upOnly.ratio);
    std::printf("%-48s %9.1f us   memcpy of the output %9.1f us   ratio %.2f\n", "HALFTONE 1920x1080 -> 960x540",
                downOnly.first * 1e6, downOnly.second * 1e6, downOnly.ratio);
    std::printf("%-48s %9.1f us   memcpy of the output %9.1f us   ratio %.2f\n", "HALFTONE 1920x1080 -> 1280x720",
                shrink.first * 1e6, shrink.second * 1e6, shrink.ratio);
    std::printf("%-48s %9.1f us   memcpy of the outputs %8.1f us\n", "HALFTONE up and back", both.first * 1e6,
                both.second * 1e6);
    std::printf("ratio HALFTONE up and back / memcpy of the outputs: %.2f (goal <= 6)\n", both.ratio);
    return 0;
}
