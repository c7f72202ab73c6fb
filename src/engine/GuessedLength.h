#pragma once
// The real length of an MP3 whose length FFmpeg could only guess.

#include "engine/AVLib.h"

// Without a Xing or VBRI header FFmpeg guesses an MP3's length from the bit
// rate of its first frames, seconds off when the rate varies. Such an input
// has its sound stream and the container given the length its frames add up
// to: their headers are read from start to end, skipping the sound itself
// (half an hour of MP3 takes some milliseconds). The input reads on from
// where it was; one that cannot seek keeps the guess.
void MeasureGuessedLength(AVFormatContext& context);
