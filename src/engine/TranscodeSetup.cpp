// The initialisation of a transcode: stream copy or encoder set-up for every
// output stream, encoders and decoders opened, file headers written.

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "engine/AVUtils.h"
#include "engine/ChannelLayouts.h"
#include "engine/CodecLock.h"
#include "engine/CodecThreads.h"
#include "engine/ConvertOptions.h"
#include "engine/Transcoder.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Streams.h"

namespace {

// Compares whole muxer names. CopyTimeBase keeps the source's time base for these, even when the
// muxer does not declare variable frame rates.
bool IsMp4Family(const char* name) {
    for (const char* family : {"mov", "mp4", "3gp", "3g2", "psp", "ipod", "f4v"})
        if (std::strcmp(name, family) == 0) return true;
    return false;
}

// The time base of a copied stream: the source's, unless the muxer wants the
// codec's frame timing (a muxer of constant frame rates, AVI in particular).
AVRational CopyTimeBase(const AVOutputFormat& format, const AVStream& source, int ticksPerFrame) {
    AVRational timeBase = source.time_base;
    const AVRational codec = avlib::av_stream_get_codec_timebase(&source);
    const AVRational real = source.r_frame_rate;
    const double stream = av_q2d(source.time_base);
    if (std::strcmp(format.name, "avi") == 0) {
        // Taken when the real frame rate is plausible and both time bases are finer than 1/500 s
        // and than half a frame. The result ticks twice a frame: 25/1 with a stream base of 1/1000
        // and a codec base of 1/1200000 gives 1/50.
        if (real.num > 0 && real.den > 0 && av_q2d(real) >= av_q2d(source.avg_frame_rate) &&
            0.5 / av_q2d(real) > stream && 0.5 / av_q2d(real) > av_q2d(codec) && stream < 1.0 / 500 &&
            av_q2d(codec) < 1.0 / 500) {
            timeBase = {real.den, 2 * real.num};
        } else if (codec.den && av_q2d(codec) * ticksPerFrame > 2 * stream && stream < 1.0 / 500) {
            // Half a frame again, now from the codec's timing: a codec base of 1/50 with 2 ticks
            // per frame gives 2/100, for frames of 1/25 s.
            timeBase = {codec.num * ticksPerFrame, codec.den * 2};
        }
    } else if (!(format.flags & AVFMT_VARIABLE_FPS) && !IsMp4Family(format.name)) {
        // Here one tick is a whole frame: a codec base of 1/50 with 2 ticks per frame gives 2/50.
        // A source base of 1/500 or coarser is kept.
        if (codec.den && av_q2d(codec) * ticksPerFrame > stream && stream < 1.0 / 500)
            timeBase = {codec.num * ticksPerFrame, codec.den};
    }
    return timeBase;
}

// Copied pictures are stored as the source's: they keep its turn for showing.
void CopyDisplayMatrix(const AVStream& source, AVStream& copy) {
    size_t size = 0;
    const uint8_t* matrix = avlib::av_stream_get_side_data(&source, AV_PKT_DATA_DISPLAYMATRIX, &size);
    if (!matrix) return;
    // The new side data belongs to the output stream, so the copy does not depend on the input
    // staying open.
    uint8_t* copied = avlib::av_stream_new_side_data(&copy, AV_PKT_DATA_DISPLAYMATRIX, size);
    if (!copied) throw EOutOfMemory("Out of memory");
    std::memcpy(copied, matrix, size);
}

// The "threads" option of a codec whose thread count is left to the converter.
std::string SharedCodecThreads(const TConversionRun& run) {
    return SharedThreadCount(ConversionsAtOnce(run.slots), AvailableCores());
}

} // namespace

