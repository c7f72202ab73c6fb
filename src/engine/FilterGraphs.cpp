/*
 * Builds the FFmpeg filter graphs between a conversion's decoders and encoders. A simple graph
 * joins one input stream to one output stream and is built in one go. A complex graph is parsed
 * first, which binds its inputs to streams and keeps its open output pads; BindComplexOutput then
 * gives each pad a sink, and FinishFilterGraph configures the whole. Build frees the previous
 * graph before it makes a new one, so filter pointers held by inputs and outputs last only until
 * the next build. Failures come back as negative FFmpeg results or as exceptions.
 */
#include "engine/FilterGraphs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/AVLogger.h"
#include "engine/AVUtils.h"
#include "engine/ChannelLayouts.h"
#include "engine/ConversionRun.h"
#include "engine/PictureTurn.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

namespace {

// Formats twice, first to measure and then to write. The arguments go through C varargs, so a
// std::string has to be passed as its c_str().
template <class... Args>
std::string Printf(const char* format, Args... args) {
    const int size = std::snprintf(nullptr, 0, format, args...);
    std::string text(static_cast<size_t>(size), '\0');
    // The extra byte is for the terminating zero, which falls on the string's own; without it the
    // last character would be cut off.
    std::snprintf(text.data(), text.size() + 1, format, args...);
    return text;
}

// Joins the entries of a list that ends with End, each made a text by Name.
template <class T, class NameOf>
std::string Join(const T* list, T end, NameOf name) {
    std::string text;
    // A null list gives an empty text, which callers take as no constraint.
    for (; list && *list != end; ++list) {
        if (!text.empty()) text += '|';
        text += name(*list);
    }
    return text;
}

// An empty text counts as blank. A graph with a blank description is a simple one, both in Build
// and in ConfigureFilterGraph.
bool IsBlank(const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }

// A native layout becomes its channel mask, 0x3 for stereo; other orders get FFmpeg's description,
// or an empty text when that fails.
std::string LayoutText(const AVChannelLayout& layout) {
    if (layout.order == AV_CHANNEL_ORDER_NATIVE) return Printf("0x%llx", static_cast<unsigned long long>(layout.u.mask));
    char text[128];
    return avlib::av_channel_layout_describe(&layout, text, sizeof text) < 0 ? std::string() : std::string(text);
}

// The pad's own name is added only where the filter has several on that side, as in
// "overlay:main".
std::string PadName(const AVFilterContext& context, int pad, bool input) {
    std::string name = context.filter->name;
    if ((input ? context.nb_inputs : context.nb_outputs) > 1)
        name = name + ":" + avlib::avfilter_pad_get_name(input ? context.input_pads : context.output_pads, pad);
    return name;
}

AVMediaType PadType(const AVFilterInOut& pad, bool input) {
    return avlib::avfilter_pad_get_type(input ? pad.filter_ctx->input_pads : pad.filter_ctx->output_pads,
                                        pad.pad_idx);
}

// "the <filter> effect cannot read <file>" when the log Context of an error
// line is a filter that reads a file, else empty.
String UnreadableFile(void* context) {
    // An FFmpeg log context starts with a pointer to its AVClass, so this comparison has to come
    // before the cast to a filter context.
    if (!context || *static_cast<const AVClass* const*>(context) != avlib::avfilter_get_class()) return {};
    const auto& filter = *static_cast<const AVFilterContext*>(context);
    uint8_t* file = nullptr;
    // The option belongs to the filter's private data, hence the search among children. FFmpeg
    // allocates the text it returns, so it is freed below once copied into the message.
    if (avlib::av_opt_get(context, "filename", AV_OPT_SEARCH_CHILDREN, &file) < 0 || !file) return {};
    const String text = Fmt("the %s effect cannot read %s", String(filter.filter->name),
                            String::FromUtf8(reinterpret_cast<const char*>(file)));
    avlib::av_free(file);
    return text;
}

// Adds a filter to Graph; 0 or a negative FFmpeg result.
int CreateFilter(AVFilterGraph* graph, const char* type, const std::string& name, const std::string& args,
                 AVFilterContext*& filter) {
    const AVFilter* kind = avlib::avfilter_get_by_name(type);
    if (!kind) return AVERROR_FILTER_NOT_FOUND;
    return avlib::avfilter_graph_create_filter(&filter, kind, name.c_str(), args.empty() ? nullptr : args.c_str(),
                                               nullptr, graph);
}

// A chain of filters that ends in a graph output's sink.
class TSinkChain {
public:
    // The first link leaves from the graph's open pad, which may have any index; later ones leave
    // from pad 0 of the filter added last.
    TSinkChain(AVFilterGraph* graph, const AVFilterInOut& pad) : graph_(graph), last_(pad.filter_ctx), pad_(pad.pad_idx) {}

