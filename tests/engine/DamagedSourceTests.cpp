// A damaged disc or video object converted as the application converts it:
// a share of the bytes of the title's video objects changed at places a
// fixed seed chooses, the title read through the disc's navigation and the
// same object read as a file.

#include <gtest/gtest.h>

#include "TestConversion.h"
#include "TestDvd.h"
#include "TestDvdFaults.h"
#include "TestMedia.h"
#include "engine/DvdStream.h"
#include "engine/StreamProtocol.h"
#include "platform/rtl/Format.h"

namespace {

// Title 1 of TestDvdFolder lasts 6 s; in its video object file title 2's
// 3 s follow on a clock that starts again, inside those 6 s.
constexpr double kSeconds = 6;

// A share of changed bytes that leaves the source whole but for a few of its
// frames converts it nearly whole; more ends the run naming the damage. The
// runs are bounded in time: damaged times may lie hours apart.
TEST(DamagedSource, AConversionOfADamagedTitleOrObjectFailsNamingTheDamageUnlessLittleIsLost) {
    const struct {
        double share;
        bool converts;
    } levels[] = {{0.0001, true}, {0.01, false}, {0.05, false}};
    for (const auto& level : levels) {
        const String disc = DamagedDvdCopy(TestDvdFolder(), Fmt("damaged%d", int(level.share * 10000)).ToUtf8().c_str(),
                                           level.share, 2);
        const String object = disc + "/VIDEO_TS/VTS_01_1.VOB";
        const auto title = std::make_shared<TDvdStream>(disc, 1, 1, 1, 3);
        const int id = RegisterStream(title);
        const struct {
            const char* name;
            String input;
            String named;
        } sources[] = {{"title", StreamURL(id) + ".vob", disc}, {"object", object, object}};
        for (const auto& source : sources) {
            SCOPED_TRACE(testing::Message() << source.name << ", " << level.share * 100 << " % changed");
            const String output = TestFolder() + Fmt("%s%d.mp4", String(source.name), int(level.share * 10000));
            const String error = Convert(source.input, output, [&](TAVConvertOptions& options) {
                options.SetRecordingTime(int64_t((kSeconds + 2) * 1000000));
            });
            if (level.converts) {
                EXPECT_EQ(error, String());
                EXPECT_NEAR(ReadTestMedia(output).duration, kSeconds, 0.2);
            } else {
                const String head = "Input file " + source.named;
                EXPECT_EQ(Copy(error, 1, head.Length()), head) << error;
                EXPECT_NE(Pos(u"damaged", error), 0) << error;
            }
        }
        UnregisterStream(id);
    }
}

} // namespace
