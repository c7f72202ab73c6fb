#include "platform/media/VideoRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>

#include "platform/media/MediaFormats.h"
#include "platform/media/PictureScaler.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/PixelsInPlace.h"
#include "platform/win/message/Messages.h"
#include "platform/win/paint/Paint.h"
#include "platform/win/window/Windows.h"

namespace {

// The windows a renderer has hooked; touched on the windows' thread only.
std::map<HWND, TVideoRenderer*>& HookedVideoWindows() {
    static std::map<HWND, TVideoRenderer*> windows;
    return windows;
}

UINT VideoRepaintMessage() {
    static const UINT message = RegisterWindowMessageW(u"OstrelVideoRendererRepaint");
    return message;
}

int CeilHalf(int value) { return (value + 1) / 2; }

// Whether a picture converted into a frame of Width x Height loses no detail,
// so the frame serves as the picture kept for redrawing.
bool FrameKeepsThePicture(int width, int height, int pictureWidth, int pictureHeight) {
    return width >= pictureWidth && height >= pictureHeight;
}

// Whether a picture shown at Width x Height is converted by the paint straight
// into the window: at its own size the conversion costs about what copying a
// converted frame into the window would, and that copy is saved.
bool PaintConverts(int width, int height, int pictureWidth, int pictureHeight) {
    return width == pictureWidth && height == pictureHeight;
}

// Where a conversion writes: top-down 32-bit rows.
struct TPixelTarget {
    int width, height;
    uint8_t* first;
    ptrdiff_t stride;
};

} // namespace

// A top-down 32-bit DIB section the scaler writes into and the paint blits
// from. GDI objects may be made and freed on any thread.
class TVideoRenderer::TFrame {
public:
    TFrame(int width, int height) : width_(width), height_(height) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
    }
    ~TFrame() {
        if (bitmap_) DeleteObject(ToGdiObject(bitmap_));
    }
    TFrame(const TFrame&) = delete;
    TFrame& operator=(const TFrame&) = delete;

    bool Fits(int width, int height) const noexcept { return width_ == width && height_ == height; }
    int Width() const noexcept { return width_; }
    int Height() const noexcept { return height_; }
    void* Bits() const noexcept { return bits_; }
    TPixelTarget Pixels() const noexcept {
        return {width_, height_, static_cast<uint8_t*>(bits_), ptrdiff_t(width_) * 4};
    }
    HBITMAP Bitmap() const noexcept { return bitmap_; }

private:
    int width_, height_;
    HBITMAP bitmap_ = nullptr;
    void* bits_ = nullptr;
};

namespace {

// A picture's format, size and bytes.
struct TPictureView {
    bool yv12;
    int width, height;
    const BYTE* bytes;
};

// Where the planes of a picture lie in its bytes, in the scaler's order: Y, U,
// V for YV12 (stored Y, V, U; each chroma plane half the stride and half the
// rows, rounded up), one plane for RGB32.
struct TPictureLayout {
    int planes = 0;
    size_t offsets[3] = {};
    int strides[3] = {};
    int rowShifts[3] = {}; // the plane's rows are the picture's rows shifted right, rounded up
    size_t size = 0;

    explicit TPictureLayout(const TPictureView& picture) {
        if (!picture.yv12) {
            planes = 1;
            strides[0] = picture.width * 4;
            size = size_t(strides[0]) * picture.height;
            return;
        }
        planes = 3;
        const size_t lumaSize = size_t(picture.width) * picture.height;
        const size_t chromaSize = size_t(CeilHalf(picture.width)) * CeilHalf(picture.height);
        offsets[2] = lumaSize;
        offsets[1] = lumaSize + chromaSize;
        strides[0] = picture.width;
        strides[1] = strides[2] = CeilHalf(picture.width);
        rowShifts[1] = rowShifts[2] = 1;
        size = lumaSize + 2 * chromaSize;
    }
    // The plane's first row for picture row Y.
    int PlaneRow(int plane, int y) const noexcept { return (y + (1 << rowShifts[plane]) - 1) >> rowShifts[plane]; }
    const BYTE* Row(const BYTE* base, int plane, int y) const noexcept {
        return base + offsets[plane] + size_t(PlaneRow(plane, y)) * strides[plane];
    }
};

// Rows a band of the picture is copied and converted in: small enough that the
// conversion finds the copied band still in the cache.
constexpr int kVideoBandRows = 64;

} // namespace

