/*
 * Raises DVD event codes on an active filter graph and checks, as lines of text in a log, which
 * handler of the host heard them and with which decoded values. A case travels from Raise into the
 * graph's event sink, through the message queue to the host's window, and out through a handler
 * that appends to the shared log_. The host has to be active before Raise, because the graph to
 * raise on exists only then. A small fake filter supplies the stream languages, and the last test
 * turns two-letter codes into names without a host.
 */
#include <gtest/gtest.h>

#include <map>

#include "../platform/ui/MessagePump.h"
#include "GraphHostFixtures.h"
#include "RecordingRenderer.h"

namespace {

// The first letter goes into the high byte, the second into the low one: 'e' is 0x65 and 'n' is
// 0x6E, so the pair makes 0x656E, the 25966 expected in the event cases. The casts to BYTE keep a
// negative char from setting bits outside its own byte.
constexpr WORD LanguageCode(char first, char second) { return WORD(BYTE(first) << 8 | BYTE(second)); }

// A filter in the graph that tells the languages of a DVD's streams.
class TDvdLanguageFilter final : public TImplements<TRecordingRenderer, IDvdLanguages> {
public:
    // Keyed by stream number, and filled before the events are raised.
    std::map<int, WORD> audio, subpictures;

    // A stream without an entry answers 0. The lookup asks contains first because operator[] would
    // insert an entry for a stream that was only asked about.
    WORD AudioLanguage(int stream) override { return audio.contains(stream) ? audio[stream] : 0; }
    WORD SubpictureLanguage(int stream) override { return subpictures.contains(stream) ? subpictures[stream] : 0; }
};

class GraphHostDvdTest : public ::testing::Test {
protected:
    // Takes the graph down while the fixture's members are still alive, also when a failed ASSERT
    // ended the test body early.
    void TearDown() override { host_.SetActive(false); }

