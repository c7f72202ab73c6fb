#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>

#include "TestPins.h"
#include "engine/AVLib.h"
#include "platform/media/MemAllocator.h"
#include "platform/media/PictureScaler.h"
#include "platform/media/ReferenceClock.h"
#include "platform/media/VideoRenderer.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/message/Messages.h"
#include "platform/win/paint/Composite.h"
#include "platform/win/paint/Paint.h"
#include "platform/win/window/Windows.h"
#include "preview/FFPictureScaler.h"

using namespace media_test;

namespace {

constexpr int kVideoLeft = 100, kVideoTop = 100;
constexpr uint32_t kWhitePixel = 0xFFFFFF, kBluePixel = 0x0000FF, kBlackPixel = 0x000000;

// A 320 x 180 picture, upper half white, lower half blue (or the other way
// round), as the type's bytes.
std::vector<BYTE> WhiteOverBlue(bool yv12, bool upsideDown = false) {
    constexpr int w = 320, h = 180;
    if (!yv12) {
        std::vector<BYTE> bytes(size_t(w) * h * 4);
        auto* pixels = reinterpret_cast<uint32_t*>(bytes.data());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) pixels[y * w + x] = (y < h / 2) != upsideDown ? 0xFFFFFFFF : 0xFF0000FF;
        return bytes;
    }
    // Limited-range BT.601: white Y 235, U and V 128; blue Y 41, U 240, V 110.
    std::vector<BYTE> bytes(size_t(w) * h * 3 / 2);
    BYTE* luma = bytes.data();
    BYTE* v = luma + w * h;
    BYTE* u = v + (w / 2) * (h / 2);
    for (int y = 0; y < h; ++y) std::memset(luma + y * w, (y < h / 2) != upsideDown ? 235 : 41, w);
    for (int y = 0; y < h / 2; ++y) {
        std::memset(u + y * (w / 2), (y < h / 4) != upsideDown ? 128 : 240, w / 2);
        std::memset(v + y * (w / 2), (y < h / 4) != upsideDown ? 128 : 110, w / 2);
    }
    return bytes;
}

bool NearPixel(uint32_t actual, uint32_t expected) {
    for (int shift : {0, 8, 16})
        if (std::abs(int((actual >> shift) & 0xFF) - int((expected >> shift) & 0xFF)) > 4) return false;
    return true;
}

class VideoRendererTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = u"MediaTestVideoWindow";
        RegisterClassW(&wc);
        window_ = CreateWindowExW(0, u"MediaTestVideoWindow", u"", WS_POPUP | WS_VISIBLE, kVideoLeft, kVideoTop, 320,
                                  240, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window_, nullptr);
        InstallFFPictureScalers();
        renderer_ = MakeIntf<TVideoRenderer>();
        renderer_->SetWindow(window_);
        renderer_->SetDestination(RECT{0, 0, 320, 240});
        host_ = MakeIntf<THostFilter>();
        out_ = host_->Add<TFakeOutputPin>();
        out_->Types.push_back(VideoInfoType(GetParam() ? MEDIASUBTYPE_YV12 : MEDIASUBTYPE_RGB32, 320, 180, 400000));
        ASSERT_EQ(out_->Connect(renderer_->InputPin(), nullptr), S_OK);
    }
    void TearDown() override {
        renderer_->Stop();
        host_->Stop();
        if (streaming_.joinable()) streaming_.join();
        DisconnectPair(out_, renderer_->InputPin());
        renderer_->SetWindow(nullptr);
        DestroyWindow(window_);
        renderer_.Reset();
        host_.Reset();
    }

    // A sample of Bytes from Start to 40 ms later.
    TIntfPtr<IMediaSample> Sample(const std::vector<BYTE>& bytes, REFERENCE_TIME start = 0) {
        TIntfPtr<IMediaSample> sample;
        EXPECT_EQ(out_->GetDeliveryBuffer(sample, nullptr, nullptr, 0), S_OK);
        if (!sample) return sample;
        BYTE* data = nullptr;
        sample->GetPointer(&data);
        std::memcpy(data, bytes.data(), bytes.size());
        const REFERENCE_TIME stop = start + 400000;
        sample->SetTime(&start, &stop);
        sample->SetActualDataLength(static_cast<long>(bytes.size()));
        return sample;
    }
    // Delivers the picture on a thread of its own (a paused renderer keeps it).
    void ShowPicture() { ShowPicture(WhiteOverBlue(GetParam())); }
    void ShowPicture(const std::vector<BYTE>& bytes) {
        ASSERT_EQ(renderer_->Pause(), S_OK);
        ASSERT_EQ(host_->Pause(), S_OK);
        const TIntfPtr<IMediaSample> sample = Sample(bytes);
        ASSERT_TRUE(sample);
        streaming_ = std::thread([this, sample] { out_->Deliver(sample.get()); });
        while (!renderer_->IsReady()) std::this_thread::yield();
        Pump();
    }
    // Runs the renderer from now on.
    void RunNow() {
        ASSERT_EQ(renderer_->Pause(), S_OK);
        ASSERT_EQ(host_->Pause(), S_OK);
        runStart_ = ReferenceTimeNow();
        ASSERT_EQ(renderer_->Run(runStart_), S_OK);
    }
    // Delivers a picture due now to the running renderer, which shows it before it returns.
    HRESULT DeliverNow(const std::vector<BYTE>& bytes) {
        const TIntfPtr<IMediaSample> sample = Sample(bytes, ReferenceTimeNow() - runStart_);
        return sample ? out_->Deliver(sample.get()) : E_FAIL;
    }
    // The source's samples not back in its allocator.
    int Outstanding() const { return dynamic_cast<TMemAllocator&>(*out_->Allocator()).OutstandingCount(); }
    void Pump() {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        UpdateWindow(window_);
    }
    uint32_t At(int x, int y) {
        return ComposeDesktop(RECT{kVideoLeft + x, kVideoTop + y, kVideoLeft + x + 1, kVideoTop + y + 1})
                   .Pixel(kVideoLeft + x, kVideoTop + y) &
               0xFFFFFF;
    }
    // The window's pixels of the Width x Height picture at its top left corner, without alpha.
    std::vector<uint32_t> PicturePixels(int width, int height) {
        const TDesktopImage image =
            ComposeDesktop(RECT{kVideoLeft, kVideoTop, kVideoLeft + width, kVideoTop + height});
        std::vector<uint32_t> pixels;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) pixels.push_back(image.Pixel(kVideoLeft + x, kVideoTop + y) & 0xFFFFFF);
        return pixels;
    }
    // Expected colours down the middle column, row by row.
    void ExpectColumn(int x, std::initializer_list<std::pair<int, uint32_t>> rows) {
        for (const auto& [y, pixel] : rows) {
            const uint32_t actual = At(x, y);
            EXPECT_TRUE(NearPixel(actual, pixel)) << "row " << y << ": " << std::hex << actual << " not " << pixel;
        }
    }

    HWND window_ = nullptr;
    TIntfPtr<TVideoRenderer> renderer_;
    TIntfPtr<THostFilter> host_;
    TFakeOutputPin* out_ = nullptr;
    std::thread streaming_;
    REFERENCE_TIME runStart_ = 0;
};

TEST_P(VideoRendererTest, APictureIsLetterBoxedUprightWithBlackBars) {
    ShowPicture();
    ExpectColumn(160, {{0, kBlackPixel}, {29, kBlackPixel}, {31, kWhitePixel}, {110, kWhitePixel},
                       {130, kBluePixel}, {208, kBluePixel}, {211, kBlackPixel}, {239, kBlackPixel}});
    ExpectColumn(2, {{40, kWhitePixel}, {200, kBluePixel}});
}

// The same 320 x 180 samples, each half as wide as high: shown 160 x 180, so
// 213 x 240 in the middle of the window, black on both sides.
TEST_P(VideoRendererTest, APictureIsShownAtTheSampleAspectOfItsType) {
    const TMediaType narrow =
        VideoInfoType(GetParam() ? MEDIASUBTYPE_YV12 : MEDIASUBTYPE_RGB32, 320, 180, 400000, {1, 2});
    ASSERT_EQ(renderer_->InputPin()->ReceiveConnection(out_, &narrow.get()), S_OK);
    ShowPicture();
    ExpectColumn(160, {{1, kWhitePixel}, {100, kWhitePixel}, {140, kBluePixel}, {238, kBluePixel}});
    ExpectColumn(50, {{40, kBlackPixel}, {200, kBlackPixel}});
    ExpectColumn(58, {{40, kWhitePixel}, {200, kBluePixel}});
    ExpectColumn(262, {{40, kWhitePixel}, {200, kBluePixel}});
    ExpectColumn(270, {{40, kBlackPixel}, {200, kBlackPixel}});
}

