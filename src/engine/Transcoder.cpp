// The transcode loop: reading, decoding, filtering and the run's end.

#include "engine/Transcoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/AVUtils.h"
#include "engine/ChannelLayouts.h"
#include "engine/CodecLock.h"
#include "engine/ConvertOptions.h"
#include "engine/Deinterlace.h"
#include "engine/InputFaults.h"
#include "engine/InputReader.h"
#include "engine/OutputCompleteness.h"
#include "engine/StatedLength.h"
#include "engine/StreamProtocol.h"
#include "platform/rtl/Format.h"

namespace {

// Runs one conversion from open inputs to finished outputs. Each turn of the loop picks the output
// stream that lags furthest behind, asks its filter graph for frames or reads a packet from its
// source, and sends that packet through timestamp repair, decoding or copying, filtering and
// encoding. The streams and files in run_ are the shared state: their clocks, offsets and the
// finished, unavailable, ended and wouldBlock flags steer the next choice. When the loop ends, for
// whatever reason short of an exception, the readers stop, then decoders and encoders are flushed,
// trailers written and codecs freed, in that order.
constexpr int64_t kReportInterval = 500000;     // microseconds
constexpr int64_t kDiscontinuityLimit = 10;     // seconds, containers that allow discontinuities
constexpr int64_t kTimestampErrorLimit = 108000; // seconds, other containers
// An input whose streams all end this much before its container's stated duration is cut short (microseconds).
constexpr int64_t kEarlyEndTolerance = 500000;
// How far a frame may lie past its stream's clock beyond its input's length (microseconds).
constexpr int64_t kSpanMargin = AV_TIME_BASE;

// A decoded frame whose time lies further ahead of its stream's clock than its whole input lasts came from a
// damaged timestamp (a flipped bit puts a picture hours on): it is dropped, rather than the pictures before it
// being held, or silence made, across the jump. Jumps back, and forward within the input's length, are left to
// the clock: a program stream's clock may start again (a VOB's next title).
bool JumpsPastSpan(const TInputFile& file, const TInputStream& ist, int64_t time) {
    // A span of 0 turns the test off. With a span of 60 s and the clock at 10 s, a frame at 71 s
    // still passes and one at 71.5 s is dropped. nextPts must already be set, which OutputPacket
    // does before it decodes.
    return file.span > 0 && time > ist.nextPts + file.span + kSpanMargin;
}

// Microseconds a frame of a video stream lasts by its codec or stream rate; 0 unknown.
int64_t FrameDuration(const TInputStream& ist) {
    // The decoder's rate is preferred, and the stream's is the fallback when either part of it is
    // not positive.
    AVRational rate = ist.decoderContext->framerate;
    if (rate.num <= 0 || rate.den <= 0) rate = ist.stream->r_frame_rate;
    if (rate.num <= 0 || rate.den <= 0) return 0;
    // The cast makes the product 64-bit before the division, which rounds down: 25/1 gives 40000
    // and 30000/1001 gives 33366.
    return AV_TIME_BASE * static_cast<int64_t>(rate.den) / rate.num;
}

} // namespace

// The packets and frames are allocated once and reused for the whole run, so code that fills one
// must unreference it before the next use.
TTranscoder::TTranscoder(TConversionRun& run, const TAVConvertOptions& options, ITranscodeHost& host)
    : run_(run),
      options_(options),
      host_(host),
      packet_(NewPacket()),
      encoded_(NewPacket()),
      decoded_(NewFrame()),
      deinterlaced_(NewFrame()) {}

// Run stops the readers on its normal path. This covers an exception that leaves Run early, while
// threads still read from contexts held in run_.
TTranscoder::~TTranscoder() { StopReaders(); }

// A negative sourceIndex means that no single input stream feeds the output, so callers must be
// ready for null.
TInputStream* TTranscoder::SourceOf(const TOutputStream& ost) const {
    return ost.sourceIndex >= 0 ? run_.inputStreams[ost.sourceIndex].get() : nullptr;
}

// Input streams of all files lie in one flat list, file after file. Stream 1 of a file whose
// firstStream is 2 has index 3, the same numbering that sourceIndex uses.
int TTranscoder::IndexOf(const TInputStream& ist) const {
    return run_.inputFiles[ist.fileIndex]->firstStream + ist.stream->index;
}

// The part after the loop also runs when a step failed or the host stopped the run, so what was
// converted so far still becomes a finished file. An exception skips it.
void TTranscoder::Run() {
    Initialise();
    // The check applies only when maps were given; with none, any number of output streams is
    // accepted.
    if (const int maps = options_.StreamMaps()->Count(); maps && maps != static_cast<int>(run_.outputStreams.size()))
        throw Exception("Number of stream maps must match number of output streams");
    host_.TranscodeStarted(avlib::av_gettime());
    // Taken before any reader thread shares the input's I/O context.
    if (!run_.inputFiles.empty())
        if (AVIOContext* pb = run_.inputFiles[0]->context->pb) inputSize_ = std::max<int64_t>(0, avlib::avio_size(pb));
    // A single input is read on this thread by ReadPacket. With several, each gets its own reader,
    // and from then on its context must be left to that thread until StopReaders.
    if (run_.inputFiles.size() > 1)
        for (const auto& file : run_.inputFiles) file->reader = MakeThread<TInputReader>(file->context);

    while (NeedOutput()) {
        const int result = Step();
        // Neither code is a failure: NeedOutput decides again whether to go on. The host's
        // StepDone and the report are skipped for such a turn.
        if (result == AVERROR_EOF || result == AVERROR(EAGAIN)) continue;
        if (result < 0) {
            host_.Faulted(Fmt("Error while transcoding: %s", AVErrorText(result)));
            break;
        }
        // The host can end the run here by returning false. It is told whether there is still
        // input to read.
        if (!host_.StepDone(!InputsRead())) break;
        Report(false);
    }

    // The order matters: the readers must let go of the inputs first, decoders give up held frames
    // before the encoders are flushed, trailers follow the last packets, and the final report
    // comes after the trailers so that its size includes them.
    StopReaders();
    FlushDecoders();
    CoverLastPicturesWithSound();
    FlushEncoders();
    WriteTrailers();
    Report(true);
    CloseCodecs();
}