    // Raises Code on the graph as a filter would, and lets the host's window take it.
    void Raise(long code, LONG_PTR param1 = 0, LONG_PTR param2 = 0) {
        TIntfPtr<IMediaEventSink> sink;
        // On failure this leaves only Raise; the calling test goes on, with no event sent.
        ASSERT_TRUE(Supports(&host_, sink));
        sink->Notify(code, param1, param2);
        // Notify leaves the event waiting for the window, so without pumping here the caller would
        // compare the log before a handler ran.
        PumpMessages();
    }
    void Said(std::string line) { log_.push_back(std::move(line)); }
    // Sets every DVD handler of the host to note what it heard.
    void HearEveryDvdEvent() {
        // These handlers take nothing but the sender and share one type, so pointers to members
        // let a single loop set them. The texts are literals, whose addresses stay valid in the
        // closures after this table is gone.
        const std::pair<TNotifyEvent TFilterGraph::*, const char*> notifications[] = {
            {&TFilterGraph::OnDVDDomainFirstPlay, "domain first play"},
            {&TFilterGraph::OnDVDDomainVideoManagerMenu, "domain video manager menu"},
            {&TFilterGraph::OnDVDDomainVideoTitleSetMenu, "domain title set menu"},
            {&TFilterGraph::OnDVDDomainTitle, "domain title"},
            {&TFilterGraph::OnDVDDomainStop, "domain stop"},
            {&TFilterGraph::OnDVDStillOff, "still off"},
            {&TFilterGraph::OnDVDErrorUnexpected, "error unexpected"},
            {&TFilterGraph::OnDVDErrorCopyProtectFail, "error copy protect"},
            {&TFilterGraph::OnDVDErrorInvalidDVD1_0Disc, "error 1.0 disc"},
            {&TFilterGraph::OnDVDErrorInvalidDiscRegion, "error disc region"},
            {&TFilterGraph::OnDVDErrorLowParentalLevel, "error parental level"},
            {&TFilterGraph::OnDVDErrorMacrovisionFail, "error macrovision"},
            {&TFilterGraph::OnDVDErrorIncompatibleSystemAndDecoderRegions, "error system regions"},
            {&TFilterGraph::OnDVDErrorIncompatibleDiscAndDecoderRegions, "error disc regions"},
            {&TFilterGraph::OnDVDWarningInvalidDVD1_0Disc, "warning 1.0 disc"},
            {&TFilterGraph::OnDVDWarningFormatNotSupported, "warning format"},
            {&TFilterGraph::OnDVDWarningIllegalNavCommand, "warning command"},
            {&TFilterGraph::OnDVDWarningOpen, "warning open"},
            {&TFilterGraph::OnDVDWarningSeek, "warning seek"},
            {&TFilterGraph::OnDVDWarningRead, "warning read"},
            {&TFilterGraph::OnDVDChapterAutoStop, "chapter auto stop"},
            {&TFilterGraph::OnDVDNoFP_PGC, "no first play"},
            {&TFilterGraph::OnDVDPlaybackStopped, "playback stopped"},
            {&TFilterGraph::OnDVDPlayPeriodAutoStop, "play period auto stop"},
            {&TFilterGraph::OnDVDDiscEjected, "disc ejected"},
            {&TFilterGraph::OnDVDDiscInserted, "disc inserted"},
        };
        for (const auto& [event, name] : notifications) host_.*event = [this, name](TObject*) { Said(name); };
        // Makes a handler for events with one integer. The inner parentheses build a std::string
        // first, since name and the space are both character pointers and cannot be added to each
        // other.
        auto number = [this](const char* name) {
            return [=, this](TObject*, int n) { Said(name + (" " + std::to_string(n))); };
        };
        // The language name comes last and may be empty, which leaves a trailing space in the
        // line, as in "audio 2 29041 ".
        auto language = [this](const char* name) {
            return [=, this](TObject*, int stream, int id, const String& languageName) {
                Said(name + (" " + std::to_string(stream) + " " + std::to_string(id) + " " + languageName.ToUtf8()));
            };
        };
        // The handler receives the total before the current number, but the line puts the current
        // one first: 3 and 2 read "angle 2 of 3".
        auto change = [this](const char* name) {
            return [=, this](TObject*, int total, int current) {
                Said(name + (" " + std::to_string(current) + " of " + std::to_string(total)));
            };
        };
        auto command = [this](const char* name) {
            return [=, this](TObject*, DWORD id) { Said(name + (" " + std::to_string(id))); };
        };
        auto yesNo = [this](const char* name) {
            return [=, this](TObject*, bool value) { Said(name + std::string(value ? " yes" : " no")); };
        };
        host_.OnDVDTitleChange = number("title");
        host_.OnDVDChapterStart = number("chapter");
        host_.OnDVDAudioStreamChange = language("audio");
        host_.OnDVDSubpictureStreamChange = language("subpicture");
        host_.OnDVDAngleChange = change("angle");
        host_.OnDVDButtonChange = change("button");
        host_.OnDVDValidUOPSChange = number("operations");
        // noButton is the reverse of the event's first parameter: 0 there arrives as true. A
        // second parameter of 0xFFFFFFFF arrives as -1 seconds.
        host_.OnDVDStillOn = [this](TObject*, bool noButton, int seconds) {
            Said(std::string(noButton ? "still without buttons " : "still with buttons ") + std::to_string(seconds));
        };
        host_.OnDVDCurrentTime = [this](TObject*, int h, int m, int s, int f, int rate) {
            Said("time " + std::to_string(h) + ":" + std::to_string(m) + ":" + std::to_string(s) + "." +
                 std::to_string(f) + " at " + std::to_string(rate));
        };
        // The event counts in ten-thousandths, so 20000 is a rate of 2, and std::to_string prints
        // a float with six decimals: "rate 2.000000".
        host_.OnDVDPlaybackRateChange = [this](TObject*, float rate) { Said("rate " + std::to_string(rate)); };
        host_.OnDVDParentalLevelChange = number("parental level");
        host_.OnDVDAnglesAvailable = yesNo("angles");
        host_.OnDVDButtonAutoActivated = command("button activated");
        host_.OnDVDCMDStart = command("command start");
        host_.OnDVDCMDEnd = command("command end");
        host_.OnDVDCurrentHMSFTime = [this](TObject*, DVD_HMSF_TIMECODE t, DVD_TIMECODE d) {
            std::string heard = "hmsf " + std::to_string(t.bHours) + ":" + std::to_string(t.bMinutes) + ":" +
                                std::to_string(t.bSeconds) + "." + std::to_string(t.bFrames) + " digits";
            // The order follows the packed value from its top nibble down. 0x1817160D gives 1 8, 1
            // 7 and 1 6 from its upper three bytes; of the low byte 0x0D, Frames1 is the upper
            // nibble 0 and Frames10 is bits 2 and 3, which are both set and make 3.
            for (BYTE digit : {d.Hours1, d.Hours10, d.Minutes1, d.Minutes10, d.Seconds1, d.Seconds10, d.Frames1,
                               d.Frames10})
                heard += " " + std::to_string(digit);
            Said(heard);
        };
        host_.OnDVDKaraokeMode = yesNo("karaoke");
    }