const BYTE* TVideoRenderer::TSourcePicture::Bytes() const {
    if (!sample) return bytes.empty() ? nullptr : bytes.data();
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    return data;
}

void TVideoRenderer::TSourcePicture::CopySample() {
    if (!sample) return;
    const BYTE* data = Bytes();
    bytes.assign(data, data + TPictureLayout(TPictureView{yv12, width, height, data}).size);
    sample.Reset();
}

// The installed scalers' conversion for one thread, made when first needed.
class TVideoRenderer::TScaler {
public:
    void Scale(const TPictureView& picture, const TPixelTarget& target) {
        if (Prepare(picture, target.width, target.height))
            ScaleRows(picture.bytes, TPictureLayout(picture), 0, picture.height, target);
    }
    void Scale(const TSourcePicture& kept, const TPixelTarget& target) { Scale(View(kept), target); }
    // The kept picture's bytes: the frame it was converted into, its sample or its copy.
    static TPictureView View(const TSourcePicture& kept) {
        const TFrame* converted = kept.converted.get();
        return converted ? TPictureView{false, converted->Width(), converted->Height(),
                                        static_cast<const BYTE*>(converted->Bits())}
                         : TPictureView{kept.yv12, kept.width, kept.height, kept.Bytes()};
    }
    // Copies Picture's bytes into Copy and converts them into Target, a band
    // of rows at a time, so the picture comes from memory only once.
    void CopyAndScale(const TPictureView& picture, std::vector<BYTE>& copy, const TPixelTarget& target) {
        const TPictureLayout layout(picture);
        copy.resize(layout.size);
        const bool scaling = Prepare(picture, target.width, target.height);
        for (int top = 0; top < picture.height; top += kVideoBandRows) {
            const int bottom = std::min(picture.height, top + kVideoBandRows);
            for (int plane = 0; plane < layout.planes; ++plane) {
                const BYTE* from = layout.Row(picture.bytes, plane, top);
                std::memcpy(copy.data() + (from - picture.bytes), from,
                            size_t(layout.Row(picture.bytes, plane, bottom) - from));
            }
            if (scaling) ScaleRows(copy.data(), layout, top, bottom - top, target);
        }
    }
    // Gets ready for Picture's geometry into a Width x Height target; false without scalers or when they cannot.
    bool Prepare(const TPictureView& picture, int width, int height) {
        if (!scaler_)
            if (IPictureScalers* scalers = PictureScalers()) scaler_ = scalers->NewScaler();
        return scaler_ && scaler_->Prepare(picture.yv12 ? TPictureFormat::YV12 : TPictureFormat::RGB32,
                                           picture.width, picture.height, width, height);
    }

private:
    // Converts Rows picture rows from Top on; bands go top to bottom.
    void ScaleRows(const BYTE* base, const TPictureLayout& layout, int top, int rows, const TPixelTarget& target) {
        const uint8_t* planes[3] = {};
        for (int plane = 0; plane < layout.planes; ++plane) planes[plane] = layout.Row(base, plane, top);
        scaler_->ScaleRows(planes, layout.strides, top, rows, target.first, int(target.stride));
    }

    std::unique_ptr<IPictureScaler> scaler_;
};

TVideoRenderer::TVideoRenderer()
    : TBCBaseRenderer(u"Video Renderer", CLSID_VideoRenderer),
      streamScaler_(std::make_unique<TScaler>()),
      paintScaler_(std::make_unique<TScaler>()) {}

TVideoRenderer::~TVideoRenderer() { Unhook(); }

