// The FFmpeg filter graphs of the preview's source and their rebuilding
// while it plays: the video graph turns the decoder's pictures into the
// active pin's pixel format, optionally at another frame rate, through the
// user's chain; the audio graph turns the sound into signed 16-bit samples of
// at most two channels through the user's chain.

#include <string>

#include "engine/CodecLock.h"
#include "engine/PictureTurn.h"
#include "platform/media/MediaFormats.h"
#include "platform/rtl/Format.h"
#include "preview/PushPinBitmap.h"
#include "preview/PushPinWav.h"
#include "preview/PushSource.h"

namespace {

// The graph owns the returned context, so the pointer is good only as long as the graph lives.
AVFilterContext* CreateFilter(AVFilterGraph* graph, const char* filter, const char* name, const std::string& args,
                              const char* failure) {
    AVFilterContext* context = nullptr;
    if (avlib::avfilter_graph_create_filter(&context, avlib::avfilter_get_by_name(filter), name,
                                            args.empty() ? nullptr : args.c_str(), nullptr, graph) < 0)
        throw Exception(failure);
    return context;
}

// A sink made and set up before it is initialised.
AVFilterContext* CreateSink(AVFilterGraph* graph, const char* filter, const char* name,
                            const std::function<int(AVFilterContext*)>& setUp) {
    // avfilter_graph_create_filter would allocate and initialise in one call, leaving no moment to
    // set the accepted formats.
    AVFilterContext* sink = avlib::avfilter_graph_alloc_filter(graph, avlib::avfilter_get_by_name(filter), name);
    if (!sink || setUp(sink) < 0 || avlib::avfilter_init_str(sink, nullptr) < 0)
        throw Exception("Can not create filter");
    return sink;
}

// Parses Chain between "in" (Source) and "out" (Last); false when it does not parse.
bool ParseChain(AVFilterGraph* graph, const std::string& chain, AVFilterContext* source, AVFilterContext* last) {
    // The names are seen from outside the chain: "outputs" is the open end of the source, which
    // feeds the chain's input "in", and "inputs" is the open end of the last filter, which takes
    // the chain's "out".
    AVFilterInOut* outputs = avlib::avfilter_inout_alloc();
    AVFilterInOut* inputs = avlib::avfilter_inout_alloc();
    TInOutPtr outputsFree(outputs), inputsFree(inputs);
    if (!outputs || !inputs) throw EOutOfMemory("Out of memory");
    // FFmpeg frees the name together with the entry, so it must be a copy from its own allocator.
    outputs->name = avlib::av_strdup("in");
    outputs->filter_ctx = source;
    inputs->name = avlib::av_strdup("out");
    inputs->filter_ctx = last;
    // The parser takes over both lists and rewrites the pointers, so the owners let go first.
    // Whatever it leaves in them is freed below, after success and failure alike.
    AVFilterInOut* in = inputsFree.release();
    AVFilterInOut* out = outputsFree.release();
    const int parsed = avlib::avfilter_graph_parse_ptr(graph, chain.c_str(), &in, &out, nullptr);
    avlib::avfilter_inout_free(&in);
    avlib::avfilter_inout_free(&out);
    return parsed >= 0;
}

// An empty graph whose filters run on the decode thread. FFmpeg's own pool (a
// thread per core and one more) starts its threads one after the other, each
// waiting for the last to run: 20 to 30 ms of every opening, stream change and
// show-mode change on a busy machine, for filters that mostly have nothing to
// slice (the pictures and sound usually pass through unconverted); the
// decoder's threads keep the cores busy already.
TFilterGraphPtr NewGraph() {
    TFilterGraphPtr graph(avlib::avfilter_graph_alloc());
    if (!graph) throw EOutOfMemory("Out of memory");
    graph->nb_threads = 1;
    return graph;
}

} // namespace