    // Declared before host_ and so destroyed after it: the handlers stored in the host append
    // here.
    TGraphHostLog log_;
    TFilterGraph host_{nullptr};
};

// Codes beyond a sub-code table reach no handler.
TEST_F(GraphHostDvdTest, EachDvdEventReachesItsOwnHandlerWithItsParameters) {
    HearEveryDvdEvent();
    auto languages = MakeIntf<TDvdLanguageFilter>();
    // Stream 2 has a code that names no language and stream 4 has no entry, so the first is heard
    // with its number 29041 and an empty name, the other with 0 and an empty name.
    languages->audio = {{1, LanguageCode('e', 'n')}, {2, LanguageCode('q', 'q')}};
    languages->subpictures = {{3, LanguageCode('z', 'h')}};
    host_.SetActive(true);
    // Graph() is null until the host is active, so the filter can go in only after activation. It
    // must be in before the stream changes are raised, as the host takes the languages from it.
    ASSERT_EQ(host_.Graph()->AddFilter(languages.get(), u"Navigator"), S_OK);
    // In the time 0xE9563412 the low byte 0x12 is 12 hours in binary-coded decimal, followed by
    // 0x34 minutes and 0x56 seconds. Of the top byte 0xE9 the upper two bits, 11, mean 30 frames a
    // second and the other six, 0x29, are frame 29. In 0x50000001 those two bits are 01, for 25,
    // and the frame is 0x10, read as 10. Bits 00 give a rate of 0.
    const struct {
        long code;
        LONG_PTR param1, param2;
        std::string heard; // empty: nothing
    } cases[] = {
        {EC_DVD_DOMAIN_CHANGE, DVD_DOMAIN_FirstPlay, 0, "domain first play"},
        {EC_DVD_DOMAIN_CHANGE, DVD_DOMAIN_VideoManagerMenu, 0, "domain video manager menu"},
        {EC_DVD_DOMAIN_CHANGE, DVD_DOMAIN_VideoTitleSetMenu, 0, "domain title set menu"},
        {EC_DVD_DOMAIN_CHANGE, DVD_DOMAIN_Title, 0, "domain title"},
        {EC_DVD_DOMAIN_CHANGE, DVD_DOMAIN_Stop, 0, "domain stop"},
        {EC_DVD_DOMAIN_CHANGE, 0, 0, ""},
        {EC_DVD_DOMAIN_CHANGE, 6, 0, ""},
        {EC_DVD_TITLE_CHANGE, 7, 0, "title 7"},
        {EC_DVD_CHAPTER_START, 12, 0, "chapter 12"},
        {EC_DVD_AUDIO_STREAM_CHANGE, 1, 0, "audio 1 25966 English"},
        {EC_DVD_AUDIO_STREAM_CHANGE, 2, 0, "audio 2 29041 "},
        {EC_DVD_AUDIO_STREAM_CHANGE, 4, 0, "audio 4 0 "},
        {EC_DVD_SUBPICTURE_STREAM_CHANGE, 3, 1, "subpicture 3 31336 Chinese"},
        {EC_DVD_SUBPICTURE_STREAM_CHANGE, 1, 0, "subpicture 1 0 "},
        {EC_DVD_ANGLE_CHANGE, 3, 2, "angle 2 of 3"},
        {EC_DVD_BUTTON_CHANGE, 9, 4, "button 4 of 9"},
        {EC_DVD_VALID_UOPS_CHANGE, 0x1F, 0, "operations 31"},
        {EC_DVD_STILL_ON, 0, 5, "still without buttons 5"},
        {EC_DVD_STILL_ON, 1, LONG_PTR(0xFFFFFFFF), "still with buttons -1"},
        {EC_DVD_STILL_OFF, 0, 0, "still off"},
        // 12:34:56, frame 29, at 30 frames a second; given as a signed 32-bit value.
        {EC_DVD_CURRENT_TIME, LONG_PTR(int32_t(0xE9563412)), 1, "time 12:34:56.29 at 30"},
        {EC_DVD_CURRENT_TIME, 0x50000001, 1, "time 1:0:0.10 at 25"},
        {EC_DVD_CURRENT_TIME, 0x00000001, 1, "time 1:0:0.0 at 0"},
        {EC_DVD_ERROR, DVD_ERROR_Unexpected, 0, "error unexpected"},
        {EC_DVD_ERROR, DVD_ERROR_CopyProtectFail, 0, "error copy protect"},
        {EC_DVD_ERROR, DVD_ERROR_InvalidDVD1_0Disc, 0, "error 1.0 disc"},
        {EC_DVD_ERROR, DVD_ERROR_InvalidDiscRegion, 0, "error disc region"},
        {EC_DVD_ERROR, DVD_ERROR_LowParentalLevel, 0, "error parental level"},
        {EC_DVD_ERROR, DVD_ERROR_MacrovisionFail, 0, "error macrovision"},
        {EC_DVD_ERROR, DVD_ERROR_IncompatibleSystemAndDecoderRegions, 0, "error system regions"},
        {EC_DVD_ERROR, DVD_ERROR_IncompatibleDiscAndDecoderRegions, 0, "error disc regions"},
        {EC_DVD_ERROR, 9, 0, ""},
        {EC_DVD_WARNING, DVD_WARNING_InvalidDVD1_0Disc, 0, "warning 1.0 disc"},
        {EC_DVD_WARNING, DVD_WARNING_FormatNotSupported, 0, "warning format"},
        {EC_DVD_WARNING, DVD_WARNING_IllegalNavCommand, 0, "warning command"},
        {EC_DVD_WARNING, DVD_WARNING_Open, 0, "warning open"},
        {EC_DVD_WARNING, DVD_WARNING_Seek, 0, "warning seek"},
        {EC_DVD_WARNING, DVD_WARNING_Read, 3, "warning read"},
        {EC_DVD_WARNING, 7, 0, ""},
        {EC_DVD_CHAPTER_AUTOSTOP, 1, 0, "chapter auto stop"},
        {EC_DVD_NO_FP_PGC, 0, 0, "no first play"},
        {EC_DVD_PLAYBACK_RATE_CHANGE, 20000, 0, "rate 2.000000"},
        {EC_DVD_PLAYBACK_RATE_CHANGE, -5000, 0, "rate -0.500000"},
        {EC_DVD_PARENTAL_LEVEL_CHANGE, 6, 0, "parental level 6"},
        {EC_DVD_PLAYBACK_STOPPED, 0, 0, "playback stopped"},
        {EC_DVD_ANGLES_AVAILABLE, 1, 0, "angles yes"},
        {EC_DVD_ANGLES_AVAILABLE, 0, 0, "angles no"},
        {EC_DVD_PLAYPERIOD_AUTOSTOP, 0, 0, "play period auto stop"},
        {EC_DVD_BUTTON_AUTO_ACTIVATED, 5, 0, "button activated 5"},
        {EC_DVD_CMD_START, 42, 0, "command start 42"},
        {EC_DVD_CMD_END, 42, S_OK, "command end 42"},
        {EC_DVD_DISC_EJECTED, 0, 0, "disc ejected"},
        {EC_DVD_DISC_INSERTED, 0, 0, "disc inserted"},
        // 1:02:03 frame 4, hours in the low byte; its nibbles from the top, then bits 2-3.
        {EC_DVD_CURRENT_HMSF_TIME, 0x04030201, 1, "hmsf 1:2:3.4 digits 0 4 0 3 0 2 0 0"},
        {EC_DVD_CURRENT_HMSF_TIME, 0x1817160D, 1, "hmsf 13:22:23.24 digits 1 8 1 7 1 6 0 3"},
        {EC_DVD_KARAOKE_MODE, 2, 0, "karaoke yes"},
        {EC_DVD_KARAOKE_MODE, 0, 0, "karaoke no"},
    };
    for (const auto& c : cases) {
        // Cases that expect silence have no text to be named by, so their trace shows the code and
        // first parameter instead.
        SCOPED_TRACE(c.heard.empty() ? "code " + std::to_string(c.code) + " " + std::to_string(c.param1) : c.heard);
        log_.clear();
        Raise(c.code, c.param1, c.param2);
        // The whole log is compared, so a second handler reacting to the same code would show as
        // an extra line. Silence is an empty log, not a log with one empty line.
        EXPECT_EQ(log_, c.heard.empty() ? TGraphHostLog{} : TGraphHostLog{c.heard});
    }
    // The filter was added directly and belongs to no provider, so the test that put it in takes
    // it out.
    host_.Graph()->RemoveFilter(languages.get());
}

TEST_F(GraphHostDvdTest, ListenersAndOnDSEventHearADvdEventBeforeItsHandler) {
    TLoggingListener listener(log_);
    host_.InsertEventListener(&listener);
    host_.OnDSEvent = [this](TObject*, long code, LONG_PTR, LONG_PTR) { Said("ds " + std::to_string(code)); };
    HearEveryDvdEvent();
    host_.SetActive(true);
    // Drops the line the listener wrote about the activation, so that the log starts with the
    // first event.
    log_.clear();
    Raise(EC_DVD_DOMAIN_CHANGE, DVD_DOMAIN_Title);
    Raise(EC_DVD_CHAPTER_START, 2);
    // Sub-code 0 belongs to no error handler, yet the listener and OnDSEvent still hear the event,
    // since they are given the code whatever its parameters are.
    Raise(EC_DVD_ERROR, 0);
    EXPECT_EQ(log_, (TGraphHostLog{"graph 257", "ds 257", "domain title", "graph 259", "ds 259", "chapter 2",
                                   "graph 268", "ds 268"}));
    // The listener lives on this test's stack, while TearDown deactivates the host later and would
    // notify it again.
    host_.RemoveEventListener(&listener);
}

TEST(DvdLanguageTest, ATwoLetterCodeNamesItsLanguageInEnglish) {
    // 'aa' and 'zu' are the first and last two-letter codes in alphabetical order, and 'iw' is an
    // older code for Hebrew. Bokmål checks a name with a letter beyond ASCII. The last four must
    // give an empty name: an unassigned pair, a code with only its first letter (0x6500), zero,
    // and both bytes 0xFF.
    const struct {
        WORD code;
        const char* name;
    } cases[] = {
        {LanguageCode('a', 'a'), "Afar"},
        {LanguageCode('e', 'n'), "English"},
        {LanguageCode('z', 'h'), "Chinese"},
        {LanguageCode('n', 'b'), "Norwegian Bokmål"},
        {LanguageCode('i', 'w'), "Hebrew"},
        {LanguageCode('z', 'u'), "Zulu"},
        {LanguageCode('z', 'z'), ""},
        {LanguageCode('e', 0), ""},
        {0, ""},
        {0xFFFF, ""},
    };
    // A failing case prints its code in hexadecimal, where the two letters can be read as bytes:
    // 656e for English.
    for (const auto& c : cases) EXPECT_EQ(DvdLanguageName(c.code).ToUtf8(), c.name) << std::hex << c.code;
}

} // namespace
