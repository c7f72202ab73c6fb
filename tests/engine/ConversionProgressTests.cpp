/*
 * Checks the sums behind a conversion's progress figures. ProgressPercent and ConvertedSeconds
 * share one table, since the percentage is taken of the span that ConvertedSeconds yields from the
 * duration and the two marks. RemainingSeconds has a table of its own, which feeds it the time
 * spent and the share of the work done.
 */
#include "engine/ConversionProgress.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr int64_t kNoLimit = std::numeric_limits<int64_t>::max();
// Start and recording times are in microseconds, while duration, position and span are in seconds:
// a start mark of 50 * kSecond on a duration of 100 leaves a span of 50.
constexpr int64_t kSecond = 1000000;

struct TPercentCase {
    const char* what;
    double duration;
    double position;
    int64_t startTime;
    int64_t recordingTime;
    int percent;
    double span; // seconds converted
};

std::ostream& operator<<(std::ostream& os, const TPercentCase& c) { return os << c.what; }

class ProgressPercentCases : public testing::TestWithParam<TPercentCase> {};

TEST_P(ProgressPercentCases, Figure) {
    const TPercentCase& c = GetParam();
    EXPECT_EQ(ProgressPercent(c.duration, c.position, c.startTime, c.recordingTime), c.percent) << c.what;
    EXPECT_DOUBLE_EQ(ConvertedSeconds(c.duration, c.startTime, c.recordingTime), c.span) << c.what;
}

// With both marks, 100 - 50 leaves 50 seconds, the recording time cuts them to 20, and position 10
// makes 50 percent. One second of 8 is 12.5 percent and gives 12, the even neighbour.
INSTANTIATE_TEST_SUITE_P(
    ConversionProgress, ProgressPercentCases,
    testing::Values(TPercentCase{"a quarter of the whole input", 100, 25, 0, kNoLimit, 25, 100},
                    TPercentCase{"ties round to even", 8, 1, 0, kNoLimit, 12, 8},
                    TPercentCase{"no duration", 0, 5, 0, kNoLimit, 0, 0},
                    TPercentCase{"recording time cuts the span", 100, 5, 0, 10 * kSecond, 50, 10},
                    TPercentCase{"start mark cuts the span", 100, 10, 50 * kSecond, kNoLimit, 20, 50},
                    TPercentCase{"both marks cut the span", 100, 10, 50 * kSecond, 20 * kSecond, 50, 20},
                    TPercentCase{"end mark past the end", 100, 10, 50 * kSecond, 80 * kSecond, 20, 50},
                    TPercentCase{"start mark at the end", 10, 1, 10 * kSecond, kNoLimit, 0, 0},
                    TPercentCase{"start mark past the end", 10, 1, 20 * kSecond, kNoLimit, 0, 0},
                    TPercentCase{"start mark without duration", 0, 1, 5 * kSecond, kNoLimit, 0, 0},
                    TPercentCase{"zero recording time", 100, 1, 0, 0, 0, 0}));

TEST(ConversionProgress, RemainingTimeIsTheTimeSoFarScaledToWhatIsLeftOnceThereIsAPace) {
    constexpr int64_t kUnknown = kUnknownRemainingSeconds;
    // The estimate is the time spent times (1 - share) / share, rounded up: 1.5 seconds at a share
    // of 0.24 give 4.75, so 5.
    const struct {
        const char* what;
        uint64_t elapsedMs;
        double share;
        int64_t remaining;
    } cases[] = {
        {"a quarter in ten seconds", 10'000, 0.25, 30},
        {"whole milliseconds count", 1'500, 0.24, 5},
        {"2 % in a second", 1'000, 0.02, 49},
        {"a moment left rounds up", 99'000, 0.999, 1},
        {"done", 10'000, 1, 0},
        {"past the end: never negative", 10'000, 1.5, 0},
        {"no progress", 10'000, 0, kUnknown},
        {"no span", 10'000, -0.03, kUnknown},
        {"24 % in less than a second: no pace yet", 900, 0.24, kUnknown},
        {"2 % at once", 0, 0.02, kUnknown},
    };
    for (const auto& c : cases) EXPECT_EQ(RemainingSeconds(c.elapsedMs, c.share), c.remaining) << c.what;
    // About 5e300 seconds do not fit an int64_t, so the result has to be capped, and the cap must
    // differ from the marker for an unknown time.
    const int64_t vanishing = RemainingSeconds(5'000, 1e-300);
    EXPECT_GT(vanishing, 0) << "a vanishing share";
    EXPECT_NE(vanishing, kUnknown) << "a vanishing share";
}

} // namespace