// The order matters: filter graphs are finished before encoders take their formats from the sinks,
// encoders are opened before bitstream filters take their parameters, and the headers come last,
// when the streams' parameters and time bases are final. A failure at any step throws, leaving the
// later steps undone.
void TTranscoder::Initialise() {
    const TCodecLocked locked;
    for (const auto& file : run_.outputFiles)
        if (!file->context->nb_streams && !(file->context->oformat->flags & AVFMT_NOSTREAMS))
            throw Exception("Output file does not contain any stream");
    // Covers the graphs that exist already; SetUpEncoding creates simple ones for the streams that
    // have none.
    for (const auto& graph : run_.filterGraphs)
        if (const int configured = FinishFilterGraph(run_, *graph); configured < 0)
            throw Exception(FilterGraphFailure("Error configuring filters: ", *graph, configured));

    for (size_t i = 0; i < run_.outputStreams.size(); ++i) {
        TOutputStream& ost = *run_.outputStreams[i];
        TInputStream* ist = SourceOf(ost);
        // A stream may have no single source, so encoding copes with null. A stream copy needs
        // one, as it is dereferenced below.
        if (ist) {
            ost.stream->disposition = ist->stream->disposition;
            // Only a first value for an encoded video: SetUpEncoding clears it when the filters
            // change the picture's size or format.
            ost.encoderContext->bits_per_raw_sample = ist->decoderContext->bits_per_raw_sample;
            ost.encoderContext->chroma_sample_location = ist->decoderContext->chroma_sample_location;
        }
        if (ost.streamCopy)
            SetUpStreamCopy(ost, *ist);
        else
            SetUpEncoding(ost, ist, static_cast<int>(i));
    }
    for (const auto& ost : run_.outputStreams)
        if (ost->encodingNeeded) OpenEncoder(*ost);
    // Runs for copied and encoded streams alike, after OpenEncoder has filled the encoded ones'
    // parameters.
    for (const auto& ost : run_.outputStreams) InitialiseBitstreamFilters(*ost);
    for (const auto& ist : run_.inputStreams) OpenDecoder(*ist);

    for (const auto& file : run_.inputFiles)
        for (unsigned p = 0; p < file->context->nb_programs; ++p) {
            // A program's stream indexes count within its own file, while inputStreams holds those
            // of all files: with firstStream 3, index 1 is inputStreams[4]. One stream in use
            // keeps the whole program; otherwise the demuxer may drop it.
            AVProgram& program = *file->context->programs[p];
            bool used = false;
            for (unsigned s = 0; s < program.nb_stream_indexes; ++s)
                used |= !run_.inputStreams[file->firstStream + program.stream_index[s]]->discard;
            program.discard = used ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
        }

    for (const auto& file : run_.outputFiles) {
        // avformat_write_header takes the options it uses out of the dictionary, so it gets a copy
        // and the file's own stay whole.
        TAVDict options = file->muxerOptions.Copy();
        if (const int written = avlib::avformat_write_header(file->context, options.Address()); written < 0)
            throw Exception("Could not write header for output file  (incorrect codec parameters ?): " +
                            AVErrorText(written));
        // Set file by file, so when a later header fails, the files already begun can still be
        // told from the others.
        file->headerWritten = true;
    }
}

// Fills the output stream from the source's parameters without opening a codec. The encoder
// context serves only to carry a codec tag chosen beforehand.
void TTranscoder::SetUpStreamCopy(TOutputStream& ost, const TInputStream& ist) {
    const AVOutputFormat& format = *run_.outputFiles[ost.fileIndex]->context->oformat;
    AVCodecParameters& par = *ost.stream->codecpar;
    const AVCodecParameters& source = *ist.stream->codecpar;
    // Read before the parameters are copied and set after, because the copy overwrites the
    // stream's tag with the source's.
    unsigned tag = ost.encoderContext->codec_tag;
    if (avlib::avcodec_parameters_copy(&par, &source) < 0) throw Exception("failed to allocate extradata");
    // The source's tag is kept when the muxer has no tag table, when its table gives that tag the
    // same codec, or when it has no tag for the codec. Otherwise the tag stays 0 and the muxer
    // picks its own, since the source's could name another codec there.
    if (!tag && (!format.codec_tag || avlib::av_codec_get_id(format.codec_tag, source.codec_tag) == source.codec_id ||
                 !avlib::av_codec_get_tag(format.codec_tag, source.codec_id)))
        tag = source.codec_tag;
    par.codec_tag = tag;

    // At least one tick per frame, or the codec's frame time would come out as zero.
    AVRational timeBase = CopyTimeBase(format, *ist.stream, std::max(ist.decoderContext->ticks_per_frame, 1));
    // A forced frame rate overrides the choice above: 25/1 makes a time base of 1/25.
    if (ost.forcedFrameRate.num) timeBase = av_inv_q(ost.forcedFrameRate);
    // Brings the fraction to lowest terms, such as 2/100 to 1/50.
    avlib::av_reduce(&timeBase.num, &timeBase.den, timeBase.num, timeBase.den, INT32_MAX);
    ost.stream->time_base = timeBase;

    switch (source.codec_type) {
    case AVMEDIA_TYPE_VIDEO: {
        // The container's aspect goes before the codec's. An incomplete one becomes 0/1, FFmpeg's
        // value for unknown, and stream and parameters get the same value because muxers compare
        // them.
        AVRational aspect = ist.stream->sample_aspect_ratio.num ? ist.stream->sample_aspect_ratio
                                                                 : source.sample_aspect_ratio;
        if (!aspect.num || !aspect.den) aspect = {0, 1};
        par.sample_aspect_ratio = ost.stream->sample_aspect_ratio = aspect;
        ost.stream->avg_frame_rate = ist.stream->avg_frame_rate;
        ost.stream->r_frame_rate = ist.stream->r_frame_rate;
        CopyDisplayMatrix(*ist.stream, *ost.stream);
        break;
    }
    case AVMEDIA_TYPE_AUDIO:
        // Changing the volume needs decoded samples, which a copied stream does not have, so any
        // setting but 256 stops the conversion.
        if (options_.AudioOptions()->AudioVolume() != 256)
            throw Exception("-acodec copy and -vol are incompatible (frames are not decoded)");
        // These block sizes are not carried into the new container; 0 leaves the value unset for
        // the muxer.
        if ((par.block_align == 1 || par.block_align == 1152) && par.codec_id == AV_CODEC_ID_MP3) par.block_align = 0;
        if (par.codec_id == AV_CODEC_ID_AC3) par.block_align = 0;
        break;
    case AVMEDIA_TYPE_SUBTITLE:
    case AVMEDIA_TYPE_DATA:
    case AVMEDIA_TYPE_ATTACHMENT: break;
    default: throw Exception("unknown codec type");
    }
}

