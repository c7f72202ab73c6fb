#pragma once
// A finished conversion's output told by reading it, where nothing recorded
// the finish (the task store's disk was full, the output's file system keeps
// no marks). A run writes under its partial name and gives the file its name
// only when it finished or stopped; a finished one lasts the whole span of its
// source that the cut marks leave. The length such a finish shows is read
// from its source too, as its run would have found it.

#include <cstdint>
#include <optional>

#include "platform/rtl/String.h"

// The seconds File lasts as a conversion of it finds them (its container's
// duration); none when it does not read or tells no duration.
std::optional<double> MediaDuration(const String& file);

// Whether Output lasts the span of Source from StartTime for RecordingTime
// (microseconds, as the options hold them), short of at most half a second
// or a hundredth of it; false when either file does not read or has no duration.
bool OutputLastsWholeSpan(const String& output, const String& source, int64_t startTime, int64_t recordingTime);
