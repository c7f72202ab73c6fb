/*
 * Steps through the disc one event at a time: Step asks the navigation machine for the next block
 * or event and hands it to one handler, which decodes data onto the pins or compares the machine's
 * state with what was last posted and notifies the differences. Data blocks are split into
 * payloads, sent to the decoder of the stream now wanted, and come back as frames that are scaled
 * or resampled, timed and appended to a pin. Navigation packets set offset_, which turns disc
 * times into time-line times, so decoders must be drained before it changes. pictureEnd_ and
 * soundEnd_ remember where the queued material ends and place whatever carries no time of its own.
 * A jump discards decoders and queues, while a still or the end drains the decoders first, so that
 * the last pictures are seen.
 */
#include "preview/DvdPlayback.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "platform/media/MediaTypes.h"
#include "platform/rtl/Exceptions.h"
#include "preview/DvdOutputPin.h"
#include "preview/FFSample.h"
#include "preview/SubtitleBlend.h"

namespace {

// Sound of every coding is resampled to this rate and channel count as 16-bit samples, so the byte
// counts below reckon four bytes for each sample pair.
constexpr int kDvdSoundRate = 48000;
constexpr int kDvdSoundChannels = 2;
// How far ahead of the renderers the pins are filled.
constexpr int kDvdPicturesAhead = 25;
constexpr double kDvdSoundSecondsAhead = 2.0;
// Where a stretch of the disc starts after a jump, ahead of the running stream time.
constexpr double kJumpLead = 0.2;
// How far ahead of the running stream time a still's picture shown again is
// due: time enough to reach the renderer through the pin's thread.
constexpr double kStillAgainLead = 0.05;
// Disc times of consecutive units differing less than this are one stretch.
constexpr int64_t kContinuityTicks = TDvdPlayback::kTicksPerSecond / 20;
// Sound starting this close to where the queued sound ends follows on from it.
constexpr double kSoundJoinSeconds = 0.03;
// Reads that fail in a row before the playback gives up.
constexpr int kReadFailuresToStop = 8;
// Longest wait for the queues to empty at a wait of the navigation.
constexpr auto kDvdLongestWait = std::chrono::seconds(1);
constexpr auto kDvdWaitPoll = std::chrono::milliseconds(20);
constexpr int kEndlessStill = 0xFF;

// Two decimal digits in one byte: 59 becomes 0x59. Holds for 0 to 99.
uint8_t Bcd(int value) { return uint8_t((value / 10) << 4 | value % 10); }

// A subpicture rectangle whose pixels inside the chosen button show the
// button's highlight: its indexes copied with those pixels moved to entries
// 4 to 7 of an eight-entry palette, the highlight's colours (from the disc's
// palette of 0x00YYCrCb entries) and contrasts.
class THighlightedRect {
public:
    // The indexes are copied because the source stays in shownSubpictures_ and is drawn again on
    // later pictures, perhaps with another button chosen. The source must have a palette of at
    // least four entries. Rect() points into this object's own members, so it may be used only
    // while the object lives and must not be taken from a copy.
    THighlightedRect(const TSubtitleRect& source, const TDvdButtonHighlight& button, const uint32_t (&discPalette)[16])
        : rect_(source), indexes_(size_t(source.w) * size_t(source.h)) {
        std::copy_n(source.palette, 4, palette_);
        for (int kind = 0; kind < 4; ++kind) {
            // Colours and contrasts hold one nibble for each pixel value, the lowest nibble for
            // value 0. A contrast nibble times 17 spreads 0 to 15 over 0 to 255: 8 gives 136 and
            // 15 gives 255.
            const uint32_t entry = discPalette[(button.colours >> (4 * kind)) & 0xF];
            const uint32_t alpha = ((button.contrasts >> (4 * kind)) & 0xF) * 17;
            const uint32_t y = (entry >> 16) & 0xFF, cr = (entry >> 8) & 0xFF, cb = entry & 0xFF;
            // Cr and Cb change places here: the disc entry 0x00108020 at full contrast becomes
            // 0xFF102080.
            palette_[4 + kind] = alpha << 24 | y << 16 | cb << 8 | cr;
        }
        for (int row = 0; row < source.h; ++row) {
            const int y = source.y + row;
            const uint8_t* from = source.indexes + ptrdiff_t(row) * source.lineSize;
            uint8_t* to = indexes_.data() + ptrdiff_t(row) * source.w;
            for (int column = 0; column < source.w; ++column) {
                const int x = source.x + column;
                const bool inside = x >= button.left && x <= button.right && y >= button.top && y <= button.bottom;
                // The button's right and bottom edges belong to it, hence the inclusive tests.
                // Only values 0 to 3 are moved up, so the result stays within the eight entries.
                to[column] = inside && from[column] < 4 ? uint8_t(from[column] + 4) : from[column];
            }
        }
        rect_.indexes = indexes_.data();
        // The copy has no padding between rows, so its line size is the width, whatever the
        // source's was.
        rect_.lineSize = source.w;
        rect_.palette = palette_;
    }

