// The commands of IDvdControl2 and the questions of IDvdInfo2 on the playback.

#include "preview/DvdPlayback.h"

#include "preview/DvdOutputPin.h"

// The inverse of TitleLength. Frames become a part of a second, multiplied before the division so
// that nothing is lost early: 1 minute, 2 seconds and 15 frames at 30 a second give 62.5 times
// kTicksPerSecond.
int64_t TDvdPlayback::Ticks(const DVD_HMSF_TIMECODE& time, int framesPerSecond) {
    return ((int64_t(time.bHours) * 60 + time.bMinutes) * 60 + time.bSeconds) * kTicksPerSecond +
           int64_t(time.bFrames) * kTicksPerSecond / framesPerSecond;
}

// Carries out a command that moves the playback elsewhere. The decoders and the position state are
// reset only once the machine has accepted the command; a refusal returns before that.
HRESULT TDvdPlayback::Jump(const std::function<bool()>& command, bool button) {
    // The machine keeps the still it is in, or is about to show at the end of
    // the cell it has read, across a jump other than a button's: that still
    // is skipped. No other: a skip stays with the machine until a still ends
    // a cell, and the next menu's would pass unseen.
    if (!button && (still_ || waitSince_)) machine_->SkipStill();
    if (!command()) return VFW_E_DVD_OPERATION_INHIBITED;
    DiscardDecoders();
    offsetKnown_ = false;
    stopped_ = false;
    waitSince_.reset();
    lastSecond_ = -1;
    leftCell_ = true;
    if (still_) {
        still_ = false;
        Notify(EC_DVD_STILL_OFF);
    }
    return S_OK;
}

// Titles count from 1, but chapter 0 is let through as well. An earlier auto-stop is cancelled
// before the jump; title 0 and ticks -1 stand for none.
HRESULT TDvdPlayback::PlayTitle(int title, int chapter) {
    if (title < 1 || title > TitleCount() || chapter < 0 || chapter > ChapterCount(title)) return E_INVALIDARG;
    autoStopTitle_ = 0;
    autoStopTicks_ = -1;
    return Jump([&] { return machine_->PlayTitle(title, chapter); });
}

HRESULT TDvdPlayback::PlayAtTime(int title, const DVD_HMSF_TIMECODE& time) {
    if (title < 1 || title > TitleCount()) return E_INVALIDARG;
    autoStopTitle_ = 0;
    autoStopTicks_ = -1;
    // A picture of 576 lines is PAL with 25 frames a second; any other height is counted at 30.
    const int64_t ticks = Ticks(time, height_ == 576 ? 25 : 30);
    return Jump([&] { return machine_->PlayAtTime(title, ticks); });
}

HRESULT TDvdPlayback::PlayChaptersAutoStop(int title, int chapter, int count) {
    if (count < 1 || chapter < 1) return E_INVALIDARG;
    const HRESULT hr = PlayTitle(title, chapter);
    // Set after the call, because PlayTitle clears the auto-stop. From chapter 3 with a count of
    // 2, the last chapter is 3 + 2 - 1 = 4.
    if (hr == S_OK) {
        autoStopTitle_ = title;
        autoStopChapter_ = chapter + count - 1;
    }
    return hr;
}

HRESULT TDvdPlayback::PlayPeriodAutoStop(int title, const DVD_HMSF_TIMECODE& start, const DVD_HMSF_TIMECODE& end) {
    const int framesPerSecond = height_ == 576 ? 25 : 30;
    // Checked before the jump, so an empty or reversed period leaves the current playback alone.
    if (Ticks(end, framesPerSecond) <= Ticks(start, framesPerSecond)) return E_INVALIDARG;
    const HRESULT hr = PlayAtTime(title, start);
    if (hr == S_OK) {
        autoStopTitle_ = title;
        autoStopChapter_ = 0;
        autoStopTicks_ = Ticks(end, framesPerSecond);
    }
    return hr;
}

HRESULT TDvdPlayback::StopPlayback() {
    DiscardDecoders();
    EndPlayback();
    return S_OK;
}

HRESULT TDvdPlayback::ShowMenu(DVD_DOMAIN menu) {
    if (menu != DVD_DOMAIN_VideoManagerMenu && menu != DVD_DOMAIN_VideoTitleSetMenu) return E_INVALIDARG;
    return Jump([&] { return machine_->CallMenu(menu == DVD_DOMAIN_VideoTitleSetMenu); });
}

HRESULT TDvdPlayback::SelectAudio(int stream) {
    if (stream < 0 || PhysicalAudio(stream) < 0) return E_INVALIDARG;
    if (domain_ != DVD_DOMAIN_Title) return VFW_E_DVD_INVALIDDOMAIN;
    chosenAudio_ = stream;
    // The decoder of the former stream goes, and the pin is flushed of the sound queued for it.
    sound_.reset();
    if (out_.audio) out_.audio->Flush();
    CheckStreams();
    return S_OK;
}

