/*
 * Opens a libdvdnav handle and reads the disc one step at a time. Next fetches a block or an
 * event, passes blocks through the scramble check and counts events that bring no block, then
 * reports all of it in one step. The stop flag, the count and the check's state last across calls;
 * BeforePlay clears them, so it must precede each play command.
 */
#include "engine/DvdNavSession.h"

#include <filesystem>
#include <string>

#include "engine/DvdLibraries.h"

bool TDvdNavStep::IsBlock() const noexcept {
    return kind == TKind::Event && (event == DVDNAV_BLOCK_OK || event == DVDNAV_NAV_PACKET);
}

std::unique_ptr<TDvdNavSession> TDvdNavSession::Open(const String& path, String& error) {
    const std::string name = path.ToUtf8();
    // libdvdread reports a missing path on the standard error and leaks.
    std::error_code missing;
    // The error_code form does not throw; a path that cannot be examined counts as missing too.
    if (!std::filesystem::exists(name, missing)) {
        error = u"The DVD " + path + u" does not exist.";
        return nullptr;
    }
    const TDvdLibraries& dvd = DvdLibraries();
    dvdnav_t* nav = nullptr;
    if (dvd.dvdnav_open2(&nav, nullptr, &SilentNavigationLogger(), name.c_str()) != DVDNAV_STATUS_OK) {
        error = DvdCannotOpenMessage(path, kNoDvdNavigation);
        return nullptr;
    }
    return std::make_unique<TDvdNavSession>(dvd, nav);
}

TDvdNavSession::~TDvdNavSession() { dvd_.dvdnav_close(nav_); }

TDvdNavStep TDvdNavSession::Next(uint8_t* block, const std::function<int64_t()>& position) {
    TDvdNavStep step;
    if (dvd_.dvdnav_get_next_block(nav_, block, &step.event, &step.length) != DVDNAV_STATUS_OK)
        step.kind = TDvdNavStep::TKind::Unreadable;
    else if (step.event == DVDNAV_STOP)
        stopped_ = true;
    // Position is asked after the fetch, so it counts for the block just read.
    if (step.IsBlock()) {
        // Each block restarts the count. With a bound of 10000, the 10001st event in a row gives
        // Endless; a wait neither counts nor restarts it.
        eventsWithoutBlock_ = 0;
        switch (scramble_.Note(block, step.length, position ? position() : 0)) {
        case TScrambleWatch::TVerdict::Pass: break;
        case TScrambleWatch::TVerdict::Hold: step.held = true; break;
        case TScrambleWatch::TVerdict::Encrypted: step.blockFault = TDvdFault::Encrypted; break;
        case TScrambleWatch::TVerdict::Damaged: step.blockFault = TDvdFault::Unreadable; break;
        }
    } else if (step.kind == TDvdNavStep::TKind::Event && step.event != DVDNAV_WAIT &&
               ++eventsWithoutBlock_ > kMostEventsWithoutBlock) {
        eventsWithoutBlock_ = 0;
        step.kind = TDvdNavStep::TKind::Endless;
    }
    return step;
}

std::optional<TDvdFault> TDvdNavSession::EndFault() {
    if (scramble_.End() == TScrambleWatch::TVerdict::Damaged) return TDvdFault::Unreadable;
    return std::nullopt;
}

void TDvdNavSession::BeforePlay() {
    if (stopped_) dvd_.dvdnav_reset(nav_);
    stopped_ = false;
    eventsWithoutBlock_ = 0;
    scramble_.Reset();
}

void TDvdNavSession::SkipStill() { dvd_.dvdnav_still_skip(nav_); }

void TDvdNavSession::SkipWait() { dvd_.dvdnav_wait_skip(nav_); }
