#pragma once
// Whether a run's output holds what its source carries, judged when the run
// has read its inputs: a damaged source decodes in part, or a stream of it
// not at all, and the run would otherwise finish with what did.
//
// The rule: every stream of pictures or sound of an input whose packets
// carry at least half the time the input's longest such stream carries must
// reach the output, and the frames its decoder gives must cover what its
// packets carry but for at most a tenth of it or half a second, whichever is
// more. The time packets carry is the sum of their durations, not the span
// of their times, which damaged timestamps stretch.

#include "platform/rtl/String.h"

extern "C" {
struct AVFrame;
struct AVPacket;
}
struct TConversionRun;
struct TInputStream;

// Adds the time Packet, read for Stream, carries.
void NoteCarried(TInputStream& stream, const AVPacket& packet);
// Adds the time Frame, decoded from Stream, covers.
void NoteDecoded(TInputStream& stream, const AVFrame& frame);
// Reads the packets of Stream, which no output takes for want of its
// parameters (its decoding failed while the input was opened), so that what
// they carry is known; the run still drops them.
void WatchUnusedStream(TInputStream& stream);
// Empty when every stream the rule judges holds; else the words for the
// first that does not: "Input file <name> is cut short or damaged: 0.3 s of
// its 6.0 s of pictures decode" (or "none of ... decodes").
String OutputDamage(const TConversionRun& run);