void TTranscoder::StopReaders() noexcept {
    for (const auto& file : run_.inputFiles) file->StopReader();
}

// May follow a completed Run: CloseCodecs skips contexts that are already freed.
void TTranscoder::Release() noexcept {
    CloseCodecs();
    for (const auto& ost : run_.outputStreams) ost->statsFile.reset();
}

// True as long as one output stream still wants data. It also changes state: reaching a frame
// limit marks streams finished.
bool TTranscoder::NeedOutput() {
    for (const auto& ost : run_.outputStreams) {
        if (ost->finished) continue;
        const TOutputFile& file = *run_.outputFiles[ost->fileIndex];
        // A file at its size limit no longer keeps the loop going, but its streams are not marked
        // finished here.
        if (file.context->pb && AVIOPosition(file.context->pb) >= file.sizeLimit) continue;
        // The first stream to reach its frame limit ends its whole output file, so the other
        // streams of that file finish with it. Streams of other files go on.
        if (ost->frameNumber >= ost->maxFrames) {
            for (const auto& other : run_.outputStreams)
                if (other->fileIndex == ost->fileIndex) other->finished = true;
            continue;
        }
        return true;
    }
    return false;
}

// True when no input has more to give, which includes a run without input files. A file with a
// running reader counts as read only once EndOfInput has marked it ended.
bool TTranscoder::InputsRead() const {
    for (const auto& file : run_.inputFiles) {
        // A reader thread owns its file's I/O context while it runs.
        const bool atEnd = file->ended || (!file->reader && file->context->pb && avlib::avio_feof(file->context->pb));
        if (!atEnd) return false;
    }
    return true;
}

// Picks the stream whose last written packet is earliest, which keeps the streams of the output
// close together in time. With video at 1.20 s and sound at 1.18 s, sound comes next. Null means
// that each stream is finished or waiting.
TOutputStream* TTranscoder::ChooseOutput() {
    TOutputStream* chosen = nullptr;
    int64_t earliest = INT64_MAX;
    for (const auto& ost : run_.outputStreams) {
        if (ost->finished || ost->unavailable) continue;
        // Time bases differ between streams, so times are compared in microseconds. A stream that
        // has written nothing gets the lowest value and goes before those that have.
        const int64_t time = ost->lastMuxedDts == AV_NOPTS_VALUE
                                 ? INT64_MIN
                                 : avlib::av_rescale_q(ost->lastMuxedDts, ost->stream->time_base, kAVTimeBaseQ);
        if (time < earliest) {
            earliest = time;
            chosen = ost.get();
        }
    }
    return chosen;
}

// Does one unit of work for the chosen output. AVERROR_EOF means that each output stream is
// finished, 0 that the loop should go on, and other negative values end it.
int TTranscoder::Step() {
    TOutputStream* ost = ChooseOutput();
    if (!ost) {
        bool waiting = false;
        for (const auto& each : run_.outputStreams) waiting |= each->unavailable;
        // With no candidate, either everything is finished or some streams wait for input. In the
        // second case the flags are cleared and, after 10 ms, the next step tries them again;
        // without the pause the loop would spin.
        if (!waiting) return AVERROR_EOF;
        for (const auto& each : run_.outputStreams) each->unavailable = false;
        for (const auto& file : run_.inputFiles) file->wouldBlock = false;
        avlib::av_usleep(10000);
        return 0;
    }
    TInputStream* ist = SourceOf(*ost);
    // A stream with a source reports that source's clock, in microseconds; one without reports its
    // own last written time, in its stream's time base.
    if (ist)
        host_.PositionReached(static_cast<double>(ist->pts) / AV_TIME_BASE);
    else if (ost->lastMuxedDts != AV_NOPTS_VALUE)
        host_.PositionReached(static_cast<double>(ost->lastMuxedDts) * av_q2d(ost->stream->time_base));

    if (ost->filter) {
        // The call replaces ist. Null means that there is nothing to read for this graph now, so
        // the step is over; otherwise ist is the input stream the graph is starved of, which need
        // not be the output's own source.
        const int result = TranscodeFromFilter(*ost->filter->graph, ist);
        if (!ist) return result;
    }
    const int result = ProcessInput(ist->fileIndex);
    // ProcessInput gives this code both for an input with nothing ready and for one that has just
    // ended. Only the first sets wouldBlock, and only then is the output put aside; after an end
    // the next step can finish it.
    if (result == AVERROR(EAGAIN)) {
        if (run_.inputFiles[ist->fileIndex]->wouldBlock) ost->unavailable = true;
        return 0;
    }
    if (result < 0) return result == AVERROR_EOF ? 0 : result;
    return ReapFilters();
}

