// The preview source's costs against the FFmpeg libraries called directly, in
// the same run: (a) Load of a generated 1080p H.264 MP4 (3 s, libx264)
// through the source filter, against opening it by hand with the same calls
// (avformat_open_input, avformat_find_stream_info, a decoder opened from the
// stream's parameters with the same thread count, and the same buffer to
// buffersink filter graph); (b) the YV12 pin's FillBuffer of a queued 1080p
// picture into a media sample, against a memcpy of the same bytes. Each round
// times both sides once, in turns; the figures are medians of the times and
// of the rounds' ratios, which are the last lines.
//
//   preview_open_benchmark [rounds (default 41)]

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "BenchFolder.h"
#include "BenchTiming.h"
#include "engine/AVDict.h"
#include "engine/AVPointers.h"
#include "platform/media/MemAllocator.h"
#include "preview/PictureCopy.h"
#include "preview/PushPinBitmap.h"
#include "preview/PushSource.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080, kRate = 25, kSeconds = 3;

// FFmpeg reports errors as negative numbers; zero and above pass, so a stream index of 0 is fine.
// Nothing here catches the exception, so a failure ends the benchmark.
void Check(int result, const char* what) {
    if (result < 0) throw Exception(String(what) + " failed (" + String(std::to_string(result)) + ")");
}

// Moving gradients, H.264 through libx264 at its fastest preset, in an MP4.
void WriteClip(const std::string& path) {
    AVFormatContext* output = nullptr;
    Check(avlib::avformat_alloc_output_context2(&output, nullptr, nullptr, path.c_str()), "choosing a muxer");
    // Frees the muxer on every way out, including a throw from Check. The file is closed first,
    // and only if avio_open got as far as setting pb.
    struct TOutputFree {
        AVFormatContext* context;
        ~TOutputFree() {
            if (context->pb) avlib::avio_closep(&context->pb);
            avlib::avformat_free_context(context);
        }
    } outputFree{output};
    const AVCodec* codec = avlib::avcodec_find_encoder_by_name("libx264");
    if (!codec) throw Exception("no libx264 encoder");
    const TCodecContextPtr encoder(avlib::avcodec_alloc_context3(codec));
    encoder->width = kWidth;
    encoder->height = kHeight;
    encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    // One tick is one picture, so the pts below is simply the picture's number.
    encoder->time_base = {1, kRate};
    encoder->framerate = {kRate, 1};
    // MP4 keeps the codec's parameter sets in the file header, not in the stream; the encoder must
    // know this before it is opened.
    if (output->oformat->flags & AVFMT_GLOBALHEADER) encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    TAVDict options;
    options.Set("preset", "ultrafast");
    Check(avlib::avcodec_open2(encoder.get(), codec, options.Address()), "opening libx264");
    AVStream* stream = avlib::avformat_new_stream(output, nullptr);
    stream->time_base = encoder->time_base;
    Check(avlib::avcodec_parameters_from_context(stream->codecpar, encoder.get()), "parameters");
    Check(avlib::avio_open(&output->pb, path.c_str(), AVIO_FLAG_WRITE), "opening the clip");
    Check(avlib::avformat_write_header(output, nullptr), "header");
    const TFramePtr frame = NewFrame();
    const TPacketPtr packet = NewPacket();
    // Takes every packet the encoder has ready. A negative result ends the loop: normally that
    // more pictures are needed or, after the flush, that the stream is over.
    const auto drain = [&] {
        while (avlib::avcodec_receive_packet(encoder.get(), packet.get()) >= 0) {
            // The muxer may replace the stream's time base when it writes the header. If it picks
            // 1/12800, pts 1 at 25 pictures a second becomes 512.
            avlib::av_packet_rescale_ts(packet.get(), encoder->time_base, stream->time_base);
            packet->stream_index = stream->index;
            Check(avlib::av_interleaved_write_frame(output, packet.get()), "writing");
        }
    };
    for (int i = 0; i < kSeconds * kRate; ++i) {
        // The encoder may still hold the last picture, so its buffers are let go and new ones
        // taken, not overwritten. Unref also clears the format and size, which is why they are set
        // each time.
        avlib::av_frame_unref(frame.get());
        frame->format = AV_PIX_FMT_YUV420P;
        frame->width = kWidth;
        frame->height = kHeight;
        Check(avlib::av_frame_get_buffer(frame.get(), 0), "picture");
        // Luma. Rows are reached through linesize, which may be wider than the picture. For i = 1,
        // x = 10, y = 5 the value is 14 ^ 2 = 12; larger or negative ones keep their low 8 bits.
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                frame->data[0][y * frame->linesize[0] + x] = static_cast<uint8_t>((x + 4 * i) ^ (y - 3 * i));
        // Chroma planes are half as wide and half as high. They start at 128 and 160 and rise by
        // one a picture, to 202 and 234 at the last, so they don't wrap.
        for (int plane = 1; plane < 3; ++plane)
            for (int y = 0; y < kHeight / 2; ++y)
                std::memset(frame->data[plane] + y * frame->linesize[plane], 96 + 32 * plane + i, kWidth / 2);
        frame->pts = i;
        Check(avlib::avcodec_send_frame(encoder.get(), frame.get()), "encoding");
        drain();
    }
    // A null picture starts the flush; the drain after it collects the pictures the encoder held
    // back, which must be written before the trailer.
    Check(avlib::avcodec_send_frame(encoder.get(), nullptr), "flushing");
    drain();
    // Writes the MP4's index, without which the clip can't be opened.
    Check(avlib::av_write_trailer(output), "trailer");
}