HRESULT TVideoRenderer::CheckMediaType(const AM_MEDIA_TYPE& type) {
    if (type.majortype != MEDIATYPE_Video) return E_INVALIDARG;
    if (type.subtype != MEDIASUBTYPE_YV12 && type.subtype != MEDIASUBTYPE_RGB32) return E_INVALIDARG;
    const VIDEOINFO* info = VideoInfoOf(type);
    if (!info || info->bmiHeader.biWidth <= 0 || info->bmiHeader.biHeight == 0) return E_INVALIDARG;
    return S_OK;
}

HRESULT TVideoRenderer::SetMediaType(const AM_MEDIA_TYPE& type) {
    const BITMAPINFOHEADER& header = VideoInfoOf(type)->bmiHeader;
    const int height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
    bool changed;
    {
        std::lock_guard lock(frameMutex_);
        changed = formatWidth_ != 0 && (formatWidth_ != header.biWidth || formatHeight_ != height);
        formatWidth_ = header.biWidth;
        formatHeight_ = height;
        formatSampleAspect_ = SampleAspectOf(header);
        formatYv12_ = type.subtype == MEDIASUBTYPE_YV12;
        // The upstream allocator is settled again with every sample back.
        LetGoOfSampleLocked();
        holdSamples_ = false;
    }
    if (changed) NotifyEvent(EC_VIDEO_SIZE_CHANGED, MAKELPARAM(header.biWidth, height), 0);
    return S_OK;
}

HRESULT TVideoRenderer::Pause() {
    bool stopped;
    {
        std::lock_guard lock(mutex_);
        stopped = runState_ == State_Stopped;
    }
    if (stopped) PrepareFirstPicture();
    return TBCBaseRenderer::Pause();
}

HRESULT TVideoRenderer::GetAllocatorRequirements(ALLOCATOR_PROPERTIES& props) {
    props.cBuffers = 2;
    return S_OK;
}

void TVideoRenderer::NotifyAllocator(IMemAllocator*) {
    std::lock_guard lock(frameMutex_);
    holdSamples_ = true;
}

HRESULT TVideoRenderer::EndOfStream() {
    {
        std::lock_guard lock(frameMutex_);
        LetGoOfSampleLocked();
    }
    return TBCBaseRenderer::EndOfStream();
}

void TVideoRenderer::DiscardStreamLocked() {
    std::lock_guard lock(frameMutex_);
    LetGoOfSampleLocked();
}

void TVideoRenderer::LetGoOfSampleLocked() {
    ++sampleLetGo_;
    if (!kept_ || !kept_->sample) return;
    // A paint may still draw from the kept picture: the copy replaces it.
    auto copy = std::make_shared<TSourcePicture>(*kept_);
    copy->CopySample();
    kept_ = std::move(copy);
}

void TVideoRenderer::PrepareFirstPicture() {
    TPictureView picture{};
    double sampleAspect;
    RECT destination;
    bool keepAspect;
    {
        std::lock_guard lock(frameMutex_);
        // A renderer that has shown pictures has its spares.
        if (kept_ || spareKept_ || spareFrame_ || formatWidth_ <= 0 || formatHeight_ <= 0) return;
        picture = {formatYv12_, formatWidth_, formatHeight_, nullptr};
        sampleAspect = formatSampleAspect_;
        destination = destination_;
        keepAspect = keepAspect_;
    }
    const RECT target = PictureRect(destination, picture.width, picture.height, sampleAspect, keepAspect);
    const int width = int(target.right - target.left), height = int(target.bottom - target.top);
    if (width <= 0 || height <= 0) return;
    // A picture at its own size is held as it came: nothing to prepare.
    if (PaintConverts(width, height, picture.width, picture.height)) return;
    auto source = std::make_shared<TSourcePicture>();
    auto frame = std::make_shared<TFrame>(width, height);
    if (!frame->Bits()) return;
    if (!FrameKeepsThePicture(width, height, picture.width, picture.height))
        source->bytes.resize(TPictureLayout(picture).size);
    {
        // A streaming thread still converting a picture from before a stop keeps the scaler.
        std::unique_lock scaling(streamScalerMutex_, std::try_to_lock);
        if (!scaling) return;
        streamScaler_->Prepare(picture, width, height);
    }
    std::lock_guard lock(frameMutex_);
    spareFrame_ = std::move(frame);
    spareKept_ = std::move(source);
}