// Asks the graph for output first and names an input to read only when the graph has run dry.
// chosen stays null in the other cases.
int TTranscoder::TranscodeFromFilter(TTranscodeFilterGraph& graph, TInputStream*& chosen) {
    chosen = nullptr;
    int result = avlib::avfilter_graph_request_oldest(graph.graph);
    if (result >= 0) return ReapFilters();
    if (result == AVERROR_EOF) {
        // The sinks are emptied before the streams are marked finished, because ReapFilters throws
        // away the frames of finished streams.
        result = ReapFilters();
        for (const auto& output : graph.outputs) output->stream->finished = true;
        return result;
    }
    if (result != AVERROR(EAGAIN)) return result;
    unsigned most = 0;
    for (const auto& input : graph.inputs) {
        const TInputFile& file = *run_.inputFiles[input->stream->fileIndex];
        if (file.wouldBlock || file.ended) continue;
        // The failed requests show how often the graph asked this input in vain, so the one with
        // the highest count is read next. With counts of 3 and 1 the first wins; an input with 0
        // is not chosen.
        const unsigned requests = avlib::av_buffersrc_get_nb_failed_requests(input->filter);
        if (requests > most) {
            most = requests;
            chosen = input->stream;
        }
    }
    // The inputs that could help are blocked or ended, so the graph's outputs step aside until a
    // packet arrives or Step clears the flags.
    if (!chosen)
        for (const auto& output : graph.outputs) output->stream->unavailable = true;
    return 0;
}

int TTranscoder::ReadPacket(TInputFile& file, AVPacket* packet) {
    return file.reader ? file.reader->Take(packet) : avlib::av_read_frame(file.context, packet);
}

// Reads one packet and carries it through repair, decoding and copying. It returns 0 once a packet
// was dealt with, even if decoding it failed, and AVERROR(EAGAIN) when there was none, whether for
// now or for good.
int TTranscoder::ProcessInput(int fileIndex) {
    TInputFile& file = *run_.inputFiles[fileIndex];
    AVPacket* packet = packet_.get();
    const int read = ReadPacket(file, packet);
    if (read == AVERROR(EAGAIN)) {
        file.wouldBlock = true;
        return read;
    }
    if (read < 0) {
        const String url(file.context->url);
        // A stream whose medium did not read names what did not.
        const String streamFault = InputReadFault(*file.context);
        const String fault = streamFault.IsEmpty() ? InputFaultMessage(TInputFault::CutShort, url) : streamFault;
        // A read error other than the plain end is reported at once, but the input is then closed
        // like one that ended, so the output can still be completed.
        if (read != AVERROR_EOF) {
            LogInputError(read, url);
            host_.Faulted(fault);
        }
        EndOfInput(fileIndex);
        // Judged once the decoders gave up what they held back: frame threads delay their output.
        if (read == AVERROR_EOF && (!streamFault.IsEmpty() || CutShort(file))) host_.Faulted(fault);
        // wouldBlock is not set here, so Step does not hold the output back and chooses afresh.
        return AVERROR(EAGAIN);
    }
    // A new packet may feed a graph that had run dry, so streams put aside earlier become
    // candidates again.
    for (const auto& ost : run_.outputStreams) ost->unavailable = false;
    for (const auto& each : run_.inputFiles) each->wouldBlock = false;

    // A demuxer may add streams while it reads. Those beyond streamCount have no TInputStream, and
    // their packets are dropped.
    if (packet->stream_index < file.streamCount) {
        TInputStream& ist = *run_.inputStreams[file.firstStream + packet->stream_index];
        NoteCarried(ist, *packet);
        if (!ist.discard) {
            CorrectTimestamps(file, ist, *packet);
            // An error code from one packet is logged and the run goes on with the next.
            // Exceptions, such as a failed graph rebuild, do end the run.
            if (const int result = OutputPacket(ist, packet); result < 0)
                avlib::av_log(nullptr, AV_LOG_ERROR, "Error while decoding stream #%d:%d: %s\n", ist.fileIndex,
                              packet->stream_index, AVErrorText(result).ToUtf8().c_str());
        }
    }
    avlib::av_packet_unref(packet);
    return 0;
}

