#include <gtest/gtest.h>

#include "PreviewMedia.h"
#include "PreviewSource.h"
#include "platform/rtl/StringList.h"

namespace {

// Each line goes where FFmpeg's option tables place it: a demuxer option
// left unconsumed is an error, a name no table knows is dropped.
TEST(PreviewOptions, LinesReachTheDemuxerOrTheDecodersOrVanish) {
    struct {
        const char* line;
        const char16_t* error; // empty: loads
    } const cases[] = {
        {"probesize=500000", u""},                    // demuxer
        {"threads=1", u""},                           // decoders
        {"nosuchoption=1", u""},                      // no table knows it
        {"preload=5", u"Option preload not found!"},  // a muxer's, which this demuxer leaves
        {"fflags=+genpts", u""},                      // a flag option, appended
        {"skip_loop_filter=all", u""},                // a decoder-only option
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        TStringList options;
        options.Add(String(c.line));
        HRESULT hr = E_FAIL;
        try {
            auto source = LoadPreview(PreviewMediaPath(TPreviewMedia::AviWithSound), hr,
                                      [&](TFFPushSource& s) { s.SetOptions(options); });
            EXPECT_EQ(String(c.error), u"");
            EXPECT_EQ(hr, S_OK);
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), String(c.error));
        }
    }
}

} // namespace
