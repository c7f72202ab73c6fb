// Run by hand: ostrel-frame-png <media> <png> writes the first picture of the
// media's first video stream, as decoded, as a PNG: to look at what a
// conversion wrote.

#include <cstdio>
#include <vector>

#include "RgbaPngFile.h"
#include "TestMedia.h"
#include "platform/rtl/Exceptions.h"

// Keeps one decoded picture in memory and passes it to SaveRgbaPng; failures raised as Exception
// on the way meet in one handler, which prints the message and returns 1.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <media> <png>\n", argv[0]);
        return 2;
    }
    try {
        std::vector<uint8_t> rgba;
        int width = 0, height = 0;
        ForEachDecodedFrame(String::FromUtf8(argv[1]), AVMEDIA_TYPE_VIDEO, [&](const AVFrame& frame, double) {
            // The filled buffer marks the first picture as taken; later frames are still handed in
            // but ignored.
            if (!rgba.empty()) return;
            width = frame.width;
            height = frame.height;
            rgba.resize(size_t(width) * size_t(height) * 4);
            // Source and target sizes are equal, so only the pixel format changes.
            SwsContext* scaler =
                avlib::sws_getContext(width, height, static_cast<AVPixelFormat>(frame.format), width, height,
                                      AV_PIX_FMT_RGBA, SWS_BICUBIC, nullptr, nullptr, nullptr);
            if (!scaler) throw Exception("no scaler for the picture's format");
            // RGBA is packed into a single plane, so the other entries stay null. A stride of
            // width * 4 leaves no padding, as SaveRgbaPng expects.
            uint8_t* planes[4] = {rgba.data()};
            const int strides[4] = {width * 4};
            avlib::sws_scale(scaler, frame.data, frame.linesize, 0, height, planes, strides);
            avlib::sws_freeContext(scaler);
        });
        // Still empty when the callback never received a frame.
        if (rgba.empty()) throw Exception("no picture");
        if (!SaveRgbaPng(argv[2], rgba, width, height)) throw Exception("cannot write the PNG");
        std::printf("%s: %dx%d\n", argv[2], width, height);
    } catch (const Exception& error) {
        std::fprintf(stderr, "%s\n", error.Message().ToUtf8().c_str());
        return 1;
    }
    return 0;
}
