#include "engine/ConverterInputs.h"

#include <climits>

#include "engine/AVUtils.h"
#include "engine/ChannelLayouts.h"
#include "engine/CodecLock.h"
#include "engine/ConversionRun.h"
#include "engine/ConvertOptions.h"
#include "engine/DvdStream.h"
#include "engine/GuessedLength.h"
#include "engine/InputFaults.h"
#include "engine/InputReader.h"
#include "engine/ProgramStreamCheck.h"
#include "engine/PlayDuration.h"
#include "engine/StreamProtocol.h"
#include "platform/rtl/Format.h"

namespace {

// Longer than a group of pictures of an MPEG program stream runs (a DVD's: at most 0.6 s), in AV_TIME_BASE units.
constexpr int64_t kStartSeekLead = AV_TIME_BASE;

// Demuxer options that come from the option set.
void SetDemuxerOptions(TAVDict& formatOptions, const TAVConvertOptions& options, const AVInputFormat* forced,
                       const TOutputParameters& remembered) {
    const auto forcedHas = [forced](const char* name) {
        const AVClass* cls = forced ? forced->priv_class : nullptr;
        return cls && avlib::av_opt_find(&cls, name, nullptr, 0, AV_OPT_SEARCH_FAKE_OBJ);
    };
    const TAudioOptions& audio = *options.AudioOptions();
    const TVideoOptions& video = *options.VideoOptions();
    if (audio.AudioSampleRate() != 0) formatOptions.Set("sample_rate", std::to_string(audio.AudioSampleRate()));
    if (audio.AudioChannels() != 0 && forcedHas("channels"))
        formatOptions.Set("channels", std::to_string(audio.AudioChannels()));
    const TRational& rate = *video.InputFrameRate();
    if (rate.num() != 0 && forcedHas("framerate"))
        formatOptions.Set("framerate", std::to_string(rate.num()) + "/" + std::to_string(rate.den()));
    if (remembered.frameWidth != 0 && remembered.frameHeight != 0)
        formatOptions.Set("video_size",
                          std::to_string(remembered.frameWidth) + "x" + std::to_string(remembered.frameHeight));
    if (video.PixelFormat() != -1)
        if (const char* name = avlib::av_get_pix_fmt_name(static_cast<AVPixelFormat>(video.PixelFormat())))
            formatOptions.Set("pixel_format", name);
}

void AddInputStreams(TConversionRun& run, const TAVConvertOptions& options, int fileIndex, AVFormatContext* context) {
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        auto input = std::make_unique<TInputStream>();
        TInputStream& ist = *input;
        run.inputStreams.push_back(std::move(input));
        ist.fileIndex = fileIndex;
        ist.stream = context->streams[i];
        ist.stream->discard = AVDISCARD_ALL;
        const AVCodecParameters& par = *ist.stream->codecpar;
        if (par.codec_type == AVMEDIA_TYPE_SUBTITLE || par.codec_type == AVMEDIA_TYPE_DATA) {
            const std::string& name = options.SubtitleOptions()->SubtitleCodecName();
            ist.decoder = name.empty() ? nullptr : avlib::avcodec_find_decoder_by_name(name.c_str());
        }
        if (!ist.decoder) ist.decoder = avlib::avcodec_find_decoder(par.codec_id);
        ist.decoderOptions = StreamCodecOptions(run.options.CodecOptions(), par.codec_type, ist.decoder, false);

        ist.decoderContext = avlib::avcodec_alloc_context3(ist.decoder);
        if (!ist.decoderContext || avlib::avcodec_parameters_to_context(ist.decoderContext, &par) < 0)
            throw EOutOfMemory("Out of memory");
        ist.decoderContext->pkt_timebase = ist.stream->time_base;
        AVChannelLayout& layout = ist.decoderContext->ch_layout;
        if (par.codec_type == AVMEDIA_TYPE_AUDIO) OrderByDefault(layout);
        ist.width = par.width;
        ist.height = par.height;
        ist.pixelFormat = par.codec_type == AVMEDIA_TYPE_VIDEO ? par.format : AV_PIX_FMT_NONE;
        ist.sampleFormat = par.codec_type == AVMEDIA_TYPE_AUDIO ? par.format : AV_SAMPLE_FMT_NONE;
        ist.sampleRate = par.sample_rate;
        if (avlib::av_channel_layout_copy(&ist.channelLayout, &layout) < 0) throw EOutOfMemory("Out of memory");
    }
}

