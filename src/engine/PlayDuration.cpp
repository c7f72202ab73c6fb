/*
 * Replaces FFmpeg's duration for ASF inputs with one worked out from the streams' own durations
 * and the file's start time.
 */
#include "engine/PlayDuration.h"

#include <algorithm>
#include <cstring>

#include "engine/AVUtils.h"

namespace {

// Readers whose streams each carry the whole file's play duration.
bool StreamsCarryThePlayDuration(const AVInputFormat& format) { return std::strcmp(format.name, "asf") == 0; }

} // namespace

void MendStatedDuration(AVFormatContext& context) {
    if (!context.iformat || !StreamsCarryThePlayDuration(*context.iformat) ||
        context.duration_estimation_method != AVFMT_DURATION_FROM_STREAM)
        return;
    // AV_NOPTS_VALUE is the lowest int64_t, so any stated duration replaces it; when none is
    // stated, the test below returns.
    int64_t play = AV_NOPTS_VALUE;
    for (unsigned i = 0; i < context.nb_streams; ++i) {
        const AVStream& stream = *context.streams[i];
        if (stream.duration != AV_NOPTS_VALUE)
            play = std::max(play, avlib::av_rescale_q(stream.duration, stream.time_base, kAVTimeBaseQ));
    }
    if (play <= 0) return;
    const int64_t start = context.start_time;
    // A play duration of 60 s gives 55 s from a start of 5 s, but 60 s from a start of 70 s.
    context.duration = start != AV_NOPTS_VALUE && start < play ? play - start : play;
}