// Works in a fixed order: undo a counter wrap, add the file's offset, then compare the result with
// the time the stream was expected to reach. It must run before OutputPacket, which sets the
// stream's clock from the packet.
void TTranscoder::CorrectTimestamps(TInputFile& file, TInputStream& ist, AVPacket& packet) {
    AVFormatContext& context = *file.context;
    const AVStream& stream = *ist.stream;
    const AVRational timeBase = stream.time_base;
    if (context.start_time != AV_NOPTS_VALUE && stream.pts_wrap_bits < 64 && !ist.wrapCorrectionDone) {
        // Applies only before the stream's clock has started and while the file's offset is still
        // the one taken from its start time.
        if (ist.nextDts == AV_NOPTS_VALUE && file.tsOffset == -context.start_time &&
            (context.iformat->flags & AVFMT_TS_DISCONT)) {
            int64_t newStart = INT64_MAX;
            for (unsigned i = 0; i < context.nb_streams; ++i) {
                const AVStream& each = *context.streams[i];
                // Discarded streams do not count. If the container starts at 1.0 s but the
                // earliest stream in use at 1.4 s, the offset becomes -1.4 s, so the output does
                // not open with a gap of 0.4 s.
                if (each.discard == AVDISCARD_ALL || each.start_time == AV_NOPTS_VALUE) continue;
                newStart = std::min(newStart, avlib::av_rescale_q(each.start_time, each.time_base, kAVTimeBaseQ));
            }
            if (newStart != INT64_MAX && newStart > context.start_time) file.tsOffset = -newStart;
        }
        const int64_t start = avlib::av_rescale_q(context.start_time, kAVTimeBaseQ, timeBase);
        ist.wrapCorrectionDone = true;
        // A period that does not fit (63 bits) never wraps in practice.
        if (stream.pts_wrap_bits < 63) {
            const int64_t period = int64_t{1} << stream.pts_wrap_bits;
            // A stamp more than half a period after the start is taken to lie before a wrap. With
            // 33 bits the period is 8589934592, so with a start of 0 a dts of 8589930000 becomes
            // -4592, about 0.05 s before the start at 90 kHz.
            if (packet.dts != AV_NOPTS_VALUE && packet.dts > start + period / 2) {
                packet.dts -= period;
                // The check stays on for the next packet and ends with the first one that needs no
                // correction.
                ist.wrapCorrectionDone = false;
            }
            if (packet.pts != AV_NOPTS_VALUE && packet.pts > start + period / 2) {
                packet.pts -= period;
                ist.wrapCorrectionDone = false;
            }
        }
    }

    const int64_t offset = avlib::av_rescale_q(file.tsOffset, kAVTimeBaseQ, timeBase);
    if (packet.dts != AV_NOPTS_VALUE) packet.dts += offset;
    if (packet.pts != AV_NOPTS_VALUE) packet.pts += offset;

    // Without a dts or an expected time there is nothing to compare, so a stream's first packet
    // passes with the offset alone.
    if (packet.dts == AV_NOPTS_VALUE || ist.nextDts == AV_NOPTS_VALUE) return;
    const bool subtitle = stream.codecpar->codec_type == AVMEDIA_TYPE_SUBTITLE;
    const int64_t dts = avlib::av_rescale_q(packet.dts, timeBase, kAVTimeBaseQ);
    int64_t delta = dts - ist.nextDts;
    if (context.iformat->flags & AVFMT_TS_DISCONT) {
        constexpr int64_t limit = kDiscontinuityLimit * AV_TIME_BASE;
        // Subtitles may be far apart, so a long step forward is normal for them; a step back is
        // treated as a break for them too.
        if (delta < -limit || (delta > limit && !subtitle)) {
            // The offset belongs to the file, so its other streams follow the same correction. If
            // 100 s was expected and 500 s came, the offset falls by 400 s and this packet is
            // moved back to 100 s.
            file.tsOffset -= delta;
            const int64_t shift = avlib::av_rescale_q(delta, kAVTimeBaseQ, timeBase);
            packet.dts -= shift;
            if (packet.pts != AV_NOPTS_VALUE) packet.pts -= shift;
        }
        return;
    }
    constexpr int64_t limit = kTimestampErrorLimit * AV_TIME_BASE;
    // Here a wild stamp is removed rather than shifted, and the offset stays. OutputPacket then
    // carries on with the time it predicted.
    if (delta < -limit || (delta > limit && !subtitle)) packet.dts = AV_NOPTS_VALUE;
    if (packet.pts != AV_NOPTS_VALUE) {
        const int64_t pts = avlib::av_rescale_q(packet.pts, timeBase, kAVTimeBaseQ);
        delta = pts - ist.nextDts;
        // A pts that lies behind the stream's current time is removed as well, with one
        // microsecond of tolerance.
        if (delta < -limit || (delta > limit && !subtitle) || pts + 1 < ist.pts) packet.pts = AV_NOPTS_VALUE;
    }
}

// Judges by how far the stream clocks came, so it must be called after EndOfInput has flushed the
// decoders.
bool TTranscoder::CutShort(const TInputFile& file) const {
    if (ShorterThanStated(String(file.context->url))) return true;
    // Only a duration the container states is a measure: one guessed from the timestamps near the file's
    // end (program and transport streams) or from its bit rate tells nothing of the file's whole.
    const AVFormatContext& context = *file.context;
    if (context.duration <= 0 || context.duration_estimation_method != AVFMT_DURATION_FROM_STREAM) return false;
    // The streams may end apart: the file is whole when the latest of them reaches the stated end.
    int64_t reached = INT64_MIN;
    for (int i = 0; i < file.streamCount; ++i) {
        const TInputStream& ist = *run_.inputStreams[file.firstStream + i];
        if (ist.discard || !ist.sawFirstTimestamp || ist.nextDts == AV_NOPTS_VALUE) continue;
        // A subtitle's last cue may come long before the end: sparse streams tell nothing.
        const AVMediaType type = ist.stream->codecpar->codec_type;
        if (type == AVMEDIA_TYPE_AUDIO || type == AVMEDIA_TYPE_VIDEO)
            reached = std::max({reached, ist.nextDts, ist.nextPts});
    }
    // The clocks include the file's offset, so the stated end is moved by it too. For 60 s from a
    // start of 0, streams that reach 59.6 s count as whole and 59.4 s as cut short. If no sound or
    // video stream was seen, nothing is claimed.
    const int64_t end = (context.start_time == AV_NOPTS_VALUE ? 0 : context.start_time) + context.duration;
    return reached != INT64_MIN && reached < end + file.tsOffset - kEarlyEndTolerance;
}