    int Append(const char* type, const std::string& name, const std::string& args) {
        AVFilterContext* filter = nullptr;
        int result = CreateFilter(graph_, type, name, args, filter);
        if (result >= 0) result = Link(filter);
        return result;
    }
    // The chain moves on to the new filter even when the link fails, so callers check each result
    // before they append more.
    int Link(AVFilterContext* filter) {
        const int result = avlib::avfilter_link(last_, static_cast<unsigned>(pad_), filter, 0);
        last_ = filter;
        pad_ = 0;
        return result;
    }

private:
    // Not owned; the graph also owns the filters that Append creates and frees them with itself.
    AVFilterGraph* graph_;
    AVFilterContext* last_;
    int pad_;
};

// Prefers the decoder's rate when the stream's looks like a count of fields. With a stream rate of
// 50, a decoder rate of 25 and an average of 25, 25 is below 0.7 * 50 = 35 and the average is off
// by 0.5, so the result is 25. If the average were 50 as well, the stream's rate would stay. An
// average of 0/0 makes the comparison false and also keeps it.
AVRational SourceFrameRate(const TInputStream& ist) {
    AVRational rate = ist.stream->r_frame_rate;
    const AVCodecContext& decoder = *ist.decoderContext;
    const AVRational codecRate = decoder.framerate;
    if (decoder.ticks_per_frame > 1 && rate.num > 0 && rate.den > 0 && codecRate.num > 0 && codecRate.den > 0 &&
        av_q2d(codecRate) < 0.7 * av_q2d(rate) &&
        std::fabs(1.0 - av_q2d(ist.stream->avg_frame_rate) / av_q2d(rate)) > 0.1)
        rate = codecRate;
    return rate;
}

// Describes the decoded stream to a new source filter, then links source, picture turn and the
// graph's open pad in that order. The values come from the input stream's current fields, so a
// rebuild picks up whatever they hold by then.
int ConfigureSource(const TTranscodeFilterGraph& graph, TInputFilter& input, const AVFilterInOut& pad) {
    const TInputStream& ist = *input.stream;
    input.name = PadName(*pad.filter_ctx, pad.pad_idx, true);
    const std::string name = Printf("graph %d input from stream %d:%d", graph.index, ist.fileIndex, ist.stream->index);
    std::string args;
    const char* type;
    if (ist.stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
        type = "buffer";
        const AVRational timeBase = ist.stream->time_base;
        // A numerator of 0 means the container gives no aspect; the decoder's is used then.
        AVRational aspect = ist.stream->sample_aspect_ratio.num ? ist.stream->sample_aspect_ratio
                                                                 : ist.decoderContext->sample_aspect_ratio;
        // Replaces a zero denominator, so that an unset aspect is passed as 0/1, meaning unknown.
        if (!aspect.den) aspect = {0, 1};
        args = Printf("video_size=%dx%d:pix_fmt=%d:time_base=%d/%d:pixel_aspect=%d/%d", ist.width, ist.height,
                      ist.pixelFormat, timeBase.num, timeBase.den, aspect.num, aspect.den);
        // An unknown rate is left out of the arguments rather than passed as 0/0.
        if (const AVRational rate = SourceFrameRate(ist); rate.num && rate.den)
            args += Printf(":frame_rate=%d/%d", rate.num, rate.den);
    } else {
        type = "abuffer";
        const char* format = avlib::av_get_sample_fmt_name(static_cast<AVSampleFormat>(ist.sampleFormat));
        // The time base is one sample, 1/48000 at 48 kHz. The "none" keeps a null name from
        // reaching %s.
        args = Printf("time_base=1/%d:sample_rate=%d:sample_fmt=%s:", ist.sampleRate, ist.sampleRate,
                      format ? format : "none");
        // Only a native layout has a mask to pass; six channels in another order are given as
        // "channels=6".
        args += ist.channelLayout.order == AV_CHANNEL_ORDER_NATIVE
                    ? "channel_layout=" + LayoutText(ist.channelLayout)
                    : Printf("channels=%d", ist.channelLayout.nb_channels);
    }
    int result = CreateFilter(graph.graph, type, name, args, input.filter);
    // The user's filters, sizes and fitting work on the upright picture.
    AVFilterContext* last = input.filter;
    if (result >= 0 && ist.stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
        result = AppendPictureTurn(graph.graph, PictureTurnOf(*ist.stream), name, last);
    if (result >= 0) result = avlib::avfilter_link(last, 0, pad.filter_ctx, static_cast<unsigned>(pad.pad_idx));
    return result;
}

// Like the two lists below, ends with AV_PIX_FMT_NONE, where Join and Listed stop. This one and
// ljpegFormats replace the codec's own list only below normal strictness.
const AVPixelFormat mjpegFormats[] = {AV_PIX_FMT_YUVJ420P, AV_PIX_FMT_YUVJ422P, AV_PIX_FMT_YUV420P,
                                      AV_PIX_FMT_YUV422P, AV_PIX_FMT_NONE};
// At normal strictness the JPEG encoder lists limited-range formats it then
// refuses to open with: only the full-range ones work.
const AVPixelFormat mjpegFullRangeFormats[] = {AV_PIX_FMT_YUVJ420P, AV_PIX_FMT_YUVJ422P, AV_PIX_FMT_YUVJ444P,
                                               AV_PIX_FMT_NONE};
const AVPixelFormat ljpegFormats[] = {AV_PIX_FMT_YUVJ420P, AV_PIX_FMT_YUVJ422P, AV_PIX_FMT_YUVJ444P,
                                      AV_PIX_FMT_YUV420P,  AV_PIX_FMT_YUV422P,  AV_PIX_FMT_YUV444P,
                                      AV_PIX_FMT_BGRA,     AV_PIX_FMT_NONE};

bool Listed(const AVPixelFormat* list, AVPixelFormat format) {
    for (; list && *list != AV_PIX_FMT_NONE; ++list)
        if (*list == format) return true;
    return false;
}

// The "format" filter's list for an encoder: its own format when set (or the
// closest it supports), else every format it supports; empty: no constraint.
std::string PixelFormats(const AVCodecContext& encoder, const AVCodec* codec) {
    // Without a codec the list stays null: a format set on the encoder is then passed on
    // unchecked, and an unset one gives no constraint.
    const AVPixelFormat* list = codec ? codec->pix_fmts : nullptr;
    if (codec && encoder.strict_std_compliance < FF_COMPLIANCE_NORMAL) {
        if (codec->id == AV_CODEC_ID_MJPEG) list = mjpegFormats;
        if (codec->id == AV_CODEC_ID_LJPEG) list = ljpegFormats;
    } else if (codec && codec->id == AV_CODEC_ID_MJPEG) {
        list = mjpegFullRangeFormats;
    }
    const auto name = [](AVPixelFormat format) {
        const char* text = avlib::av_get_pix_fmt_name(format);
        return std::string(text ? text : "");
    };
    // For MJPEG at normal strictness this gives "yuvj420p|yuvj422p|yuvj444p", and FFmpeg picks one
    // while it configures the graph.
    if (encoder.pix_fmt == AV_PIX_FMT_NONE) return Join(list, AV_PIX_FMT_NONE, name);
    AVPixelFormat chosen = encoder.pix_fmt;
    if (list && !Listed(list, chosen)) {
        const AVPixFmtDescriptor* desc = avlib::av_pix_fmt_desc_get(chosen);
        // Tells the search whether the wanted format has alpha, so that losing it counts against a
        // candidate.
        const int alpha = desc && (desc->flags & AV_PIX_FMT_FLAG_ALPHA);
        chosen = avlib::avcodec_find_best_pix_fmt_of_list(list, chosen, alpha, nullptr);
    }
    return name(chosen);
}

// The largest term of a sample aspect made from a display aspect.
constexpr int kAspectTerms = 255;

// Scales the picture to fit a Width x Height frame at its display aspect
// ("dar" is the scaler's: the pixels' ratio times the sample aspect), even in
// both directions, centres it on black and gives the frame the stream's
// sample aspect: a frame of fixed size never stretches its picture.
int AppendFit(TSinkChain& chain, const TOutputStream& ost, int width, int height, const std::string& stream) {
    const AVRational aspect = EncodedSampleAspect(ost, width, height);
    const std::string sample = Printf("(%d/%d)", aspect.num, aspect.den);
    // The scaler takes the smaller of the frame's side and the side the display aspect asks for. A
    // 4:3 picture in a 1920x1080 frame with square pixels gives w = min(1920, 1440) and h =
    // min(1080, 1440), so 1440x1080. The inner maximum keeps a very narrow picture from rounding
    // to 0. The commas need no escaping, because these arguments go straight to the filter and not
    // through the graph parser.
    int result = chain.Append(
        "scale", "scaler for output stream " + stream,
        Printf("w=min(%d,max(2,2*round(%d*dar/%s/2))):h=min(%d,max(2,2*round(%d*%s/dar/2))):flags=0x%X", width,
               height, sample.c_str(), height, width, sample.c_str(), ost.scalerFlags));
    // In that example the border is (1920 - 1440) / 2 = 240 pixels on each side.
    if (result >= 0)
        result = chain.Append("pad", "border for output stream " + stream,
                              Printf("w=%d:h=%d:x=(ow-iw)/2:y=(oh-ih)/2:color=black", width, height));
    // Scaling changes the sample aspect, so it is set again at the end. Both terms are already
    // within kAspectTerms, so the filter keeps the fraction as it is.
    if (result >= 0)
        result = chain.Append("setsar", "sample aspect for output stream " + stream,
                              Printf("sar=%d/%d:max=%d", aspect.num, aspect.den, kAspectTerms));
    return result;
}

// Makes the sink first, then grows a chain from the graph's open pad towards it: alignment, size,
// pixel format, sink. Alignment comes before the rest because its sizes were measured on a picture
// that had no such step.
int ConfigureVideoSink(TTranscodeFilterGraph& graph, TOutputFilter& output, const AVFilterInOut& pad) {
    const TOutputStream& ost = *output.stream;
    const AVCodecContext& encoder = *ost.encoderContext;
    const std::string stream = Printf("%d:%d", ost.fileIndex, ost.index);
    int result = CreateFilter(graph.graph, "buffersink", "output stream " + stream, std::string(), output.filter);
    if (result < 0) return result;
    TSinkChain chain(graph.graph, pad);
    // Both alignment cases have alignedWidth set, so the scaling one must be tested first. On a
    // first build neither applies.
    if (output.alignedByScaling && result >= 0)
        result = chain.Append("scale", "scaler for output stream " + stream,
                              Printf("%d:%d:flags=neighbor", output.alignedWidth, output.alignedHeight));
    else if (output.alignedWidth && result >= 0)
        result = chain.Append("crop", "crop for output stream " + stream,
                              Printf("%d:%d:0:0", output.alignedWidth, output.alignedHeight));
    // A frame with both sides set gets the picture fitted with borders. With one side set the
    // other is passed as 0, which makes the scaler keep the input's size there.
    if (encoder.width && encoder.height && result >= 0)
        result = AppendFit(chain, ost, encoder.width, encoder.height, stream);
    else if ((encoder.width || encoder.height) && result >= 0)
        result = chain.Append("scale", "scaler for output stream " + stream,
                              Printf("%d:%d:flags=0x%X", encoder.width, encoder.height, ost.scalerFlags));
    // Comes last, so that no later step can change the format the encoder is to receive.
    if (const std::string formats = PixelFormats(encoder, ost.encoder); !formats.empty() && result >= 0)
        result = chain.Append("format", "format", formats);
    return result < 0 ? result : chain.Link(output.filter);
}

int ConfigureAudioSink(TTranscodeFilterGraph& graph, TOutputFilter& output, const AVFilterInOut& pad) {
    const TOutputStream& ost = *output.stream;
    AVCodecContext& encoder = *ost.encoderContext;
    const AVCodec* codec = ost.encoder;
    const std::string stream = Printf("%d:%d", ost.fileIndex, ost.index);
    int result = CreateFilter(graph.graph, "abuffersink", "output stream " + stream, std::string(), output.filter);
    if (result < 0) return result;
    AVChannelLayout& layout = encoder.ch_layout;
    OrderByDefault(layout);
    // A format set on the encoder is the only one allowed; otherwise all that the codec lists are
    // offered. Rates and layouts below follow the same rule.
    const std::string formats =
        encoder.sample_fmt != AV_SAMPLE_FMT_NONE
            ? std::string(avlib::av_get_sample_fmt_name(encoder.sample_fmt))
            : Join(codec ? codec->sample_fmts : nullptr, AV_SAMPLE_FMT_NONE,
                   [](AVSampleFormat format) { return std::string(avlib::av_get_sample_fmt_name(format)); });
    // Here 0 serves twice: as the encoder's unset rate and as the end of the codec's list.
    const std::string rates = encoder.sample_rate ? std::to_string(encoder.sample_rate)
                                                  : Join(codec ? codec->supported_samplerates : nullptr, 0,
                                                         [](int rate) { return std::to_string(rate); });
    std::string layouts;
    // The codec's list ends with a layout of no channels, not with a plain value to compare
    // against, so Join cannot walk it.
    if (layout.nb_channels)
        layouts = LayoutText(layout);
    else
        for (const AVChannelLayout* each = codec ? codec->ch_layouts : nullptr; each && each->nb_channels; ++each)
            layouts += (layouts.empty() ? "" : "|") + LayoutText(*each);
    // Gives, for instance, "sample_fmts=fltp:sample_rates=44100|48000:channel_layouts=0x3:". A
    // part without constraint is left out, and when all three are, the pad is linked straight to
    // the sink.
    std::string args;
    if (!formats.empty()) args += "sample_fmts=" + formats + ":";
    if (!rates.empty()) args += "sample_rates=" + rates + ":";
    if (!layouts.empty()) args += "channel_layouts=" + layouts + ":";
    TSinkChain chain(graph.graph, pad);
    if (!args.empty()) result = chain.Append("aformat", "audio format for output stream " + stream, args);
    return result < 0 ? result : chain.Link(output.filter);
}

int ConfigureSink(TTranscodeFilterGraph& graph, TOutputFilter& output, const AVFilterInOut& pad) {
    return output.type == AVMEDIA_TYPE_VIDEO ? ConfigureVideoSink(graph, output, pad)
                                             : ConfigureAudioSink(graph, output, pad);
}

// Chooses the input stream of an unconnected input of a complex graph.
void BindComplexInput(TConversionRun& run, TTranscodeFilterGraph& graph, const AVFilterInOut& pad) {
    const AVMediaType type = PadType(pad, true);
    if (type != AVMEDIA_TYPE_VIDEO && type != AVMEDIA_TYPE_AUDIO)
        throw Exception("Only video and audio filters supported currently.");
    TInputStream* chosen = nullptr;
    if (pad.name) {
        char* rest = nullptr;
        // For the label "1:a" this reads file 1 and leaves ":a", whose colon is skipped, so "a" is
        // matched against that file's streams. A label without a number reads as file 0 and is
        // matched whole.
        const long index = std::strtol(pad.name, &rest, 0);
        if (index < 0 || index >= static_cast<long>(run.inputFiles.size()))
            throw Exception("Invalid file index in filtergraph description");
        if (*rest == ':') ++rest;
        const TInputFile& file = *run.inputFiles[index];
        for (int i = 0; i < file.streamCount && !chosen; ++i) {
            TInputStream& ist = *run.inputStreams[file.firstStream + i];
            if (ist.stream->codecpar->codec_type == type &&
                MatchStreamSpecifier(file.context, ist.stream, String(rest)) > 0)
                chosen = &ist;
        }
        if (!chosen) throw Exception("Steram specifier in filtergraph description");
    } else {
        // Takes the first stream of the right type still marked as discarded. The mark is cleared
        // below, so two unlabelled pads get two different streams, whereas a labelled pad may take
        // one already in use.
        for (const auto& ist : run.inputStreams)
            if (ist->stream->codecpar->codec_type == type && ist->discard) {
                chosen = ist.get();
                break;
            }
        if (!chosen) throw Exception("cannot find a matching stream for unlabeled input pad on filter");
    }
    // Besides claiming the stream, these marks have it decoded and tell FFmpeg's demuxer to
    // deliver its packets.
    chosen->discard = false;
    ++chosen->decodingNeeded;
    chosen->stream->discard = AVDISCARD_DEFAULT;
    auto input = std::make_unique<TInputFilter>();
    input->stream = chosen;
    input->graph = &graph;
    // The graph owns the input and the stream only points to it. Inputs are added in the order of
    // the parsed pads, which Build relies on when it pairs them by position.
    graph.inputs.push_back(std::move(input));
    chosen->filters.push_back(graph.inputs.back().get());
}

// The outputs of a complex graph's first build wait for their streams.
void KeepOutputs(TTranscodeFilterGraph& graph, TInOutPtr list) {
    while (list) {
        // Detaches the head of the list while the list takes over the rest. The head's next
        // pointer must then be cleared, as freeing a pad frees all that follow it, and the rest
        // now has another owner.
        TInOutPtr pad(std::exchange(list, TInOutPtr(list->next)).release());
        pad->next = nullptr;
        auto output = std::make_unique<TOutputFilter>();
        output->graph = &graph;
        output->type = PadType(*pad, false);
        output->name = PadName(*pad->filter_ctx, pad->pad_idx, false);
        // The output owns the pad from here until BindComplexOutput or its destructor frees it.
        output->pad = pad.release();
        graph.outputs.push_back(std::move(output));
    }
}

int Build(TConversionRun& run, TTranscodeFilterGraph& graph) {
    const bool simple = IsBlank(graph.description);
    // Has to be read before the old graph is freed, which resets the pointer.
    const bool initialising = !graph.graph;
    avlib::avfilter_graph_free(&graph.graph);
    graph.graph = avlib::avfilter_graph_alloc();
    if (!graph.graph) throw Exception("Can not allocate memory for filter graph");
    // Filters run on the conversion's own thread. A pool of FFmpeg's own (a
    // thread per core and one more, among which the scaler slices every
    // picture) costs about a tenth more processor time per conversion and
    // gains nothing in time: the codecs' threads keep the cores busy already,
    // and a sliced picture waits for the slowest of its slices.
    graph.graph->nb_threads = 1;
    // A mix into fewer channels weighs each output channel's sources to a sum of at most 1: it never clips.
    if (avlib::av_opt_set(graph.graph, "aresample_swr_opts", "rematrix_maxval=1", 0) < 0)
        throw EOutOfMemory("Out of memory");
    // These flags go to the scalers FFmpeg inserts by itself to convert formats. The graph frees
    // the text with FFmpeg's allocator, hence av_strdup.
    if (simple) {
        const std::string options = Printf("flags=0x%X", graph.outputs[0]->stream->scalerFlags);
        if (!(graph.graph->scale_sws_opts = avlib::av_strdup(options.c_str()))) throw EOutOfMemory("Out of memory");
    }
    const std::string& text = simple ? graph.outputs[0]->stream->filterText : graph.description;
    AVFilterInOut* parsedInputs = nullptr;
    AVFilterInOut* parsedOutputs = nullptr;
    graph.unreadable.clear();
    // The watch lasts until Build returns, so it covers configuring as well as parsing. Only the
    // first file named is kept, for FilterGraphFailure to report.
    const TAVErrorWatch watch([&graph](void* context) {
        if (graph.unreadable.empty()) graph.unreadable = UnreadableFile(context);
    });
    int result = avlib::avfilter_graph_parse2(graph.graph, text.c_str(), &parsedInputs, &parsedOutputs);
    // Taken into owners before the result is looked at, so that every way out frees both lists.
    TInOutPtr inputs(parsedInputs), outputs(parsedOutputs);
    if (result < 0) return result;
    if (simple && (!inputs || inputs->next || !outputs || outputs->next))
        throw Exception("simple filtergraph does not have exactly one input and output");

    // Done on the first build only: a rebuild would append the inputs again and count their
    // streams as needed twice.
    if (!simple && initialising)
        for (const AVFilterInOut* pad = inputs.get(); pad; pad = pad->next) BindComplexInput(run, graph, *pad);
    size_t i = 0;
    // Pads and inputs are paired by position, which holds across rebuilds because the same
    // description is parsed each time.
    for (const AVFilterInOut* pad = inputs.get(); pad; pad = pad->next, ++i) {
        if (i >= graph.inputs.size()) return AVERROR(EINVAL);
        if ((result = ConfigureSource(graph, *graph.inputs[i], *pad)) < 0) return result;
    }
    // Leaves the graph parsed but not configured: its outputs have no streams yet, and
    // FinishFilterGraph configures it once they do.
    if (!simple && initialising) {
        KeepOutputs(graph, std::move(outputs));
        return 0;
    }
    i = 0;
    for (const AVFilterInOut* pad = outputs.get(); pad; pad = pad->next, ++i) {
        if (i >= graph.outputs.size() || !graph.outputs[i]->stream) return AVERROR(EINVAL);
        if ((result = ConfigureSink(graph, *graph.outputs[i], *pad)) < 0) return result;
    }
    // Only after this do the sinks know the size and format that AlignPictures reads.
    return avlib::avfilter_graph_config(graph.graph, nullptr);
}

// Rebuilds Graph once when the picture of a video output of free size is off
// its pixel format's chroma grid (an odd size for 4:2:0, say): cut down to
// the grid, or, where cutting would leave nothing (a picture one pixel wide),
// scaled to the grid with each side at least one cell. The rebuilt pictures
// lie on the grid.
int AlignPictures(TConversionRun& run, TTranscodeFilterGraph& graph) {
    bool align = false;
    for (const auto& output : graph.outputs) {
        const AVCodecContext& encoder = *output->stream->encoderContext;
        // A size already aligned is passed over, which is what limits the work to one rebuild. An
        // encoder with a side set is not of free size.
        if (output->type != AVMEDIA_TYPE_VIDEO || output->alignedWidth || encoder.width || encoder.height) continue;
        const AVPixFmtDescriptor* desc =
            avlib::av_pix_fmt_desc_get(static_cast<AVPixelFormat>(avlib::av_buffersink_get_format(output->filter)));
        if (!desc) continue;
        const int width = avlib::av_buffersink_get_w(output->filter);
        const int height = avlib::av_buffersink_get_h(output->filter);
        // For 4:2:0 both shifts are 1 and both masks 1; where chroma is a quarter as wide, the
        // width's mask is 3.
        const int widthMask = (1 << desc->log2_chroma_w) - 1, heightMask = (1 << desc->log2_chroma_h) - 1;
        if (!(width & widthMask) && !(height & heightMask)) continue;
        // At 4:2:0 a 641x481 picture becomes 640x480 by cropping. One of 1x480 would be cut to a
        // width of 0, so the maximum makes it 2, and being larger than the picture it is reached
        // by scaling.
        output->alignedWidth = std::max(width & ~widthMask, widthMask + 1);
        output->alignedHeight = std::max(height & ~heightMask, heightMask + 1);
        output->alignedByScaling = output->alignedWidth > width || output->alignedHeight > height;
        align = true;
    }
    // One rebuild serves all outputs. The graph exists by now, so Build treats even a complex one
    // as a rebuild and makes its sinks itself.
    return align ? Build(run, graph) : 0;
}

} // namespace

AVRational EncodedSampleAspect(const TOutputStream& ost, int width, int height) {
    // A ratio of 0 means none was set, and the pixels are taken as square.
    if (ost.aspectRatio == 0) return {1, 1};
    // For a 16:9 display in 720x576 this is 1.7778 * 576 / 720 = 1.4222, or 64/45. The cast keeps
    // the division from being done in integers.
    return avlib::av_d2q(static_cast<double>(ost.aspectRatio) * height / width, kAspectTerms);
}

// Frees the pad of an output that was never bound; for a bound one the pointer is already null.
TOutputFilter::~TOutputFilter() { avlib::avfilter_inout_free(&pad); }

TTranscodeFilterGraph::~TTranscodeFilterGraph() { avlib::avfilter_graph_free(&graph); }

// Only records the description; parsing and any error in it wait for ConfigureComplexGraphs.
void AddComplexGraph(TConversionRun& run, const std::string& description) {
    auto graph = std::make_unique<TTranscodeFilterGraph>();
    graph->index = static_cast<int>(run.filterGraphs.size());
    graph->description = description;
    run.filterGraphs.push_back(std::move(graph));
}

void ConfigureComplexGraphs(TConversionRun& run) {
    // Graphs already built are skipped, since building one again would discard the sinks bound to
    // it.
    for (const auto& graph : run.filterGraphs)
        if (!graph->graph)
            if (const int result = ConfigureFilterGraph(run, *graph); result < 0)
                throw Exception(FilterGraphFailure("Error configuring filters: ", *graph, result));
}

String FilterGraphFailure(const char* failure, const TTranscodeFilterGraph& graph, int error) {
    // With a file noted during the build, the text reads like "Error opening filters: the
    // subtitles effect cannot read a.srt: " followed by FFmpeg's reason.
    return String(failure) + (graph.unreadable.empty() ? String() : graph.unreadable + u": ") + AVErrorText(error);
}

// Needs the graph's first build behind it and the encoder's wanted size, format and rate already
// set, because ConfigureSink turns them into filters here.
void BindComplexOutput(TOutputFilter& output, TOutputStream& stream) {
    // A copied stream passes its packets on undecoded, so it has no frames to take from a filter.
    if (stream.streamCopy) throw Exception("Stream copy requested for output stream");
    output.stream = &stream;
    stream.filter = &output;
    if (const int configured = ConfigureSink(*output.graph, output, *output.pad); configured < 0)
        throw Exception("Error configuring filter: " + AVErrorText(configured));
    // The pad is used up once the sink is linked; freeing it also clears the pointer, so an output
    // can be bound only once.
    avlib::avfilter_inout_free(&output.pad);
}

// Leaves the description empty, which is what marks the graph as simple. Moving the owners does
// not move the objects, so the pointers between graph, input and output stay valid once the run
// holds them.
void CreateSimpleGraph(TConversionRun& run, TInputStream& source, TOutputStream& stream) {
    auto graph = std::make_unique<TTranscodeFilterGraph>();
    graph->index = static_cast<int>(run.filterGraphs.size());
    auto input = std::make_unique<TInputFilter>();
    input->stream = &source;
    input->graph = graph.get();
    auto output = std::make_unique<TOutputFilter>();
    output->stream = &stream;
    output->graph = graph.get();
    output->type = stream.encoderContext->codec_type;
    graph->inputs.push_back(std::move(input));
    graph->outputs.push_back(std::move(output));
    run.filterGraphs.push_back(std::move(graph));
    TTranscodeFilterGraph& added = *run.filterGraphs.back();
    source.filters.push_back(added.inputs[0].get());
    stream.filter = added.outputs[0].get();
    if (const int configured = ConfigureFilterGraph(run, added); configured < 0)
        throw Exception(FilterGraphFailure("Error opening filters: ", added, configured));
}

int ConfigureFilterGraph(TConversionRun& run, TTranscodeFilterGraph& graph) {
    // Forgets the alignment of an earlier build; otherwise its crop would be applied to a picture
    // that may have another size, and AlignPictures would pass the output over.
    for (const auto& output : graph.outputs) {
        output->alignedWidth = output->alignedHeight = 0;
        output->alignedByScaling = false;
    }
    // A complex graph's first build leaves its outputs to their streams.
    const bool outputsWait = !IsBlank(graph.description) && !graph.graph;
    // Build creates the graph, so whether this was a complex graph's first build had to be settled
    // beforehand. In that case the outputs have no streams, which AlignPictures would need.
    const int result = Build(run, graph);
    return result < 0 || outputsWait ? result : AlignPictures(run, graph);
}

// To be called once every output of a complex graph is bound, as AlignPictures goes through each
// output's stream to its encoder.
int FinishFilterGraph(TConversionRun& run, TTranscodeFilterGraph& graph) {
    if (const int result = avlib::avfilter_graph_config(graph.graph, nullptr); result < 0) return result;
    return AlignPictures(run, graph);
}
