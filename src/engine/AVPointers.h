/*
 * Ties FFmpeg objects to std::unique_ptr: a stateless deleter for each kind calls the matching
 * FFmpeg free function when the owner goes away, so early returns and exceptions leak nothing.
 */
#pragma once
// Owning pointers to FFmpeg objects.

#include <memory>

#include "engine/AVLib.h"

// FFmpeg takes the pointer's address in order to null it; here that is only the parameter's own
// copy. unique_ptr does not call the deleter for a null pointer.
struct TCodecContextFree {
    void operator()(AVCodecContext* context) const { avlib::avcodec_free_context(&context); }
};
struct TFrameFree {
    void operator()(AVFrame* frame) const { avlib::av_frame_free(&frame); }
};
struct TPacketFree {
    void operator()(AVPacket* packet) const { avlib::av_packet_free(&packet); }
};
struct TScalerFree {
    void operator()(SwsContext* scaler) const { avlib::sws_freeContext(scaler); }
};
struct TInOutFree {
    void operator()(AVFilterInOut* list) const { avlib::avfilter_inout_free(&list); }
};
struct TFilterGraphFree {
    void operator()(AVFilterGraph* graph) const { avlib::avfilter_graph_free(&graph); }
};

using TCodecContextPtr = std::unique_ptr<AVCodecContext, TCodecContextFree>;
using TFramePtr = std::unique_ptr<AVFrame, TFrameFree>;
using TPacketPtr = std::unique_ptr<AVPacket, TPacketFree>;
using TScalerPtr = std::unique_ptr<SwsContext, TScalerFree>;
using TInOutPtr = std::unique_ptr<AVFilterInOut, TInOutFree>;
using TFilterGraphPtr = std::unique_ptr<AVFilterGraph, TFilterGraphFree>;

// Raise EOutOfMemory when FFmpeg has none to give.
TFramePtr NewFrame();
TPacketPtr NewPacket();
