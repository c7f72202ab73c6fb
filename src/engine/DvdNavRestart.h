#pragma once
// libdvdnav stops its machine where the disc's navigation ends (DVDNAV_STOP)
// and starts it again at the next play command, its counts from the
// beginning, while it keeps the place where it stopped. A play that lands in
// the cell it stopped in may then look to it like that place: it reads on
// from the cell's end and stops at once, so a title's last chapter played
// again after the title ended gives nothing. A reset of the navigation before
// the first play after a stop forgets the place.

#include <cstdint>

struct dvdnav_s;

class TDvdNavRestart {
public:
    // Each event dvdnav_get_next_block gives.
    void Note(int32_t event) noexcept;
    // Before each command that plays.
    void BeforePlay(dvdnav_s* nav);

private:
    bool stopped_ = false;
};