    const TSubtitleRect& Rect() const noexcept { return rect_; }

private:
    TSubtitleRect rect_;
    std::vector<uint8_t> indexes_;
    uint32_t palette_[8];
};

// The rectangle's end is exclusive and the button's inclusive: a rectangle at x 100 of width 20
// covers 100 to 119, so it meets a button whose left edge is 119 but not one at 120.
bool Overlaps(const TSubtitleRect& rect, const TDvdButtonHighlight& button) {
    return rect.x <= button.right && rect.x + rect.w > button.left && rect.y <= button.bottom &&
           rect.y + rect.h > button.top;
}

} // namespace

TDvdTimeCode DvdTimeCode(int64_t ticks, int rate) {
    // libdvdnav counts a frame of a time code 1/30 s when the rate's high bit is set, else 1/25 s.
    const int64_t ticksPerFrame = TDvdPlayback::kTicksPerSecond / (rate & 2 ? 30 : 25);
    const int64_t seconds = ticks / TDvdPlayback::kTicksPerSecond;
    TDvdTimeCode code;
    code.time = {BYTE(seconds / 3600), BYTE(seconds / 60 % 60), BYTE(seconds % 60),
                 BYTE(ticks % TDvdPlayback::kTicksPerSecond / ticksPerFrame)};
    // A rate other than 1 or 3 still gets a time, but no flags and an unknown rate.
    code.flags = rate == 1 ? ULONG(DVD_TC_FLAG_25fps) : rate == 3 ? ULONG(DVD_TC_FLAG_30fps) : 0;
    code.rate = rate == 1 ? DVD_TIMECODE_RATE_25fps : rate == 3 ? DVD_TIMECODE_RATE_30fps : DVD_TIMECODE_RATE_Unknown;
    return code;
}

// Each operation is paired with its flag by name, so nothing here depends on how the bits of
// user_ops_t are laid out. A set bit means forbidden on both sides.
ULONG DvdUopFlags(const user_ops_t& prohibited) {
    const std::pair<bool, VALID_UOP_FLAG> operations[] = {
        {prohibited.title_or_time_play, UOP_FLAG_Play_Title_Or_AtTime},
        {prohibited.chapter_search_or_play, UOP_FLAG_Play_Chapter},
        {prohibited.title_play, UOP_FLAG_Play_Title},
        {prohibited.stop, UOP_FLAG_Stop},
        {prohibited.go_up, UOP_FLAG_ReturnFromSubMenu},
        {prohibited.time_or_chapter_search, UOP_FLAG_Play_Chapter_Or_AtTime},
        {prohibited.prev_or_top_pg_search, UOP_FLAG_PlayPrev_Or_Replay_Chapter},
        {prohibited.next_pg_search, UOP_FLAG_PlayNext_Chapter},
        {prohibited.forward_scan, UOP_FLAG_Play_Forwards},
        {prohibited.backward_scan, UOP_FLAG_Play_Backwards},
        {prohibited.title_menu_call, UOP_FLAG_ShowMenu_Title},
        {prohibited.root_menu_call, UOP_FLAG_ShowMenu_Root},
        {prohibited.subpic_menu_call, UOP_FLAG_ShowMenu_SubPic},
        {prohibited.audio_menu_call, UOP_FLAG_ShowMenu_Audio},
        {prohibited.angle_menu_call, UOP_FLAG_ShowMenu_Angle},
        {prohibited.chapter_menu_call, UOP_FLAG_ShowMenu_Chapter},
        {prohibited.resume, UOP_FLAG_Resume},
        {prohibited.button_select_or_activate, UOP_FLAG_Select_Or_Activate_Button},
        {prohibited.still_off, UOP_FLAG_Still_Off},
        {prohibited.pause_on, UOP_FLAG_Pause_On},
        {prohibited.audio_stream_change, UOP_FLAG_Select_Audio_Stream},
        {prohibited.subpic_stream_change, UOP_FLAG_Select_SubPic_Stream},
        {prohibited.angle_change, UOP_FLAG_Select_Angle},
        {prohibited.karaoke_audio_pres_mode_change, UOP_FLAG_Select_Karaoke_Audio_Presentation_Mode},
        {prohibited.video_pres_mode_change, UOP_FLAG_Select_Video_Mode_Preference},
    };
    ULONG flags = 0;
    for (const auto& [forbidden, flag] : operations)
        if (forbidden) flags |= flag;
    return flags;
}

std::unique_ptr<TDvdPlayback> TDvdPlayback::Open(const String& path, String& error) {
    std::unique_ptr<TDvdMachine> machine = TDvdMachine::Open(path, error);
    return machine ? std::make_unique<TDvdPlayback>(std::move(machine)) : nullptr;
}

// The later initialisers read machine_ rather than the parameter, which has been moved from by
// then. This works because machine_ is declared before the members that ask it for the video
// format; keep that order in the class.
TDvdPlayback::TDvdPlayback(std::unique_ptr<TDvdMachine> machine)
    : machine_(std::move(machine)), width_(720), height_(machine_->VideoFormat().pal ? 576 : 480),
      frameSeconds_(machine_->VideoFormat().pal ? 1.0 / 25 : 1001.0 / 30000),
      widescreen_(machine_->VideoFormat().widescreen),
      timeCode_{{}, machine_->VideoFormat().pal ? DVD_TC_FLAG_25fps : DVD_TC_FLAG_30fps},
      pictureBlocks_(std::make_shared<TSampleBlocks>()) {}

