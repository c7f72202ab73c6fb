/*
 * Plays a disc on a worker thread and answers the control and info calls of other threads against
 * the same playback. Open makes the playback, the two pins and the watcher, joins them through
 * callbacks and starts the thread last. ThreadLoop then steps the playback under lock_, while the
 * interface methods reach it through Command, which runs a lambda under that lock by way of
 * Locked. Numbers pass on as given, apart from the casts to int, and mostly the playback's own
 * result comes back. Until Open succeeds, these calls fail with VFW_E_DVD_RENDERFAIL.
 */
#include "preview/DvdNavigator.h"

#include "platform/media/MediaFormats.h"
#include "preview/DiscWatcher.h"
#include "preview/DvdOutputPin.h"
#include "preview/DvdPlayback.h"
#include "preview/FFPictureScaler.h"

namespace {
// The longest the thread sleeps between looks at a running still or a paused graph.
constexpr auto kDvdLongestSleep = std::chrono::milliseconds(100);
} // namespace

// Counts itself as a waiter before it asks for the mutex, so that ThreadLoop sees the count and
// steps aside; a plain lock could lose again and again to a thread that unlocks and relocks at
// once. Work runs on the calling thread and is finished when Locked returns, so it may capture
// locals by reference. It must not call Locked again, as the mutex is not recursive.
template <class F>
void TDvdNavigator::Locked(F work) {
    ++lockWaiters_;
    {
        std::lock_guard lock(lock_);
        // Lowered while the mutex is held: ThreadLoop tests the count under the same mutex, so it
        // cannot miss the change between its test and its sleep.
        --lockWaiters_;
        work();
    }
    wake_.notify_all();
}

TDvdNavigator::TDvdNavigator() : TImplements(u"DVD Navigator", nullptr, CLSID_DvdNavigator) {
    // The renderers scale the disc's pictures to their windows.
    InstallFFPictureScalers();
}

// The order matters. The thread goes first, as its steps use the playback, the pins and the
// watcher. Termination is set through Locked, so the thread either sees it at its next check or is
// woken from its sleep. A navigator that did not open a disc has no thread to join.
TDvdNavigator::~TDvdNavigator() {
    if (thread_.joinable()) {
        Locked([this] { terminated_ = true; });
        thread_.join();
    }
    watcher_.reset();
    TAVLibUse use;
    playback_.reset();
}

// Works once: with a playback in place it returns false and leaves openError_ as it was. A failed
// attempt leaves playback_ null, so another path can be tried.
bool TDvdNavigator::Open(const String& path) {
    if (playback_) return false;
    TAVLibUse use;
    playback_ = TDvdPlayback::Open(path, openError_);
    if (!playback_) return false;
    videoPin_ = new TDvdOutputPin(this, u"Video", playback_->PictureType(), playback_->Width(), playback_->Height());
    audioPin_ = new TDvdOutputPin(this, u"Audio", PcmAudioType(2, 48000), 0, 0);
    watcher_ = TDiscWatcher::ForPath(path.ToUtf8(), [this](long code) { DiscChanged(code); });
    std::function<bool()> discPresent;
    // The lambda holds a bare pointer to the watcher, so the watcher has to outlive the last step
    // that may ask it. Without a watcher the function stays empty, which tells the playback there
    // is nothing to ask.
    if (watcher_) discPresent = [watcher = watcher_.get()] { return watcher->DiscPresent(); };
    playback_->SetOutputs({videoPin_, audioPin_,
                           [this](long code, LONG_PTR param1, LONG_PTR param2) { NotifyEvent(code, param1, param2); },
                           [this]() -> std::optional<double> {
                               REFERENCE_TIME time = 0;
                               // The stream time has a meaning only while the graph runs; paused,
                               // stopped or without a usable clock the playback gets no time
                               // instead of a false zero.
                               if (State() != State_Running || StreamTime(time) != S_OK) return std::nullopt;
                               return double(time) / kUnitsPerSecond;
                           },
                           std::move(discPresent)});
    // Started after the outputs are set, so the first step finds them in place and the setup above
    // needs no lock.
    thread_ = std::thread([this] {
        TAVLibUse threadUse;
        ThreadLoop();
    });
    return true;
}

