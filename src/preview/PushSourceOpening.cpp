// Opening the input of the preview's source: options, streams, decoders and
// the length of one pass.

#include <algorithm>
#include <cstring>
#include <limits>

#include "engine/AVOptions.h"
#include "engine/AVUtils.h"
#include "engine/CodecLock.h"
#include "engine/GuessedLength.h"
#include "engine/InputFaults.h"
#include "engine/ProgramStreamCheck.h"
#include "engine/StreamProtocol.h"
#include "platform/media/AudioRenderer.h"
#include "platform/rtl/Format.h"
#include "preview/PushPinWav.h"
#include "preview/PushSource.h"
#include "preview/SaturatingTime.h"

namespace {

void RaiseLeftOption(const AVDictionary* options) {
    if (const AVDictionaryEntry* left = avlib::av_dict_get(options, "", nullptr, AV_DICT_IGNORE_SUFFIX))
        throw Exception(Format(u"Option %s not found!", {String::FromUtf8(left->key)}));
}

// How far before the end an input states the reading of its last packets starts.
constexpr int64_t kTailReadBack = 5 * AV_TIME_BASE;

// The position of Stream in Streams, -1 when it is not there.
int PositionOf(const std::vector<int>& streams, int stream) {
    for (size_t i = 0; i < streams.size(); ++i)
        if (streams[i] == stream) return static_cast<int>(i);
    return -1;
}

// A program stream's packets of ids 0xE0 to 0xEF are pictures, whatever FFmpeg's probe made of them when
// they are damaged (sound, say): they never play as sound.
bool ProgramStreamPictures(const AVFormatContext& context, const AVStream& stream) {
    return std::strcmp(context.iformat->name, "mpeg") == 0 && stream.id >= 0x1E0 && stream.id <= 0x1EF;
}

// The words for an input that did not open: a registered stream's own when
// its medium stopped reading (a DVD title's scrambled or unreadable blocks),
// which is then why; else Otherwise.
String MediumFaultOr(const String& url, const String& otherwise) {
    const String fault = StreamReadFault(url);
    return fault.IsEmpty() ? otherwise : fault;
}

} // namespace

bool TFFPushSource::OpenInput(const String& fileName) {
    const std::string formatName = Trim(inputFormat_).ToUtf8();
    const AVInputFormat* forced = formatName.empty() ? nullptr : avlib::av_find_input_format(formatName.c_str());
    TAVOptionState routed;
    routed.Apply(options_);
    formatOptions_ = std::move(routed.FormatOptions());
    codecOptions_ = routed.CodecOptions().Copy();

    if (ScrambledProgramStream(fileName)) {
        openError_ = InputFaultMessage(TInputFault::Encrypted, fileName);
        return false;
    }
    if (const int opened = ::OpenInput(&formatContext_, fileName, forced, formatOptions_.Address()); opened != 0) {
        openError_ = MediumFaultOr(
            fileName, InputFaultMessage(OpenFault(opened, fileName), fileName) + ": " + AVErrorText(opened));
        return false;
    }
    RaiseLeftOption(formatOptions_.Get());

    std::vector<TAVDict> streamOptions;
    std::vector<AVDictionary*> streamOptionList;
    for (unsigned i = 0; i < formatContext_->nb_streams; ++i) {
        const AVCodecParameters& par = *formatContext_->streams[i]->codecpar;
        streamOptions.push_back(
            StreamCodecOptions(codecOptions_, par.codec_type, avlib::avcodec_find_decoder(par.codec_id), false));
        streamOptionList.push_back(streamOptions.back().Get());
    }
    if (formatContext_->ctx_flags & AVFMTCTX_NOHEADER) {
        formatContext_->probesize *= 10;
        formatContext_->max_analyze_duration *= 10;
        if (formatContext_->pb) formatContext_->pb->max_packet_size = 0x200000;
    }
    const int found = avlib::avformat_find_stream_info(formatContext_, streamOptionList.data());
    // FFmpeg may have replaced the dictionaries it was given.
    for (size_t i = 0; i < streamOptions.size(); ++i) {
        streamOptions[i].Release();
        avlib::av_dict_free(&streamOptionList[i]);
    }
    // A medium that stopped reading while the streams were looked for leaves
    // streams that are not the input's.
    if (const String fault = InputReadFault(*formatContext_); found < 0 || !fault.IsEmpty()) {
        openError_ =
            fault.IsEmpty() ? InputFaultMessage(TInputFault::CutShort, fileName) + ": " + AVErrorText(found) : fault;
        return false;
    }
    MeasureGuessedLength(*formatContext_);
    if (formatContext_->pb) formatContext_->pb->eof_reached = 0;

    ChooseStreams();
    if (currentVideo_ < 0 && currentAudio_ < 0) {
        openError_ = NothingPlays(fileName);
        return false;
    }
    if (currentVideo_ < 0) {
        currentSubtitle_ = -1;
    } else if (!OpenVideoDecoder()) {
        RemoveStream(videoStreams_, currentVideo_);
        videoStream_ = nullptr;
    }
    if (currentAudio_ >= 0 && !OpenAudioDecoder()) {
        RemoveStream(audioStreams_, currentAudio_);
        audioStream_ = nullptr;
    }
    if (currentSubtitle_ >= 0 && !OpenSubtitleDecoder()) {
        RemoveStream(subtitleStreams_, currentSubtitle_);
        subtitleStream_ = nullptr;
    }
    if (!videoCodec_ && !audioCodec_) {
        openError_ = NothingPlays(fileName);
        return false;
    }
    ComputePassLength(forced);
    return true;
}

