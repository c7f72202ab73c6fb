#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "../platform/ui/MessagePump.h"
#include "GraphHostFixtures.h"
#include "RecordingRenderer.h"
#include "TestDvd.h"
#include "TestMedia.h"
#include "platform/rtl/Clock.h"
#include "preview/DvdLanguage.h"

namespace {

using namespace std::chrono_literals;

// A graph host in the DVD mode with recording renderers for pictures and
// sound; it notes every DVD event as text, the way the host decodes it.
class DvdPlaybackTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { setenv("PULSE_SERVER", "unix:/nonexistent/ostrel-preview-tests", 1); }
    void SetUp() override {
        host_.SetMode(gmDVD);
        host_.SetActive(true);
        ASSERT_EQ(host_.Graph()->AddFilter(pictures_.get(), u"Pictures"), S_OK);
        ASSERT_EQ(host_.Graph()->AddFilter(sound_.get(), u"Sound"), S_OK);
        ASSERT_TRUE(Supports(&host_, builder_));
        Hear();
    }
    void TearDown() override { host_.SetActive(false); }

    // Renders the disc at Path and takes its navigator's interfaces.
    void Render(const String& path) {
        ASSERT_EQ(builder_->RenderDvdVideoVolume(path), S_OK) << path.ToUtf8();
        ASSERT_TRUE(Supports(&host_, control_));
        ASSERT_TRUE(Supports(&host_, info_));
    }
    void Said(std::string line) { heard_.push_back(std::move(line)); }
    void Hear() {
        auto note = [this](const char* name) { return [this, name](TObject*) { Said(name); }; };
        host_.OnDVDDomainFirstPlay = note("first play");
        host_.OnDVDDomainVideoManagerMenu = note("manager menu");
        host_.OnDVDDomainVideoTitleSetMenu = note("title set menu");
        host_.OnDVDDomainTitle = note("title domain");
        host_.OnDVDDomainStop = note("stop domain");
        host_.OnDVDStillOff = note("still off");
        host_.OnDVDPlaybackStopped = note("playback stopped");
        host_.OnDVDChapterAutoStop = note("chapter auto stop");
        host_.OnDVDPlayPeriodAutoStop = note("play period auto stop");
        host_.OnDVDErrorUnexpected = note("error unexpected");
        host_.OnDVDErrorCopyProtectFail = note("error copy protection");
        host_.OnDVDWarningRead = note("warning read");
        host_.OnDVDTitleChange = [this](TObject*, int title) { Said("title " + std::to_string(title)); };
        host_.OnDVDChapterStart = [this](TObject*, int chapter) { Said("chapter " + std::to_string(chapter)); };
        host_.OnDVDAudioStreamChange = [this](TObject*, int stream, int, const String& language) {
            Said("audio " + std::to_string(stream) + " " + language.ToUtf8());
        };
        host_.OnDVDSubpictureStreamChange = [this](TObject*, int stream, int, const String& language) {
            Said("subpicture " + std::to_string(stream) + " " + language.ToUtf8());
        };
        host_.OnDVDAngleChange = [this](TObject*, int total, int current) {
            Said("angle " + std::to_string(current) + " of " + std::to_string(total));
        };
        host_.OnDVDAnglesAvailable = [this](TObject*, bool available) {
            Said(available ? "angles" : "one angle");
        };
        host_.OnDVDButtonChange = [this](TObject*, int total, int current) {
            Said("button " + std::to_string(current) + " of " + std::to_string(total));
        };
        host_.OnDVDStillOn = [this](TObject*, bool noButton, int seconds) {
            Said(std::string(noButton ? "still " : "still with buttons ") + std::to_string(seconds));
        };
        host_.OnDVDValidUOPSChange = [this](TObject*, int) { Said("operations"); };
        host_.OnDVDCurrentHMSFTime = [this](TObject*, DVD_HMSF_TIMECODE time, DVD_TIMECODE) {
            Said("time " + std::to_string(time.bSeconds));
        };
        host_.OnDVDCurrentTime = [this](TObject*, int, int, int, int, int) { ++currentTimes_; };
    }
    // Pumps the host's events until one was heard as Line, for up to 20 s.
    bool HearUntil(const std::string& line) {
        for (int i = 0; i < 2000; ++i) {
            PumpMessages();
            if (std::ranges::find(heard_, line) != heard_.end()) return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }
    // What was heard, without the time and operation events.
    std::vector<std::string> Heard() const {
        std::vector<std::string> kept;
        for (const std::string& line : heard_)
            if (!line.starts_with("time ") && line != "operations") kept.push_back(line);
        return kept;
    }
    std::string HeardText() const {
        std::string text;
        for (const std::string& line : heard_) text += line + "\n";
        return text;
    }

    TFilterGraph host_{nullptr};
    TIntfPtr<TRecordingRenderer> pictures_ = MakeIntf<TRecordingRenderer>();
    TIntfPtr<TRecordingRenderer> sound_ = MakeIntf<TRecordingRenderer>(MEDIATYPE_Audio);
    TIntfPtr<IDvdGraphBuilder> builder_;
    TIntfPtr<IDvdControl2> control_;
    TIntfPtr<IDvdInfo2> info_;
    std::vector<std::string> heard_;
    int currentTimes_ = 0;
};

TEST_F(DvdPlaybackTest, TheDiscPlaysFromItsFirstPlayProgramThroughTheMenuAndBothTitles) {
    Render(TestDvdMenuFolder());
    ASSERT_TRUE(host_.Play());
    ASSERT_TRUE(HearUntil("still with buttons -1")) << HeardText();
    EXPECT_EQ(control_->SelectAndActivateButton(1), S_OK);
    ASSERT_TRUE(HearUntil("playback stopped")) << HeardText();
    EXPECT_EQ(Heard(), (std::vector<std::string>{"first play", "manager menu", "button 1 of 1",
                                                 "still with buttons -1", "still off", "title domain", "title 1",
                                                 "chapter 1", "one angle", "angle 1 of 1", "audio 0 English",
                                                 "button 0 of 0", "chapter 2", "title 2", "chapter 1", "chapter 2",
                                                 "stop domain", "playback stopped"}))
        << HeardText();
}

} // namespace