TEST_P(VideoRendererTest, ResizingLetterBoxesAgainFromTheKeptPicture) {
    ShowPicture();
    SetWindowPos(window_, nullptr, 0, 0, 160, 240, SWP_NOMOVE | SWP_NOZORDER);
    renderer_->SetDestination(RECT{0, 0, 160, 240});
    Pump();
    // 160 x 90 in the middle: rows 75 to 164.
    ExpectColumn(80, {{70, kBlackPixel}, {78, kWhitePixel}, {115, kWhitePixel}, {125, kBluePixel},
                      {161, kBluePixel}, {168, kBlackPixel}});
}

TEST_P(VideoRendererTest, WithoutKeptAspectThePictureFillsTheWindow) {
    ShowPicture();
    renderer_->SetKeepAspect(false);
    Pump();
    ExpectColumn(160, {{1, kWhitePixel}, {100, kWhitePixel}, {140, kBluePixel}, {238, kBluePixel}});
}

TEST_P(VideoRendererTest, TheConnectedPinMayChangeTheTypeWhilePaused) {
    ShowPicture();
    const TMediaType wider = VideoInfoType(GetParam() ? MEDIASUBTYPE_YV12 : MEDIASUBTYPE_RGB32, 640, 180, 400000);
    EXPECT_EQ(renderer_->InputPin()->ReceiveConnection(out_, &wider.get()), S_OK);
    EXPECT_EQ(VideoInfoOf(renderer_->InputPin()->CurrentMediaType().get())->bmiHeader.biWidth, 640);
    TMediaType audio;
    audio->majortype = MEDIATYPE_Audio;
    EXPECT_EQ(renderer_->InputPin()->ReceiveConnection(out_, &audio.get()), VFW_E_TYPE_NOT_ACCEPTED);
    // Another pin is refused as long as this one is connected.
    auto* other = host_->Add<TFakeOutputPin>(u"Other");
    EXPECT_EQ(renderer_->InputPin()->ReceiveConnection(other, &wider.get()), VFW_E_ALREADY_CONNECTED);
}