// The time of the first picture of the input's first video stream, which
// the preview counts from, else the container's start. Microseconds.
int64_t FirstPictureTime(const AVFormatContext& context) {
    for (unsigned i = 0; i < context.nb_streams; ++i) {
        const AVStream& stream = *context.streams[i];
        if (stream.codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !IsCoverPicture(stream) &&
            stream.start_time != AV_NOPTS_VALUE)
            return avlib::av_rescale_q(stream.start_time, stream.time_base, kAVTimeBaseQ);
    }
    return context.start_time == AV_NOPTS_VALUE ? 0 : context.start_time;
}

// Raises the words for an input that did not open: a registered stream's own
// when its medium stopped reading (a DVD title's scrambled or unreadable
// blocks), which is then why; else Fault's.
[[noreturn]] void RaiseOpenFault(TInputFault fault, const String& url) {
    const String streamFault = StreamReadFault(url);
    throw Exception(streamFault.IsEmpty() ? InputFaultMessage(fault, url) : streamFault);
}

} // namespace

TInputStream::~TInputStream() {
    if (decoderContext) {
        const TCodecLocked locked;
        avlib::avcodec_free_context(&decoderContext);
    }
    avlib::av_channel_layout_uninit(&channelLayout);
}

TInputFile::~TInputFile() {
    StopReader();
    CloseInput(&context);
}

void TInputFile::StopReader() noexcept {
    if (!reader) return;
    reader->Stop();
    reader.reset();
}

void OpenDvdTitles(const TStrings& inputFiles) {
    for (int i = 0; i < inputFiles.Count(); ++i) {
        const std::shared_ptr<TStream> stream = StreamFromURL(inputFiles.Strings(i));
        if (auto* title = dynamic_cast<TDvdStream*>(stream.get())) title->Open();
    }
}

void InterruptDvdTitles(const TStrings& inputFiles) {
    for (int i = 0; i < inputFiles.Count(); ++i) {
        const std::shared_ptr<TStream> stream = StreamFromURL(inputFiles.Strings(i));
        if (auto* title = dynamic_cast<TDvdStream*>(stream.get())) title->Interrupt();
    }
}