// Both calls accept null, so a playback that never scaled or resampled anything needs no test.
TDvdPlayback::~TDvdPlayback() {
    avlib::sws_freeContext(scaler_);
    avlib::swr_free(&resampler_);
}

void TDvdPlayback::Notify(long code, LONG_PTR param1, LONG_PTR param2) {
    if (out_.notify) out_.notify(code, param1, param2);
}

// One full pin is enough to hold the reading back, and a pin that is not connected never counts.
// That is why a stretch without sound needs StandInForSound: its pictures alone would stop the
// reading before the sound renderer had anything.
bool TDvdPlayback::QueuesFull() const {
    return (out_.video && out_.video->IsConnected() && out_.video->QueuedCount() >= kDvdPicturesAhead) ||
           (out_.audio && out_.audio->IsConnected() && out_.audio->QueuedSeconds() >= kDvdSoundSecondsAhead);
}

// With the offset unknown, the next navigation packet that gives times starts a new stretch, and
// with both ends at zero that stretch begins at 0 or just ahead of the running stream time.
void TDvdPlayback::RestartTimeLine() {
    DiscardDecoders();
    offsetKnown_ = false;
    pictureEnd_ = soundEnd_ = 0;
}

// The checks come in order: an ended playback reads nothing, a still holds the machine until its
// time is up, and only then is one event taken. Next fills block_, which the handlers read before
// the following call overwrites it.
std::optional<std::chrono::milliseconds> TDvdPlayback::Step() {
    using namespace std::chrono;
    if (stopped_) return std::nullopt;
    // Zero is the initial value of domain_, so the first step posts where the disc begins, when
    // the outputs can already be set.
    if (domain_ == DVD_DOMAIN(0)) {
        // The machine starts with the disc's first-play program, or in its
        // title menu when the disc has none.
        domain_ = DVD_DOMAIN_FirstPlay;
        if (machine_->HasFirstPlay()) Notify(EC_DVD_DOMAIN_CHANGE, DVD_DOMAIN_FirstPlay);
        else Notify(EC_DVD_NO_FP_PGC);
    }
    if (still_) {
        // Without an end time the still lasts until a command ends it, so the thread is told to
        // wait for one.
        if (!stillEnd_) return std::nullopt;
        const auto now = steady_clock::now();
        // The remainder is cut to whole milliseconds, so 0.4 ms would become zero, which means go
        // on at once and would make the thread spin. One millisecond is the least returned.
        if (now < *stillEnd_) return std::max(milliseconds(1), duration_cast<milliseconds>(*stillEnd_ - now));
        machine_->SkipStill();
        still_ = false;
        Notify(EC_DVD_STILL_OFF);
    }
    int length = 0, stillSeconds = 0;
    const TDvdMachineEvent event = machine_->Next(block_, length, stillSeconds);
    if (event == TDvdMachineEvent::ReadError) {
        // Without its disc no block reads: one warning for each would tell nothing.
        if (out_.discPresent && !out_.discPresent()) {
            DiscEjected();
            return std::nullopt;
        }
        Notify(EC_DVD_WARNING, DVD_WARNING_Read, 0);
        // Only failures in a row count, as a read that succeeds sets the counter back. At the
        // eighth Fail ends the playback, and the next step then returns nothing instead of the
        // zero returned here.
        if (++readErrors_ >= kReadFailuresToStop) Fail(DVD_ERROR_Unexpected);
        return milliseconds(0);
    }
    readErrors_ = 0;
    std::optional<milliseconds> wait = milliseconds(0);
    switch (event) {
    case TDvdMachineEvent::Block: HandleBlock(length); break;
    case TDvdMachineEvent::NavPacket: HandleNavPacket(); break;
    case TDvdMachineEvent::Still:
        // A still before the jump's first navigation packet ends the cell the jump left.
        if (leftCell_) machine_->SkipStill();
        else BeginStill(stillSeconds);
        break;
    case TDvdMachineEvent::Wait: HandleWait(wait); break;
    case TDvdMachineEvent::Palette:
        // For this event block_ holds the 16 palette entries. They are kept as well as passed on,
        // because a subpicture decoder made later takes them from discPalette_ and the button
        // highlight looks its colours up there.
        std::memcpy(discPalette_, block_, sizeof discPalette_);
        discPaletteKnown_ = true;
        if (subpictures_) subpictures_->SetPalette(discPalette_);
        break;
    case TDvdMachineEvent::Highlight: CheckButtons(); break;
    case TDvdMachineEvent::Location: CheckLocation(); break;
    // Queues and decoders are emptied, but offset_ and the queue ends stay, so the next navigation
    // packet judges whether the disc times still follow on.
    case TDvdMachineEvent::Hop: DiscardDecoders(); break;
    case TDvdMachineEvent::Stop: EndPlayback(); break;
    // Scrambled data is not played.
    case TDvdMachineEvent::Scrambled: Fail(DVD_ERROR_CopyProtectFail); break;
    default: break;
    }
    return wait;
}

// The machine waits until what was read has played: the queues emptied (or a while passed).
void TDvdPlayback::HandleWait(std::optional<std::chrono::milliseconds>& wait) {
    const auto now = std::chrono::steady_clock::now();
    if (!waitSince_) waitSince_ = now;
    const bool drained = (!out_.video || out_.video->QueuedCount() == 0) &&
                         (!out_.audio || out_.audio->QueuedCount() == 0);
    if (!drained && now - *waitSince_ < kDvdLongestWait) {
        wait = kDvdWaitPoll;
        return;
    }
    waitSince_.reset();
    machine_->SkipWait();
}

