#pragma once
// The DVD navigator: a source filter that plays a disc, a VIDEO_TS folder or
// an image through libdvdnav's virtual machine, from the first-play program
// through menus, titles, chapters, cells, angles and stills. A thread of its
// own reads the disc's blocks, follows its navigation, decodes the chosen
// video, sound and subpicture streams (DvdDecoder) and queues pictures
// (packed YV12 of the disc's frame size, typed with the shape of the menu or
// title playing) and sound (16-bit stereo at 48 kHz)
// on its two pins, on one time line that runs on across the disc's jumps and
// stills, and posts the DVD events to the graph as the navigation makes them
// true. IDvdControl2 steers it, IDvdInfo2 and IDvdLanguages tell where it is.
// A disc played from a drive has its drive watched (DiscWatcher): the disc
// taken out ends the playback, without reading on.
//
// Locks: the navigation lock guards the virtual machine and the state below.
// The thread holds it while it steps (a block or an event a step) and lets it
// go as it sleeps, and before its next step to a command waiting for it:
// commands from the GUI thread get in between two steps, also while the
// machine steps on without giving a block, and never inside one. A pin's
// queue has a lock of its own, taken inside.

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/AVLib.h"
#include "platform/media/Source.h"
#include "preview/DvdInterfaces.h"
#include "preview/DvdLanguage.h"

class TDiscWatcher;
class TDvdOutputPin;
class TDvdPlayback;

inline constexpr TGUID CLSID_DvdNavigator = TGUID::Parse("{7A3C5E10-2D4B-4F61-8A9C-0B1E2D3F4B08}");

class TDvdNavigator : public TImplements<TBCSource, IDvdControl2, IDvdInfo2, IDvdLanguages> {
public:
    TDvdNavigator();
    // Ends the thread first.
    ~TDvdNavigator() override;

    // Opens the disc and starts the thread, which plays once the filter
    // pauses. False when the disc does not open; OpenError says why.
    bool Open(const String& path);
    const String& OpenError() const noexcept { return openError_; }
    // Null before the disc opened.
    TDvdOutputPin* VideoPin() const noexcept { return videoPin_; }
    TDvdOutputPin* AudioPin() const noexcept { return audioPin_; }

    // A stop drops what is queued; the next run starts the time line again.
    HRESULT Stop() override;
    HRESULT Pause() override;

    // IDvdControl2
    HRESULT PlayTitle(ULONG title) override;
    HRESULT PlayChapterInTitle(ULONG title, ULONG chapter) override;
    HRESULT PlayAtTimeInTitle(ULONG title, const DVD_HMSF_TIMECODE& time) override;
    HRESULT PlayChaptersAutoStop(ULONG title, ULONG chapter, ULONG count) override;
    HRESULT PlayPeriodInTitleAutoStop(ULONG title, const DVD_HMSF_TIMECODE& start,
                                      const DVD_HMSF_TIMECODE& end) override;
    HRESULT StopPlayback() override;
    HRESULT ShowMenu(DVD_DOMAIN menu) override;
    HRESULT SelectAudioStream(ULONG stream) override;
    HRESULT SelectSubpictureStream(ULONG stream) override;
    HRESULT SetSubpictureState(bool shown) override;
    HRESULT SelectAngle(ULONG angle) override;
    HRESULT SelectButton(ULONG button) override;
    HRESULT ActivateButton() override;
    HRESULT SelectAndActivateButton(ULONG button) override;

    // IDvdInfo2
    HRESULT GetCurrentDomain(DVD_DOMAIN* domain) override;
    HRESULT GetCurrentLocation(DVD_PLAYBACK_LOCATION2* location) override;
    HRESULT GetTotalTitleTime(DVD_HMSF_TIMECODE* time) override;
    HRESULT GetNumberOfTitles(ULONG* titles) override;
    HRESULT GetNumberOfChapters(ULONG title, ULONG* chapters) override;
    HRESULT GetCurrentAudio(ULONG* available, ULONG* current) override;
    HRESULT GetCurrentSubpicture(ULONG* available, ULONG* current, bool* shown) override;
    HRESULT GetCurrentAngle(ULONG* available, ULONG* current) override;
    HRESULT GetCurrentButton(ULONG* available, ULONG* current) override;
    HRESULT GetCurrentUOPS(ULONG* prohibited) override;
    HRESULT GetAudioLanguage(ULONG stream, WORD* language) override;
    HRESULT GetSubpictureLanguage(ULONG stream, WORD* language) override;

    // IDvdLanguages
    WORD AudioLanguage(int stream) override;
    WORD SubpictureLanguage(int stream) override;

private:
    void ThreadLoop();
    // Runs Command on the playback under the navigation lock and wakes the thread.
    template <class F>
    HRESULT Command(F command);
    // Runs Work under the navigation lock, taken ahead of the thread's next step, and wakes the thread.
    template <class F>
    void Locked(F work);
    // The watcher's news of the disc: posted, and an ejection wakes the thread to end the playback.
    void DiscChanged(long code);

    String openError_;
    // Owned by the filter's pin list.
    TDvdOutputPin* videoPin_ = nullptr;
    TDvdOutputPin* audioPin_ = nullptr;
    std::unique_ptr<TDvdPlayback> playback_;
    // Null for a folder or an image on a disk.
    std::unique_ptr<TDiscWatcher> watcher_;
    std::atomic<bool> discEjected_{false};
    std::mutex lock_;
    // Calls waiting for the navigation lock (Locked).
    std::atomic<int> lockWaiters_{0};
    std::condition_variable wake_;
    std::atomic<bool> terminated_{false};
    std::thread thread_;
};