RECT TVideoRenderer::PictureRect(const RECT& destination, int width, int height, double sampleAspect,
                                 bool keepAspect) {
    const int destW = destination.right - destination.left, destH = destination.bottom - destination.top;
    if (!keepAspect || width <= 0 || height <= 0 || !(sampleAspect > 0)) return destination;
    // The largest rectangle of the picture's display aspect that fits, centred.
    const double shownWidth = width * sampleAspect;
    int w = destW, h = int(std::lround(destW * height / shownWidth));
    if (h > destH) {
        h = destH;
        w = int(std::lround(destH * shownWidth / height));
    }
    const int left = destination.left + (destW - w) / 2, top = destination.top + (destH - h) / 2;
    return RECT{left, top, left + w, top + h};
}

void TVideoRenderer::DoRenderSample(IMediaSample* sample) {
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    std::shared_ptr<TSourcePicture> source;
    std::shared_ptr<TFrame> frame;
    RECT destination;
    bool keepAspect;
    uint64_t letGo;
    {
        std::lock_guard lock(frameMutex_);
        letGo = sampleLetGo_;
        source = spareKept_ && spareKept_.use_count() == 1 ? std::move(spareKept_) : std::make_shared<TSourcePicture>();
        // The spare picture may be the spare frame; let go of it first.
        source->converted.reset();
        if (spareFrame_ && spareFrame_.use_count() == 1) frame = std::move(spareFrame_);
        source->yv12 = formatYv12_;
        source->width = formatWidth_;
        source->height = formatHeight_;
        source->sampleAspect = formatSampleAspect_;
        destination = destination_;
        keepAspect = keepAspect_;
    }
    const TPictureView picture{source->yv12, source->width, source->height, data};
    const size_t size = TPictureLayout(picture).size;
    if (!data || size_t(sample->GetActualDataLength()) < size) return;
    const RECT target = PictureRect(destination, source->width, source->height, source->sampleAspect, keepAspect);
    const int width = std::max(0, int(target.right - target.left));
    const int height = std::max(0, int(target.bottom - target.top));
    const bool converted = width > 0 && height > 0 && !PaintConverts(width, height, source->width, source->height);
    if (converted && (!frame || !frame->Fits(width, height))) frame = std::make_shared<TFrame>(width, height);
    std::unique_lock scaling(streamScalerMutex_);
    if (!converted || !frame->Bits()) {
        source->sample = sample;
        source->bytes.clear();
        frame.reset();
    } else if (FrameKeepsThePicture(width, height, source->width, source->height)) {
        streamScaler_->Scale(picture, frame->Pixels());
        source->bytes.clear();
        source->converted = frame;
    } else {
        streamScaler_->CopyAndScale(picture, source->bytes, frame->Pixels());
    }
    scaling.unlock();
    // The picture it replaces gives its sample back here, or when the paint drawing it is done.
    std::shared_ptr<TSourcePicture> replaced;
    {
        std::lock_guard lock(frameMutex_);
        // A stop, flush, end or new type came while this picture was on its way.
        if (sampleLetGo_ != letGo || !holdSamples_) source->CopySample();
        replaced = std::exchange(kept_, std::move(source));
        if (!replaced || !replaced->sample) spareKept_ = std::move(replaced);
        spareFrame_ = std::exchange(frame_, std::move(frame));
    }
    replaced.reset();
    const HWND window = window_;
    if (window && !invalidatePending_.exchange(true)) PostMessageW(window, VideoRepaintMessage(), 0, 0);
}

void TVideoRenderer::SetWindow(HWND window, bool windowDraws) {
    Unhook();
    windowDraws_ = windowDraws;
    window_ = window;
    if (!window) return;
    HookedVideoWindows()[window] = this;
    originalProc_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TVideoRenderer::HookProc)));
}

void TVideoRenderer::Unhook() {
    const HWND window = window_.exchange(nullptr);
    if (!window) return;
    HookedVideoWindows().erase(window);
    if (IsWindow(window)) SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(originalProc_));
    originalProc_ = nullptr;
}