// Packets carry physical stream numbers while audio_ and subpicture_ are logical ones, so the
// wanted number is translated for each payload. Before any sound stream is known, logical stream 0
// is played.
void TDvdPlayback::HandleBlock(int length) {
    for (const TDvdPayload& payload : SplitDvdPack(block_, length)) {
        if (payload.kind == TDvdStreamKind::Video) {
            if (TDvdDecoder* video = DecoderFor(video_, payload.kind))
                video->Decode(payload, [this](AVFrame* frame) { QueuePicture(frame); });
        } else if (payload.kind == TDvdStreamKind::Subpicture) {
            // A menu's buttons are drawn by its first stream; a title's by the stream chosen.
            const int wanted = domain_ == DVD_DOMAIN_Title ? PhysicalSubpicture(subpicture_) : 0;
            // A stream the disc does not map gives -1, which no payload has, so nothing of that
            // kind is decoded.
            if (payload.number != wanted) continue;
            if (TDvdDecoder* subpictures = DecoderFor(subpictures_, payload.kind))
                subpictures->Decode(payload, {}, [this](AVSubtitle& subpicture, int64_t pts) {
                    KeepSubpicture(subpicture, pts);
                });
        } else if (payload.number == PhysicalAudio(audio_ < 0 ? 0 : audio_)) {
            if (TDvdDecoder* sound = DecoderFor(sound_, payload.kind))
                sound->Decode(payload, [this](AVFrame* frame) { QueueSound(frame); });
        }
    }
}

// All sound codings share one slot, so a change from AC-3 to LPCM, say, destroys the old decoder
// with whatever it still held and makes a new one. Decoders dropped by DiscardDecoders come back
// here at their next packet.
TDvdDecoder* TDvdPlayback::DecoderFor(std::unique_ptr<TDvdDecoder>& decoder, TDvdStreamKind kind) {
    if (decoder && decoder->Kind() == kind) return decoder.get();
    decoder.reset();
    // A kind that failed once is remembered, so that its many packets neither try again nor repeat
    // the warning.
    if (unsupported_.contains(kind)) return nullptr;
    try {
        decoder = std::make_unique<TDvdDecoder>(kind);
        // The palette comes with the program chain, before its first subpicture.
        if (kind == TDvdStreamKind::Subpicture && discPaletteKnown_) decoder->SetPalette(discPalette_);
    } catch (const Exception&) {
        // The FFmpeg libraries decode no such stream: it is left out.
        unsupported_.insert(kind);
        Notify(EC_DVD_WARNING, DVD_WARNING_FormatNotSupported, 0);
    }
    return decoder.get();
}

// The time line is settled first, so that blocks after this packet are placed with the right
// offset, and the state is compared and posted afterwards.
void TDvdPlayback::HandleNavPacket() {
    leftCell_ = false;
    int64_t start = 0, end = 0;
    if (machine_->UnitTimes(start, end)) {
        if (!offsetKnown_ || std::llabs(start + offset_ - expectedNext_) > kContinuityTicks) {
            // A new stretch: what the decoders hold belongs to the old one.
            DrainDecoders();
            // Taken after the draining, since the frames just queued may have moved both ends on.
            // The new stretch starts where the later of the two ends, or 0.2 s ahead of the
            // running stream time if that is later still.
            double base = std::max(pictureEnd_, soundEnd_);
            if (const std::optional<double> now = out_.streamTime ? out_.streamTime() : std::nullopt)
                base = std::max(base, *now + kJumpLead);
            // With pictures queued to 10.0 s and a stream time of 9.9 s the base is 10.1 s, so a
            // stretch starting at disc time 0 gets the offset 909000. The next unit is then
            // expected at its end plus that offset.
            offset_ = std::llround(base * kTicksPerSecond) - start;
            offsetKnown_ = true;
        }
        // Compared with the last unit's end each time, so small differences between units do not
        // add up to a false break.
        expectedNext_ = end + offset_;
    }
    // CheckLocation goes first because the time and auto-stop checks rely on the domain, title and
    // chapter it sets. CheckAutoStop goes last because it may end the playback.
    CheckLocation();
    CheckButtons();
    CheckTime();
    CheckAutoStop();
}

// The draining brings out the picture that the still is to hold, and gives StandInForSound the
// full length to cover. The buttons are checked while still_ is yet false, so that a change there
// does not queue the picture a second time.
void TDvdPlayback::BeginStill(int seconds) {
    DrainDecoders();
    StandInForSound();
    CheckButtons();
    still_ = true;
    if (seconds == kEndlessStill) stillEnd_.reset();
    else stillEnd_ = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    Notify(EC_DVD_STILL_ON, buttons_ > 0 ? 1 : 0, seconds == kEndlessStill ? LONG_PTR(0xFFFFFFFF) : seconds);
}

