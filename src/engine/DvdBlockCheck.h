#pragma once
// The check every block read from a DVD's video objects passes, for the
// converter's navigation and the DVD mode's machine alike.

#include <cstdint>

// Whether the Length-byte pack at Block carries a video, MPEG sound or
// private-stream packet whose scrambling bits are set: an encrypted disc read
// without a decryption library. A disc decrypted on reading has them clear.
bool DvdBlockScrambled(const uint8_t* block, int length);
