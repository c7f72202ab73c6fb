#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "../platform/ui/MessagePump.h"
#include "FakeOpticalDrives.h"
#include "GraphHostFixtures.h"
#include "RecordingRenderer.h"
#include "TestDvd.h"
#include "TestDvdHostile.h"
#include "TestDvdMenus.h"
#include "TestMedia.h"
#include "platform/rtl/Clock.h"
#include "preview/DvdLanguage.h"
#include "preview/DvdPlayback.h"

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
        for (TRecordingRenderer* renderer : {pictures_.get(), sound_.get()}) {
            String name;
            TIntfPtr<IGraphBuilder> graph;
            renderer->QueryFilterInfo(name, graph);
            ASSERT_EQ(graph.get(), host_.Graph()) << name.ToUtf8();
        }
        Hear();
    }
    // The graph goes with the host: nothing here keeps it, so a renderer that
    // joins the next graph is not taken out of it when this one goes.
    void TearDown() override {
        control_ = nullptr;
        info_ = nullptr;
        builder_ = nullptr;
        host_.SetActive(false);
    }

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
        host_.OnDVDNoFP_PGC = note("no first play");
        host_.OnDVDDiscEjected = note("disc ejected");
        host_.OnDVDDiscInserted = note("disc inserted");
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
        host_.OnDSEvent = [this](TObject*, long code, LONG_PTR param1, LONG_PTR param2) {
            if (code == EC_DVD_VALID_UOPS_CHANGE) operations_.push_back(ULONG(param1));
            if (code == EC_DVD_CURRENT_HMSF_TIME) times_.push_back({ULONG(param1), ULONG(param2)});
            if (code == EC_DVD_CURRENT_TIME) timeRates_.push_back(param2);
        };
        host_.OnDVDButtonAutoActivated = [this](TObject*, DWORD button) {
            Said("button activated " + std::to_string(button));
        };
        host_.OnDVDKaraokeMode = [this](TObject*, bool played) { Said(played ? "karaoke" : "no karaoke"); };
        host_.OnGraphVideoSizeChanged = [this](TObject*, int width, int height) {
            Said("video size " + std::to_string(width) + "x" + std::to_string(height));
        };
    }
    // Pumps the host's events until Done, for up to 20 s.
    bool PumpUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 2000; ++i) {
            PumpMessages();
            if (done()) return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }
    // Until one was heard as Line.
    bool HearUntil(const std::string& line) {
        return PumpUntil([&] { return std::ranges::find(heard_, line) != heard_.end(); });
    }
    // What was heard, without the time and operation events (and the size
    // events, which the pictures' thread raises, unless asked for).
    std::vector<std::string> Heard(bool sizes = false) const {
        std::vector<std::string> kept;
        for (const std::string& line : heard_)
            if (!line.starts_with("time ") && line != "operations" && (sizes || !line.starts_with("video size")))
                kept.push_back(line);
        return kept;
    }
    // Count lines heard from the first one heard as First.
    std::vector<std::string> HeardFrom(const std::string& first, size_t count) const {
        const std::vector<std::string> heard = Heard();
        const auto from = std::ranges::find(heard, first);
        return std::vector<std::string>(from, from + ptrdiff_t(std::min<size_t>(count, size_t(heard.end() - from))));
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
    // The parameters of the user operation and time code events, in their order.
    std::vector<ULONG> operations_;
    struct TTimeEvent {
        ULONG time, flags;
    };
    std::vector<TTimeEvent> times_;
    // EC_DVD_CURRENT_TIME's frame rates, in their order.
    std::vector<LONG_PTR> timeRates_;
};

constexpr WORD LanguageCode(const char (&letters)[3]) { return WORD(BYTE(letters[0]) << 8 | BYTE(letters[1])); }

// The numbers the recorded pictures show, in the order they were rendered.
std::vector<int> PictureNumbers(const std::vector<TRecordingRenderer::TRecord>& records) {
    std::vector<int> numbers;
    for (const TRecordingRenderer::TRecord& record : records) numbers.push_back(ReadTestPictureIndex(record.bytes.data(), 720));
    return numbers;
}

// A copy of Disc's VIDEO_TS folder, each block of its file Changed (the
// first title set's video objects unless told another) passed through Change.
String ChangedDiscCopy(const char* name, const std::function<void(uint8_t* block)>& change,
                       const String& disc = TestDvdMenuFolder(), const char* changed = "VTS_01_1.VOB") {
    namespace fs = std::filesystem;
    const fs::path from = fs::path(disc.ToUtf8()) / "VIDEO_TS";
    const fs::path to = fs::path(TestFolder().ToUtf8()) / name / "VIDEO_TS";
    fs::create_directories(to);
    fs::copy(from, to, fs::copy_options::overwrite_existing | fs::copy_options::recursive);
    std::fstream vob(to / changed, std::ios::in | std::ios::out | std::ios::binary);
    std::vector<uint8_t> block(2048);
    for (std::streamoff at = 0; vob.seekg(at).read(reinterpret_cast<char*>(block.data()), 2048); at += 2048) {
        change(block.data());
        vob.seekp(at).write(reinterpret_cast<const char*>(block.data()), 2048);
    }
    return String(to.parent_path().string());
}

// Sets the user operations a program chain of title set 1 in a copy of a
// disc forbids (bit N for the disc's operation N), in its information file
// and that file's backup.
void ForbidOperations(const String& disc, int programChain, uint32_t operations) {
    for (const char* name : {"VTS_01_0.IFO", "VTS_01_0.BUP"}) {
        std::fstream ifo(std::filesystem::path(disc.ToUtf8()) / "VIDEO_TS" / name,
                         std::ios::in | std::ios::out | std::ios::binary);
        auto read32 = [&](std::streamoff at) {
            uint8_t b[4] = {};
            ifo.seekg(at).read(reinterpret_cast<char*>(b), 4);
            return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
        };
        // The table of program chains (its sector at 0xCC), with each chain's
        // offset in its 8-byte entries after an 8-byte header; a chain's
        // forbidden operations lie 8 bytes into it, big-endian.
        const std::streamoff table = std::streamoff(read32(0xCC)) * 2048;
        const std::streamoff chain = table + read32(table + 8 + 8 * programChain + 4);
        const char bytes[4] = {char(operations >> 24), char(operations >> 16), char(operations >> 8),
                               char(operations)};
        ifo.seekp(chain + 8).write(bytes, 4);
        ASSERT_TRUE(ifo.good()) << name;
    }
}

