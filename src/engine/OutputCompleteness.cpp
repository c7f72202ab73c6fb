/*
 * Keeps two running sums for each picture or sound stream, in microseconds: the time its packets
 * carry and the time its decoded frames cover. NoteCarried and NoteDecoded raise them while the
 * run reads; OutputDamage compares them afterwards, so it means something only once the inputs are
 * read. A stream is measured against the longest of its own input file, and the first that falls
 * short gives the message.
 */
#include "engine/OutputCompleteness.h"

#include <algorithm>

#include "engine/AVUtils.h"
#include "engine/ConversionRun.h"
#include "engine/InputFaults.h"
#include "platform/rtl/Format.h"

namespace {

// Of what a stream's packets carry, the share and the time (microseconds) that may fail to decode.
constexpr double kLostShare = 0.1;
constexpr int64_t kLostTime = AV_TIME_BASE / 2;
// A stream is judged when its packets carry this share of the most any stream of its input carries.
constexpr double kJudgedShare = 0.5;

// Microseconds a picture of Stream lasts by its rates; 0 unknown.
int64_t PictureDuration(const TInputStream& stream) {
    AVRational rate = stream.decoderContext ? stream.decoderContext->framerate : AVRational{0, 1};
    if (rate.num <= 0 || rate.den <= 0) rate = stream.stream->avg_frame_rate;
    if (rate.num <= 0 || rate.den <= 0) rate = stream.stream->r_frame_rate;
    if (rate.num <= 0 || rate.den <= 0) return 0;
    // A rate of 25/1 gives 40000, and 30000/1001 gives 33366, the fraction cut off.
    return AV_TIME_BASE * static_cast<int64_t>(rate.den) / rate.num;
}

// Cover art is a single still attached to the file, so its time says nothing about damage.
bool Judged(const TInputStream& stream) {
    const AVMediaType type = stream.stream->codecpar->codec_type;
    return (type == AVMEDIA_TYPE_VIDEO || type == AVMEDIA_TYPE_AUDIO) &&
           !(stream.stream->disposition & AV_DISPOSITION_ATTACHED_PIC);
}

} // namespace

void NoteCarried(TInputStream& stream, const AVPacket& packet) {
    // Some demuxers still give packets of a stream the run drops unwatched.
    if (!Judged(stream) || stream.stream->discard == AVDISCARD_ALL) return;
    const AVCodecParameters& par = *stream.stream->codecpar;
    // Without a duration the time comes from the stream's parameters: 1024 samples at 48000 Hz add
    // 21333. When those are unknown too, the packet adds nothing.
    if (packet.duration > 0)
        stream.carried += avlib::av_rescale_q(packet.duration, stream.stream->time_base, kAVTimeBaseQ);
    else if (par.codec_type == AVMEDIA_TYPE_VIDEO)
        stream.carried += PictureDuration(stream);
    else if (par.frame_size > 0 && par.sample_rate > 0)
        stream.carried += static_cast<int64_t>(AV_TIME_BASE) * par.frame_size / par.sample_rate;
}

void NoteDecoded(TInputStream& stream, const AVFrame& frame) {
    if (frame.sample_rate > 0 && frame.nb_samples > 0)
        stream.decoded += static_cast<int64_t>(AV_TIME_BASE) * frame.nb_samples / frame.sample_rate;
    else if (frame.width > 0)
        stream.decoded += frame.pkt_duration > 0
                              ? avlib::av_rescale_q(frame.pkt_duration, stream.stream->time_base, kAVTimeBaseQ)
                              : PictureDuration(stream);
}

// Lifts only the demuxer's discard, which also lets NoteCarried count the packets. The stream's
// own discard flag is untouched, and by it OutputDamage takes the stream as covering nothing.
void WatchUnusedStream(TInputStream& stream) { stream.stream->discard = AVDISCARD_DEFAULT; }

String OutputDamage(const TConversionRun& run) {
    for (const auto& file : run.inputFiles) {
        const auto first = run.inputStreams.begin() + file->firstStream;
        const auto last = first + file->streamCount;
        int64_t longest = 0;
        for (auto each = first; each != last; ++each)
            if (Judged(**each)) longest = std::max(longest, (*each)->carried);
        for (auto each = first; each != last; ++each) {
            const TInputStream& stream = **each;
            // With a longest stream of 10 s, one of 4 s is passed over and one of 5 s is judged.
            // An input whose packets carry no known time is not judged at all.
            if (!Judged(stream) || longest <= 0 || stream.carried < kJudgedShare * double(longest)) continue;
            // A stream copied whole reaches the output as it is read.
            const bool copied = !stream.discard && !stream.decodingNeeded;
            const int64_t covered = stream.discard ? 0 : copied ? stream.carried : stream.decoded;
            const int64_t lost = stream.carried - covered;
            // Of 6 s, a tenth is 0.6 s, so 0.7 s lost is damage; of 3 s, a tenth is only 0.3 s and
            // the half second decides.
            if (lost <= std::max(kLostTime, static_cast<int64_t>(kLostShare * double(stream.carried)))) continue;
            const char* what = stream.stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO ? "pictures" : "sound";
            const double seconds = double(stream.carried) / AV_TIME_BASE;
            const String why = covered <= 0 ? Fmt("none of its %.1f s of %s decodes", seconds, String(what))
                                            : Fmt("%.1f s of its %.1f s of %s decode", double(covered) / AV_TIME_BASE,
                                                  seconds, String(what));
            return InputFaultMessage(TInputFault::CutShort, String(file->context->url)) + ": " + why;
        }
    }
    return {};
}