// The new graph is built in a local and moved into videoGraph_ only once it is configured. On the
// way it raises if a filter cannot be made, linked or parsed.
void TFFPushSource::BuildVideoGraph() {
    TCodecLocked codecLock;
    videoGraph_.reset();
    // Both pointed into the graph just freed.
    videoSource_ = videoSink_ = nullptr;
    TFilterGraphPtr graph = NewGraph();
    // Options for the scalers FFmpeg inserts by itself when it configures the graph. The graph
    // frees the string, hence the av_strdup.
    graph->scale_sws_opts = avlib::av_strdup(("flags=" + std::to_string(swsFlags_)).c_str());
    const AVCodecContext& codec = *videoCodec_;
    const AVRational timeBase = videoStream_->time_base;
    // As each picture states it (FilterPicture): the container's before the codec's.
    const AVRational aspect = avlib::av_guess_sample_aspect_ratio(formatContext_, videoStream_, nullptr);
    // Makes, for example, "video_size=1920x1080:pix_fmt=0:time_base=1/90000:pixel_aspect=1/1". The
    // denominator is kept at 1 or more, so an unknown aspect of 0/0 is passed as 0/1.
    const std::string args = "video_size=" + std::to_string(codec.width) + "x" + std::to_string(codec.height) +
                             ":pix_fmt=" + std::to_string(codec.pix_fmt) + ":time_base=" +
                             std::to_string(timeBase.num) + "/" + std::to_string(timeBase.den) +
                             ":pixel_aspect=" + std::to_string(aspect.num) + "/" + std::to_string(std::max(aspect.den, 1));
    AVFilterContext* source = CreateFilter(graph.get(), "buffer", "ffplay_buffer", args, "Can not create filter");
    const AVPixelFormat formats[] = {OutputPixelFormat(), AV_PIX_FMT_NONE};
    AVFilterContext* sink = CreateSink(graph.get(), "buffersink", "ffplay_buffersink", [&](AVFilterContext* sink) {
        // The size covers the single format without its terminator. As the sink accepts nothing
        // else, FFmpeg adds a conversion when the chain ends in another format. The option belongs
        // to the filter's private part, hence the search in children.
        return avlib::av_opt_set_bin(sink, "pix_fmts", reinterpret_cast<const uint8_t*>(formats), sizeof(formats[0]),
                                     AV_OPT_SEARCH_CHILDREN);
    });
    videoSource_ = source;
    // The user's chain works on the upright picture.
    AVFilterContext* first = source;
    if (AppendPictureTurn(graph.get(), PictureTurnOf(*videoStream_), "preview", first) < 0)
        throw Exception("Can not create filter");
    AVFilterContext* last = sink;
    // The end is built backwards: the fps filter is linked to the sink first and then stands as
    // the end the user's chain must reach. The rate is thus applied after the user's filters; 0
    // leaves it as it is.
    if (frameRate_ != 0) {
        last = CreateFilter(graph.get(), "fps", "fps", FrameRateFilterArgs(frameRate_).ToUtf8(),
                            "Can not create fps filter");
        if (avlib::avfilter_link(last, 0, sink, 0) < 0) throw Exception("can not link filter");
    }
    ParseUserChain(graph.get(), first, last);
    videoSink_ = sink;
    videoGraph_ = std::move(graph);
}

// Trimming only decides whether there is a chain at all; the text is parsed as it was given. A
// blank one links both ends directly.
void TFFPushSource::ParseUserChain(AVFilterGraph* graph, AVFilterContext* first, AVFilterContext* last) {
    const String chain = Trim(videoFilters_);
    if (!chain.empty()) {
        if (!ParseChain(graph, videoFilters_.ToUtf8(), first, last))
            throw Exception(Format(u"Parse Graph Failed with Filter %s", {videoFilters_}));
    } else if (avlib::avfilter_link(first, 0, last, 0) < 0) {
        throw Exception("line filter failed");
    }
    // Here the formats between the filters are negotiated and missing converters inserted, so a
    // chain that parsed can still fail.
    if (avlib::avfilter_graph_config(graph, nullptr) < 0) throw Exception("config graph failed");
}