// Prepares an encoder but does not open it: the source is marked for decoding, a filter graph is
// made sure of, and the encoder takes its format from the graph's sink. OpenEncoder and
// OpenDecoder later act on the marks set here.
void TTranscoder::SetUpEncoding(TOutputStream& ost, TInputStream* ist, int index) {
    if (!ost.encoder) throw Exception("Encoder codec not found for output stream");
    // A count, not a flag: several outputs can need the same decoder.
    if (ist) ++ist->decodingNeeded;
    ost.encodingNeeded = true;
    AVCodecContext& encoder = *ost.encoderContext;
    const AVMediaType type = encoder.codec_type;
    // A simple graph starts at the source stream, so a video or audio output without a source must
    // already have its filter. Subtitles have no graph, and their case below leaves the null sink
    // alone.
    if ((type == AVMEDIA_TYPE_VIDEO || type == AVMEDIA_TYPE_AUDIO) && !ost.filter) CreateSimpleGraph(run_, *ist, ost);
    AVFilterContext* sink = ost.filter ? ost.filter->filter : nullptr;

    switch (type) {
    case AVMEDIA_TYPE_AUDIO:
        encoder.sample_fmt = static_cast<AVSampleFormat>(avlib::av_buffersink_get_format(sink));
        encoder.sample_rate = avlib::av_buffersink_get_sample_rate(sink);
        // A layout can own memory, so the old one is released before the sink's is copied in.
        avlib::av_channel_layout_uninit(&encoder.ch_layout);
        if (avlib::av_buffersink_get_ch_layout(sink, &encoder.ch_layout) < 0) throw EOutOfMemory("Out of memory");
        // One tick per sample: 1/48000 at 48000 Hz.
        encoder.time_base = {1, encoder.sample_rate};
        break;
    case AVMEDIA_TYPE_VIDEO: {
        // The first rate known wins: the forced one, the sink's, the source's, then 25.
        AVRational rate = ost.forcedFrameRate;
        if (!rate.num) rate = avlib::av_buffersink_get_frame_rate(sink);
        if (!rate.num && ist) rate = ist->stream->r_frame_rate;
        if (!rate.num) rate = {25, 1};
        // An encoder with a fixed list gets the nearest rate on it: 26 becomes 25 where the list
        // offers 25 and 30.
        if (const AVRational* supported = ost.encoder->supported_framerates)
            rate = supported[avlib::av_find_nearest_q_idx(rate, supported)];
        // Kept for OpenEncoder, which writes it to the stream as its frame rate.
        ost.frameRate = rate;
        encoder.framerate = rate;
        encoder.time_base = av_inv_q(rate);
        // A rate with a zero denominator inverts to a zero numerator, which is no time base, so
        // the sink's is used.
        if (!encoder.time_base.num) encoder.time_base = avlib::av_buffersink_get_time_base(sink);
        encoder.width = avlib::av_buffersink_get_w(sink);
        encoder.height = avlib::av_buffersink_get_h(sink);
        // An aspect ratio set for the output goes before the one the filters deliver.
        if (ost.aspectRatio != 0)
            encoder.sample_aspect_ratio = EncodedSampleAspect(ost, encoder.width, encoder.height);
        else
            encoder.sample_aspect_ratio = avlib::av_buffersink_get_sample_aspect_ratio(sink);
        ost.stream->sample_aspect_ratio = encoder.sample_aspect_ratio;
        encoder.pix_fmt = static_cast<AVPixelFormat>(avlib::av_buffersink_get_format(sink));
        // The sample depth taken from the decoder holds only while the picture passes unchanged.
        // After a change of size or pixel format, or without a source, 0 marks it unknown.
        if (!ist || ist->width != encoder.width || ist->height != encoder.height ||
            ist->pixelFormat != encoder.pix_fmt)
            encoder.bits_per_raw_sample = 0;
        // Made only now, since it needs the final size and pixel format.
        if (host_.WantsVideoBuffer())
            ost.videoBuffer = std::make_unique<TVideoBufferChannel>(encoder.width, encoder.height, encoder.pix_fmt);
        break;
    }
    // Subtitle times are counted in milliseconds.
    case AVMEDIA_TYPE_SUBTITLE: encoder.time_base = {1, 1000}; break;
    default: throw Exception("Invalid Media Type");
    }
    if (encoder.flags & (AV_CODEC_FLAG_PASS1 | AV_CODEC_FLAG_PASS2)) SetUpTwoPass(ost, index);
}

