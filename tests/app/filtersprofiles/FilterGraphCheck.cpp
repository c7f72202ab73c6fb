/*
 * Checks filter texts by handing them to FFmpeg itself. Two of the functions build a complete
 * graph, with a source in front of the chain and a sink behind it, and report the error or the
 * resulting picture size; the third only parses a text and reads back one option. FFmpeg is loaded
 * first in each of them, and the graph owns the filters made in it, so results are read before it
 * is freed.
 */
#include "FilterGraphCheck.h"

#include <memory>

#include "engine/AVLib.h"
#include "engine/AVPointers.h"

namespace {

// The free function wants the address of the pointer and clears it; here that is the operator's
// own copy.
struct TCheckedGraphFree {
    void operator()(AVFilterGraph* graph) const { avlib::avfilter_graph_free(&graph); }
};
using TCheckedGraphPtr = std::unique_ptr<AVFilterGraph, TCheckedGraphFree>;

std::string AVErrorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    avlib::av_strerror(code, text, sizeof text);
    return text;
}

// Builds Chain between a source and a sink in Graph; "" or what failed.
std::string BuildChain(AVFilterGraph* graph, const String& chain, AVFilterContext** sink) {
    AVFilterInOut* inputs = nullptr;
    AVFilterInOut* outputs = nullptr;
    const int parsed = avlib::avfilter_graph_parse2(graph, chain.ToUtf8().c_str(), &inputs, &outputs);
    // Takes over both lists before the first return, so they are freed on failure too.
    TInOutPtr in(inputs), out(outputs);
    if (parsed < 0) return "parse: " + AVErrorText(parsed);
    // A conversion feeds one picture stream in and takes one out, so a chain with an unconnected
    // second pad is turned down, as is one with none.
    if (!in || in->next || !out || out->next) return "not exactly one input and one output";
    AVFilterContext* source = nullptr;
    int result = avlib::avfilter_graph_create_filter(&source, avlib::avfilter_get_by_name("buffer"), "source",
                                                     "video_size=320x240:pix_fmt=0:time_base=1/25:pixel_aspect=1/1",
                                                     nullptr, graph);
    // Each step runs only if the ones before succeeded, so the error reported is the first one.
    if (result >= 0)
        result = avlib::avfilter_graph_create_filter(sink, avlib::avfilter_get_by_name("buffersink"), "sink", nullptr,
                                                     nullptr, graph);
    if (result >= 0) result = avlib::avfilter_link(source, 0, in->filter_ctx, in->pad_idx);
    if (result >= 0) result = avlib::avfilter_link(out->filter_ctx, out->pad_idx, *sink, 0);
    // Sizes and formats are settled here; the sink has no valid size earlier.
    if (result >= 0) result = avlib::avfilter_graph_config(graph, nullptr);
    return result < 0 ? "configure: " + AVErrorText(result) : "";
}

} // namespace

std::string ConfigureVideoChain(const String& chain) {
    LoadAVLib();
    TCheckedGraphPtr graph(avlib::avfilter_graph_alloc());
    AVFilterContext* sink = nullptr;
    return BuildChain(graph.get(), chain, &sink);
}

TChainSize ConfiguredChainSize(const String& chain) {
    LoadAVLib();
    TCheckedGraphPtr graph(avlib::avfilter_graph_alloc());
    AVFilterContext* sink = nullptr;
    // A chain that fails gives 0 x 0.
    if (!BuildChain(graph.get(), chain, &sink).empty()) return {};
    return {avlib::av_buffersink_get_w(sink), avlib::av_buffersink_get_h(sink)};
}

std::string ParsedOptionValue(const String& text, const char* name) {
    LoadAVLib();
    TCheckedGraphPtr graph(avlib::avfilter_graph_alloc());
    AVFilterInOut* inputs = nullptr;
    AVFilterInOut* outputs = nullptr;
    const int parsed = avlib::avfilter_graph_parse2(graph.get(), text.ToUtf8().c_str(), &inputs, &outputs);
    TInOutPtr in(inputs), out(outputs);
    if (parsed < 0) return "error: " + AVErrorText(parsed);
    if (graph->nb_filters != 1) return "error: not one filter";
    uint8_t* value = nullptr;
    // The options belong to the filter's private data, a child of its context, hence the search
    // through children.
    if (avlib::av_opt_get(graph->filters[0], name, AV_OPT_SEARCH_CHILDREN, &value) < 0) return "error: no option";
    // Copied before the buffer, which av_opt_get allocated for the caller, is freed.
    std::string result = value ? reinterpret_cast<const char*>(value) : "";
    avlib::av_free(value);
    return result;
}