void TFFPushSource::BuildAudioGraph() {
    TCodecLocked codecLock;
    audioGraph_.reset();
    audioSource_ = audioSink_ = nullptr;
    TFilterGraphPtr graph = NewGraph();
    AVCodecContext& codec = *audioCodec_;
    // Such a layout knows only how many channels there are, not which, so the usual layout for the
    // count is put in its place: 2 channels become stereo. The count is read first, because the
    // uninit clears it.
    if (codec.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
        const int channels = codec.ch_layout.nb_channels;
        avlib::av_channel_layout_uninit(&codec.ch_layout);
        avlib::av_channel_layout_default(&codec.ch_layout, channels);
    }
    char layout[64] = {};
    avlib::av_channel_layout_describe(&codec.ch_layout, layout, sizeof(layout));
    const AVRational timeBase = audioStream_->time_base;
    // Makes, for example,
    // "time_base=1/48000:sample_rate=48000:sample_fmt=fltp:channel_layout=stereo".
    const std::string args = "time_base=" + std::to_string(timeBase.num) + "/" + std::to_string(timeBase.den) +
                             ":sample_rate=" + std::to_string(codec.sample_rate) +
                             ":sample_fmt=" + avlib::av_get_sample_fmt_name(codec.sample_fmt) +
                             ":channel_layout=" + layout;
    AVFilterContext* source = CreateFilter(graph.get(), "abuffer", "asrc", args, "Can not create filter");
    const AVSampleFormat formats[] = {AV_SAMPLE_FMT_S16, AV_SAMPLE_FMT_NONE};
    // Sound with more channels, 5.1 for instance, is mixed down to stereo by the converter FFmpeg
    // inserts before the sink.
    const char* outputLayout = audioChannels_ == 1 ? "mono" : "stereo";
    AVFilterContext* sink = CreateSink(graph.get(), "abuffersink", "aout", [&](AVFilterContext* sink) {
        const int set = avlib::av_opt_set_bin(sink, "sample_fmts", reinterpret_cast<const uint8_t*>(formats),
                                              sizeof(formats[0]), AV_OPT_SEARCH_CHILDREN);
        return set < 0 ? set : avlib::av_opt_set(sink, "ch_layouts", outputLayout, AV_OPT_SEARCH_CHILDREN);
    });
    const String chain = Trim(audioFilters_);
    const bool linked = chain.empty() ? avlib::avfilter_link(source, 0, sink, 0) >= 0
                                      : ParseChain(graph.get(), audioFilters_.ToUtf8(), source, sink);
    if (!linked || avlib::avfilter_graph_config(graph.get(), nullptr) < 0) throw Exception("Can not create filter");
    audioSource_ = source;
    audioSink_ = sink;
    audioGraph_ = std::move(graph);
    AVChannelLayout outputLayoutOfSink{};
    avlib::av_buffersink_get_ch_layout(sink, &outputLayoutOfSink);
    // Read from the sink, not the decoder, since the user's chain may resample: with
    // aresample=44100 the pin must state 44100 Hz. FilterSound computes its chunk lengths from
    // these values.
    audioPin_->SetFormat(outputLayoutOfSink.nb_channels, avlib::av_buffersink_get_sample_rate(sink));
    avlib::av_channel_layout_uninit(&outputLayoutOfSink);
}

// Without a media type to offer, the connection stays as it is; a refused reconnection raises.
void TFFPushSource::ReconnectVideoPin() {
    TMediaType type;
    if (activeVideoPin_->GetMediaType(0, type) != S_OK) return;
    const HRESULT hr = activeVideoPin_->ReconnectWithType(type.get());
    if (Failed(hr)) throw Exception(Format(u"Can not reconnect the video pin ($%x).", {hr}));
}

void TFFPushSource::ReconnectAudioPin() {
    TMediaType type;
    if (audioPin_->GetMediaType(0, type) != S_OK) return;
    const HRESULT hr = audioPin_->ReconnectWithType(type.get());
    if (Failed(hr)) throw Exception(Format(u"Can not reconnect the audio pin ($%x).", {hr}));
}