// Frames still in the decoders are queued before EndStream closes the pins' streams. Both auto
// stops are disarmed, and from here on Step returns nothing while stopped_ is set.
void TDvdPlayback::EndPlayback() {
    DrainDecoders();
    stopped_ = true;
    still_ = false;
    title_ = chapter_ = 0;
    autoStopTitle_ = 0;
    autoStopTicks_ = -1;
    if (domain_ != DVD_DOMAIN_Stop) {
        domain_ = DVD_DOMAIN_Stop;
        Notify(EC_DVD_DOMAIN_CHANGE, DVD_DOMAIN_Stop);
    }
    Notify(EC_DVD_PLAYBACK_STOPPED);
    if (out_.video) out_.video->EndStream();
    if (out_.audio) out_.audio->EndStream();
}

// May be called again after the end: it then only clears the error count and posts nothing.
void TDvdPlayback::DiscEjected() {
    readErrors_ = 0;
    if (!stopped_) EndPlayback();
}

void TDvdPlayback::Fail(DVD_ERROR error) {
    Notify(EC_DVD_ERROR, error, 0);
    readErrors_ = 0;
    EndPlayback();
}

void TDvdPlayback::CheckLocation() {
    DVD_DOMAIN domain = DVD_DOMAIN_Title;
    switch (machine_->Domain()) {
    case TDvdMachineDomain::FirstPlay: domain = DVD_DOMAIN_FirstPlay; break;
    case TDvdMachineDomain::ManagerMenu: domain = DVD_DOMAIN_VideoManagerMenu; break;
    case TDvdMachineDomain::TitleSetMenu: domain = DVD_DOMAIN_VideoTitleSetMenu; break;
    case TDvdMachineDomain::Title: break;
    }
    if (domain != domain_) {
        domain_ = domain;
        Notify(EC_DVD_DOMAIN_CHANGE, domain);
    }
    CheckShape();
    if (domain != DVD_DOMAIN_Title) {
        // Title 0 makes the way back from a menu count as a title change, even to the same title:
        // title and chapter are posted again and the streams chosen through the control are
        // forgotten.
        title_ = chapter_ = 0;
    } else {
        int title = 0, chapter = 0;
        machine_->TitleInfo(title, chapter);
        if (title != title_) {
            title_ = title;
            // Cleared so that going from chapter 1 of one title to chapter 1 of another still
            // posts a chapter start.
            chapter_ = 0;
            chosenAudio_ = chosenSubpicture_ = -1;
            titleTicks_ = machine_->TitleLength(title);
            Notify(EC_DVD_TITLE_CHANGE, title);
        }
        if (chapter != chapter_) {
            chapter_ = chapter;
            Notify(EC_DVD_CHAPTER_START, chapter);
        }
        int current = 0, count = 0;
        machine_->AngleInfo(current, count);
        // Posted when the count crosses between one and several, and the first time it is known.
        // Going from 1 to 3 angles posts it, going from 3 to 4 posts only the angle change below.
        if ((count > 1) != (angles_ > 1) || angles_ == 0) Notify(EC_DVD_ANGLES_AVAILABLE, count > 1 ? 1 : 0);
        if (count != angles_ || current != angle_) {
            angles_ = count;
            angle_ = current;
            Notify(EC_DVD_ANGLE_CHANGE, count, current);
        }
    }
    const ULONG prohibited = DvdUopFlags(machine_->ProhibitedOperations());
    // prohibited_ starts with all bits set, which DvdUopFlags cannot return, so the first state is
    // always posted.
    if (prohibited != prohibited_) {
        prohibited_ = prohibited;
        Notify(EC_DVD_VALID_UOPS_CHANGE, LONG_PTR(prohibited_));
    }
    // Comes after the title check, which may just have dropped the chosen streams.
    CheckStreams();
}

// Each menu and title set has a shape of its own.
void TDvdPlayback::CheckShape() {
    const bool widescreen = machine_->Widescreen();
    if (widescreen == widescreen_) return;
    // What the decoder holds was read in the old shape.
    DrainDecoders();
    // PictureType reads widescreen_, so it must be set before the pin is given the new type, and
    // not before the old pictures are drained.
    widescreen_ = widescreen;
    if (out_.video) out_.video->ChangeType(PictureType());
}

void TDvdPlayback::CheckStreams() {
    if (domain_ == DVD_DOMAIN_Title) CheckTitleStreams();
    // Karaoke plays while a title plays a karaoke stream.
    const bool karaoke = domain_ == DVD_DOMAIN_Title && audio_ >= 0 && machine_->KaraokeAudio(audio_);
    if (karaoke != karaoke_) {
        karaoke_ = karaoke;
        Notify(EC_DVD_KARAOKE_MODE, karaoke ? 1 : 0);
    }
}

void TDvdPlayback::CheckTitleStreams() {
    // A stream chosen through the control goes before the machine's. A negative answer from the
    // machine leaves the current stream as it is.
    const int audio = chosenAudio_ >= 0 ? chosenAudio_ : machine_->ActiveAudio();
    if (audio != audio_ && audio >= 0) {
        audio_ = audio;
        Notify(EC_DVD_AUDIO_STREAM_CHANGE, audio);
    }
    // Negative means no stream; otherwise the low five bits are the number and 0x80 means hidden.
    // 0x83 is stream 3, not shown.
    const int active = machine_->ActiveSubpicture();
    // Without a stream chosen by the disc, the first one is current (and hidden).
    const int subpicture = chosenSubpicture_ >= 0 ? chosenSubpicture_ : active < 0 ? 0 : active & 0x1F;
    const bool shown = chosenShown_ ? *chosenShown_ : active >= 0 && !(active & 0x80);
    // When the title has no subpicture streams, neither the state nor the listeners are touched.
    if (subpicture >= 0 && SubpictureCount() > 0 && (subpicture != subpicture_ || shown != subpicturesShown_)) {
        subpicture_ = subpicture;
        subpicturesShown_ = shown;
        Notify(EC_DVD_SUBPICTURE_STREAM_CHANGE, subpicture, shown ? 1 : 0);
    }
}

