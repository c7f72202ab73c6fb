#pragma once
// What a title set's tables say one of its titles plays, read without
// running any of the disc's commands: the cells of each chapter in order,
// and their playback times.

#include <cstdint>
#include <optional>
#include <vector>

#include <dvdread/ifo_types.h>

#include "engine/DvdCellTimes.h"

constexpr uint64_t kDvdTicksPerSecond = 90000;

// The ticks (90 kHz) of a playback time: hours, minutes, seconds and
// frames in binary-coded decimal, the frames at the rate the two high bits
// of the last byte name (1: 25 a second, 3: 30000 / 1001); other rates count
// no frames.
uint64_t DvdTimeTicks(const dvd_time_t& time);

// One cell of a title, its blocks counted in the title set's title video objects.
struct TDvdTitleCell {
    int chapter = 0; // from 1
    uint32_t firstBlock = 0;
    uint32_t lastBlock = 0;
    uint32_t lastUnitBlock = 0; // of its last navigation pack
    bool interleaved = false; // its blocks are shared with other cells in units
    uint64_t ticks = 0;
};

// The cells title TitleInSet (from 1) of TitleSet plays in its first angle,
// chapter by chapter: a chapter runs from the first cell of its program to
// the cell before the next chapter's, or to the end of its program chain.
// Nothing when a chapter names a program chain or program that is not there,
// or a program without a cell.
std::optional<std::vector<TDvdTitleCell>> DvdTitleCells(const ifo_handle_t& titleSet, int titleInSet);

// A program chain a title plays: its number (from 1), the first part of the
// title (from 1) in it, and its blocks from its first cell's first to its
// last cell's last, as the disc's navigation counts positions in it.
struct TDvdTitleChain {
    int number = 0;
    int firstPart = 0;
    int64_t blocks = 0;
};

// The program chains title TitleInSet of TitleSet plays, in the order of its
// parts, each once; none when it has no parts. Parts that name a chain that
// is not there, or one without cells, are passed over.
std::vector<TDvdTitleChain> DvdTitleChains(const ifo_handle_t& titleSet, int titleInSet);

// A cell of a program chain as the disc's navigation counts it: its blocks
// (DvdCellTimes.h), where they start among the chain's (the sum of the
// blocks of the cells before it) and how many they are, the cell (from 1)
// that stands for its angle block, the block's first, or itself outside
// one, whether a command runs at its end, the chapter of the title it lies
// in (0: none) and its playback time.
struct TDvdChainCell {
    TDvdCellSpan span;
    int64_t chainStart = 0;
    int64_t blocks = 0;
    int standsFor = 0;
    bool command = false;
    int chapter = 0;
    uint64_t ticks = 0;
};

// The cells of program chain Number (from 1) of TitleSet, in its order, their
// chapters those of title TitleInSet; none when the chain is not there.
std::vector<TDvdChainCell> DvdChainCells(const ifo_handle_t& titleSet, int titleInSet, int number);