// The text is stored in any case. Unless the decode thread has been started and video is open and
// rendered, nothing is rebuilt now, and the next BuildVideoGraph uses it.
void TFFPushSource::SetVideoFilters(const String& filters) {
    TLock lock(decoderLock_);
    videoFilters_ = filters;
    if (!decodeThread_.joinable() || !videoCodec_ || !videoRendered_ || !activeVideoPin_) return;
    // What is queued was made by the old chain, perhaps at another picture size, so it goes before
    // the pin is reconnected.
    activeVideoPin_->ClearSamples();
    activeVideoPin_->ClearSubtitles();
    BuildVideoGraph();
    ReconnectVideoPin();
}

// As for video, the text is kept when nothing plays yet. A connected audio pin takes the place of
// the rendered video here.
void TFFPushSource::SetAudioFilters(const String& filters) {
    TLock lock(decoderLock_);
    audioFilters_ = filters;
    // The pin's connection is asked for last, after the tests that show a decoder is running.
    if (!decodeThread_.joinable() || !audioCodec_ || !audioPin_->IsConnected()) return;
    audioPin_->ClearSamples();
    // This also sets the pin's new format, so it has to come before the reconnection that offers
    // it.
    BuildAudioGraph();
    ReconnectAudioPin();
}

// The index counts within the list of video streams and is not the container's stream number.
void TFFPushSource::SetVideoStream(int index) {
    TLock lock(decoderLock_);
    if (index == currentVideo_) return;
    RTL_ASSERT(index >= 0 && index < VideoStreamCount(), "Stream index out of range");
    // Before playback the request is ignored, and the current index stays what it was.
    if (!decodeThread_.joinable() || !videoCodec_ || !videoRendered_ || !activeVideoPin_) return;
    currentVideo_ = index;
    activeVideoPin_->ClearSamples();
    CloseDecoder(videoCodec_);
    if (OpenVideoDecoder()) {
        ReconnectVideoPin();
    } else {
        // A stream that does not open leaves the list, so the count falls and later streams move
        // down by one. With videoStream_ null, DecodeStep passes over the video packets.
        RemoveStream(videoStreams_, currentVideo_);
        videoStream_ = nullptr;
    }
}

// The same steps as for a video stream, with the audio pin connected as the condition. The lock
// lets the packet in progress finish before its decoder is closed.
void TFFPushSource::SetAudioStream(int index) {
    TLock lock(decoderLock_);
    if (index == currentAudio_) return;
    RTL_ASSERT(index >= 0 && index < AudioStreamCount(), "Stream index out of range");
    if (!decodeThread_.joinable() || !audioCodec_ || !audioPin_->IsConnected()) return;
    currentAudio_ = index;
    audioPin_->ClearSamples();
    CloseDecoder(audioCodec_);
    if (OpenAudioDecoder()) {
        ReconnectAudioPin();
    } else {
        RemoveStream(audioStreams_, currentAudio_);
        audioStream_ = nullptr;
    }
}

// Needs an open video decoder, because subtitles are queued on the active video pin.
void TFFPushSource::SetSubtitleStream(int index) {
    TLock lock(decoderLock_);
    if (index == currentSubtitle_) return;
    RTL_ASSERT(index >= 0 && index < SubtitleStreamCount(), "Stream index out of range");
    if (!decodeThread_.joinable() || !videoCodec_) return;
    currentSubtitle_ = index;
    // The kept packets belong to the old stream; requeued after a seek, they would be fed to the
    // new stream's decoder.
    subtitlePackets_.clear();
    if (activeVideoPin_) activeVideoPin_->ClearSubtitles();
    CloseDecoder(subtitleCodec_);
    if (!OpenSubtitleDecoder()) {
        RemoveStream(subtitleStreams_, currentSubtitle_);
        subtitleStream_ = nullptr;
    }
}

// Mode and pin change together under the lock, because QueuePicture reads both: the mode decides
// the plane order, the pin takes the sample.
void TFFPushSource::SetShowMode(TAVShowMode mode) {
    TLock lock(decoderLock_);
    showMode_ = mode;
    activeVideoPin_ = mode == TAVShowMode::smRgb32 ? videoPinRGB32_ : videoPinYV12_;
    // The sink's pixel format is fixed when the graph is built, so a new mode needs a new graph.
    // Without video only the choice is stored.
    if (videoCodec_) BuildVideoGraph();
}