void TDvdPlayback::CheckButtons() {
    const int count = machine_->ButtonCount();
    const int current = machine_->CurrentButton();
    if (count != buttons_ || current != button_) {
        buttons_ = count;
        button_ = current;
        Notify(EC_DVD_BUTTON_CHANGE, count, current);
        // A still makes no pictures of its own to carry the new highlight.
        if (still_) ShowStillAgain();
    }
}

void TDvdPlayback::CheckTime() {
    if (domain_ != DVD_DOMAIN_Title) return;
    const int64_t ticks = machine_->CurrentTime();
    // At most one post for each second of the title. The test is for a difference, not an
    // increase, so a jump backwards is posted too.
    const int64_t second = ticks / kTicksPerSecond;
    if (second == lastSecond_) return;
    lastSecond_ = second;
    const int rate = machine_->TimeCodeRate();
    timeCode_ = DvdTimeCode(ticks, rate);
    const DVD_HMSF_TIMECODE& t = timeCode_.time;
    // One byte each with the hours lowest: 1:02:05 and frame 15 give 0x0F050201.
    const uint32_t hmsf = uint32_t(t.bHours) | uint32_t(t.bMinutes) << 8 | uint32_t(t.bSeconds) << 16 |
                          uint32_t(t.bFrames) << 24;
    Notify(EC_DVD_CURRENT_HMSF_TIME, LONG_PTR(hmsf), LONG_PTR(timeCode_.flags));
    // The same layout in decimal digits. Frames reach at most 0x29, which leaves the top two bits
    // free for the rate: the example above at rate 3 gives 0xD5050201.
    const uint32_t bcd = uint32_t(Bcd(t.bHours)) | uint32_t(Bcd(t.bMinutes)) << 8 | uint32_t(Bcd(t.bSeconds)) << 16 |
                         uint32_t(Bcd(t.bFrames)) << 24 | uint32_t(rate) << 30;
    Notify(EC_DVD_CURRENT_TIME, LONG_PTR(bcd), timeCode_.rate);
}

// The chapter given is the last one to play, so the stop comes when a later one begins or the
// title changes. In a menu nothing is checked and the stop stays armed until the title goes on.
void TDvdPlayback::CheckAutoStop() {
    if (domain_ != DVD_DOMAIN_Title || autoStopTitle_ == 0) return;
    if (title_ != autoStopTitle_ || (autoStopChapter_ > 0 && chapter_ > autoStopChapter_)) {
        autoStopTitle_ = 0;
        Notify(EC_DVD_CHAPTER_AUTOSTOP);
        EndPlayback();
    } else if (autoStopTicks_ >= 0 && machine_->CurrentTime() >= autoStopTicks_) {
        autoStopTitle_ = 0;
        Notify(EC_DVD_PLAYPERIOD_AUTOSTOP);
        EndPlayback();
    }
}

// The frames held back are queued with the offset and shape in force now, so a caller about to
// change either must drain first. Subpictures are not drained.
void TDvdPlayback::DrainDecoders() {
    if (video_) video_->Drain([this](AVFrame* frame) { QueuePicture(frame); });
    if (sound_) sound_->Drain([this](AVFrame* frame) { QueueSound(frame); });
}

// Leaves offset_ and the queue ends alone; RestartTimeLine resets those. Unreferencing
// lastPicture_ empties it, which ShowStillAgain takes as having nothing to show, and clearing
// soundQueued_ lets silence stand in again after a jump.
void TDvdPlayback::DiscardDecoders() {
    video_.reset();
    sound_.reset();
    subpictures_.reset();
    shownSubpictures_.clear();
    if (lastPicture_) avlib::av_frame_unref(lastPicture_.get());
    soundQueued_ = false;
    if (out_.video) out_.video->Flush();
    if (out_.audio) out_.audio->Flush();
}

// Searches the physical streams for the one mapped to the logical number; -1 when there is none.
int TDvdPlayback::PhysicalAudio(int logical) {
    for (int physical = 0; physical < 8; ++physical)
        if (machine_->AudioLogical(physical) == logical) return physical;
    return -1;
}

int TDvdPlayback::PhysicalSubpicture(int logical) {
    for (int physical = 0; physical < 32; ++physical)
        if (machine_->SubpictureLogical(physical) == logical) return physical;
    return -1;
}

TMediaType TDvdPlayback::PictureType() const {
    // The samples' shape: the display's over the picture's.
    const int across = widescreen_ ? 16 : 4, down = widescreen_ ? 9 : 3;
    // The pixels' shape is the display's divided by the picture's. A 720 by 576 picture shown at
    // 16:9 gives 9216 to 6480, which is 64 to 45: 720 pixels then look 1024 wide, and 1024 to 576
    // is 16 to 9.
    return VideoInfoType(MEDIASUBTYPE_YV12, width_, height_, REFERENCE_TIME(frameSeconds_ * kUnitsPerSecond),
                         {across * height_, down * width_});
}