// The log is named after the output stream's index, such as "ffmpeg2pass-0.log" for the first, so
// both passes must have their streams in the same order to meet in the same file.
void TTranscoder::SetUpTwoPass(TOutputStream& ost, int index) {
    const String name = Fmt("ffmpeg2pass-%d.log", index);
    AVCodecContext& encoder = *ost.encoderContext;
    // libx264 reads and writes its statistics itself and needs only the file's name; one already
    // among the options is kept.
    if (std::strcmp(ost.encoder->name, "libx264") == 0) {
        if (!ost.encoderOptions.Find("stats")) ost.encoderOptions.Set("stats", name.ToUtf8());
        return;
    }
    if (encoder.flags & AV_CODEC_FLAG_PASS2) {
        TFileStream log(name, fmOpenRead);
        const int64_t size = log.Size();
        // FFmpeg takes the statistics as a C string, hence the extra byte for the terminator.
        auto* text = static_cast<char*>(avlib::av_malloc(static_cast<size_t>(size) + 1));
        if (!text) throw Exception("Could not allocate log buffer");
        encoder.stats_in = text;
        log.ReadBuffer(text, size);
        text[size] = '\0';
    }
    // Both flags may be set. The old log must be read first, as opening it with "wb" empties it.
    if (encoder.flags & AV_CODEC_FLAG_PASS1) {
        ost.statsFile.reset(std::fopen(name.ToUtf8().c_str(), "wb"));
        if (!ost.statsFile) throw EFCreateError(Fmt("Cannot create file \"%s\". %s", name, String(std::strerror(errno))));
    }
}