// Marks the file as ended and flushes its decoders, which also closes the filter inputs they feed.
void TTranscoder::EndOfInput(int fileIndex) {
    TInputFile& file = *run_.inputFiles[fileIndex];
    file.ended = true;
    for (int i = 0; i < file.streamCount; ++i) {
        const int index = file.firstStream + i;
        TInputStream& ist = *run_.inputStreams[index];
        if (ist.decodingNeeded) OutputPacket(ist, nullptr);
        // Copied streams and encoded subtitles have no filter graph whose end would finish them,
        // so it is done here. Filtered streams finish in TranscodeFromFilter, after their last
        // frames have come out.
        for (const auto& ost : run_.outputStreams)
            if (ost->sourceIndex == index &&
                (ost->streamCopy || (ost->encodingNeeded && ost->stream->codecpar->codec_type == AVMEDIA_TYPE_SUBTITLE)))
                ost->finished = true;
    }
}

// Keeps the stream's clock and hands the packet on to the decoder, the copying outputs or both. A
// null packet flushes the decoder. dts and pts hold the current time in microseconds, nextDts and
// nextPts the time predicted for what follows.
int TTranscoder::OutputPacket(TInputStream& ist, AVPacket* packet) {
    const AVRational timeBase = ist.stream->time_base;
    const AVMediaType type = ist.stream->codecpar->codec_type;
    if (!ist.sawFirstTimestamp) {
        const AVRational rate = ist.stream->avg_frame_rate;
        // Decoding starts ahead of display by the reorder delay, so dts begins below zero: 2
        // reordered frames at 25 per second give -80000.
        ist.dts = rate.num ? static_cast<int64_t>(-ist.decoderContext->has_b_frames * AV_TIME_BASE / av_q2d(rate)) : 0;
        ist.pts = 0;
        if (packet && packet->pts != AV_NOPTS_VALUE && !ist.decodingNeeded) {
            ist.dts += avlib::av_rescale_q(packet->pts, timeBase, kAVTimeBaseQ);
            ist.pts = ist.dts;
        }
        ist.sawFirstTimestamp = true;
    }
    if (ist.nextDts == AV_NOPTS_VALUE) ist.nextDts = ist.dts;
    if (ist.nextPts == AV_NOPTS_VALUE) ist.nextPts = ist.pts;
    if (packet && packet->dts != AV_NOPTS_VALUE) {
        ist.nextDts = ist.dts = avlib::av_rescale_q(packet->dts, timeBase, kAVTimeBaseQ);
        // For decoded video the dts does not tell when a picture is shown, because pictures are
        // reordered. Its pts is taken from the decoded frames in DecodeVideo instead.
        if (type != AVMEDIA_TYPE_VIDEO || !ist.decodingNeeded) ist.nextPts = ist.pts = ist.dts;
    }

    if (ist.decodingNeeded) {
        ist.pts = ist.nextPts;
        ist.dts = ist.nextDts;
        int result;
        switch (type) {
        case AVMEDIA_TYPE_AUDIO: result = DecodeAudio(ist, packet); break;
        case AVMEDIA_TYPE_VIDEO: result = DecodeVideo(ist, packet); break;
        case AVMEDIA_TYPE_SUBTITLE: result = DecodeSubtitle(ist, packet); break;
        default: result = -1;
        }
        // The graphs end with the decoder, however its flush went: else they wait for ever.
        if (!packet) SendToFilters(ist, nullptr);
        if (result < 0) return result;
    } else {
        // Without a decoder the clock moves on by the packet's nominal length: 1024 samples at
        // 48000 Hz give 21333 microseconds. Video uses the packet's duration and falls back to the
        // frame rate.
        ist.dts = ist.nextDts;
        const AVCodecParameters& par = *ist.stream->codecpar;
        if (type == AVMEDIA_TYPE_AUDIO && par.sample_rate > 0)
            ist.nextDts += static_cast<int64_t>(AV_TIME_BASE) * par.frame_size / par.sample_rate;
        else if (type == AVMEDIA_TYPE_VIDEO)
            ist.nextDts += packet && packet->duration ? avlib::av_rescale_q(packet->duration, timeBase, kAVTimeBaseQ)
                                                      : FrameDuration(ist);
        ist.pts = ist.dts;
        ist.nextPts = ist.nextDts;
    }

    if (packet) {
        const int index = IndexOf(ist);
        for (const auto& ost : run_.outputStreams)
            if (ost->sourceIndex == index && ost->streamCopy && !ost->finished) StreamCopy(*ost, ist, *packet);
    }
    return 0;
}