void TVideoRenderer::SetDestination(const RECT& destination) {
    {
        std::lock_guard lock(frameMutex_);
        destination_ = destination;
    }
    if (const HWND window = window_) InvalidateRect(window, nullptr, FALSE);
}

void TVideoRenderer::SetVisible(bool visible) {
    {
        std::lock_guard lock(frameMutex_);
        visible_ = visible;
    }
    if (const HWND window = window_) InvalidateRect(window, nullptr, FALSE);
}

void TVideoRenderer::SetKeepAspect(bool keep) {
    {
        std::lock_guard lock(frameMutex_);
        keepAspect_ = keep;
    }
    if (const HWND window = window_) InvalidateRect(window, nullptr, FALSE);
}

void TVideoRenderer::Draw(HDC dc) {
    std::shared_ptr<const TSourcePicture> source;
    std::shared_ptr<const TFrame> frame;
    RECT destination;
    bool keepAspect;
    {
        std::lock_guard lock(frameMutex_);
        if (!visible_) return;
        destination = destination_;
        keepAspect = keepAspect_;
        frame = frame_;
        source = kept_;
    }
    const RECT target =
        source ? PictureRect(destination, source->width, source->height, source->sampleAspect, keepAspect)
               : destination;
    const int w = target.right - target.left, h = target.bottom - target.top;
    // A picture at its own size goes straight into the DC where nothing covers it.
    const bool atOwnSize = source && !frame && source->Bytes() && w > 0 && h > 0 &&
                           PaintConverts(w, h, source->width, source->height);
    const bool inPlace = atOwnSize && paintScaler_->Prepare(TScaler::View(*source), w, h) &&
                         DrawPixelsInPlace(dc, target, [&](uint8_t* first, ptrdiff_t stride) {
                             paintScaler_->Scale(*source, TPixelTarget{w, h, first, stride});
                         });
    // A resize or aspect change, or a picture at its own size partly covered, redraws from the kept picture.
    const bool kept = source && (source->converted || source->Bytes());
    if (!inPlace && kept && (!frame || !frame->Fits(w, h)) && w > 0 && h > 0) {
        auto scaled = std::make_shared<TFrame>(w, h);
        if (scaled->Bits()) {
            paintScaler_->Scale(*source, scaled->Pixels());
            std::lock_guard lock(frameMutex_);
            if (kept_ == source) frame_ = scaled;
        } else {
            scaled.reset();
        }
        frame = std::move(scaled);
    }
    const HBRUSH black = reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    const RECT bars[] = {{destination.left, destination.top, destination.right, target.top},
                         {destination.left, target.bottom, destination.right, destination.bottom},
                         {destination.left, target.top, target.left, target.bottom},
                         {target.right, target.top, destination.right, target.bottom}};
    for (const RECT& bar : bars)
        if (bar.right > bar.left && bar.bottom > bar.top) FillRect(dc, &bar, black);
    if (inPlace) return;
    if (!frame) {
        FillRect(dc, &target, black);
        return;
    }
    const HDC memory = CreateCompatibleDC(dc);
    const HGDIOBJ old = SelectObject(memory, ToGdiObject(frame->Bitmap()));
    BitBlt(dc, target.left, target.top, frame->Width(), frame->Height(), memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
}

LRESULT TVideoRenderer::HookProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto found = HookedVideoWindows().find(hwnd);
    if (found == HookedVideoWindows().end()) return DefWindowProcW(hwnd, message, wParam, lParam);
    TVideoRenderer* renderer = found->second;
    if (message == VideoRepaintMessage()) {
        renderer->invalidatePending_ = false;
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    }
    const LRESULT result = CallWindowProcW(renderer->originalProc_, hwnd, message, wParam, lParam);
    if (message == WM_PAINT && !renderer->windowDraws_) {
        const HDC dc = GetDC(hwnd);
        renderer->Draw(dc);
        ReleaseDC(hwnd, dc);
    }
    return result;
}