std::optional<double> OpenInputFile(TConversionRun& run, const TAVConvertOptions& options, const TStrings& inputFiles,
                                    int index, const TOutputParameters& remembered) {
    const String url = inputFiles.Strings(index);
    const TStrings& formats = *options.InputFormats();
    const AVInputFormat* forced = nullptr;
    if (index < formats.Count() && !Trim(formats.Strings(index)).empty()) {
        const String name = formats.Strings(index);
        forced = avlib::av_find_input_format(name.ToUtf8().c_str());
        if (!forced) throw Exception(Fmt("Unknow input format %s", name));
    }
    TAVDict& formatOptions = run.options.FormatOptions();
    SetDemuxerOptions(formatOptions, options, forced, remembered);

    if (ScrambledProgramStream(url)) throw Exception(InputFaultMessage(TInputFault::Encrypted, url));
    auto file = std::make_unique<TInputFile>();
    const int opened = OpenInput(&file->context, url, forced, formatOptions.Address());
    if (opened < 0) {
        LogInputError(opened, url);
        RaiseOpenFault(OpenFault(opened, url), url);
    }
    formatOptions.Clear();
    AVFormatContext* context = file->context;
    if (context->ctx_flags & AVFMTCTX_NOHEADER) {
        context->probesize *= 10;
        context->max_analyze_duration *= 10;
    }

    // One decoder option set per stream, as FFmpeg wants them: an array it may rewrite.
    std::vector<AVDictionary*> streamOptions(context->nb_streams, nullptr);
    const auto freeStreamOptions = [&streamOptions] {
        for (AVDictionary*& dict : streamOptions) avlib::av_dict_free(&dict);
    };
    int found;
    try {
        for (unsigned i = 0; i < context->nb_streams; ++i) {
            const AVCodecParameters& par = *context->streams[i]->codecpar;
            streamOptions[i] = StreamCodecOptions(run.options.CodecOptions(), par.codec_type,
                                                  avlib::avcodec_find_decoder(par.codec_id), false)
                                   .Release();
        }
        found = avlib::avformat_find_stream_info(context, streamOptions.data());
    } catch (const EOutOfMemory&) {
        freeStreamOptions();
        throw Exception("Could not alloc memory for stream options.");
    }
    freeStreamOptions();
    if (found < 0) {
        LogInputError(found, url);
        RaiseOpenFault(TInputFault::Unsupported, url);
    }
    MendStatedDuration(*context);
    // The medium stopped reading while its streams were looked for: the run would fail for it at the end.
    if (const String fault = InputReadFault(*context); !fault.IsEmpty()) throw Exception(fault);
    MeasureGuessedLength(*context);

    // A capture device stamps each frame with the time it grabbed it, so the real frame rate guessed from
    // those times follows the machine's load; its streams run at the rate it was asked for.
    if (const AVClass* device = context->iformat->priv_class; device && AV_IS_INPUT_DEVICE(device->category))
        for (unsigned i = 0; i < context->nb_streams; ++i) {
            AVStream& stream = *context->streams[i];
            if (stream.avg_frame_rate.num > 0 && stream.avg_frame_rate.den > 0)
                stream.r_frame_rate = stream.avg_frame_rate;
        }

    // A start mark counts from the first picture, as the preview does; so does a DVD chapter, whose sound
    // starts earlier with the end of the chapter before it. Anything else starts with its earliest stream.
    const std::shared_ptr<TStream> stream = StreamFromURL(url);
    const auto* dvd = dynamic_cast<const TDvdStream*>(stream.get());
    const bool cut = options.StartTime() != 0 || dvd;
    int64_t timestamp = options.StartTime();
    if (cut)
        timestamp += FirstPictureTime(*context);
    else if (context->start_time != AV_NOPTS_VALUE)
        timestamp += context->start_time;
    // Without a start mark the input is read from where the probe left it: a demuxer that seeks by decoding
    // time (MPEG program and transport streams) lands past the first picture when sent to the container's
    // start time, which is a presentation time, and the pictures up to the next key frame are lost.
    // A demuxer without an index (MPEG program streams, a DVD title's) lands on any packet before the mark,
    // and the pictures up to the next key frame would be lost: it goes back further than a group of
    // pictures runs, and the pictures before the mark are decoded and dropped.
    if (options.StartTime() != 0) {
        const int64_t before = timestamp - kStartSeekLead;
        avlib::avformat_seek_file(context, -1, INT64_MIN, before, before, 0);
    }

    const int fileIndex = static_cast<int>(run.inputFiles.size());
    file->firstStream = static_cast<int>(run.inputStreams.size());
    file->streamCount = static_cast<int>(context->nb_streams);
    file->tsOffset = -timestamp;
    file->cutAtStart = cut;
    // A DVD chapter's sound that goes on past its pictures, into the next chapter's, ends with them.
    if (const std::optional<int64_t> end = dvd ? dvd->PicturesEnd() : std::nullopt)
        file->endTime = avlib::av_rescale_q(*end, {1, 90000}, kAVTimeBaseQ);
    if (context->duration > 0) file->span = context->duration;
    AddInputStreams(run, options, fileIndex, context);
    run.inputFiles.push_back(std::move(file));
    run.options.Reset();

    if (context->duration == AV_NOPTS_VALUE) return std::nullopt;
    return static_cast<double>(context->duration) / AV_TIME_BASE;
}