// The mount table of a machine with Disc's folder mounted from the drive /dev/sr0.
std::string MountedFromDrive(const String& disc) {
    std::string mountPoint;
    for (const char c : std::filesystem::canonical(disc.ToUtf8()).string())
        mountPoint += c == ' ' ? "\\040" : c == '\\' ? "\\134" : std::string(1, c);
    return "22 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw\n"
           "40 22 11:0 / " + mountPoint + " ro,nosuid,relatime shared:20 - udf /dev/sr0 ro\n";
}

TEST(DvdUopFlagsTest, EachOperationTheDiscForbidsGivesItsOwnFlag) {
    const struct {
        const char* name;
        void (*forbid)(user_ops_t&);
        ULONG flag;
    } cases[] = {
        {"title or time play", [](user_ops_t& u) { u.title_or_time_play = 1; }, UOP_FLAG_Play_Title_Or_AtTime},
        {"chapter play", [](user_ops_t& u) { u.chapter_search_or_play = 1; }, UOP_FLAG_Play_Chapter},
        {"title play", [](user_ops_t& u) { u.title_play = 1; }, UOP_FLAG_Play_Title},
        {"stop", [](user_ops_t& u) { u.stop = 1; }, UOP_FLAG_Stop},
        {"go up", [](user_ops_t& u) { u.go_up = 1; }, UOP_FLAG_ReturnFromSubMenu},
        {"time or chapter search", [](user_ops_t& u) { u.time_or_chapter_search = 1; },
         UOP_FLAG_Play_Chapter_Or_AtTime},
        {"previous chapter", [](user_ops_t& u) { u.prev_or_top_pg_search = 1; },
         UOP_FLAG_PlayPrev_Or_Replay_Chapter},
        {"next chapter", [](user_ops_t& u) { u.next_pg_search = 1; }, UOP_FLAG_PlayNext_Chapter},
        {"forward scan", [](user_ops_t& u) { u.forward_scan = 1; }, UOP_FLAG_Play_Forwards},
        {"backward scan", [](user_ops_t& u) { u.backward_scan = 1; }, UOP_FLAG_Play_Backwards},
        {"title menu", [](user_ops_t& u) { u.title_menu_call = 1; }, UOP_FLAG_ShowMenu_Title},
        {"root menu", [](user_ops_t& u) { u.root_menu_call = 1; }, UOP_FLAG_ShowMenu_Root},
        {"subpicture menu", [](user_ops_t& u) { u.subpic_menu_call = 1; }, UOP_FLAG_ShowMenu_SubPic},
        {"audio menu", [](user_ops_t& u) { u.audio_menu_call = 1; }, UOP_FLAG_ShowMenu_Audio},
        {"angle menu", [](user_ops_t& u) { u.angle_menu_call = 1; }, UOP_FLAG_ShowMenu_Angle},
        {"chapter menu", [](user_ops_t& u) { u.chapter_menu_call = 1; }, UOP_FLAG_ShowMenu_Chapter},
        {"resume", [](user_ops_t& u) { u.resume = 1; }, UOP_FLAG_Resume},
        {"button", [](user_ops_t& u) { u.button_select_or_activate = 1; }, UOP_FLAG_Select_Or_Activate_Button},
        {"still off", [](user_ops_t& u) { u.still_off = 1; }, UOP_FLAG_Still_Off},
        {"pause", [](user_ops_t& u) { u.pause_on = 1; }, UOP_FLAG_Pause_On},
        {"audio stream", [](user_ops_t& u) { u.audio_stream_change = 1; }, UOP_FLAG_Select_Audio_Stream},
        {"subpicture stream", [](user_ops_t& u) { u.subpic_stream_change = 1; }, UOP_FLAG_Select_SubPic_Stream},
        {"angle", [](user_ops_t& u) { u.angle_change = 1; }, UOP_FLAG_Select_Angle},
        {"karaoke mode", [](user_ops_t& u) { u.karaoke_audio_pres_mode_change = 1; },
         UOP_FLAG_Select_Karaoke_Audio_Presentation_Mode},
        {"video mode", [](user_ops_t& u) { u.video_pres_mode_change = 1; }, UOP_FLAG_Select_Video_Mode_Preference},
    };
    user_ops_t none{};
    EXPECT_EQ(DvdUopFlags(none), 0u);
    user_ops_t all{};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        user_ops_t one{};
        c.forbid(one);
        EXPECT_EQ(DvdUopFlags(one), c.flag);
        c.forbid(all);
    }
    EXPECT_EQ(DvdUopFlags(all), 0x1FFFFFFu) << "each operation has a flag of its own";
}

// A time code's frames count at the rate its disc's code gives (libdvdnav
// counts a frame 1/30 s when the code's high bit is set); only the two codes
// a disc may use have a flag.
TEST(DvdTimeCodeTest, TheDiscsRateCodeGivesTheFramesAndTheFlags) {
    constexpr int64_t k = TDvdPlayback::kTicksPerSecond;
    const int64_t at = (3600 + 2 * 60 + 3) * k; // 1:02:03
    const struct {
        int rate;
        int64_t ticks;
        DVD_HMSF_TIMECODE time;
        ULONG flags;
        DVD_TIMECODE_RATE eventRate;
    } cases[] = {
        {1, at + 24 * 3600, {1, 2, 3, 24}, DVD_TC_FLAG_25fps, DVD_TIMECODE_RATE_25fps},
        {1, at + 3599, {1, 2, 3, 0}, DVD_TC_FLAG_25fps, DVD_TIMECODE_RATE_25fps},
        {3, at + 29 * 3000, {1, 2, 3, 29}, DVD_TC_FLAG_30fps, DVD_TIMECODE_RATE_30fps},
        {3, at + 12 * 3000 + 2999, {1, 2, 3, 12}, DVD_TC_FLAG_30fps, DVD_TIMECODE_RATE_30fps},
        {0, at + 10 * 3600, {1, 2, 3, 10}, 0, DVD_TIMECODE_RATE_Unknown},
        {2, at + 10 * 3000, {1, 2, 3, 10}, 0, DVD_TIMECODE_RATE_Unknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.rate) + " " + std::to_string(c.ticks));
        const TDvdTimeCode code = DvdTimeCode(c.ticks, c.rate);
        EXPECT_EQ(code.time, c.time);
        EXPECT_EQ(code.flags, c.flags);
        EXPECT_EQ(code.rate, c.eventRate);
    }
}

