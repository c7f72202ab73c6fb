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

// A prefix names the decoder an option is for: one it changes, one whose
// value it refuses (which closes that stream alone), or, on the wrong kind of
// decoder, nothing.
TEST(PreviewOptions, APrefixedOptionReachesItsDecoderOnly) {
    struct {
        const char* line;
        TPreviewMedia media;
        int width; // 0: no pictures
        bool audio, subtitle;
    } const cases[] = {
        {"vlowres=1", TPreviewMedia::AviWithSound, 160, true, false},
        {"alowres=1", TPreviewMedia::AviWithSound, 320, true, false},
        {"athreads=-1", TPreviewMedia::AviWithSound, 320, false, false},
        {"vthreads=-1", TPreviewMedia::AviWithSound, 0, true, false},
        {"ssub_charenc_mode=nonsense", TPreviewMedia::Subtitled, 320, false, false},
        {"vsub_charenc_mode=nonsense", TPreviewMedia::Subtitled, 320, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        TStringList options;
        options.Add(String(c.line));
        HRESULT hr = E_FAIL;
        auto source = LoadPreview(PreviewMediaPath(c.media), hr, [&](TFFPushSource& s) { s.SetOptions(options); });
        ASSERT_EQ(hr, S_OK);
        EXPECT_EQ(source->HasVideo(), c.width != 0);
        if (c.width) { EXPECT_EQ(source->GetVideoWidth(), c.width); }
        EXPECT_EQ(source->HasAudio(), c.audio);
        EXPECT_EQ(source->HasSubtitle(), c.subtitle);
    }
}

} // namespace
