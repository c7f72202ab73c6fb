#pragma once
// A look at an X server's screen from a client of its own: whether the
// largest viewable window on the root shows a painted picture. Kept apart
// from the platform's headers, whose names Xlib's clash with.

#include <cstdint>
#include <string>

class TXScreenWatch {
public:
    // Raises std::runtime_error when Display does not answer.
    TXScreenWatch(const std::string& display, uint32_t rootColour);
    ~TXScreenWatch();
    TXScreenWatch(const TXScreenWatch&) = delete;
    TXScreenWatch& operator=(const TXScreenWatch&) = delete;

    // Whether the largest viewable child of the root, at least 100 x 100,
    // holds hardly any of the root's colour (under 2 % of its pixels) and is
    // no longer of one colour (none over 97 %). Every fourth pixel of every
    // fourth row is looked at.
    bool Painted();

private:
    struct TConnection;
    TConnection* connection_;
    uint32_t rootColour_;
};