HRESULT TDvdPlayback::SelectSubpicture(int stream) {
    if (stream < 0 || PhysicalSubpicture(stream) < 0) return E_INVALIDARG;
    if (domain_ != DVD_DOMAIN_Title) return VFW_E_DVD_INVALIDDOMAIN;
    chosenSubpicture_ = stream;
    subpictures_.reset();
    CheckStreams();
    return S_OK;
}

HRESULT TDvdPlayback::ShowSubpictures(bool shown) {
    chosenShown_ = shown;
    CheckStreams();
    return S_OK;
}

HRESULT TDvdPlayback::SelectAngle(int angle) {
    if (domain_ != DVD_DOMAIN_Title) return VFW_E_DVD_INVALIDDOMAIN;
    if (angle < 1 || angle > angles_) return E_INVALIDARG;
    // Not a Jump: the angle changes without the decoders being discarded here.
    if (!machine_->SetAngle(angle)) return VFW_E_DVD_OPERATION_INHIBITED;
    CheckLocation();
    return S_OK;
}

// Activating at once is a single jump. Otherwise the button is only highlighted, and a jump
// follows just for a button that acts when selected. Both jumps pass true, so that Jump does not
// skip the menu's still.
HRESULT TDvdPlayback::SelectButton(int button, bool activate) {
    if (domain_ != DVD_DOMAIN_VideoManagerMenu && domain_ != DVD_DOMAIN_VideoTitleSetMenu)
        return VFW_E_DVD_INVALIDDOMAIN;
    if (button < 1 || button > buttons_) return E_INVALIDARG;
    if (activate) return Jump([&] { return machine_->SelectAndActivateButton(button); }, true);
    if (!machine_->SelectButton(button)) return VFW_E_DVD_OPERATION_INHIBITED;
    CheckButtons();
    if (!machine_->ButtonActsWhenSelected(button)) return S_OK;
    // The disc has this button act as soon as it is chosen.
    return Jump(
        [&] {
            if (!machine_->ActivateButton()) return false;
            // Sent from inside the command, so it goes out only after an accepted activation and
            // before any EC_DVD_STILL_OFF from Jump.
            Notify(EC_DVD_BUTTON_AUTO_ACTIVATED, button);
            return true;
        },
        true);
}

HRESULT TDvdPlayback::ActivateButton() {
    if (domain_ != DVD_DOMAIN_VideoManagerMenu && domain_ != DVD_DOMAIN_VideoTitleSetMenu)
        return VFW_E_DVD_INVALIDDOMAIN;
    if (buttons_ == 0) return VFW_E_DVD_OPERATION_INHIBITED;
    return Jump([&] { return machine_->ActivateButton(); }, true);
}

DVD_PLAYBACK_LOCATION2 TDvdPlayback::Location() const {
    DVD_PLAYBACK_LOCATION2 location;
    location.TitleNum = ULONG(title_);
    location.ChapterNum = ULONG(chapter_);
    // Jump sets lastSecond_ to -1, which keeps the time code of the former place from being
    // reported as the new one.
    if (lastSecond_ >= 0) location.TimeCode = timeCode_.time;
    location.TimeCodeFlags = timeCode_.flags;
    return location;
}

// Splits the ticks and cuts the frames down to a whole number: 3725.5 seconds at 25 frames a
// second give 1 hour, 2 minutes, 5 seconds and 12 frames.
DVD_HMSF_TIMECODE TDvdPlayback::TitleLength() const {
    const int64_t seconds = titleTicks_ / kTicksPerSecond;
    return {BYTE(seconds / 3600), BYTE(seconds / 60 % 60), BYTE(seconds % 60),
            BYTE(titleTicks_ % kTicksPerSecond * (height_ == 576 ? 25 : 30) / kTicksPerSecond)};
}

int TDvdPlayback::TitleCount() { return machine_->TitleCount(); }

int TDvdPlayback::ChapterCount(int title) { return machine_->ChapterCount(title); }

// Counts up to the first number without a physical stream, at most the 8 audio streams a DVD
// allows.
int TDvdPlayback::AudioCount() {
    int count = 0;
    while (count < 8 && PhysicalAudio(count) >= 0) ++count;
    return count;
}

int TDvdPlayback::SubpictureCount() {
    int count = 0;
    while (count < 32 && PhysicalSubpicture(count) >= 0) ++count;
    return count;
}

// No value means there is no such stream; 0 means the stream exists but the machine gave 0xFFFF
// for its language.
std::optional<WORD> TDvdPlayback::AudioLanguage(int stream) {
    if (stream < 0 || PhysicalAudio(stream) < 0) return std::nullopt;
    const uint16_t code = machine_->AudioLanguage(stream);
    return code == 0xFFFF ? 0 : code;
}

std::optional<WORD> TDvdPlayback::SubpictureLanguage(int stream) {
    if (stream < 0 || PhysicalSubpicture(stream) < 0) return std::nullopt;
    const uint16_t code = machine_->SubpictureLanguage(stream);
    return code == 0xFFFF ? 0 : code;
}