// Means something only once offsetKnown_ is set and for a real time, so callers test both. Ticks
// 45000 with offset 909000 lie at 10.6 s.
double TDvdPlayback::TimeLineSeconds(int64_t pts) const { return double(pts + offset_) / kTicksPerSecond; }

void TDvdPlayback::QueuePicture(AVFrame* frame) {
    const int64_t pts = frame->best_effort_timestamp;
    // A picture without a time follows directly on the one before it.
    const double start = pts == AV_NOPTS_VALUE || !offsetKnown_ ? pictureEnd_ : TimeLineSeconds(pts);
    // repeat_pict counts extra half frames: with 1, a 33.37 ms frame lasts about 50 ms.
    const double stop = start + frameSeconds_ * (1 + frame->repeat_pict / 2.0);
    // Never moves back, so a picture timed earlier cannot make later ones overlap. It is kept up
    // even without a connected pin, because new stretches are placed by it.
    pictureEnd_ = std::max(pictureEnd_, stop);
    if (!out_.video || !out_.video->IsConnected()) return;
    if (!lastPicture_) lastPicture_ = NewFrame();
    // The decoded frame is kept by reference, unscaled and without subpictures, so that a still
    // can be drawn afresh without the old highlight. av_frame_ref needs an empty target, hence the
    // unreferencing first.
    avlib::av_frame_unref(lastPicture_.get());
    if (avlib::av_frame_ref(lastPicture_.get(), frame) < 0) avlib::av_frame_unref(lastPicture_.get());
    ShowPicture(frame, start, stop);
}

void TDvdPlayback::ShowStillAgain() {
    if (!lastPicture_ || !lastPicture_->data[0] || !out_.video || !out_.video->IsConnected()) return;
    // The repeat must come after what is queued, yet not so early that it is already late, so the
    // later of the two times is used. It lasts one frame and moves pictureEnd_ on, so several
    // button changes in a row queue up in order.
    double start = pictureEnd_;
    if (const std::optional<double> now = out_.streamTime ? out_.streamTime() : std::nullopt)
        start = std::max(start, *now + kStillAgainLead);
    pictureEnd_ = start + frameSeconds_;
    ShowPicture(lastPicture_.get(), start, pictureEnd_);
}

void TDvdPlayback::ShowPicture(const AVFrame* frame, double start, double stop) {
    // Returns the same scaler while the frame's size and format stay the same, and replaces it
    // otherwise.
    scaler_ = avlib::sws_getCachedContext(scaler_, frame->width, frame->height, AVPixelFormat(frame->format), width_,
                                          height_, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!scaler_) return;
    // Each chroma plane has half the width and half the height, rounded up: 720 by 576 gives
    // 414720 bytes of luma and twice 103680 of chroma, 622080 in all.
    const int lumaSize = width_ * height_, chromaWidth = (width_ + 1) / 2, chromaHeight = (height_ + 1) / 2;
    const int size = lumaSize + 2 * chromaWidth * chromaHeight;
    TSampleBlock block = pictureBlocks_->Take(size);
    // Packed YV12: Y, then V, then U.
    uint8_t* planes[4] = {block.get(), block.get() + lumaSize + chromaWidth * chromaHeight, block.get() + lumaSize,
                          nullptr};
    const int strides[4] = {width_, chromaWidth, chromaWidth, 0};
    avlib::sws_scale(scaler_, frame->data, frame->linesize, 0, frame->height, planes, strides);
    // Burned in after the scaling, since the subpictures' and buttons' places are reckoned in the
    // full output picture.
    BlendSubpictures(block.get(), start);
    out_.video->Append(std::make_unique<TFFSample>(std::move(block), start, stop, size));
    // A full picture queue would now hold the reading back, so this is the last chance to give a
    // silent stretch its sound.
    if (out_.video->QueuedCount() >= kDvdPicturesAhead) StandInForSound();
}

void TDvdPlayback::KeepSubpicture(AVSubtitle& subpicture, int64_t pts) {
    const double time = pts == AV_NOPTS_VALUE || !offsetKnown_ ? pictureEnd_ : TimeLineSeconds(pts);
    // A subpicture without a stop command (a menu's, as a rule) shows until the next one.
    if (subpicture.end_display_time <= subpicture.start_display_time)
        subpicture.end_display_time = std::numeric_limits<uint32_t>::max();
    // Converted once, before it is kept, because THighlightedRect puts these entries into one
    // palette with highlight colours already in luma and chroma.
    SubtitlePaletteToYuv(subpicture);
    shownSubpictures_.push_back(std::make_unique<TFFSubtitle>(subpicture, time));
}

