#pragma once
// The check every block read from a DVD's video objects passes, for the
// converter's navigation and the DVD mode's machine alike.

#include <cstdint>
#include <optional>

#include "engine/InputFaults.h"

// What is wrong with the Length-byte pack at Block: Encrypted when a video,
// MPEG sound or private-stream packet has its scrambling bits set (an
// encrypted disc read without a decryption library; a disc decrypted on
// reading has them clear), Unreadable when a packet's length runs past the
// pack (damaged bytes, which would reach the demuxer as garbage). Nothing for
// a whole, clear pack and for bytes that are no pack.
std::optional<TDvdFault> DvdBlockFault(const uint8_t* block, int length);