TEST_F(DvdPlaybackTest, TheDiscPlaysFromItsFirstPlayProgramThroughTheMenuAndBothTitles) {
    Render(TestDvdMenuFolder());
    ASSERT_TRUE(host_.Play());
    ASSERT_TRUE(HearUntil("still with buttons -1")) << HeardText();
    EXPECT_EQ(control_->SelectAndActivateButton(1), S_OK);
    ASSERT_TRUE(HearUntil("playback stopped")) << HeardText();
    EXPECT_EQ(Heard(), (std::vector<std::string>{"first play", "manager menu", "button 1 of 1",
                                                 "still with buttons -1", "still off", "title domain", "title 1",
                                                 "chapter 1", "one angle", "angle 1 of 1", "audio 0 English",
                                                 "subpicture 0 Chinese", "button 0 of 0", "chapter 2", "title 2", "chapter 1", "chapter 2",
                                                 "stop domain", "playback stopped"}))
        << HeardText();
}

// Title 2's second chapter starts 1.5 s into it: picture 37 at 25 a second.
TEST_F(DvdPlaybackTest, PlayingAChapterOfATitleShowsThatChaptersPictures) {
    Render(TestDvdMenuFolder());
    ASSERT_TRUE(host_.Play());
    ASSERT_TRUE(HearUntil("still with buttons -1")) << HeardText();
    ASSERT_EQ(control_->PlayChapterInTitle(2, 2), S_OK);
    ASSERT_TRUE(HearUntil("playback stopped")) << HeardText();
    ASSERT_TRUE(WaitUntil([&] { return pictures_->ended_.load(); })) << "the last pictures are shown";
    const std::vector<int> numbers = PictureNumbers(pictures_->Records());
    const auto first = std::ranges::find_if(numbers, [](int n) { return n >= 30; });
    ASSERT_NE(first, numbers.end());
    EXPECT_GE(*first, 36);
    EXPECT_LE(*first, 38);
    EXPECT_GE(numbers.back(), 72) << "title 2 plays to its end, 3 s in";
    EXPECT_LE(std::ranges::count_if(first, numbers.end(), [](int n) { return n < 30; }), 0)
        << "nothing of the menu after the jump";
    const std::vector<std::string> heard = Heard();
    const std::vector<std::string> afterMenu(std::ranges::find(heard, "still off"), heard.end());
    EXPECT_EQ(afterMenu, (std::vector<std::string>{"still off", "title domain", "title 2", "chapter 2", "one angle",
                                                   "angle 1 of 1", "audio 0 English", "subpicture 0 Chinese",
                                                   "button 0 of 0", "stop domain", "playback stopped"}))
        << HeardText();
    EXPECT_GT(currentTimes_, 0);
}

// Title 2 ends the playback. Its last chapter, played again after that, plays
// whole each time: from picture 37, 1.5 s into the title, to its end.
TEST_F(DvdPlaybackTest, ATitlesLastChapterPlaysAgainEachTimeAfterThePlaybackEndedThere) {
    Render(TestDvdMenuFolder());
    ASSERT_TRUE(host_.Play());
    ASSERT_TRUE(HearUntil("still with buttons -1")) << HeardText();
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        heard_.clear();
        pictures_->ended_ = false;
        const size_t before = pictures_->Records().size();
        ASSERT_EQ(control_->PlayChapterInTitle(2, 2), S_OK);
        ASSERT_TRUE(HearUntil("playback stopped")) << HeardText();
        ASSERT_TRUE(WaitUntil([&] { return pictures_->ended_.load(); })) << "the last pictures are shown";
        EXPECT_NE(std::ranges::find(heard_, "chapter 2"), heard_.end()) << HeardText();
        const std::vector<int> numbers = PictureNumbers(pictures_->Records());
        const std::vector<int> played(numbers.begin() + ptrdiff_t(before), numbers.end());
        const auto first = std::ranges::find_if(played, [](int n) { return n >= 30; });
        ASSERT_NE(first, played.end());
        EXPECT_GE(*first, 36);
        EXPECT_LE(*first, 38);
        EXPECT_GE(played.back(), 72) << "to the title's end, 3 s in";
    }
}

