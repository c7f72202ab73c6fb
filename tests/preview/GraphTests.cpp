/*
 * Loads small fixture files through the preview source and checks what its filter settings do to
 * the output: picture size, frame rate, channel count and sample rate. Settings go in through the
 * callback handed to LoadPreview, and the loaded source is then asked for the result. The table
 * cases each load a source of their own, so no setting carries over from one to the next. Chains
 * that cannot be built come out of the load as exceptions, not as a failed HRESULT.
 */
#include <gtest/gtest.h>

#include "PreviewMedia.h"
#include "PreviewSource.h"
#include "platform/rtl/Format.h"
#include "preview/PushPinWav.h"

namespace {

TEST(PreviewGraphs, TheFrameRateFilterTakesAPeriodWhateverTheSeparator) {
    TFormatSettings& settings = FormatSettings();
    // The reference leads to settings shared with other code, so the old separator is kept and put
    // back as soon as the text is made.
    const char16_t before = settings.DecimalSeparator;
    settings.DecimalSeparator = u',';
    const String args = TFFPushSource::FrameRateFilterArgs(29.97);
    settings.DecimalSeparator = before;
    // FFmpeg separates the filters of a chain by commas, so "fps=29,970000" would be read as two
    // filters.
    EXPECT_EQ(args, u"fps=29.970000");
}

TEST(PreviewGraphs, ChainsShapeThePictures) {
    struct {
        const char* name;
        double frameRate;
        const char16_t* chain;
        int width, height;
        // A frameRate of 0 keeps the fixture's 25/1, while 29.97 must become 2997/100 and not the
        // nearby NTSC rate 30000/1001.
        AVRational rate;
    } const cases[] = {
        {"no chain", 0, u"", 320, 240, {25, 1}},
        {"blank chain", 0, u"  ", 320, 240, {25, 1}},
        {"scaled", 0, u"scale=160:120", 160, 120, {25, 1}},
        {"new rate", 29.97, u"", 320, 240, {2997, 100}},
        {"new rate, scaled", 29.97, u"scale=160:120", 160, 120, {2997, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts as a failure, so a load that never writes hr cannot pass the assertion.
        HRESULT hr = E_FAIL;
        auto source = LoadPreview(PreviewMediaPath(TPreviewMedia::VideoOnly), hr, [&](TFFPushSource& s) {
            s.SetFrameRate(c.frameRate);
            s.SetVideoFilters(c.chain);
        });
        ASSERT_EQ(hr, S_OK);
        EXPECT_EQ(source->OutputWidth(), c.width);
        EXPECT_EQ(source->OutputHeight(), c.height);
        // av_cmp_q compares values rather than terms: 50/2 would pass for 25/1.
        EXPECT_EQ(av_cmp_q(source->OutputFrameRate(), c.rate), 0)
            << source->OutputFrameRate().num << "/" << source->OutputFrameRate().den;
    }
}

TEST(PreviewGraphs, ChainsThatDoNotBuildRaise) {
    struct {
        const char* name;
        const char16_t* video;
        const char16_t* audio;
        // The video messages quote the chain; the audio one does not.
        const char16_t* error;
    } const cases[] = {
        {"video syntax", u"scale=160:120[", u"", u"Parse Graph Failed with Filter scale=160:120["},
        {"video filter unknown", u"nosuchfilter", u"", u"Parse Graph Failed with Filter nosuchfilter"},
        {"audio filter unknown", u"", u"nosuchfilter", u"Can not create filter"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HRESULT hr = E_FAIL;
        try {
            LoadPreview(PreviewMediaPath(TPreviewMedia::AviWithSound), hr, [&](TFFPushSource& s) {
                s.SetVideoFilters(c.video);
                s.SetAudioFilters(c.audio);
            });
            // Reached only if the load returns without throwing.
            ADD_FAILURE() << "loaded";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), String(c.error));
        }
    }
}

TEST(PreviewGraphs, SoundComesOutInAtMostTwoChannels) {
    struct {
        TPreviewMedia media;
        // One and two channels pass through unchanged, and the sample rate stays as it is in the
        // file even when channels are mixed down.
        int channels, rate;
    } const cases[] = {
        {TPreviewMedia::WavOnly, 1, 8000},
        {TPreviewMedia::AviWithSound, 2, 44100},
        // No channel mask: the default layout of three, mixed down.
        {TPreviewMedia::ThreeChannelWav, 2, 8000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(PreviewMediaPath(c.media).ToUtf8());
        HRESULT hr = E_FAIL;
        auto source = LoadPreview(PreviewMediaPath(c.media), hr);
        ASSERT_EQ(hr, S_OK);
        EXPECT_EQ(source->AudioPin()->Channels(), c.channels);
        EXPECT_EQ(source->AudioPin()->SampleRate(), c.rate);
    }
}

} // namespace
