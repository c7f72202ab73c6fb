#pragma once
// One libdvdnav session on a disc, as the converter's navigation
// (DvdNavigation.cpp) and the DVD mode's machine (DvdLibMachine.h) both play
// it in the DVD reader process: its opening, the next block with its check
// (the scramble rule of DvdBlockCheck.h, over the blocks as they are read)
// and the bound on events without one, stills and waits, and the reset a
// play needs after the disc's navigation stopped.
//
// libdvdnav stops its machine where the disc's navigation ends (DVDNAV_STOP)
// and starts it again at the next play command, its counts from the
// beginning, while it keeps the place where it stopped. A play that lands in
// the cell it stopped in may then look to it like that place: it reads on
// from the cell's end and stops at once, so a title's last chapter played
// again after the title ended gives nothing. A reset of the navigation before
// the first play after a stop forgets the place.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "engine/DvdBlockCheck.h"
#include "engine/InputFaults.h"
#include "platform/rtl/String.h"

struct TDvdLibraries;
struct dvdnav_s;

// What one step of the navigation gave.
struct TDvdNavStep {
    enum class TKind {
        Event,      // libdvdnav's Event (DVDNAV_*), a block among them
        Unreadable, // the next block does not read; the navigation stays on it
        Endless,    // the bound on events without a block was passed
    };
    TKind kind = TKind::Event;
    int32_t event = 0;
    int32_t length = 0;
    // A block held back while its stretch is under judgement: no block to read yet.
    bool held = false;
    // A block's fault, for DVDNAV_BLOCK_OK and DVDNAV_NAV_PACKET: Encrypted,
    // or Unreadable for damage; the block it names is FaultAt's.
    std::optional<TDvdFault> blockFault;

    bool IsBlock() const noexcept;
};

class TDvdNavSession {
public:
    // Events in a row without a block after which the navigation is taken
    // to loop; waits are not counted, as their player ends them.
    static constexpr int kMostEventsWithoutBlock = 10000;

    // Null, with the reason in Error, when the disc, VIDEO_TS folder or image
    // at Path does not open.
    static std::unique_ptr<TDvdNavSession> Open(const String& path, String& error);
    // Takes Nav, which Dvd's entry points play and close.
    TDvdNavSession(const TDvdLibraries& dvd, dvdnav_s* nav) : dvd_(dvd), nav_(nav) {}
    ~TDvdNavSession();
    TDvdNavSession(const TDvdNavSession&) = delete;
    TDvdNavSession& operator=(const TDvdNavSession&) = delete;

    dvdnav_s* Nav() const noexcept { return nav_; }

    // The next step, its block or event's data in Block (2048 bytes);
    // Position gives a block's position as the caller counts (0 without it).
    TDvdNavStep Next(uint8_t* block, const std::function<int64_t()>& position = {});
    // The position of the block the last blockFault names: a stretch's first.
    int64_t FaultAt() const noexcept { return scramble_.FaultAt(); }
    // Where the blocks read end: Unreadable when a stretch was held short of encryption.
    std::optional<TDvdFault> EndFault();
    // Forgets a stretch held, as a stop or a search within what plays does.
    void ForgetHeld() noexcept { scramble_.Reset(); }
    // Before each command that plays.
    void BeforePlay();
    void SkipStill();
    void SkipWait();

private:
    const TDvdLibraries& dvd_;
    dvdnav_s* nav_;
    bool stopped_ = false;
    int eventsWithoutBlock_ = 0;
    TScrambleWatch scramble_;
};
