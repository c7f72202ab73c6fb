/*
 * Scales decoded pictures to 32-bit BGRA through libswscale and makes that the program's way of
 * scaling. The installed factory hands out scalers, each with its own context; Prepare must
 * succeed before ScaleRows uses that context.
 */
#include "preview/FFPictureScaler.h"

#include "engine/AVLib.h"
#include "platform/media/PictureScaler.h"

namespace {

// One libswscale context, kept while the geometry stays.
class TFFPictureScaler : public IPictureScaler {
public:
    ~TFFPictureScaler() override {
        if (context_) avlib::sws_freeContext(context_);
    }
    bool Prepare(TPictureFormat format, int width, int height, int targetWidth, int targetHeight) override {
        const AVPixelFormat source = format == TPictureFormat::YV12 ? AV_PIX_FMT_YUV420P : AV_PIX_FMT_BGR0;
        // Returns the same context for unchanged settings; otherwise it frees the old one and
        // makes another, so the old pointer must not be kept.
        context_ = avlib::sws_getCachedContext(context_, width, height, source, targetWidth, targetHeight,
                                               AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        return context_ != nullptr;
    }
    void ScaleRows(const uint8_t* const planes[3], const int strides[3], int top, int rows, uint8_t* target,
                   int targetStride) override {
        // libswscale takes four planes; the unset fourth is null.
        const uint8_t* const in[4] = {planes[0], planes[1], planes[2]};
        const int inStrides[4] = {strides[0], strides[1], strides[2]};
        uint8_t* const out[4] = {target};
        const int outStrides[4] = {targetStride};
        avlib::sws_scale(context_, in, inStrides, top, rows, out, outStrides);
    }

private:
    SwsContext* context_ = nullptr;
};

class TFFPictureScalers : public IPictureScalers {
public:
    std::unique_ptr<IPictureScaler> NewScaler() override { return std::make_unique<TFFPictureScaler>(); }
};

} // namespace

void InstallFFPictureScalers() {
    LoadAVLib();
    // Static, because only its address is handed over.
    static TFFPictureScalers scalers;
    SetPictureScalers(&scalers);
}