void TTranscoder::OpenEncoder(TOutputStream& ost) {
    AVCodecContext& encoder = *ost.encoderContext;
    if (const TInputStream* ist = SourceOf(ost); ist && ist->decoderContext->subtitle_header) {
        const int size = ist->decoderContext->subtitle_header_size;
        // The encoder gets its own copy, set before it is opened because it may read the header
        // then. The extra zero byte ends the text and is not counted in the size.
        encoder.subtitle_header = static_cast<uint8_t*>(avlib::av_mallocz(static_cast<size_t>(size) + 1));
        if (!encoder.subtitle_header) throw Exception("can not alloc subtitle header");
        std::memcpy(encoder.subtitle_header, ist->decoderContext->subtitle_header, static_cast<size_t>(size));
        encoder.subtitle_header_size = size;
    }
    // A thread count among the options wins over the shared one; OpenDecoder does the same.
    if (!ost.encoderOptions.Find("threads")) ost.encoderOptions.Set("threads", SharedCodecThreads(run_));
    // A bit rate out of the option's range fails the opening like one among the options.
    if ((ost.bitrate != 0 && avlib::av_opt_set_int(&encoder, "b", ost.bitrate, 0) < 0) ||
        avlib::avcodec_open2(&encoder, ost.encoder, ost.encoderOptions.Address()) < 0)
        throw Exception("Error while opening codec for output stream - maybe incorrect parameters such as bit_rate, "
                        "rate, width or height");
    // The frame size is known only once the encoder is open. An encoder that takes no other size
    // then gets frames of exactly that many samples from the sink, such as 1024.
    if (encoder.codec_type == AVMEDIA_TYPE_AUDIO && !(ost.encoder->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE))
        avlib::av_buffersink_set_frame_size(ost.filter->filter, static_cast<unsigned>(encoder.frame_size));
    // avcodec_open2 leaves the options it did not recognise in the dictionary; they are dropped
    // without an error.
    ost.encoderOptions.Clear();
    // Must follow the opening, which can produce extradata and adjust the time base that the muxer
    // needs.
    if (avlib::avcodec_parameters_from_context(ost.stream->codecpar, &encoder) < 0) throw EOutOfMemory("Out of memory");
    ost.stream->time_base = encoder.time_base;
    if (encoder.codec_type == AVMEDIA_TYPE_VIDEO) ost.stream->avg_frame_rate = ost.stream->r_frame_rate = ost.frameRate;
}

void TTranscoder::InitialiseBitstreamFilters(TOutputStream& ost) {
    // The filters stand between the packets and the muxer: they take the stream's parameters and
    // time base before av_bsf_init, and what they put out replaces both in the stream. The header
    // then describes the filtered packets.
    AVBSFContext* filters = ost.bitstreamFilters;
    if (!filters) return;
    if (avlib::avcodec_parameters_copy(filters->par_in, ost.stream->codecpar) < 0) throw EOutOfMemory("Out of memory");
    filters->time_base_in = ost.stream->time_base;
    if (avlib::av_bsf_init(filters) < 0) throw Exception("Error initializing bitstream filter");
    if (avlib::avcodec_parameters_copy(ost.stream->codecpar, filters->par_out) < 0) throw EOutOfMemory("Out of memory");
    ost.stream->time_base = filters->time_base_out;
}

// Opens the decoder only when some output needs it, but resets the timestamps of every input
// stream, copied ones included.
void TTranscoder::OpenDecoder(TInputStream& ist) {
    if (ist.decodingNeeded) {
        if (!ist.decoder) throw Exception("Decoder not found for input stream");
        AVCodecContext& decoder = *ist.decoderContext;
        // The pool supplies the decoder's frame buffers, which only codecs with AV_CODEC_CAP_DR1
        // allow. It must be installed before the decoder is opened.
        if (options_.VideoOptions()->Deinterlace() && decoder.codec_type == AVMEDIA_TYPE_VIDEO &&
            (ist.decoder->capabilities & AV_CODEC_CAP_DR1)) {
            ist.pool = std::make_unique<TFrameBufferPool>();
            ist.pool->Install(&decoder);
        }
        if (!ist.decoderOptions.Find("threads")) ist.decoderOptions.Set("threads", SharedCodecThreads(run_));
        if (avlib::avcodec_open2(&decoder, ist.decoder, ist.decoderOptions.Address()) < 0)
            throw Exception("Error while opening decoder for input stream");
        if (decoder.codec_type == AVMEDIA_TYPE_AUDIO) {
            // Looks for the first output encoded from this very stream, whose layout can help to
            // complete the decoder's. Copied outputs do not count.
            const auto fed = std::ranges::find_if(run_.outputStreams, [&, index = IndexOf(ist)](const auto& ost) {
                return ost->sourceIndex == index && ost->encodingNeeded;
            });
            // Without such an output the input's layout is completed on its own.
            if (fed == run_.outputStreams.end()) CompleteInputChannelLayout(decoder.ch_layout);
            else CompleteChannelLayouts(decoder.ch_layout, (*fed)->encoderContext->ch_layout);
        }
    }
    // No timestamp is known until packets arrive.
    ist.nextDts = ist.nextPts = AV_NOPTS_VALUE;
}