// A picture shown at its own size holds its sample instead of a copy, until a
// stop, a flush (as a seek makes), the end of the stream or a new type; then
// the source has every buffer back and the picture stays on show.
TEST_P(VideoRendererTest, TheSampleOnShowIsHeldUntilTheStreamLetsGoOfIt) {
    const struct {
        const char* name;
        std::function<void()> letGo;
    } cases[] = {
        {"stop", [this] { renderer_->Stop(); }},
        {"flush",
         [this] {
             renderer_->InputPin()->BeginFlush();
             renderer_->InputPin()->EndFlush();
         }},
        {"end of stream", [this] { renderer_->InputPin()->EndOfStream(); }},
        {"new type", [this] { renderer_->InputPin()->ReceiveConnection(out_, &out_->Types[0].get()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunNow();
        ASSERT_EQ(DeliverNow(WhiteOverBlue(GetParam())), S_OK);
        EXPECT_EQ(Outstanding(), 1) << "the sample on show";
        c.letGo();
        EXPECT_EQ(Outstanding(), 0);
        InvalidateRect(window_, nullptr, FALSE);
        Pump();
        ExpectColumn(160, {{31, kWhitePixel}, {208, kBluePixel}});
        renderer_->Stop();
        host_->Stop();
    }
}

// Each picture is held until the next is on show, never two at once, so a
// source with a buffer beyond the one held never waits for a free one; a
// flush between them loses none; a picture waiting for its time when the
// renderer stops is not shown.
TEST_P(VideoRendererTest, EachPictureIsHeldUntilTheNextAndNoneIsShownAfterAStop) {
    RunNow();
    for (const bool upsideDown : {false, true, false, true}) {
        SCOPED_TRACE(upsideDown ? "blue over white" : "white over blue");
        if (!upsideDown) {
            renderer_->InputPin()->BeginFlush();
            renderer_->InputPin()->EndFlush();
        }
        ASSERT_EQ(DeliverNow(WhiteOverBlue(GetParam(), upsideDown)), S_OK);
        EXPECT_EQ(Outstanding(), 1);
        Pump();
        ExpectColumn(160, {{31, upsideDown ? kBluePixel : kWhitePixel}, {208, upsideDown ? kWhitePixel : kBluePixel}});
    }
    const int drawn = renderer_->FramesDrawn();
    const REFERENCE_TIME anHourOn = ReferenceTimeNow() - runStart_ + 3600 * kUnitsPerSecond;
    const TIntfPtr<IMediaSample> later = Sample(WhiteOverBlue(GetParam()), anHourOn);
    ASSERT_TRUE(later);
    streaming_ = std::thread([this, later] { out_->Deliver(later.get()); });
    renderer_->Stop();
    streaming_.join();
    EXPECT_EQ(renderer_->FramesDrawn(), drawn);
    Pump();
    ExpectColumn(160, {{31, kBluePixel}, {208, kWhitePixel}});
    EXPECT_EQ(Outstanding(), 1) << "the test's own";
}

// A renderer that finds no scalers installed takes its pictures all the same
// and shows black where they go.
TEST_P(VideoRendererTest, WithoutScalersThePictureIsBlack) {
    const TPictureScalersScope none(nullptr);
    ShowPicture();
    ExpectColumn(160, {{31, kBlackPixel}, {110, kBlackPixel}, {130, kBlackPixel}, {208, kBlackPixel}});
    renderer_->SetDestination(RECT{0, 0, 160, 240});
    Pump();
    ExpectColumn(80, {{78, kBlackPixel}, {161, kBlackPixel}});
}

// Scattered bytes filling a picture of the type: no two rows or planes alike.
std::vector<BYTE> ScatteredBytes(bool yv12, int width, int height) {
    const size_t size = yv12 ? size_t(width) * height + 2 * size_t((width + 1) / 2) * ((height + 1) / 2)
                             : size_t(width) * height * 4;
    std::vector<BYTE> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = BYTE((i * 2654435761u) >> 13);
    return bytes;
}

// The picture converted in one go from its bytes to Width x Height, as 0xRRGGBB.
std::vector<uint32_t> ConvertedAtOnce(const std::vector<BYTE>& bytes, bool yv12, SIZE picture, int width,
                                      int height) {
    LoadAVLib();
    SwsContext* context =
        avlib::sws_getContext(picture.cx, picture.cy, yv12 ? AV_PIX_FMT_YUV420P : AV_PIX_FMT_BGR0, width, height,
                              AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    const int chromaWidth = (picture.cx + 1) / 2, chromaSize = chromaWidth * ((picture.cy + 1) / 2);
    const BYTE* v = bytes.data() + picture.cx * picture.cy;
    const uint8_t* planes[4] = {bytes.data(), v + chromaSize, v};
    const int strides[4] = {yv12 ? int(picture.cx) : int(picture.cx) * 4, chromaWidth, chromaWidth};
    std::vector<uint32_t> pixels(size_t(width) * height);
    uint8_t* out[4] = {reinterpret_cast<uint8_t*>(pixels.data())};
    const int outStrides[4] = {width * 4};
    avlib::sws_scale(context, planes, strides, 0, picture.cy, out, outStrides);
    avlib::sws_freeContext(context);
    for (uint32_t& pixel : pixels) pixel &= 0xFFFFFF;
    return pixels;
}

// A picture taller than the bands a smaller frame is converted in, odd both
// ways: shown, and redrawn at full size from the copy kept, it is the
// delivered bytes converted in one go.
TEST_P(VideoRendererTest, APictureShownSmallerIsConvertedAndKeptWhole) {
    constexpr SIZE picture{97, 203};
    constexpr int smallWidth = 61, smallHeight = 127;
    const TMediaType type =
        VideoInfoType(GetParam() ? MEDIASUBTYPE_YV12 : MEDIASUBTYPE_RGB32, picture.cx, picture.cy, 400000);
    ASSERT_EQ(renderer_->InputPin()->ReceiveConnection(out_, &type.get()), S_OK);
    renderer_->SetKeepAspect(false);
    renderer_->SetDestination(RECT{0, 0, smallWidth, smallHeight});
    const std::vector<BYTE> bytes = ScatteredBytes(GetParam(), picture.cx, picture.cy);
    ShowPicture(bytes);
    EXPECT_TRUE(PicturePixels(smallWidth, smallHeight) ==
                ConvertedAtOnce(bytes, GetParam(), picture, smallWidth, smallHeight))
        << "as streamed";
    renderer_->SetDestination(RECT{0, 0, picture.cx, picture.cy});
    Pump();
    EXPECT_TRUE(PicturePixels(picture.cx, picture.cy) ==
                ConvertedAtOnce(bytes, GetParam(), picture, picture.cx, picture.cy))
        << "redrawn from the kept copy";
}

// A picture shown at its own size is converted by the paint straight into the
// window, with no frame of its own to copy from; where a child covers a corner
// of it, through a frame, the rest shown all the same.
TEST_P(VideoRendererTest, APictureAtItsOwnSizeIsConvertedIntoTheWindow) {
    constexpr SIZE picture{97, 203};
    constexpr int kCover = 20;
    const TMediaType type =
        VideoInfoType(GetParam() ? MEDIASUBTYPE_YV12 : MEDIASUBTYPE_RGB32, picture.cx, picture.cy, 400000);
    ASSERT_EQ(renderer_->InputPin()->ReceiveConnection(out_, &type.get()), S_OK);
    renderer_->SetKeepAspect(false);
    renderer_->SetDestination(RECT{0, 0, picture.cx, picture.cy});
    SetWindowLongPtrW(window_, GWL_STYLE, GetWindowLongPtrW(window_, GWL_STYLE) | WS_CLIPCHILDREN);
    const std::vector<BYTE> bytes = ScatteredBytes(GetParam(), picture.cx, picture.cy);
    std::vector<uint32_t> expected = ConvertedAtOnce(bytes, GetParam(), picture, picture.cx, picture.cy);
    expected.erase(expected.begin(), expected.begin() + kCover * picture.cx);
    for (const bool covered : {false, true}) {
        SCOPED_TRACE(covered ? "a corner covered" : "uncovered");
        const HWND cover = covered ? CreateWindowExW(0, u"MediaTestVideoWindow", u"", WS_CHILD | WS_VISIBLE, 0, 0,
                                                     kCover, kCover, window_, nullptr, nullptr, nullptr)
                                   : nullptr;
        const size_t bitmaps = GdiLiveObjects(OBJ_BITMAP);
        ShowPicture(bytes);
        if (!covered) { EXPECT_EQ(GdiLiveObjects(OBJ_BITMAP), bitmaps) << "a frame was made"; }
        std::vector<uint32_t> shown = PicturePixels(picture.cx, picture.cy);
        shown.erase(shown.begin(), shown.begin() + kCover * picture.cx);
        EXPECT_TRUE(shown == expected);
        renderer_->Stop();
        host_->Stop();
        streaming_.join();
        if (cover) DestroyWindow(cover);
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, VideoRendererTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "YV12" : "RGB32"; });

TEST(VideoRendererGeometryTest, PictureRectangles) {
    struct {
        RECT destination;
        int width, height;
        double sampleAspect;
        bool keep;
        RECT expected;
    } const cases[] = {
        {{0, 0, 320, 240}, 320, 180, 1, true, {0, 30, 320, 210}},
        {{0, 0, 160, 240}, 320, 180, 1, true, {0, 75, 160, 165}},
        {{0, 0, 400, 100}, 320, 180, 1, true, {111, 0, 289, 100}},
        {{10, 10, 330, 250}, 320, 180, 1, false, {10, 10, 330, 250}},
        // A DVD picture shown 16:9, one shown 4:3, and a portrait one.
        {{0, 0, 640, 480}, 720, 576, 64.0 / 45, true, {0, 60, 640, 420}},
        {{0, 0, 640, 360}, 720, 576, 16.0 / 15, true, {80, 0, 560, 360}},
        {{0, 0, 640, 360}, 720, 1280, 1, true, {218, 0, 421, 360}},
        {{10, 10, 330, 250}, 720, 576, 64.0 / 45, false, {10, 10, 330, 250}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TVideoRenderer::PictureRect(c.destination, c.width, c.height, c.sampleAspect, c.keep), c.expected);
}

} // namespace