// Feeds one packet and takes out as many frames as it yields, which may be none. Each frame has
// its time turned into a count of samples, is trimmed to the wanted range and goes to the filters.
int TTranscoder::DecodeAudio(TInputStream& ist, AVPacket* packet) {
    AVCodecContext& decoder = *ist.decoderContext;
    int result = avlib::avcodec_send_packet(&decoder, packet);
    // AVERROR_EOF means that the decoder has already been told to finish; frames it still holds
    // are collected below.
    if (result < 0 && result != AVERROR_EOF) return result;
    AVFrame* frame = decoded_.get();
    while ((result = avlib::avcodec_receive_frame(&decoder, frame)) >= 0) {
        NoteDecoded(ist, *frame);
        // The rate is a divisor further down, so a frame without one cannot be timed.
        if (frame->sample_rate <= 0) {
            avlib::av_frame_unref(frame);
            return -1;
        }
        CompleteInputChannelLayout(frame->ch_layout);
        // A filter graph is set up for one format, rate and channel layout. When any of them
        // changes, the graphs must be rebuilt before this frame goes in.
        if (frame->format != ist.sampleFormat || frame->sample_rate != ist.sampleRate ||
            avlib::av_channel_layout_compare(&frame->ch_layout, &ist.channelLayout)) {
            ist.sampleFormat = frame->format;
            ist.sampleRate = frame->sample_rate;
            avlib::av_channel_layout_uninit(&ist.channelLayout);
            if (avlib::av_channel_layout_copy(&ist.channelLayout, &frame->ch_layout) < 0)
                throw EOutOfMemory("Out of memory");
            RebuildGraphs(ist);
        }
        AVRational timeBase = ist.stream->time_base;
        if (frame->pts != AV_NOPTS_VALUE) {
            const int64_t time = avlib::av_rescale_q(frame->pts, timeBase, kAVTimeBaseQ);
            if (JumpsPastSpan(*run_.inputFiles[ist.fileIndex], ist, time)) {
                avlib::av_frame_unref(frame);
                continue;
            }
            // A stamp on the frame itself overrides the predicted clock.
            ist.dts = ist.nextDts = ist.pts = ist.nextPts = time;
        } else if (packet && packet->pts != AV_NOPTS_VALUE) {
            frame->pts = packet->pts;
            // The packet's time belongs to the first frame out of it. Once cleared, a second
            // unstamped frame falls through to the running clock instead of getting the same time
            // again.
            packet->pts = AV_NOPTS_VALUE;
        } else {
            frame->pts = ist.dts;
            timeBase = kAVTimeBaseQ;
        }
        const int64_t length = static_cast<int64_t>(AV_TIME_BASE) * frame->nb_samples / frame->sample_rate;
        ist.nextPts += length;
        ist.nextDts += length;
        const AVRational sampleBase{1, frame->sample_rate};
        // From here pts counts samples. The carried state in rescaleDeltaLast keeps frames joined
        // to the sample when the source time base is coarse, such as milliseconds, where plain
        // rounding would leave small gaps and overlaps.
        frame->pts = avlib::av_rescale_delta(timeBase, frame->pts, sampleBase, frame->nb_samples,
                                             &ist.rescaleDeltaLast, sampleBase);
        const TInputFile& file = *run_.inputFiles[ist.fileIndex];
        if (file.cutAtStart && frame->pts < 0) {
            // A frame wholly before zero is dropped and one across it is trimmed: 1024 samples at
            // -300 lose 300 and keep 724, starting at 0. The stream's clock has moved on in both
            // cases.
            if (frame->pts + frame->nb_samples <= 0) {
                avlib::av_frame_unref(frame);
                continue;
            }
            DropLeadingSamples(*frame, static_cast<int>(-frame->pts));
        }
        if (file.endTime != AV_NOPTS_VALUE) {
            const int64_t end = avlib::av_rescale_q(file.endTime + file.tsOffset, kAVTimeBaseQ, sampleBase);
            if (frame->pts >= end) {
                avlib::av_frame_unref(frame);
                continue;
            }
            // A frame across the end is shortened by its count alone: with the end at 48000 and
            // pts 47600, 400 of 1024 samples remain.
            frame->nb_samples = static_cast<int>(std::min<int64_t>(frame->nb_samples, end - frame->pts));
        }
        SendToFilters(ist, frame);
        avlib::av_frame_unref(frame);
    }
    return result == AVERROR(EAGAIN) || result == AVERROR_EOF ? 0 : result;
}

// Expects a count between 0 and the frame's own number of samples, and a pts counted in samples,
// as DecodeAudio leaves it.
void TTranscoder::DropLeadingSamples(AVFrame& frame, int count) {
    // The decoder may still share the sample data, so the frame must own its buffers before they
    // are changed in place.
    if (avlib::av_frame_make_writable(&frame) < 0) throw EOutOfMemory("Out of memory");
    const auto format = static_cast<AVSampleFormat>(frame.format);
    const bool planar = avlib::av_sample_fmt_is_planar(format);
    const int channels = frame.ch_layout.nb_channels;
    // Planar sound has one plane per channel, interleaved sound a single plane with the channels
    // side by side. For 16-bit stereo a step is 2 bytes in each of two planes, or 4 bytes in one.
    const int sampleBytes = avlib::av_get_bytes_per_sample(format) * (planar ? 1 : channels);
    for (int plane = 0; plane < (planar ? channels : 1); ++plane)
        std::memmove(frame.extended_data[plane], frame.extended_data[plane] + count * sampleBytes,
                     static_cast<size_t>((frame.nb_samples - count) * sampleBytes));
    frame.nb_samples -= count;
    frame.pts += count;
}