// What the source's Load opens, done by hand.
struct TDirectOpen {
    AVFormatContext* input = nullptr;
    TCodecContextPtr decoder;
    AVFilterGraph* graph = nullptr;
    // The FFmpeg calls accept null, so an object whose opening stopped halfway is freed as well as
    // a complete one.
    ~TDirectOpen() {
        avlib::avfilter_graph_free(&graph);
        decoder.reset();
        avlib::avformat_close_input(&input);
    }
};

// Fills Open step by step, so whatever was opened before a failure is already owned and freed by
// its destructor.
void OpenDirectly(TDirectOpen& open, const std::string& path) {
    Check(avlib::avformat_open_input(&open.input, path.c_str(), nullptr, nullptr), "opening");
    Check(avlib::avformat_find_stream_info(open.input, nullptr), "stream info");
    const int index = avlib::av_find_best_stream(open.input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    Check(index, "finding the video");
    const AVStream& stream = *open.input->streams[index];
    const AVCodec* codec = avlib::avcodec_find_decoder(stream.codecpar->codec_id);
    open.decoder.reset(avlib::avcodec_alloc_context3(codec));
    Check(avlib::avcodec_parameters_to_context(open.decoder.get(), stream.codecpar), "parameters");
    open.decoder->pkt_timebase = stream.time_base;
    // 0 lets FFmpeg choose the number of threads. It must match SetThreadCount in NewSource, or
    // the two sides open different decoders.
    open.decoder->thread_count = 0;
    Check(avlib::avcodec_open2(open.decoder.get(), codec, nullptr), "opening the decoder");

    open.graph = avlib::avfilter_graph_alloc();
    // The graph frees this string itself with FFmpeg's allocator, so it needs a copy made by
    // av_strdup, not a literal.
    open.graph->scale_sws_opts = avlib::av_strdup("flags=4");
    const AVCodecContext& d = *open.decoder;
    // The buffer filter must be told what the decoder will deliver, as in
    // "video_size=1920x1080:pix_fmt=0:...". A zero aspect denominator is raised to 1.
    const std::string args = "video_size=" + std::to_string(d.width) + "x" + std::to_string(d.height) +
                             ":pix_fmt=" + std::to_string(d.pix_fmt) + ":time_base=" +
                             std::to_string(stream.time_base.num) + "/" + std::to_string(stream.time_base.den) +
                             ":pixel_aspect=" + std::to_string(d.sample_aspect_ratio.num) + "/" +
                             std::to_string(std::max(d.sample_aspect_ratio.den, 1));
    AVFilterContext* source = nullptr;
    Check(avlib::avfilter_graph_create_filter(&source, avlib::avfilter_get_by_name("buffer"), "in", args.c_str(),
                                              nullptr, open.graph),
          "the buffer filter");
    // Allocated but not yet initialised, because the accepted formats have to be set before
    // avfilter_init_str.
    AVFilterContext* sink =
        avlib::avfilter_graph_alloc_filter(open.graph, avlib::avfilter_get_by_name("buffersink"), "out");
    const AVPixelFormat formats[] = {AV_PIX_FMT_YUV420P, AV_PIX_FMT_NONE};
    // The length covers one entry, so only YUV420P is passed and not the terminator.
    Check(avlib::av_opt_set_bin(sink, "pix_fmts", reinterpret_cast<const uint8_t*>(formats), sizeof(formats[0]),
                                AV_OPT_SEARCH_CHILDREN),
          "the sink's formats");
    Check(avlib::avfilter_init_str(sink, nullptr), "the buffersink filter");
    Check(avlib::avfilter_link(source, 0, sink, 0), "linking");
    // Only now are the links checked and the formats settled, so this belongs to the cost of
    // opening.
    Check(avlib::avfilter_graph_config(open.graph, nullptr), "configuring the graph");
}

TIntfPtr<TFFPushSource> NewSource() {
    auto source = MakeIntf<TFFPushSource>(u"Preview source");
    source->SetLoopCount(1);
    source->SetShowMode(TAVShowMode::smYv12);
    source->SetThreadCount(0);
    return source;
}

} // namespace