TEST_F(DvdPlaybackTest, TheStreamsAndTheirLanguagesAreListedAndTheAudioAndAngleChosen) {
    Render(TestDvdMenuFolder());
    ULONG titles = 0, chapters = 0;
    EXPECT_EQ(info_->GetNumberOfTitles(&titles), S_OK);
    EXPECT_EQ(titles, 2u);
    ASSERT_TRUE(host_.Play());
    ASSERT_EQ(control_->PlayTitle(1), S_OK);
    ASSERT_TRUE(HearUntil("title 1")) << HeardText();
    EXPECT_EQ(info_->GetNumberOfChapters(1, &chapters), S_OK);
    EXPECT_EQ(chapters, 2u);
    ULONG available = 0, current = 9;
    EXPECT_EQ(info_->GetCurrentAudio(&available, &current), S_OK);
    EXPECT_EQ(available, 2u);
    EXPECT_EQ(current, 0u);
    WORD language = 0;
    EXPECT_EQ(info_->GetAudioLanguage(1, &language), S_OK);
    EXPECT_EQ(language, LanguageCode("zh"));
    EXPECT_EQ(info_->GetAudioLanguage(2, &language), E_INVALIDARG);
    bool shown = true;
    EXPECT_EQ(info_->GetCurrentSubpicture(&available, &current, &shown), S_OK);
    EXPECT_EQ(available, 1u);
    EXPECT_EQ(info_->GetSubpictureLanguage(0, &language), S_OK);
    EXPECT_EQ(DvdLanguageName(language).ToUtf8(), "Chinese");

    const size_t soundBefore = sound_->Records().size();
    EXPECT_EQ(control_->SelectAudioStream(1), S_OK);
    EXPECT_EQ(control_->SelectAudioStream(2), E_INVALIDARG);
    ASSERT_TRUE(HearUntil("audio 1 Chinese")) << HeardText();
    // Choosing the stream drops the sound queued of the other: a start of the
    // graph that still waits for its renderers then waits for the chosen
    // stream's first sound, and completes as this thread looks at the graph's
    // events. Title 2, which follows, plays its first stream: the sound counted comes before it.
    const auto chosenSounds = [&] { return sound_->Records().size() > soundBefore + 5; };
    EXPECT_TRUE(PumpUntil([&] { return chosenSounds() || std::ranges::find(heard_, "title 2") != heard_.end(); }) &&
                chosenSounds())
        << "the other stream sounds";
    EXPECT_EQ(info_->GetCurrentAudio(&available, &current), S_OK);
    EXPECT_EQ(current, 1u);

    EXPECT_EQ(info_->GetCurrentAngle(&available, &current), S_OK);
    EXPECT_EQ(available, 1u);
    EXPECT_EQ(control_->SelectAngle(2), E_INVALIDARG) << "a single-angle title";
    EXPECT_EQ(control_->SelectAngle(1), S_OK);
    EXPECT_EQ(control_->SelectButton(1), VFW_E_DVD_INVALIDDOMAIN) << "no menu plays";
}

TEST_F(DvdPlaybackTest, StopsEndThePlaybackWithTheirOwnEvents) {
    Render(TestDvdMenuFolder());
    ASSERT_TRUE(host_.Play());
    const struct {
        std::function<HRESULT(IDvdControl2&)> play;
        bool stopped; // by StopPlayback once the title plays
        std::string ends; // the event before the stop
    } cases[] = {
        {[](IDvdControl2& c) { return c.PlayChaptersAutoStop(1, 1, 1); }, false, "chapter auto stop"},
        {[](IDvdControl2& c) { return c.PlayPeriodInTitleAutoStop(1, {0, 0, 1, 0}, {0, 0, 2, 0}); }, false,
         "play period auto stop"},
        {[](IDvdControl2& c) { return c.PlayTitle(2); }, true, "title 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ends);
        heard_.clear();
        ASSERT_EQ(c.play(*control_), S_OK);
        if (c.stopped) {
            ASSERT_TRUE(HearUntil("chapter 1")) << HeardText();
            EXPECT_EQ(control_->StopPlayback(), S_OK);
        }
        ASSERT_TRUE(HearUntil("playback stopped")) << HeardText();
        const std::vector<std::string> heard = Heard();
        ASSERT_GE(heard.size(), 3u);
        EXPECT_EQ(heard.back(), "playback stopped");
        EXPECT_EQ(heard[heard.size() - 2], "stop domain");
        EXPECT_NE(std::ranges::find(heard, c.ends), heard.end()) << HeardText();
        DVD_DOMAIN domain{};
        EXPECT_EQ(info_->GetCurrentDomain(&domain), S_OK);
        EXPECT_EQ(domain, DVD_DOMAIN_Stop);
    }
}

// An encrypted disc read without a decryption library gives scrambled
// packets; a title's file or an image cut short (the menu disc's at 3/4, the
// plain disc's inside title 1) gives blocks that do not read, and so do
// packs whose packets run past them.
TEST_F(DvdPlaybackTest, AnUnplayableDiscGivesTheErrorEventOfItsCause) {
    const struct {
        String disc;
        std::vector<std::string> ending;
    } cases[] = {
        {ChangedDiscCopy("scrambled",
                         [](uint8_t* block) {
                             if (block[14] == 0 && block[15] == 0 && block[16] == 1 && block[17] == 0xE0)
                                 block[20] |= 0x10;
                         }),
         {"error copy protection", "stop domain", "playback stopped"}},
        {ChangedDiscCopy("unreadable", [](uint8_t*) {}), {"error unexpected", "stop domain", "playback stopped"}},
        {TestFolder() + "cut.iso", {"error unexpected", "stop domain", "playback stopped"}},
        {TestFolder() + "cut-in-title.iso", {"error unexpected", "stop domain", "playback stopped"}},
        {OverlongPacketsTestDvdFolder(), {"error unexpected", "stop domain", "playback stopped"}},
    };
    CutTestDvdImage(cases[3].disc);
    // The image ends inside its title set's video objects, which come last.
    std::filesystem::copy_file(TestDvdMenuImage().ToUtf8(), cases[2].disc.ToUtf8());
    std::filesystem::resize_file(cases[2].disc.ToUtf8(), std::filesystem::file_size(cases[2].disc.ToUtf8()) * 3 / 4);
    // Cut the second copy's title short: its blocks beyond the end do not read.
    {
        const std::filesystem::path vob = std::filesystem::path(cases[1].disc.ToUtf8()) / "VIDEO_TS" / "VTS_01_1.VOB";
        std::filesystem::resize_file(vob, std::filesystem::file_size(vob) / 4);
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.disc.ToUtf8());
        TearDown();
        heard_.clear();
        SetUp();
        Render(c.disc);
        ASSERT_TRUE(host_.Play());
        ASSERT_EQ(control_->PlayTitle(1), S_OK);
        // The disc's first-play program may reach the title and fail before
        // the jump: the jump then plays it again from the stop domain. The
        // playback looked at is the last one.
        ASSERT_TRUE(PumpUntil([&] {
            const std::vector<std::string> heard = Heard();
            const auto last = std::ranges::find_if(heard.rbegin(), heard.rend(), [](const std::string& line) {
                return line == "title domain" || line == "playback stopped";
            });
            return last != heard.rend() && *last == "playback stopped";
        })) << HeardText();
        const std::vector<std::string> heard = Heard();
        ASSERT_GE(heard.size(), c.ending.size());
        if (c.ending[0] == "error unexpected") {
            EXPECT_NE(std::ranges::find(heard, "warning read"), heard.end());
        }
        EXPECT_EQ(std::vector<std::string>(heard.end() - ptrdiff_t(c.ending.size()), heard.end()), c.ending)
            << HeardText();
    }
}