String TFFPushSource::NothingPlays(const String& fileName) const {
    if (HoldsPictures()) return InputFaultMessage(TInputFault::CutShort, fileName) + u": its pictures do not decode";
    if (!disableAudio_ && HoldsSound() && !CanRenderAudio())
        return Format(u"Input file %s holds only sound, and no sound server answers to play it", {fileName});
    return InputFaultMessage(TInputFault::Unsupported, fileName);
}

String TFFPushSource::ReadFault() const { return formatContext_ ? InputReadFault(*formatContext_) : String(); }

bool TFFPushSource::HoldsSound() const {
    for (unsigned i = 0; i < formatContext_->nb_streams; ++i)
        if (const AVStream& stream = *formatContext_->streams[i];
            stream.codecpar->codec_type == AVMEDIA_TYPE_AUDIO && !ProgramStreamPictures(*formatContext_, stream))
            return true;
    return false;
}

bool TFFPushSource::HoldsPictures() const {
    for (unsigned i = 0; i < formatContext_->nb_streams; ++i)
        if (const AVStream& stream = *formatContext_->streams[i];
            (stream.codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !IsCoverPicture(stream)) ||
            ProgramStreamPictures(*formatContext_, stream))
            return true;
    return false;
}

void TFFPushSource::ChooseStreams() {
    const bool audio = !AudioUnavailable();
    // A cover picture is no video: the input plays as sound only, as it converts.
    int video = avlib::av_find_best_stream(formatContext_, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    for (unsigned i = 0; i < formatContext_->nb_streams; ++i)
        if (formatContext_->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
            !IsCoverPicture(*formatContext_->streams[i]))
            videoStreams_.push_back(static_cast<int>(i));
    if (video >= 0 && IsCoverPicture(*formatContext_->streams[video]))
        video = videoStreams_.empty() ? AVERROR_STREAM_NOT_FOUND : videoStreams_.front();
    const int sound = audio ? avlib::av_find_best_stream(formatContext_, AVMEDIA_TYPE_AUDIO, -1, video, nullptr, 0)
                            : AVERROR_STREAM_NOT_FOUND;
    const int subtitle = avlib::av_find_best_stream(formatContext_, AVMEDIA_TYPE_SUBTITLE, -1,
                                                    sound >= 0 ? sound : video, nullptr, 0);
    for (unsigned i = 0; i < formatContext_->nb_streams; ++i) {
        switch (formatContext_->streams[i]->codecpar->codec_type) {
        case AVMEDIA_TYPE_AUDIO:
            if (audio && !ProgramStreamPictures(*formatContext_, *formatContext_->streams[i]))
                audioStreams_.push_back(static_cast<int>(i));
            break;
        case AVMEDIA_TYPE_SUBTITLE: subtitleStreams_.push_back(static_cast<int>(i)); break;
        default: break;
        }
    }
    currentVideo_ = PositionOf(videoStreams_, video);
    currentAudio_ = PositionOf(audioStreams_, sound);
    // FFmpeg's best may be damaged pictures taken for sound.
    if (currentAudio_ < 0 && !audioStreams_.empty()) currentAudio_ = 0;
    currentSubtitle_ = PositionOf(subtitleStreams_, subtitle);
}

void TFFPushSource::ComputePassLength(const AVInputFormat* forced) {
    // From where the pass's times count (the first picture) to the end of the latest stream: sound that
    // starts earlier, as a DVD chapter's does with the end of the chapter before, lengthens nothing.
    int64_t duration = 0;
    if (formatContext_->duration != AV_NOPTS_VALUE) {
        const int64_t start = formatContext_->start_time == AV_NOPTS_VALUE ? 0 : formatContext_->start_time;
        const int64_t statedEnd = SaturatingAdd(start, formatContext_->duration);
        // What the input states of its length, or FFmpeg estimates, may end before its last picture or
        // sound or well after them: the streams played end the pass where their last packets say.
        const int64_t playedEnd = PlayedStreamsEnd(statedEnd);
        const int64_t end = playedEnd != std::numeric_limits<int64_t>::min() ? playedEnd : statedEnd;
        duration = std::max<int64_t>(0, end - StreamsStartTime());
    }
    passLength_ = SaturatingMul(duration, 10);
    if (startTime_ != 0 || endTime_ != 0) {
        // Without an end the range runs to the end of the input.
        const int64_t range = endTime_ == 0 ? std::max<int64_t>(0, duration - startTime_) : endTime_ - startTime_;
        const int64_t rangeLength = SaturatingMul(range, 10);
        if (rangeLength <= passLength_) passLength_ = rangeLength;
    }
    if (passLength_ <= 0 && forced && (forced->flags & AVFMT_NOFILE)) passLength_ = INT64_MAX;
    if (endTime_ == 0) endTime_ = passLength_ / 10;
    duration_ = SaturatingMul(passLength_, loopCount_);
    stopPosition_ = SaturatingAdd(startPosition_, duration_);
}

int64_t TFFPushSource::PlayedStreamsEnd(int64_t statedEnd) {
    // A stated length can be off either way (a header written before the file was cut or mended, a
    // muxer's rounding), and FFmpeg's estimate from a program stream's last packets leaves out the
    // several frames of sound or pictures each of them carries.
    AVIOContext* input = formatContext_->pb;
    if (!input || !(input->seekable & AVIO_SEEKABLE_NORMAL)) return std::numeric_limits<int64_t>::min();
    int64_t end = std::numeric_limits<int64_t>::min();
    // Of the pictures: how far a picture's time lies after its decoding time. The last picture
    // read may come with the latter only.
    int64_t reorder = 0;
    const int64_t start = formatContext_->start_time == AV_NOPTS_VALUE ? 0 : formatContext_->start_time;
    // Some demuxers (AVI's) find nothing to seek to before the start.
    const int64_t from = std::max(start, SaturatingAdd(statedEnd, -kTailReadBack));
    if (avlib::avformat_seek_file(formatContext_, -1, std::numeric_limits<int64_t>::min(), from, from, 0) >= 0) {
        const TPacketPtr packet = NewPacket();
        while (avlib::av_read_frame(formatContext_, packet.get()) >= 0) {
            const AVStream* stream = formatContext_->streams[packet->stream_index];
            const bool played = (stream == videoStream_ && videoCodec_) || (stream == audioStream_ && audioCodec_);
            if (packet->pts != AV_NOPTS_VALUE && packet->dts != AV_NOPTS_VALUE && stream == videoStream_)
                reorder = std::max(reorder, packet->pts - packet->dts);
            int64_t at = packet->pts;
            if (at == AV_NOPTS_VALUE && packet->dts != AV_NOPTS_VALUE)
                at = packet->dts + (stream == videoStream_ ? reorder : 0);
            if (played && at != AV_NOPTS_VALUE) {
                int64_t length = packet->duration;
                if (length <= 0 && stream == videoStream_)
                    length = std::llround(FrameDuration() / av_q2d(stream->time_base));
                end = std::max(end, avlib::av_rescale_q(at + length, stream->time_base, {1, AV_TIME_BASE}));
            }
            avlib::av_packet_unref(packet.get());
        }
    }
    avlib::avformat_seek_file(formatContext_, -1, std::numeric_limits<int64_t>::min(), start, start, 0);
    return end;
}

AVStream* TFFPushSource::StreamAt(const std::vector<int>& streams, int current) const {
    RTL_ASSERT(current >= 0 && current < static_cast<int>(streams.size()), "Stream index out of range");
    return formatContext_->streams[streams[current]];
}

void TFFPushSource::RemoveStream(std::vector<int>& streams, int& current) {
    streams.erase(streams.begin() + current);
    current = -1;
}

TCodecContextPtr TFFPushSource::OpenDecoder(AVStream* stream) {
    const AVCodec* decoder = avlib::avcodec_find_decoder(stream->codecpar->codec_id);
    if (!decoder) return nullptr;
    TCodecLocked codecLock;
    TCodecContextPtr context(avlib::avcodec_alloc_context3(decoder));
    if (!context || avlib::avcodec_parameters_to_context(context.get(), stream->codecpar) < 0) return nullptr;
    context->pkt_timebase = stream->time_base;
    context->workaround_bugs = FF_BUG_AUTODETECT;
    context->error_concealment = FF_EC_GUESS_MVS | FF_EC_DEBLOCK;
    context->thread_count = threadCount_;
    if (decoder->type == AVMEDIA_TYPE_VIDEO) {
        useDR1_ = (decoder->capabilities & AV_CODEC_CAP_DR1) != 0;
        if (useDR1_) {
            if (!bufferPool_) bufferPool_ = std::make_unique<TFrameBufferPool>();
            bufferPool_->Install(context.get());
        }
    }
    TAVDict options = StreamCodecOptions(codecOptions_, decoder->type, decoder, false);
    if (avlib::avcodec_open2(context.get(), decoder, options.Address()) < 0) return nullptr;
    RaiseLeftOption(options.Get());
    stream->discard = AVDISCARD_DEFAULT;
    return context;
}

void TFFPushSource::CloseDecoder(TCodecContextPtr& codec) {
    TCodecLocked codecLock;
    codec.reset();
}

bool TFFPushSource::OpenVideoDecoder() {
    videoStream_ = StreamAt(videoStreams_, currentVideo_);
    videoCodec_ = OpenDecoder(videoStream_);
    if (!videoCodec_) return false;
    BuildVideoGraph();
    return true;
}

bool TFFPushSource::OpenAudioDecoder() {
    audioStream_ = StreamAt(audioStreams_, currentAudio_);
    const int channels = audioStream_->codecpar->ch_layout.nb_channels;
    audioChannels_ = channels == 1 || channels == 2 ? channels : 2;
    audioCodec_ = OpenDecoder(audioStream_);
    if (!audioCodec_) return false;
    if (audioCodec_->sample_rate <= 0 || audioCodec_->ch_layout.nb_channels <= 0) {
        CloseDecoder(audioCodec_);
        return false;
    }
    BuildAudioGraph();
    return true;
}

bool TFFPushSource::OpenSubtitleDecoder() {
    if (currentSubtitle_ < 0) return false;
    subtitleStream_ = StreamAt(subtitleStreams_, currentSubtitle_);
    subtitleCodec_ = OpenDecoder(subtitleStream_);
    return subtitleCodec_ != nullptr;
}