int main(int argc, char** argv) {
    // Text that isn't a number reads as 0 and so becomes 3 rounds.
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 41;
    LoadAVLib();
    const std::filesystem::path folder = NewBenchFolder("preview_open_benchmark");
    if (folder.empty()) return 1;
    const std::string clip = (folder / "clip.mp4").string();
    WriteClip(clip);

    // (a) Opening.
    TIntfPtr<TFFPushSource> source;
    std::unique_ptr<TDirectOpen> direct;
    // In each pair the first function gets the round ready and the second is the work compared.
    // Last round's objects are let go in the first, which keeps the closing out of the opening's
    // time.
    const TPairedTimes open = PairedMedians(
        rounds,
        {[&] {
             // Dropped before the new one is made, so that two loaded sources never exist
             // together.
             source.Reset();
             source = NewSource();
         },
         [&] {
             if (source->Load(String::FromUtf8(clip), nullptr) != S_OK) throw Exception("Load failed");
         }},
        {[&] { direct = std::make_unique<TDirectOpen>(); }, [&] { OpenDirectly(*direct, clip); }});
    direct.reset();
    std::printf("Load of a 1080p H.264 MP4 %10.2f ms   direct open %10.2f ms\n", open.first * 1e3,
                open.second * 1e3);

    // (b) A picture into a sample: the loaded source's YV12 pin, its own type and buffer.
    TBCPushPinBitmap* pin = source->VideoPinYV12();
    TMediaType type;
    // The order matters: the pin needs its type before it can size a buffer, and the allocator
    // must be committed before GetBuffer can give out a sample.
    if (pin->GetMediaType(0, type) != S_OK || pin->SetMediaType(type.get()) != S_OK) return 1;
    auto allocator = MakeIntf<TMemAllocator>();
    ALLOCATOR_PROPERTIES request{};
    if (pin->DecideBufferSize(allocator.get(), request) != S_OK || allocator->Commit() != S_OK) return 1;
    TIntfPtr<IMediaSample> sample;
    allocator->GetBuffer(sample, nullptr, nullptr, 0);
    // Both sides write to this one sample's memory, so neither gains from a better placed target.
    BYTE* target = nullptr;
    sample->GetPointer(&target);
    // YV12 takes 12 bits a pixel, so this is 1920 x 1080 x 3 / 2 = 3,110,400 bytes.
    const size_t packed = PackedPictureSize(TAVShowMode::smYv12, kWidth, kHeight);
    std::vector<uint8_t> picture(packed);
    for (size_t i = 0; i < packed; ++i) picture[i] = static_cast<uint8_t>(i * 31 >> 4);
    // Each round queues (or makes) a fresh block of the picture, as the decode thread does.
    std::unique_ptr<TFFSample> made;
    // A copy is far shorter than an opening, so it gets 20 times the rounds, 820 by default. Each
    // round queues one picture and takes one out, so the queue doesn't grow.
    const TPairedTimes copy = PairedMedians(
        rounds * 20,
        {[&] { pin->AppendSample(CopyToSample(picture.data(), static_cast<int>(packed), 0, 0.04)); },
         [&] {
             if (pin->FillBuffer(sample.get()) != S_OK) throw Exception("FillBuffer failed");
         }},
        {[&] { made = CopyToSample(picture.data(), static_cast<int>(packed), 0, 0.04); },
         [&] { std::memcpy(target, made->Data(), packed); }});
    made.reset();
    std::printf("FillBuffer of a 1080p YV12 picture %10.1f us   memcpy of it %10.1f us\n", copy.first * 1e6,
                copy.second * 1e6);
    // The sample goes back before the allocator is decommitted, since a sample still held would
    // keep its memory from being freed.
    sample.Reset();
    allocator->Decommit();
    source.Reset();
    // Comes after the source is gone, which was loaded from the clip in this folder.
    std::filesystem::remove_all(folder);

    // The median of the rounds' ratios, which can differ from the quotient of the printed medians:
    // 10, 20, 30 against 20, 10, 20 has medians 20 and 20, but ratios 0.5, 2 and 1.5 with median
    // 1.5.
    std::printf("ratio Load / direct open: %.2f (target <= 1.1)\n", open.ratio);
    std::printf("ratio FillBuffer / memcpy: %.2f (target <= 1.2)\n", copy.ratio);
    return 0;
}