// The DVD reader process dies part-way through the title, as one does
// whose library crashes on a disc: the playback outlives it.
TEST_F(DvdPlaybackTest, ADiscTheDvdLibraryDiesOnEndsThePlaybackWithTheErrorEvent) {
    const TDvdReaderCue cue("step 40");
    Render(TestDvdFolder());
    ASSERT_TRUE(host_.Play());
    ASSERT_TRUE(HearUntil("playback stopped")) << HeardText();
    const std::vector<std::string> heard = Heard();
    const std::vector<std::string> ending = {"error unexpected", "stop domain", "playback stopped"};
    ASSERT_GE(heard.size(), ending.size());
    EXPECT_NE(std::ranges::find(heard, "warning read"), heard.end()) << HeardText();
    EXPECT_EQ(std::vector<std::string>(heard.end() - ptrdiff_t(ending.size()), heard.end()), ending) << HeardText();
}

TEST_F(DvdPlaybackTest, ADiscTakenOutOfItsDriveEndsThePlaybackAndEachChangeIsToldOnce) {
    auto drives = std::make_shared<TFakeOpticalDrives>(MountedFromDrive(TestDvdMenuFolder()),
                                                       std::set<std::string>{"/dev/sr0"});
    TOpticalDrivesScope scope(drives);
    Render(TestDvdMenuFolder());
    ASSERT_TRUE(host_.Play());
    ASSERT_TRUE(HearUntil("still with buttons -1")) << HeardText();
    drives->Answer({TDriveMedia::NoDisc});
    ASSERT_TRUE(HearUntil("playback stopped")) << HeardText();
    drives->Answer({TDriveMedia::Unknown, TDriveMedia::Disc});
    ASSERT_TRUE(HearUntil("disc inserted")) << HeardText();
    EXPECT_EQ(HeardFrom("disc ejected", 5),
              (std::vector<std::string>{"disc ejected", "stop domain", "playback stopped", "disc inserted"}))
        << HeardText();
    // The watcher ends with the graph.
    TearDown();
    EXPECT_EQ(drives.use_count(), 2);
}

// The title's blocks do not read as the disc is gone: the playback ends for
// that, without a warning for each block.
TEST_F(DvdPlaybackTest, BlocksUnreadAsTheDiscIsGoneEndThePlaybackWithoutWarnings) {
    const String disc = ChangedDiscCopy("taken out", [](uint8_t*) {});
    std::filesystem::resize_file(std::filesystem::path(disc.ToUtf8()) / "VIDEO_TS" / "VTS_01_1.VOB", 0);
    auto drives = std::make_shared<TFakeOpticalDrives>(MountedFromDrive(disc), std::set<std::string>{"/dev/sr0"});
    drives->Answer({TDriveMedia::NoDisc});
    TOpticalDrivesScope scope(drives);
    Render(disc);
    ASSERT_TRUE(host_.Play());
    ASSERT_EQ(control_->PlayTitle(1), S_OK);
    ASSERT_TRUE(HearUntil("playback stopped")) << HeardText();
    EXPECT_EQ(std::ranges::count(Heard(), "warning read"), 0) << HeardText();
    // The disc's first-play program may reach the title and stop before the
    // jump, which then plays the title again from the stop domain; the disc
    // is told gone once, in the playback that found it so.
    const std::vector<std::string> ending = {"disc ejected", "stop domain", "playback stopped"};
    EXPECT_EQ(HeardFrom("disc ejected", 3), ending) << HeardText();
}

// The title's subpicture, a white bar low on the picture, shows from 0.2 to 1.2 s.
TEST_F(DvdPlaybackTest, ShownSubpicturesAreBurntIntoThePicturesTheyCover) {
    Render(TestDvdMenuFolder());
    ASSERT_TRUE(host_.Play());
    ASSERT_TRUE(HearUntil("still with buttons -1")) << HeardText();
    ASSERT_EQ(control_->SetSubpictureState(true), S_OK);
    ASSERT_EQ(control_->PlayTitle(1), S_OK);
    ASSERT_TRUE(WaitUntil([&] {
        const std::vector<int> numbers = PictureNumbers(pictures_->Records());
        return !numbers.empty() && numbers.back() >= 50;
    }));
    auto barLuma = [](const std::vector<uint8_t>& picture) {
        int sum = 0;
        for (int y = 490; y < 510; ++y)
            for (int x = 200; x < 520; ++x) sum += picture[size_t(y) * 720 + size_t(x)];
        return sum / (20 * 320);
    };
    // The menu's pictures are numbered from 0 too, and show while the test
    // waits for its still: the title's begin at the last picture 0.
    const std::vector<TRecordingRenderer::TRecord> records = pictures_->Records();
    const std::vector<int> numbers = PictureNumbers(records);
    size_t title = 0;
    for (size_t i = 0; i < numbers.size(); ++i)
        if (numbers[i] == 0) title = i;
    int covered = 0, clear = 0;
    for (size_t i = title; i < records.size(); ++i) {
        const TRecordingRenderer::TRecord& record = records[i];
        const int number = numbers[i];
        SCOPED_TRACE(number);
        if (number >= 12 && number <= 25) {
            EXPECT_GE(barLuma(record.bytes), 220);
            ++covered;
        } else if (number >= 35 && number <= 50) {
            EXPECT_LT(barLuma(record.bytes), 200);
            ++clear;
        }
    }
    EXPECT_GT(covered, 10);
    EXPECT_GT(clear, 10);
}