// Works from the front of the queue, dropping what is over until one entry is shown or is still to
// come. Dropped entries do not return, so pictures are expected in the order of their times.
void TDvdPlayback::BlendSubpictures(uint8_t* picture, double start) {
    while (!shownSubpictures_.empty()) {
        // A later subpicture replaces the one before it.
        if (shownSubpictures_.size() > 1 && shownSubpictures_[1]->ShowTime() <= start) {
            // With subpictures timed at 10 and 12 s, a picture at 12 s drops the first even if
            // that one has no end of its own.
            shownSubpictures_.pop_front();
            continue;
        }
        const TFFSubtitle& subpicture = *shownSubpictures_.front();
        switch (JudgeSubtitle(subpicture.ShowTime(), subpicture.HideTime(), start)) {
        case TSubtitleVerdict::Show: {
            TDvdButtonHighlight button;
            // Asked for each picture, so the highlight follows the button chosen now, not the one
            // chosen when the subpicture was decoded.
            const bool highlighted = machine_->ChosenButtonHighlight(button);
            for (unsigned i = 0; i < subpicture.Subtitle().num_rects; ++i) {
                const AVSubtitleRect& rect = *subpicture.Subtitle().rects[i];
                // Rectangles marked as forced are drawn even while subpictures are hidden.
                if (!subpicturesShown_ && !(rect.flags & AV_SUBTITLE_FLAG_FORCED)) continue;
                const TSubtitleRect drawn = SubtitleRectOf(rect);
                // The highlight needs a four-colour palette to extend; other rectangles, and those
                // the button does not touch, are drawn as they are without the cost of a copy.
                if (highlighted && drawn.palette && rect.nb_colors == 4 && Overlaps(drawn, button))
                    BlendYv12(picture, width_, height_, THighlightedRect(drawn, button, discPalette_).Rect());
                else
                    BlendYv12(picture, width_, height_, drawn);
            }
            return;
        }
        // The front one is not due yet, so it stays for a later picture.
        case TSubtitleVerdict::Wait: return;
        case TSubtitleVerdict::Drop: shownSubpictures_.pop_front(); break;
        }
    }
}

void TDvdPlayback::QueueSound(AVFrame* frame) {
    if (!out_.audio || !out_.audio->IsConnected() || frame->nb_samples <= 0) return;
    // Rebuilt when rate, sample format or channel count differs from the last frame's. The three
    // are stored only after the new resampler has started, and a failure leaves it null, so the
    // next frame tries again.
    if (!resampler_ || resamplerRate_ != frame->sample_rate || resamplerFormat_ != frame->format ||
        resamplerLayout_ != uint64_t(frame->ch_layout.nb_channels)) {
        avlib::swr_free(&resampler_);
        AVChannelLayout stereo{};
        avlib::av_channel_layout_default(&stereo, kDvdSoundChannels);
        if (avlib::swr_alloc_set_opts2(&resampler_, &stereo, AV_SAMPLE_FMT_S16, kDvdSoundRate, &frame->ch_layout,
                                       AVSampleFormat(frame->format), frame->sample_rate, 0, nullptr) < 0 ||
            avlib::swr_init(resampler_) < 0) {
            avlib::swr_free(&resampler_);
            return;
        }
        resamplerRate_ = frame->sample_rate;
        resamplerFormat_ = frame->format;
        resamplerLayout_ = uint64_t(frame->ch_layout.nb_channels);
    }
    // 1152 samples at 44100 Hz become 1253, and 256 more leave room for rounding and for samples
    // the resampler held back. The product is 64-bit because large frames times 48000 would
    // overflow an int.
    const int capacity = int(int64_t(frame->nb_samples) * kDvdSoundRate / frame->sample_rate) + 256;
    std::vector<uint8_t> sound(size_t(capacity) * kDvdSoundChannels * 2);
    uint8_t* out[1] = {sound.data()};
    const int samples = avlib::swr_convert(resampler_, out, capacity, const_cast<const uint8_t**>(frame->extended_data),
                                           frame->nb_samples);
    // The resampler may keep its input for later and give nothing yet.
    if (samples <= 0) return;
    const int64_t pts = frame->best_effort_timestamp;
    double start = pts == AV_NOPTS_VALUE || !offsetKnown_ ? soundEnd_ : TimeLineSeconds(pts);
    // Small errors in the disc's times would otherwise leave gaps or overlaps: with sound queued
    // to 5.000 s, a frame at 5.010 s is moved to 5.000 s, while one at 5.050 s keeps its place.
    if (std::abs(start - soundEnd_) < kSoundJoinSeconds) start = soundEnd_;
    const double stop = start + double(samples) / kDvdSoundRate;
    soundEnd_ = stop;
    soundQueued_ = true;
    out_.audio->Append(CopyToSample(sound.data(), samples * kDvdSoundChannels * 2, start, stop));
}

void TDvdPlayback::StandInForSound() {
    if (soundQueued_ || !out_.video || !out_.audio || !out_.audio->IsConnected()) return;
    // Reaches back over the pictures still queued: 25 of them at 25 a second ending at 1.0 s give
    // silence from 0 to 1.0 s, 48000 sample pairs or 192000 bytes.
    const double start = pictureEnd_ - out_.video->QueuedSeconds();
    const int samples = int(std::lround((pictureEnd_ - start) * kDvdSoundRate));
    if (samples <= 0) return;
    const std::vector<uint8_t> silence(size_t(samples) * kDvdSoundChannels * 2);
    soundEnd_ = start + double(samples) / kDvdSoundRate;
    // Marks the silence as sound, so it is queued only once until DiscardDecoders clears the mark.
    soundQueued_ = true;
    out_.audio->Append(CopyToSample(silence.data(), int(silence.size()), start, soundEnd_));
}