// Feeds one packet and passes on the pictures it yields. pts follows the pictures that come out,
// while dts follows the packets that go in.
int TTranscoder::DecodeVideo(TInputStream& ist, AVPacket* packet) {
    AVCodecContext& decoder = *ist.decoderContext;
    const AVRational timeBase = ist.stream->time_base;
    // Gives the decoder the stream's own clock as dts, so that it can still estimate a time for
    // pictures whose packets came without stamps.
    if (packet) packet->dts = avlib::av_rescale_q(ist.dts, kAVTimeBaseQ, timeBase);
    int result = avlib::avcodec_send_packet(&decoder, packet);
    if (result < 0 && result != AVERROR_EOF) return result;
    AVFrame* frame = decoded_.get();
    bool pictures = false;
    while ((result = avlib::avcodec_receive_frame(&decoder, frame)) >= 0) {
        pictures = true;
        NoteDecoded(ist, *frame);
        if (frame->best_effort_timestamp != AV_NOPTS_VALUE) {
            frame->pts = frame->best_effort_timestamp;
            const int64_t time = avlib::av_rescale_q(frame->pts, timeBase, kAVTimeBaseQ);
            if (JumpsPastSpan(*run_.inputFiles[ist.fileIndex], ist, time)) {
                avlib::av_frame_unref(frame);
                continue;
            }
            ist.nextPts = ist.pts = time;
            // The clock is set before this test, so pictures cut from the start still move it on.
            if (ist.pts < 0 && run_.inputFiles[ist.fileIndex]->cutAtStart) {
                avlib::av_frame_unref(frame);
                continue;
            }
        }
        AVFrame* picture = frame;
        if (options_.VideoOptions()->Deinterlace()) {
            // If deinterlacing fails, the host is told and the picture goes on as it was decoded.
            if (Deinterlace(*frame, *deinterlaced_))
                picture = deinterlaced_.get();
            else
                host_.DeinterlaceFailed();
        }
        // An aspect ratio stated by the stream takes precedence over the one found by the decoder.
        if (ist.stream->sample_aspect_ratio.num) picture->sample_aspect_ratio = ist.stream->sample_aspect_ratio;
        // Compared after deinterlacing, since that is the picture the graphs receive.
        if (picture->width != ist.width || picture->height != ist.height || picture->format != ist.pixelFormat) {
            ist.width = picture->width;
            ist.height = picture->height;
            ist.pixelFormat = picture->format;
            RebuildGraphs(ist);
        }
        if (!picture->sample_aspect_ratio.num) picture->sample_aspect_ratio = ist.stream->sample_aspect_ratio;
        SendToFilters(ist, picture);
        avlib::av_frame_unref(deinterlaced_.get());
        avlib::av_frame_unref(frame);
    }
    if (result != AVERROR(EAGAIN) && result != AVERROR_EOF) return result;
    if (!packet) return 0;
    int64_t duration = 0;
    if (packet->duration)
        duration = avlib::av_rescale_q(packet->duration, timeBase, kAVTimeBaseQ);
    else if (decoder.framerate.num > 0 && decoder.framerate.den > 0)
        duration = static_cast<int64_t>(AV_TIME_BASE) * decoder.framerate.den / decoder.framerate.num;
    if (ist.dts != AV_NOPTS_VALUE && duration)
        ist.nextDts += duration;
    else
        ist.nextDts = AV_NOPTS_VALUE;
    // Moves on only if a picture came out, so packets the decoder holds back at first do not push
    // the display clock ahead.
    if (pictures) ist.nextPts += duration;
    return 0;
}

int TTranscoder::DecodeSubtitle(TInputStream& ist, AVPacket* packet) {
    TPacketPtr empty;
    if (!packet) {
        // The subtitle decoder needs a packet even for a flush, so an empty one stands for the
        // end. Its owner is declared outside the block to keep it alive through the call.
        empty = NewPacket();
        packet = empty.get();
    }
    AVSubtitle subtitle{};
    int got = 0;
    const int result = avlib::avcodec_decode_subtitle2(ist.decoderContext, &subtitle, &got, packet);
    if (result < 0 || !got) return result;
    const int index = IndexOf(ist);
    try {
        for (const auto& ost : run_.outputStreams)
            if (ost->sourceIndex == index && ost->encodingNeeded && !ost->finished) EncodeSubtitle(*ost, subtitle);
    } catch (...) {
        // AVSubtitle is a plain C structure with no destructor, so it has to be freed by hand on
        // this path too.
        avlib::avsubtitle_free(&subtitle);
        throw;
    }
    avlib::avsubtitle_free(&subtitle);
    return result;
}

// Gives the same frame to each graph fed by the stream; a null frame tells them that no more will
// come.
void TTranscoder::SendToFilters(TInputStream& ist, AVFrame* frame) {
    for (TInputFilter* input : ist.filters) {
        // Keeping the reference leaves the frame valid for the next graph and for the caller, who
        // must unreference it. The push flag runs the frame through the graph at once.
        const int result = frame ? avlib::av_buffersrc_add_frame_flags(
                                       input->filter, frame, AV_BUFFERSRC_FLAG_KEEP_REF | AV_BUFFERSRC_FLAG_PUSH)
                                 : avlib::av_buffersrc_add_frame(input->filter, nullptr);
        // A failure to signal the end is ignored, while a frame that cannot be delivered ends the
        // run.
        if (result < 0 && frame) throw Exception("Failed to inject frame into filter network: " + AVErrorText(result));
    }
}

void TTranscoder::RebuildGraphs(TInputStream& ist) {
    for (TInputFilter* input : ist.filters) {
        TTranscodeFilterGraph& graph = *input->graph;
        if (const int configured = ConfigureFilterGraph(run_, graph); configured < 0)
            throw Exception(FilterGraphFailure("Error reinitializing filters: ", graph, configured));
        for (const auto& output : graph.outputs) {
            AVCodecContext& encoder = *output->stream->encoderContext;
            // Encoders with a fixed frame size need that many samples per frame. The setting
            // belongs to the sink, so it must be made again after a rebuild, and frame_size is
            // known only once the encoder is open.
            if (output->type == AVMEDIA_TYPE_AUDIO && avlib::avcodec_is_open(&encoder) &&
                !(encoder.codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE))
                avlib::av_buffersink_set_frame_size(output->filter, static_cast<unsigned>(encoder.frame_size));
        }
    }
}