// The mean luma of an area of a 720-wide YV12 picture.
int MeanLuma(const std::vector<uint8_t>& picture, const TTestDvdArea& area) {
    int sum = 0;
    for (int y = area.y0; y < area.y1; ++y)
        for (int x = area.x0; x < area.x1; ++x) sum += picture[size_t(y) * 720 + size_t(x)];
    return sum / ((area.x1 - area.x0) * (area.y1 - area.y0));
}

// The inside of a button, clear of its edges.
TTestDvdArea InsideOf(const TTestDvdArea& button) {
    return {button.x0 + 10, button.y0 + 10, button.x1 - 10, button.y1 - 10};
}

// The menu's subpicture draws nothing of its own: its one button, chosen
// from the start, shows only through its highlight, white over the button
// (260-460 x 250-330 of the picture) and nothing beside it.
TEST_F(DvdPlaybackTest, TheChosenMenuButtonShowsItsHighlight) {
    Render(TestDvdMenuFolder());
    ASSERT_TRUE(host_.Play());
    ASSERT_TRUE(HearUntil("still with buttons -1")) << HeardText();
    ASSERT_TRUE(WaitUntil([&] { return pictures_->Records().size() >= 5; }));
    const std::vector<uint8_t> picture = pictures_->Records().back().bytes;
    EXPECT_GE(MeanLuma(picture, {270, 260, 450, 320}), 220) << "the button";
    EXPECT_LT(MeanLuma(picture, {40, 260, 220, 320}), 200) << "left of it";
    EXPECT_LT(MeanLuma(picture, {270, 350, 450, 400}), 200) << "below it";
}

// The two-button menu is a still: each button chosen shows its last picture
// again, after the pictures before it, highlighted there and nowhere else;
// activated, the button seen chosen plays its title.
TEST_F(DvdPlaybackTest, ChoosingAButtonOnAStillMenuMovesItsHighlight) {
    Render(TestDvdTwoButtonMenuFolder());
    ASSERT_TRUE(host_.Play());
    ASSERT_TRUE(HearUntil("still with buttons -1")) << HeardText();
    const struct {
        int button;
        TTestDvdArea chosen, other;
    } cases[] = {
        {2, kTestDvdRightButton, kTestDvdLeftButton},
        {1, kTestDvdLeftButton, kTestDvdRightButton},
        {2, kTestDvdRightButton, kTestDvdLeftButton},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        const size_t before = pictures_->Records().size();
        ASSERT_EQ(control_->SelectButton(ULONG(c.button)), S_OK);
        // The menu's pictures may still be coming: the picture shown again
        // is the first to follow one of its own number.
        std::vector<TRecordingRenderer::TRecord> records;
        size_t again = 0;
        ASSERT_TRUE(WaitUntil([&] {
            records = pictures_->Records();
            const std::vector<int> numbers = PictureNumbers(records);
            for (again = std::max<size_t>(before, 1); again < numbers.size(); ++again)
                if (numbers[again] == numbers[again - 1]) return true;
            return false;
        })) << "shown again";
        const TRecordingRenderer::TRecord& shown = records[again];
        EXPECT_GE(MeanLuma(shown.bytes, InsideOf(c.chosen)), 220) << "the chosen button";
        EXPECT_LT(MeanLuma(shown.bytes, InsideOf(c.other)), 200) << "the other button";
        EXPECT_GE(shown.start, records[again - 1].stop) << "after the picture before it";
        ULONG available = 0, current = 0;
        EXPECT_EQ(info_->GetCurrentButton(&available, &current), S_OK);
        EXPECT_EQ(current, ULONG(c.button));
    }
    ASSERT_EQ(control_->ActivateButton(), S_OK);
    ASSERT_TRUE(HearUntil("title 2")) << HeardText();
}

// Without a sound server the sound renderer the builder adds plays on the
// silent device; the menu, which has no sound, plays at disc start all the
// same: its pictures show and its still comes without a command.
TEST_F(DvdPlaybackTest, WithoutASoundServerTheMenuPlaysAtDiscStart) {
    ASSERT_EQ(host_.Graph()->RemoveFilter(sound_.get()), S_OK);
    Render(TestDvdTwoButtonMenuFolder());
    ASSERT_EQ(GraphFilterNames(host_.Graph()).size(), 3u) << "a sound renderer of the graph's own";
    ASSERT_TRUE(host_.Play());
    ASSERT_TRUE(HearUntil("still with buttons -1")) << HeardText();
    EXPECT_TRUE(WaitUntil([&] {
        const std::vector<int> numbers = PictureNumbers(pictures_->Records());
        return std::ranges::find(numbers, 40) != numbers.end();
    })) << "the menu's pictures play on";
}

// Without a first-play program the machine starts in the video manager's menu
// (libdvdnav's machine still names its domain first play there).
TEST_F(DvdPlaybackTest, ADiscWithoutAFirstPlayProgramSaysSoAndOpensItsMenu) {
    const String disc = ChangedDiscCopy("no-first-play", [](uint8_t*) {});
    for (const char* name : {"VIDEO_TS.IFO", "VIDEO_TS.BUP"}) {
        // The video manager's pointer to its first-play program, at 0x84.
        std::fstream ifo(std::filesystem::path(disc.ToUtf8()) / "VIDEO_TS" / name,
                         std::ios::in | std::ios::out | std::ios::binary);
        ifo.seekp(0x84).write("\0\0\0\0", 4);
    }
    Render(disc);
    ASSERT_TRUE(host_.Play());
    ASSERT_TRUE(HearUntil("still with buttons -1")) << HeardText();
    EXPECT_EQ(Heard(), (std::vector<std::string>{"no first play", "button 1 of 1", "still with buttons -1"}))
        << HeardText();
}

