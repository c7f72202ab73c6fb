// The release of freed memory once the conversions have been idle for a grace.

#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "engine/IdleRelease.h"

namespace {

using namespace std::chrono_literals;

TEST(IdleRelease, ReleasesOnlyWhatIsStillIdleOnceTheGraceHasPassed) {
    const struct {
        const char* name;
        std::chrono::milliseconds grace;
        bool idle;
        bool released;
    } cases[] = {
        {"idle when the grace passed", 0ms, true, true},
        {"a conversion running when the grace passed", 0ms, false, false},
        {"idle, the grace not yet passed", std::chrono::hours(1), true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::promise<void> asked;
        int releases = 0;
        {
            TIdleRelease release(
                c.grace,
                [&] {
                    asked.set_value();
                    return c.idle;
                },
                [&] { ++releases; });
            release.WentIdle();
            // Asked at the end of a grace that passes; the destructor ends a grace that does not.
            if (c.grace == 0ms) {
                ASSERT_EQ(asked.get_future().wait_for(60s), std::future_status::ready);
            }
        }
        EXPECT_EQ(releases, c.released ? 1 : 0);
    }
}

} // namespace