// Moves the frames waiting in the sinks to the encoders. The no-request flag takes only what is
// already there, so this does not drive the graphs; TranscodeFromFilter does that.
int TTranscoder::ReapFilters() {
    for (const auto& ostPtr : run_.outputStreams) {
        TOutputStream& ost = *ostPtr;
        if (!ost.filter || !ost.filter->filter) continue;
        if (!ost.filteredFrame && !(ost.filteredFrame = TFramePtr(avlib::av_frame_alloc())))
            throw Exception("cannot allocate frame for filtergraph");
        AVFrame& frame = *ost.filteredFrame;
        AVFilterContext* sink = ost.filter->filter;
        AVCodecContext& encoder = *ost.encoderContext;
        while (avlib::av_buffersink_get_frame_flags(sink, &frame, AV_BUFFERSINK_FLAG_NO_REQUEST) >= 0) {
            // A finished stream's graph is still drained, so that its frames do not pile up.
            if (!ost.finished) {
                // The sink and the encoder may count in different units: 7200 at 1/90000 becomes 2
                // at 1/25.
                if (frame.pts != AV_NOPTS_VALUE)
                    frame.pts = avlib::av_rescale_q(frame.pts, avlib::av_buffersink_get_time_base(sink),
                                                    encoder.time_base);
                if (encoder.codec_type == AVMEDIA_TYPE_VIDEO) {
                    OfferVideoBuffer(ost, frame);
                    if (ost.aspectRatio == 0) encoder.sample_aspect_ratio = frame.sample_aspect_ratio;
                    EncodeVideo(ost, frame);
                } else {
                    EncodeAudio(ost, frame);
                }
            }
            avlib::av_frame_unref(&frame);
        }
    }
    return 0;
}

// Lets the host see and alter a picture before it is encoded. The bitmap is copied back only if
// the host returns true; a picture that does not fit the buffer goes on untouched.
void TTranscoder::OfferVideoBuffer(TOutputStream& ost, AVFrame& frame) {
    if (!ost.videoBuffer || !ost.videoBuffer->Fits(frame)) return;
    ost.videoBuffer->ToBitmap(frame);
    const double time =
        frame.pts == AV_NOPTS_VALUE ? 0 : static_cast<double>(frame.pts) * av_q2d(ost.encoderContext->time_base);
    if (host_.VideoBuffer(ost.videoBuffer->Bitmap(), time)) ost.videoBuffer->FromBitmap(frame);
}

// The first call that is not final just starts the interval, and later ones report at most twice a
// second. The final call reports regardless.
void TTranscoder::Report(bool final) {
    const int64_t now = avlib::av_gettime();
    if (!final) {
        if (!lastReport_) {
            lastReport_ = now;
            return;
        }
        if (now - lastReport_ < kReportInterval) return;
    }
    lastReport_ = now;
    TTranscodeFigures figures;
    if (!run_.outputFiles.empty())
        if (AVIOContext* pb = run_.outputFiles[0]->context->pb) {
            figures.outputSize = avlib::avio_size(pb);
            // An output that cannot tell its size, such as a pipe, is measured by how far it has
            // been written.
            if (figures.outputSize < 0) figures.outputSize = AVIOPosition(pb);
            if (figures.outputSize < 0) figures.outputSize = 0;
        }
    figures.inputSize = inputSize_;
    // The stream that is least far along sets the time. If none is past zero, the large start
    // value stays and the bitrate comes out near 0.
    double time = 1e10;
    for (const auto& ost : run_.outputStreams)
        if (ost->lastMuxedDts != AV_NOPTS_VALUE)
            if (const double t = static_cast<double>(ost->lastMuxedDts) * av_q2d(ost->stream->time_base); t > 0)
                time = std::min(time, t);
    // Kilobits per second: 1000000 bytes over 8 s give 1000. The lower bound of 0.01 s keeps the
    // first moments from giving absurd figures.
    figures.bitrate = static_cast<double>(figures.outputSize) * 8 / std::max(time, 0.01) / 1000;
    host_.Reported(now, figures);
}

// Needed when the loop stopped before an input ended. Ended files are skipped because EndOfInput
// has already flushed their decoders.
void TTranscoder::FlushDecoders() {
    for (const auto& ist : run_.inputStreams)
        if (ist->decodingNeeded && !run_.inputFiles[ist->fileIndex]->ended) OutputPacket(*ist, nullptr);
}

void TTranscoder::WriteTrailers() {
    // A trailer may be written only after a header, so files that did not get that far are passed
    // over.
    for (const auto& file : run_.outputFiles)
        if (const int written = file->headerWritten ? avlib::av_write_trailer(file->context) : 0; written < 0)
            throw Exception(Fmt("Could not write the end of %s: %s", file->name, AVErrorText(written)));
}

void TTranscoder::CloseCodecs() noexcept {
    for (const auto& ost : run_.outputStreams) {
        if (!ost->encodingNeeded || !ost->encoderContext) continue;
        const TCodecLocked locked;
        // libavcodec leaves stats_in to the caller, so it has to go before the context that points
        // to it.
        avlib::av_freep(&ost->encoderContext->stats_in);
        avlib::avcodec_free_context(&ost->encoderContext);
        ost->videoBuffer.reset();
    }
    for (const auto& ist : run_.inputStreams) {
        if (!ist->decodingNeeded || !ist->decoderContext) continue;
        const TCodecLocked locked;
        // Freeing also sets the pointer to null, which is what lets a second call skip this
        // stream.
        avlib::avcodec_free_context(&ist->decoderContext);
    }
}