TEST_F(DvdPlaybackTest, ADiscThatDoesNotOpenIsNotRendered) {
    const String notADisc = TestFolder() + "empty";
    std::filesystem::create_directories(notADisc.ToUtf8());
    EXPECT_EQ(builder_->RenderDvdVideoVolume(notADisc), VFW_E_DVD_RENDERFAIL);
    EXPECT_FALSE(Supports(&host_, control_));
    EXPECT_EQ(GraphFilterNames(host_.Graph()), (std::vector<std::string>{"Pictures", "Sound"}));
}

// The event and the navigator tell what the disc forbids, the disc's own
// operations each as its flag.
TEST_F(DvdPlaybackTest, TheOperationsTheTitleForbidsAreReportedAsTheirFlags) {
    const String forbidding = ChangedDiscCopy("forbidding", [](uint8_t*) {});
    // Operation 3 stops, 17 selects or activates a button.
    ForbidOperations(forbidding, 0, 1u << 3 | 1u << 17);
    const struct {
        String disc;
        ULONG forbidden;
    } cases[] = {
        {TestDvdMenuFolder(), 0},
        {forbidding, UOP_FLAG_Stop | UOP_FLAG_Select_Or_Activate_Button},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.disc.ToUtf8());
        TearDown();
        heard_.clear();
        operations_.clear();
        SetUp();
        Render(c.disc);
        ASSERT_TRUE(host_.Play());
        ASSERT_EQ(control_->PlayTitle(1), S_OK);
        ASSERT_TRUE(HearUntil("audio 0 English")) << HeardText();
        ASSERT_FALSE(operations_.empty());
        EXPECT_EQ(operations_.back(), c.forbidden);
        ULONG forbidden = ~0u;
        EXPECT_EQ(info_->GetCurrentUOPS(&forbidden), S_OK);
        EXPECT_EQ(forbidden, c.forbidden);
    }
}

// The time codes of a PAL and an NTSC disc count the frames of their own
// rate and say which, in both time events; the navigator's location gives
// the time code last posted.
TEST_F(DvdPlaybackTest, TheTitlesTimeCodesCountTheDiscsFrames) {
    const struct {
        String disc;
        ULONG flags;
        LONG_PTR eventRate;
        int framesPerSecond;
        size_t lines;
    } cases[] = {
        // Neither disc has menus: the standard is the title set's.
        {TestDvdFolder(), DVD_TC_FLAG_25fps, DVD_TIMECODE_RATE_25fps, 25, 576},
        {TestDvdNtscFolder(), DVD_TC_FLAG_30fps, DVD_TIMECODE_RATE_30fps, 30, 480},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.disc.ToUtf8());
        TearDown();
        heard_.clear();
        times_.clear();
        timeRates_.clear();
        SetUp();
        const size_t picturesBefore = pictures_->Records().size();
        Render(c.disc);
        ASSERT_TRUE(host_.Play());
        ASSERT_EQ(control_->PlayTitle(1), S_OK);
        // The title's units start between whole seconds: the time code of
        // the first unit in a second has frames.
        DVD_PLAYBACK_LOCATION2 location;
        EXPECT_TRUE(PumpUntil([&] {
            return info_->GetCurrentLocation(&location) == S_OK && location.TimeCode.bFrames > 0;
        })) << "the location counts the frames";
        EXPECT_EQ(location.TimeCodeFlags, c.flags);
        const DVD_HMSF_TIMECODE& t = location.TimeCode;
        const ULONG posted =
            ULONG(t.bHours) | ULONG(t.bMinutes) << 8 | ULONG(t.bSeconds) << 16 | ULONG(t.bFrames) << 24;
        EXPECT_TRUE(PumpUntil([&] {
            return std::ranges::any_of(times_, [&](const TTimeEvent& e) { return e.time == posted; });
        })) << "the location's time code was posted";
        for (const TTimeEvent& time : times_) {
            EXPECT_EQ(time.flags, c.flags);
            EXPECT_LT(int(time.time >> 24), c.framesPerSecond);
        }
        ASSERT_FALSE(timeRates_.empty());
        for (const LONG_PTR rate : timeRates_) EXPECT_EQ(rate, c.eventRate);
        ASSERT_TRUE(WaitUntil([&] { return pictures_->Records().size() > picturesBefore; }));
        EXPECT_EQ(pictures_->Records()[picturesBefore].bytes.size(), 720 * c.lines * 3 / 2)
            << "YV12 pictures of the disc's lines";
    }
}

constexpr double kNarrowSamples = 16.0 / 15, kWideSamples = 64.0 / 45;

// The shapes of the recorded pictures' samples in turn, each once for a run of pictures.
std::vector<double> SampleShapes(const std::vector<TRecordingRenderer::TRecord>& records) {
    std::vector<double> shapes;
    for (const TRecordingRenderer::TRecord& record : records)
        if (shapes.empty() || std::abs(shapes.back() - record.sampleAspect) > 1e-6)
            shapes.push_back(record.sampleAspect);
    return shapes;
}

// The menu is 4:3 and the title 16:9, both 720 x 576: 16:15 and 64:45 samples.
TEST_F(DvdPlaybackTest, EachMenuAndTitleShowsInItsOwnShape) {
    Render(TestDvdWideFolder());
    ASSERT_TRUE(host_.Play());
    ASSERT_TRUE(HearUntil("still with buttons -1")) << HeardText();
    ASSERT_TRUE(WaitUntil([&] { return !pictures_->Records().empty(); }));
    ASSERT_EQ(control_->PlayTitle(1), S_OK);
    ASSERT_TRUE(HearUntil("playback stopped")) << HeardText();
    ASSERT_TRUE(WaitUntil([&] { return pictures_->ended_.load(); })) << "the last pictures are shown";
    const std::vector<TRecordingRenderer::TRecord> records = pictures_->Records();
    const std::vector<double> shapes = SampleShapes(records);
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_NEAR(shapes[0], kNarrowSamples, 1e-6);
    EXPECT_NEAR(shapes[1], kWideSamples, 1e-6);
    EXPECT_GE(ReadTestPictureIndex(records.back().bytes.data(), 720), 45) << "the title plays to its end";
    const std::vector<std::string> heard = Heard(true);
    const auto title = std::ranges::find(heard, "title domain");
    EXPECT_NE(std::find(title, heard.end(), "video size 1024x576"), heard.end()) << HeardText();
    EXPECT_EQ(std::ranges::count_if(heard, [](const std::string& line) { return line.starts_with("video size"); }), 1)
        << HeardText();
}