// Holds the lock except while it sleeps in wake_. Each round first yields to waiting calls, then
// handles an ejection, then idles while the filter is stopped or the queues are full, and
// otherwise makes one step. The timed sleeps end after 100 ms at the latest, so a change that came
// without a wake-up, such as a queue running empty, is noticed then.
void TDvdNavigator::ThreadLoop() {
    std::unique_lock lock(lock_);
    while (!terminated_) {
        // A call waiting for the lock goes ahead of the next step: a machine
        // that steps on without giving a block keeps nobody waiting.
        if (lockWaiters_ > 0) {
            // Waiting releases the mutex, which is what lets the caller in; its notification at
            // the end of Locked brings the thread back.
            wake_.wait(lock, [this] { return lockWaiters_ == 0 || terminated_; });
            continue;
        }
        // Looked at before the stopped check, so an ejection counts in a stopped graph too. The
        // exchange clears the flag, so one ejection is handled once.
        if (discEjected_.exchange(false)) playback_->DiscEjected();
        if (IsStopped() || playback_->QueuesFull()) {
            wake_.wait_for(lock, kDvdLongestSleep);
            continue;
        }
        std::optional<std::chrono::milliseconds> wait;
        try {
            wait = playback_->Step();
        } catch (const std::exception&) {
            // Nothing the disc holds may end the program: the playback ends with an error.
            playback_->Abort();
        }
        // No value, also after an exception, means a full sleep of 100 ms. Zero steps on at once.
        // A longer wait is cut into pieces: for 250 ms the thread sleeps 100 ms at most, then asks
        // the playback again.
        if (!wait) wake_.wait_for(lock, kDvdLongestSleep);
        else if (wait->count() > 0) wake_.wait_for(lock, std::min(*wait, std::chrono::milliseconds(kDvdLongestSleep)));
    }
}

// The source stops first, so the thread finds the filter stopped and begins no further step.
// Locked then waits out a step still under way, and the restart comes after whatever that step
// queued.
HRESULT TDvdNavigator::Stop() {
    const HRESULT hr = TBCSource::Stop();
    if (playback_) Locked([this] { playback_->RestartTimeLine(); });
    return hr;
}

// Wakes the thread from its idle sleep, so playing begins without waiting out the rest of the 100
// ms.
HRESULT TDvdNavigator::Pause() {
    const HRESULT hr = TBCSource::Pause();
    wake_.notify_all();
    return hr;
}

// Takes no lock, so the watcher is not held up behind a step in progress. The ejection is left as
// a flag for ThreadLoop, since the playback may be touched only under the navigation lock.
void TDvdNavigator::DiscChanged(long code) {
    NotifyEvent(code, 0, 0);
    if (code != EC_DVD_DISC_EJECTED) return;
    discEjected_ = true;
    wake_.notify_all();
}

template <class F>
HRESULT TDvdNavigator::Command(F command) {
    if (!playback_) return VFW_E_DVD_RENDERFAIL;
    HRESULT hr;
    Locked([&] {
        TAVLibUse use;
        hr = command(*playback_);
    });
    return hr;
}

// Chapter 0 tells the playback that no chapter was named.
HRESULT TDvdNavigator::PlayTitle(ULONG title) {
    return Command([&](TDvdPlayback& p) { return p.PlayTitle(int(title), 0); });
}

HRESULT TDvdNavigator::PlayChapterInTitle(ULONG title, ULONG chapter) {
    // Refused here because 0 would otherwise reach the playback as a plain PlayTitle.
    if (chapter == 0) return E_INVALIDARG;
    return Command([&](TDvdPlayback& p) { return p.PlayTitle(int(title), int(chapter)); });
}

HRESULT TDvdNavigator::PlayAtTimeInTitle(ULONG title, const DVD_HMSF_TIMECODE& time) {
    return Command([&](TDvdPlayback& p) { return p.PlayAtTime(int(title), time); });
}

HRESULT TDvdNavigator::PlayChaptersAutoStop(ULONG title, ULONG chapter, ULONG count) {
    return Command([&](TDvdPlayback& p) { return p.PlayChaptersAutoStop(int(title), int(chapter), int(count)); });
}

HRESULT TDvdNavigator::PlayPeriodInTitleAutoStop(ULONG title, const DVD_HMSF_TIMECODE& start,
                                                 const DVD_HMSF_TIMECODE& end) {
    return Command([&](TDvdPlayback& p) { return p.PlayPeriodAutoStop(int(title), start, end); });
}

HRESULT TDvdNavigator::StopPlayback() {
    return Command([](TDvdPlayback& p) { return p.StopPlayback(); });
}

HRESULT TDvdNavigator::ShowMenu(DVD_DOMAIN menu) {
    return Command([&](TDvdPlayback& p) { return p.ShowMenu(menu); });
}

HRESULT TDvdNavigator::SelectAudioStream(ULONG stream) {
    return Command([&](TDvdPlayback& p) { return p.SelectAudio(int(stream)); });
}

HRESULT TDvdNavigator::SelectSubpictureStream(ULONG stream) {
    return Command([&](TDvdPlayback& p) { return p.SelectSubpicture(int(stream)); });
}

HRESULT TDvdNavigator::SetSubpictureState(bool shown) {
    return Command([&](TDvdPlayback& p) { return p.ShowSubpictures(shown); });
}

HRESULT TDvdNavigator::SelectAngle(ULONG angle) {
    return Command([&](TDvdPlayback& p) { return p.SelectAngle(int(angle)); });
}

HRESULT TDvdNavigator::SelectButton(ULONG button) {
    return Command([&](TDvdPlayback& p) { return p.SelectButton(int(button), false); });
}

HRESULT TDvdNavigator::ActivateButton() {
    return Command([](TDvdPlayback& p) { return p.ActivateButton(); });
}

HRESULT TDvdNavigator::SelectAndActivateButton(ULONG button) {
    return Command([&](TDvdPlayback& p) { return p.SelectButton(int(button), true); });
}

