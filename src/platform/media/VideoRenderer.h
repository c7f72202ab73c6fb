#pragma once
// The video renderer: takes VIDEOINFO YV12 (preferred) or RGB32 pictures of
// any size, both as top-down rows, and shows them in a window of the platform
// layer at their display aspect (the type's sample aspect honoured). The
// streaming thread converts and scales each picture with the installed
// scalers (PictureScaler.h) straight into a top-down 32-bit DIB section at
// the destination size (letter-boxed, or stretched when the aspect is not
// kept), keeps that frame as the picture to
// redraw from or, when it is smaller, a copy made a band of rows ahead of the
// conversion, swaps both in under a short lock and posts the window a private
// message; the window's thread then invalidates and paints it: black bars,
// then a BitBlt of the DIB section. A picture shown at its own size is not
// converted on the streaming thread: the renderer holds its sample until the
// next picture, and the paint converts it straight into the window (costing
// about what the BitBlt of a converted frame would, which it saves), or into
// a frame where something covers part of it. A stop, a flush, the end of the
// stream or a new type lets go of the held sample, keeping a copy to redraw
// from, and after a new type pictures are copied until the upstream pin has
// settled its allocator again (which takes every sample back). The renderer
// asks the upstream allocator for a buffer beyond the one it holds, so the
// source always has one to fill. The renderer hooks the window's procedure
// for that message and, unless the window draws the picture within its own
// painting, paints after the window's painting, so any window will do. No streaming
// thread touches the window, and the GUI thread never waits for a streaming
// thread.

#include <memory>
#include <mutex>
#include <vector>

#include "platform/media/BaseRenderer.h"

inline constexpr TGUID CLSID_VideoRenderer = TGUID::Parse("{7A3C5E10-2D4B-4F61-8A9C-0B1E2D3F4B04}");

class TVideoRenderer : public TBCBaseRenderer {
public:
    TVideoRenderer();
    ~TVideoRenderer() override;

    HRESULT CheckMediaType(const AM_MEDIA_TYPE& type) override;
    HRESULT SetMediaType(const AM_MEDIA_TYPE& type) override;
    // Leaving stop, before any sample can come, also makes the frame, the
    // scaler and the kept copy the first picture needs, while the source
    // decodes it.
    HRESULT Pause() override;
    // Two buffers: the one held on show and the one the source fills.
    HRESULT GetAllocatorRequirements(ALLOCATOR_PROPERTIES& props) override;
    void NotifyAllocator(IMemAllocator* allocator) override;
    HRESULT EndOfStream() override;

    // The owner's settings, on the window's thread. A window whose painting
    // calls Draw itself is not painted over.
    void SetWindow(HWND window, bool windowDraws = false);
    void SetDestination(const RECT& destination);
    void SetVisible(bool visible);
    void SetKeepAspect(bool keep);
    HWND Window() const noexcept { return window_; }
    // Black bars and the picture inside the destination, on the window's thread.
    void Draw(HDC dc);

    // Where a picture of Width x Height samples of SampleAspect (width over
    // height) goes inside Destination.
    static RECT PictureRect(const RECT& destination, int width, int height, double sampleAspect, bool keepAspect);

protected:
    void DoRenderSample(IMediaSample* sample) override;
    void DiscardStreamLocked() override;

private:
    class TScaler;
    class TFrame;
    // The last picture taken, kept for redrawing at another size: its sample
    // (given back when the last holder lets go), a copy of its bytes, or the
    // frame it was converted into when that is no smaller (no detail was
    // lost, so nothing needs copying).
    struct TSourcePicture {
        bool yv12 = true;
        int width = 0, height = 0;
        double sampleAspect = 1;
        TIntfPtr<IMediaSample> sample;
        std::vector<BYTE> bytes;
        std::shared_ptr<const TFrame> converted;

        // The sample's bytes or the copy's; null for a converted picture.
        const BYTE* Bytes() const;
        // Gives the sample back, keeping a copy of its bytes.
        void CopySample();
    };
    void PrepareFirstPicture();
    // Under frameMutex_: the kept picture gives its sample back, a copy of its
    // bytes kept instead; a picture on its way in does the same.
    void LetGoOfSampleLocked();
    static LRESULT HookProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void Unhook();

    // Swapped in and taken under frameMutex_; not changed while shown. The
    // streaming thread reuses the ones it swapped out once nobody holds them.
    mutable std::mutex frameMutex_;
    std::shared_ptr<TSourcePicture> kept_, spareKept_;
    std::shared_ptr<TFrame> frame_, spareFrame_;
    // Let-gos so far: a picture on its way in sees one that came meanwhile.
    uint64_t sampleLetGo_ = 0;
    // Whether the upstream allocator is settled for the current type.
    bool holdSamples_ = false;
    RECT destination_{};
    bool keepAspect_ = true;
    bool visible_ = true;
    int formatWidth_ = 0, formatHeight_ = 0;
    double formatSampleAspect_ = 1;
    bool formatYv12_ = true;
    std::atomic<bool> invalidatePending_{false};
    std::atomic<HWND> window_{nullptr};
    WNDPROC originalProc_ = nullptr;
    bool windowDraws_ = false;
    // The streaming thread holds it while it converts; a pause from stop only tries it.
    std::mutex streamScalerMutex_;
    std::unique_ptr<TScaler> streamScaler_;
    std::unique_ptr<TScaler> paintScaler_;
};