// The manager menu is a cell shown as a still without end; its button plays the title.
TEST_F(DvdPlaybackTest, AMenuStillEndsWhenItsButtonPlaysTheTitle) {
    Render(TestDvdWideFolder());
    ASSERT_TRUE(host_.Play());
    ASSERT_TRUE(HearUntil("still with buttons -1")) << HeardText();
    ASSERT_EQ(control_->SelectAndActivateButton(1), S_OK);
    ASSERT_TRUE(HearUntil("playback stopped")) << HeardText();
    ASSERT_TRUE(WaitUntil([&] { return pictures_->ended_.load(); })) << "the last pictures are shown";
    const std::vector<int> numbers = PictureNumbers(pictures_->Records());
    EXPECT_GE(std::ranges::count_if(numbers, [](int n) { return n >= 10; }), 35) << "the title's pictures";
    EXPECT_GE(numbers.back(), 45) << "the title plays to its end";
}

// From its title, started by the manager menu's button, the title set's root
// menu, 4:3, is called: a still like the manager menu's; its button plays the title again.
TEST_F(DvdPlaybackTest, TheTitleSetsRootMenuIsCalledFromItsTitleAndStays) {
    Render(TestDvdWideFolder());
    ASSERT_TRUE(host_.Play());
    ASSERT_TRUE(HearUntil("still with buttons -1")) << HeardText();
    ASSERT_EQ(control_->ActivateButton(), S_OK);
    ASSERT_TRUE(HearUntil("chapter 1")) << HeardText();
    // The title's first picture, 16:9, has reached the renderer: the menu is
    // called long before the title's 2 s are read to their end, however far
    // behind a loaded machine's renderer runs.
    ASSERT_TRUE(HearUntil("video size 1024x576")) << HeardText();
    heard_.clear();
    ASSERT_EQ(control_->ShowMenu(DVD_DOMAIN_VideoTitleSetMenu), S_OK);
    ASSERT_TRUE(HearUntil("still with buttons -1")) << HeardText();
    DVD_DOMAIN domain{};
    EXPECT_EQ(info_->GetCurrentDomain(&domain), S_OK);
    EXPECT_EQ(domain, DVD_DOMAIN_VideoTitleSetMenu);
    ASSERT_TRUE(HearUntil("video size 768x576")) << HeardText();
    EXPECT_EQ(HeardFrom("title set menu", 3),
              (std::vector<std::string>{"title set menu", "button 1 of 1", "still with buttons -1"}))
        << HeardText();
    heard_.clear();
    EXPECT_EQ(control_->SelectAndActivateButton(1), S_OK);
    ASSERT_TRUE(HearUntil("title 1")) << HeardText();
    EXPECT_EQ(HeardFrom("still off", 3), (std::vector<std::string>{"still off", "title domain", "title 1"}))
        << HeardText();
}

// The menu's button set to act as soon as it is selected.
TEST_F(DvdPlaybackTest, AButtonTheDiscHasActWhenSelectedIsActivatedBySelectingIt) {
    const String disc = ChangedDiscCopy(
        "auto-action",
        [](uint8_t* block) {
            // A navigation pack's presentation packet: its first button's auto-action bits.
            static constexpr uint8_t kPresentation[] = {0, 0, 1, 0xBF};
            if (std::equal(std::begin(kPresentation), std::end(kPresentation), block + 38) && block[44] == 0)
                block[190] = uint8_t((block[190] & 0x3F) | 0x40);
        },
        TestDvdWideFolder(), "VIDEO_TS.VOB");
    Render(disc);
    ASSERT_TRUE(host_.Play());
    ASSERT_TRUE(HearUntil("still with buttons -1")) << HeardText();
    EXPECT_EQ(control_->SelectButton(1), S_OK);
    ASSERT_TRUE(HearUntil("title 1")) << HeardText();
    EXPECT_EQ(HeardFrom("button activated 1", 4),
              (std::vector<std::string>{"button activated 1", "still off", "title domain", "title 1"}))
        << HeardText();
}

// The application mode of the first title set's first audio stream (English),
// the low bits of its attributes at 0x204 of the title set's information, says karaoke.
TEST_F(DvdPlaybackTest, AKaraokeStreamSaysSoWhileItPlays) {
    const String disc = ChangedDiscCopy("karaoke", [](uint8_t*) {});
    for (const char* name : {"VTS_01_0.IFO", "VTS_01_0.BUP"}) {
        std::fstream ifo(std::filesystem::path(disc.ToUtf8()) / "VIDEO_TS" / name,
                         std::ios::in | std::ios::out | std::ios::binary);
        char attributes = 0;
        ifo.seekg(0x204).read(&attributes, 1);
        ifo.seekp(0x204).put(char((attributes & ~3) | 1));
    }
    Render(disc);
    ASSERT_TRUE(host_.Play());
    ASSERT_EQ(control_->PlayTitle(1), S_OK);
    ASSERT_TRUE(HearUntil("karaoke")) << HeardText();
    ASSERT_EQ(control_->SelectAudioStream(1), S_OK);
    ASSERT_TRUE(HearUntil("no karaoke")) << HeardText();
    std::vector<std::string> karaoke;
    std::ranges::copy_if(Heard(), std::back_inserter(karaoke),
                         [](const std::string& line) { return line.ends_with("karaoke") || line.starts_with("audio"); });
    EXPECT_EQ(karaoke, (std::vector<std::string>{"audio 0 English", "karaoke", "audio 1 Chinese", "no karaoke"}))
        << HeardText();
}

} // namespace
