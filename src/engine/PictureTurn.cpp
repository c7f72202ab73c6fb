/*
 * Reduces a stream's display matrix to at most two mirror or transpose filters and applies them.
 * PictureTurnOf derives the list; AppendPictureTurn chains it into a caller's graph, which the
 * caller still links onward and configures; TurnUpright does all of that in a graph of its own for
 * a single picture.
 */
#include "engine/PictureTurn.h"

#include <cstdlib>
#include <utility>

#include "engine/AVPointers.h"

namespace {

int Sign(int32_t value) { return (value > 0) - (value < 0); }

} // namespace

TPictureTurn PictureTurnOf(const AVStream& stream) {
    // Nine 32-bit values, row by row, which the stream goes on owning. The third of each row and
    // the whole last row (the shift) play no part, hence the jump from 1 to 3 below.
    const auto* matrix = reinterpret_cast<const int32_t*>(
        avlib::av_stream_get_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr));
    if (!matrix) return {};
    // A stored point (p, q) is shown at (a p + c q, b p + d q) plus a shift;
    // p runs to the right and q down. Only the signs of the larger pair, (a, d)
    // or (b, c), count.
    const int32_t a = matrix[0], b = matrix[1], c = matrix[3], d = matrix[4];
    // llabs works in 64 bits, so neither the sums nor the lowest int32_t overflow. A tie, such as
    // an exact 45 degrees, counts as not exchanged.
    const bool exchanged = std::llabs(b) + std::llabs(c) > std::llabs(a) + std::llabs(d);
    const int first = Sign(exchanged ? b : a), second = Sign(exchanged ? c : d);
    // A zero in the chosen pair, as in an all-zero matrix, tells no direction: no turn.
    if (!first || !second) return {};
    TPictureTurn turn;
    turn.sidesExchanged = exchanged;
    if (exchanged) {
        // Shown at (c q, b p): the stored rows become the shown columns, left to right when
        // c > 0; the stored columns the shown rows, top to bottom when b > 0.
        const char* direction = first > 0 ? (second > 0 ? "cclock_flip" : "clock")
                                          : (second > 0 ? "cclock" : "clock_flip");
        // A clockwise quarter turn has b = 65536 and c = -65536: signs 1 and -1, hence "clock".
        turn.steps.push_back({"transpose", direction});
    } else {
        // Both negative make a half turn: hflip, then vflip.
        if (first < 0) turn.steps.push_back({"hflip", nullptr});
        if (second < 0) turn.steps.push_back({"vflip", nullptr});
    }
    return turn;
}

int AppendPictureTurn(AVFilterGraph* graph, const TPictureTurn& turn, const std::string& name, AVFilterContext*& last) {
    for (const TPictureTurn::TStep& step : turn.steps) {
        const AVFilter* kind = avlib::avfilter_get_by_name(step.filter);
        if (!kind) return AVERROR_FILTER_NOT_FOUND;
        AVFilterContext* filter = nullptr;
        const std::string filterName = std::string(step.filter) + " upright for " + name;
        if (const int created =
                avlib::avfilter_graph_create_filter(&filter, kind, filterName.c_str(), step.args, nullptr, graph);
            created < 0)
            return created;
        if (const int linked = avlib::avfilter_link(last, 0, filter, 0); linked < 0) return linked;
        // Moved only once linked, so after a failure Last is still the end of a linked chain.
        last = filter;
    }
    return 0;
}

void ShownPictureSize(const AVStream& stream, int& width, int& height) {
    if (PictureTurnOf(stream).sidesExchanged) std::swap(width, height);
}

bool TurnUpright(const TPictureTurn& turn, AVFrame& picture) {
    if (turn.steps.empty()) return true;
    const TFilterGraphPtr graph(avlib::avfilter_graph_alloc());
    if (!graph) return false;
    // FFmpeg wants this set before the first filter is added.
    graph->nb_threads = 1;
    // An unstated aspect (num 0) goes in as 1:1.
    const AVRational aspect = picture.sample_aspect_ratio.num > 0 ? picture.sample_aspect_ratio : AVRational{1, 1};
    const std::string args = "video_size=" + std::to_string(picture.width) + "x" + std::to_string(picture.height) +
                             ":pix_fmt=" + std::to_string(picture.format) + ":time_base=1/1:pixel_aspect=" +
                             std::to_string(aspect.num) + "/" + std::to_string(aspect.den);
    AVFilterContext *source = nullptr, *sink = nullptr;
    if (avlib::avfilter_graph_create_filter(&source, avlib::avfilter_get_by_name("buffer"), "picture", args.c_str(),
                                            nullptr, graph.get()) < 0 ||
        avlib::avfilter_graph_create_filter(&sink, avlib::avfilter_get_by_name("buffersink"), "upright", nullptr,
                                            nullptr, graph.get()) < 0)
        return false;
    AVFilterContext* last = source;
    // The chain must be linked before it is configured, and configured before it takes a frame.
    // With flags 0 the source takes over Picture's references and empties it, so the same AVFrame
    // can receive the result; the null frame ends the input.
    if (AppendPictureTurn(graph.get(), turn, "picture", last) < 0 || avlib::avfilter_link(last, 0, sink, 0) < 0 ||
        avlib::avfilter_graph_config(graph.get(), nullptr) < 0 ||
        avlib::av_buffersrc_add_frame_flags(source, &picture, 0) < 0 ||
        avlib::av_buffersrc_add_frame(source, nullptr) < 0)
        return false;
    return avlib::av_buffersink_get_frame(sink, &picture) >= 0;
}