HRESULT TDvdNavigator::GetCurrentDomain(DVD_DOMAIN* domain) {
    if (!domain) return E_POINTER;
    return Command([&](TDvdPlayback& p) {
        *domain = p.Domain();
        return S_OK;
    });
}

// The location is filled in before the domain is checked, so outside a title the caller gets the
// values together with the error.
HRESULT TDvdNavigator::GetCurrentLocation(DVD_PLAYBACK_LOCATION2* location) {
    if (!location) return E_POINTER;
    return Command([&](TDvdPlayback& p) {
        *location = p.Location();
        return p.Domain() == DVD_DOMAIN_Title ? S_OK : VFW_E_DVD_INVALIDDOMAIN;
    });
}

HRESULT TDvdNavigator::GetTotalTitleTime(DVD_HMSF_TIMECODE* time) {
    if (!time) return E_POINTER;
    return Command([&](TDvdPlayback& p) {
        *time = p.TitleLength();
        return p.Domain() == DVD_DOMAIN_Title ? S_OK : VFW_E_DVD_INVALIDDOMAIN;
    });
}

HRESULT TDvdNavigator::GetNumberOfTitles(ULONG* titles) {
    if (!titles) return E_POINTER;
    return Command([&](TDvdPlayback& p) {
        *titles = ULONG(p.TitleCount());
        return S_OK;
    });
}

// A count of 0 is taken as a title the disc does not have.
HRESULT TDvdNavigator::GetNumberOfChapters(ULONG title, ULONG* chapters) {
    if (!chapters) return E_POINTER;
    return Command([&](TDvdPlayback& p) {
        *chapters = ULONG(p.ChapterCount(int(title)));
        return *chapters > 0 ? S_OK : E_INVALIDARG;
    });
}

// The playback's negative number for no current stream becomes 0, which is also the first stream's
// number; Available tells the two apart when it is 0.
HRESULT TDvdNavigator::GetCurrentAudio(ULONG* available, ULONG* current) {
    if (!available || !current) return E_POINTER;
    return Command([&](TDvdPlayback& p) {
        *available = ULONG(p.AudioCount());
        *current = ULONG(std::max(0, p.CurrentAudio()));
        return S_OK;
    });
}

HRESULT TDvdNavigator::GetCurrentSubpicture(ULONG* available, ULONG* current, bool* shown) {
    if (!available || !current || !shown) return E_POINTER;
    return Command([&](TDvdPlayback& p) {
        *available = ULONG(p.SubpictureCount());
        *current = ULONG(std::max(0, p.CurrentSubpicture()));
        *shown = p.SubpicturesShown();
        return S_OK;
    });
}

HRESULT TDvdNavigator::GetCurrentAngle(ULONG* available, ULONG* current) {
    if (!available || !current) return E_POINTER;
    return Command([&](TDvdPlayback& p) {
        *available = ULONG(p.AngleCount());
        *current = ULONG(p.CurrentAngle());
        return p.Domain() == DVD_DOMAIN_Title ? S_OK : VFW_E_DVD_INVALIDDOMAIN;
    });
}

HRESULT TDvdNavigator::GetCurrentButton(ULONG* available, ULONG* current) {
    if (!available || !current) return E_POINTER;
    return Command([&](TDvdPlayback& p) {
        *available = ULONG(p.ButtonCount());
        *current = ULONG(p.CurrentButton());
        return S_OK;
    });
}

HRESULT TDvdNavigator::GetCurrentUOPS(ULONG* prohibited) {
    if (!prohibited) return E_POINTER;
    return Command([&](TDvdPlayback& p) {
        *prohibited = p.ProhibitedOperations();
        return S_OK;
    });
}

// Two cases give 0: a stream without a language returns S_OK, a stream that does not exist returns
// E_INVALIDARG.
HRESULT TDvdNavigator::GetAudioLanguage(ULONG stream, WORD* language) {
    if (!language) return E_POINTER;
    return Command([&](TDvdPlayback& p) {
        const std::optional<WORD> code = p.AudioLanguage(int(stream));
        *language = code.value_or(0);
        return code ? S_OK : E_INVALIDARG;
    });
}

HRESULT TDvdNavigator::GetSubpictureLanguage(ULONG stream, WORD* language) {
    if (!language) return E_POINTER;
    return Command([&](TDvdPlayback& p) {
        const std::optional<WORD> code = p.SubpictureLanguage(int(stream));
        *language = code.value_or(0);
        return code ? S_OK : E_INVALIDARG;
    });
}

// Drops the result code: with no disc open Command leaves the variable alone, so its initial 0 is
// the answer, as it is for a stream that does not exist.
WORD TDvdNavigator::AudioLanguage(int stream) {
    WORD language = 0;
    GetAudioLanguage(ULONG(stream), &language);
    return language;
}

WORD TDvdNavigator::SubpictureLanguage(int stream) {
    WORD language = 0;
    GetSubpictureLanguage(ULONG(stream), &language);
    return language;
}
