/*
 * Checks the source's output pins as a DirectShow graph uses them: the pin offers a type, a type
 * is checked and set, buffers are agreed with an allocator, and FillBuffer then turns queued
 * blocks into samples. The order matters, because the type and format decide the buffer size and
 * the row pitch, and an allocator hands out samples only once committed. The video tests follow
 * rows and planes into samples of equal or wider pitch. The audio tests use a fixture that plays
 * the streaming thread's part and follow stream time, media time and the audio clock from one
 * buffer to the next.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "PreviewMedia.h"
#include "PreviewSource.h"
#include "platform/media/MediaFormats.h"
#include "platform/media/MemAllocator.h"
#include "preview/PushPinBitmap.h"
#include "preview/PushPinWav.h"

namespace {

// The video type the YV12 pin offers for Media, opened as the preview opens it.
void ReadYV12Type(TPreviewMedia media, TMediaType& type) {
    // Starting from E_FAIL makes the check below fail if the load never writes a result. The
    // helper returns void because gtest's ASSERT macros need that, and it hands the type back by
    // reference instead.
    HRESULT hr = E_FAIL;
    auto source = LoadPreview(PreviewMediaPath(media), hr);
    ASSERT_EQ(hr, S_OK);
    ASSERT_EQ(source->VideoPinYV12()->GetMediaType(0, type), S_OK);
    ASSERT_NE(VideoInfoOf(type.get()), nullptr);
}

TEST(PreviewPins, VideoTypesFollowTheOutput) {
    struct {
        TAVShowMode mode;
        TGUID subtype;
        WORD planes, bits;
        DWORD compression;
    } const cases[] = {
        {TAVShowMode::smYv12, MEDIASUBTYPE_YV12, 3, 12, kFourCC_YV12},
        {TAVShowMode::smRgb32, MEDIASUBTYPE_RGB32, 1, 32, BI_RGB},
    };
    for (const auto& c : cases) {
        HRESULT hr = E_FAIL;
        auto source = LoadPreview(PreviewMediaPath(TPreviewMedia::VideoOnly), hr,
                                  [&](TFFPushSource& s) { s.SetShowMode(c.mode); });
        ASSERT_EQ(hr, S_OK);
        TBCPushPinBitmap* pin = c.mode == TAVShowMode::smRgb32 ? source->VideoPinRGB32() : source->VideoPinYV12();
        TMediaType type;
        ASSERT_EQ(pin->GetMediaType(0, type), S_OK);
        // The pin offers a single type, so index 1 is already past the end of its list.
        EXPECT_EQ(pin->GetMediaType(1, type), VFW_S_NO_MORE_ITEMS);
        EXPECT_EQ(type->subtype, c.subtype);
        EXPECT_TRUE(type->bFixedSizeSamples);
        const VIDEOINFO* info = VideoInfoOf(type.get());
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->AvgTimePerFrame, 400000);
        EXPECT_EQ(info->bmiHeader.biPlanes, c.planes);
        EXPECT_EQ(info->bmiHeader.biBitCount, c.bits);
        EXPECT_EQ(info->bmiHeader.biCompression, c.compression);
        // 320 * 240 at 12 bits is 115'200 bytes for YV12, and at 32 bits 307'200 for RGB32.
        EXPECT_EQ(info->bmiHeader.biSizeImage, 320u * 240 * c.bits / 8);
        EXPECT_EQ(type->lSampleSize, info->bmiHeader.biSizeImage);
    }
}

TEST(PreviewPins, FrameTimesFollowTheStreamsRate) {
    // Frame times are in units of 100 ns: 400000 is 25 pictures a second. At 30000/1001 pictures a
    // second a frame lasts 333'666.67 units, and the fraction is cut off, not rounded up.
    struct {
        TPreviewMedia media;
        REFERENCE_TIME frameTime;
    } const cases[] = {{TPreviewMedia::VideoOnly, 400000}, {TPreviewMedia::Ntsc720, 333666}};
    for (const auto& c : cases) {
        SCOPED_TRACE(PreviewMediaPath(c.media).ToUtf8());
        TMediaType type;
        // A fatal failure inside the helper ends only the helper. Without this wrapper the test
        // would go on and read a type that has no format block.
        ASSERT_NO_FATAL_FAILURE(ReadYV12Type(c.media, type));
        const VIDEOINFO* info = VideoInfoOf(type.get());
        EXPECT_EQ(info->AvgTimePerFrame, c.frameTime);
    }
}

TEST(PreviewPins, VideoTypesStateTheSamplesAspect) {
    // 64:45 is the shape a sample has when 720 x 576 of them fill a 16:9 picture: 16/9 divided by
    // 720/576.
    struct {
        TPreviewMedia media;
        double sampleAspect;
    } const cases[] = {{TPreviewMedia::VideoOnly, 1}, {TPreviewMedia::WideDvd, 64.0 / 45}};
    for (const auto& c : cases) {
        SCOPED_TRACE(PreviewMediaPath(c.media).ToUtf8());
        TMediaType type;
        ASSERT_NO_FATAL_FAILURE(ReadYV12Type(c.media, type));
        const VIDEOINFO* info = VideoInfoOf(type.get());
        EXPECT_DOUBLE_EQ(SampleAspectOf(info->bmiHeader), c.sampleAspect);
    }
}

TEST(PreviewPins, VideoTypesAreCheckedAgainstTheOutput) {
    HRESULT hr = E_FAIL;
    auto source = LoadPreview(PreviewMediaPath(TPreviewMedia::VideoOnly), hr);
    ASSERT_EQ(hr, S_OK);
    TBCPushPinBitmap* pin = source->VideoPinYV12();
    // The width in an offered type stands for the row pitch, so 384 is accepted for a picture 320
    // wide, while 300 could not hold a row. The height has to match exactly. The array is not
    // const because get() must give CheckMediaType a pointer to a type it could change.
    struct {
        const char* name;
        TMediaType type;
        HRESULT result;
    } cases[] = {
        {"own type", VideoInfoType(MEDIASUBTYPE_YV12, 320, 240, 0), S_OK},
        {"wider rows", VideoInfoType(MEDIASUBTYPE_YV12, 384, 240, 0), S_OK},
        {"narrower", VideoInfoType(MEDIASUBTYPE_YV12, 300, 240, 0), E_INVALIDARG},
        {"other height", VideoInfoType(MEDIASUBTYPE_YV12, 320, 200, 0), E_INVALIDARG},
        {"other subtype", VideoInfoType(MEDIASUBTYPE_RGB32, 320, 240, 0), E_INVALIDARG},
        {"audio", PcmAudioType(2, 44100), E_INVALIDARG},
    };
    for (auto& c : cases) EXPECT_EQ(pin->CheckMediaType(c.type.get()), c.result) << c.name;
}

TEST(PreviewPins, SetTypesGiveTheRowPitchAndAWholeTarget) {
    HRESULT hr = E_FAIL;
    auto source = LoadPreview(PreviewMediaPath(TPreviewMedia::VideoOnly), hr);
    ASSERT_EQ(hr, S_OK);
    // The format block is raw bytes, so changing a header field needs this cast. It is only valid
    // for a type that still has its VIDEOINFO block.
    const auto headerOf = [](TMediaType& type) -> BITMAPINFOHEADER& {
        return reinterpret_cast<VIDEOINFO*>(type->pbFormat)->bmiHeader;
    };
    TMediaType emptyTarget = VideoInfoType(MEDIASUBTYPE_YV12, 320, 240, 0);
    // An empty target rectangle names no part of the picture; the pin is expected to replace it
    // with the whole one.
    reinterpret_cast<VIDEOINFO*>(emptyTarget->pbFormat)->rcTarget = RECT{};
    TMediaType noFormat = VideoInfoType(MEDIASUBTYPE_YV12, 320, 240, 0);
    // Frees the format block but leaves the rest of the type in place, so the pin meets a YV12
    // type with nothing to read a pitch from.
    FreeMediaType(noFormat.get());
    struct {
        const char* name;
        TAVShowMode mode;
        TMediaType type;
        HRESULT result;
        int stride, targetWidth;
    } cases[] = {
        {"own YV12", TAVShowMode::smYv12, VideoInfoType(MEDIASUBTYPE_YV12, 320, 240, 0), S_OK, 320, 320},
        {"wider YV12", TAVShowMode::smYv12, VideoInfoType(MEDIASUBTYPE_YV12, 384, 240, 0), S_OK, 384, 384},
        {"empty target", TAVShowMode::smYv12, emptyTarget, S_OK, 320, 320},
        {"RGB32 of an odd width", TAVShowMode::smRgb32, VideoInfoType(MEDIASUBTYPE_RGB32, 321, 240, 0), S_OK, 1284,
         321},
        {"no format block", TAVShowMode::smYv12, noFormat, E_UNEXPECTED, 0, 0},
    };
    // The cases share one source and set one type after another on its pins, so each result must
    // come from the type just set and not from an earlier one.
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        TBCPushPinBitmap* pin = c.mode == TAVShowMode::smRgb32 ? source->VideoPinRGB32() : source->VideoPinYV12();
        ASSERT_EQ(pin->SetMediaType(c.type.get()), c.result);
        if (c.result != S_OK) continue;
        // The pitch is in bytes: 321 pixels of RGB32 give 321 * 4 = 1284, while for YV12 it is the
        // width of the luma row.
        EXPECT_EQ(pin->OutputStride(), c.stride);
        // Read back from the pin, since it is the pin's stored type that gets the full target. The
        // right edge follows the width of the type, 384 in the wider case, not the picture's 320.
        const RECT target = VideoInfoOf(pin->CurrentMediaType().get())->rcTarget;
        EXPECT_EQ(target.left, 0);
        EXPECT_EQ(target.top, 0);
        EXPECT_EQ(target.right, c.targetWidth);
        EXPECT_EQ(target.bottom, 240);
    }

    TMediaType otherCode = VideoInfoType(MEDIASUBTYPE_YV12, 320, 240, 0);
    // Only the compression changes; the subtype still says YV12. The pin must therefore look into
    // the header, and it answers with an exception, not a result code.
    headerOf(otherCode).biCompression = MakeFourCC('I', '4', '2', '0');
    try {
        source->VideoPinYV12()->SetMediaType(otherCode.get());
        ADD_FAILURE() << "no exception for another compression";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"Unsupported Media Type");
    }
    TMediaType otherDepth = VideoInfoType(MEDIASUBTYPE_YV12, 320, 240, 0);
    // A wrong depth under the right compression raises a different exception from the one above.
    headerOf(otherDepth).biBitCount = 16;
    EXPECT_THROW(source->VideoPinYV12()->SetMediaType(otherDepth.get()), EAssertionFailed);
}

TEST(PreviewPins, BufferSizesFollowTheFormat) {
    struct {
        const char* name;
        int channels, rate;
        long buffers;
    } const cases[] = {{"44.1 kHz stereo", 2, 44100, 5}, {"48 kHz stereo", 2, 48000, 5}, {"22.05 kHz mono", 1, 22050, 1}};
    HRESULT hr = E_FAIL;
    auto source = LoadPreview(PreviewMediaPath(TPreviewMedia::WavOnly), hr);
    ASSERT_EQ(hr, S_OK);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The format comes first because both the buffer count and the offered type are worked out
        // from it.
        source->AudioPin()->SetFormat(c.channels, c.rate);
        auto allocator = MakeIntf<TMemAllocator>();
        ALLOCATOR_PROPERTIES request{};
        EXPECT_EQ(source->AudioPin()->DecideBufferSize(allocator.get(), request), S_OK);
        ALLOCATOR_PROPERTIES granted{};
        allocator->GetProperties(granted);
        // Five buffers of 16384 bytes hold about 0.46 s of 44.1 kHz stereo (176'400 bytes a
        // second). At 22.05 kHz mono (44'100 bytes a second) a single buffer already holds about
        // 0.37 s.
        EXPECT_EQ(granted.cBuffers, c.buffers);
        EXPECT_EQ(granted.cbBuffer, 0x4000);
        TMediaType type;
        ASSERT_EQ(source->AudioPin()->GetMediaType(0, type), S_OK);
        const WAVEFORMATEX* format = WaveFormatOf(type.get());
        ASSERT_NE(format, nullptr);
        // 18 bytes is a bare WAVEFORMATEX with no extra data behind it. The factor 2 in the next
        // checks is the two bytes of a 16-bit sample.
        EXPECT_EQ(type->cbFormat, 18u);
        EXPECT_EQ(format->nBlockAlign, c.channels * 2);
        EXPECT_EQ(format->nAvgBytesPerSec, static_cast<DWORD>(c.rate * c.channels * 2));
    }
}

// Grants one byte less per buffer than asked.
class TStingyAllocator final : public TMemAllocator {
public:
    HRESULT SetProperties(const ALLOCATOR_PROPERTIES& request, ALLOCATOR_PROPERTIES& actual) override {
        // The request is const, so a copy is reduced. The base class works from that copy, and the
        // pin sees the shortfall in what it gets back.
        ALLOCATOR_PROPERTIES less = request;
        --less.cbBuffer;
        return TMemAllocator::SetProperties(less, actual);
    }
};

TEST(PreviewPins, BuffersSmallerThanAskedAreRefused) {
    HRESULT hr = E_FAIL;
    auto source = LoadPreview(PreviewMediaPath(TPreviewMedia::AviWithSound), hr);
    ASSERT_EQ(hr, S_OK);
    TMediaType videoType;
    ASSERT_EQ(source->VideoPinYV12()->GetMediaType(0, videoType), S_OK);
    // The video pin's buffer size comes from its type, so the type is set before any allocator is
    // asked.
    ASSERT_EQ(source->VideoPinYV12()->SetMediaType(videoType.get()), S_OK);
    // The list's type is spelled out because the two pins are of different classes and a plain
    // braced list could not deduce a common one. The second allocator shows that the refusal came
    // from the size and not from the pin's state.
    for (TBCPushPin* pin : std::initializer_list<TBCPushPin*>{source->VideoPinYV12(), source->AudioPin()}) {
        ALLOCATOR_PROPERTIES request{};
        EXPECT_EQ(pin->DecideBufferSize(MakeIntf<TStingyAllocator>().get(), request), E_FAIL);
        EXPECT_EQ(pin->DecideBufferSize(MakeIntf<TMemAllocator>().get(), request), S_OK);
    }
}

// Drives the audio pin's FillBuffer as its streaming thread does.
class PreviewAudioFillTest : public ::testing::Test {
protected:
    void SetUp() override {
        HRESULT hr = E_FAIL;
        source_ = LoadPreview(PreviewMediaPath(TPreviewMedia::WavOnly), hr);
        ASSERT_EQ(hr, S_OK);
        pin_ = source_->AudioPin();
        // 8 kHz mono in 16 bits is 16000 bytes a second, which keeps the sums in the tests simple:
        // a buffer of 0x4000 bytes lasts 1.024 s.
        pin_->SetFormat(1, 8000);
        // The qualified name calls the base class's version directly, without going through
        // virtual dispatch.
        ASSERT_EQ(pin_->TBCBasePin::SetMediaType(PcmAudioType(1, 8000).get()), S_OK);
        allocator_ = MakeIntf<TMemAllocator>();
        ALLOCATOR_PROPERTIES request{};
        ASSERT_EQ(pin_->DecideBufferSize(allocator_.get(), request), S_OK);
        // GetBuffer fails on an allocator that has not been committed, so this has to come before
        // the first Fill.
        ASSERT_EQ(allocator_->Commit(), S_OK);
    }
    void TearDown() override { allocator_->Decommit(); }

    // Media times start at -1, so a sample that carries none cannot be mistaken for one that
    // starts at 0.
    struct TDelivered {
        HRESULT result;
        REFERENCE_TIME start = 0, stop = 0;
        REFERENCE_TIME mediaStart = -1, mediaStop = -1;
        long length = 0;
    };
    TDelivered Fill() {
        // The sample is released when Fill returns, which gives its buffer back to the allocator.
        // If samples were kept, a later GetBuffer could wait forever for a free one.
        TIntfPtr<IMediaSample> sample;
        EXPECT_EQ(allocator_->GetBuffer(sample, nullptr, nullptr, 0), S_OK);
        TDelivered delivered{pin_->FillBuffer(sample.get())};
        sample->GetTime(&delivered.start, &delivered.stop);
        sample->GetMediaTime(&delivered.mediaStart, &delivered.mediaStop);
        delivered.length = sample->GetActualDataLength();
        return delivered;
    }
    // Bytes of 8 kHz mono from Start seconds on.
    void Queue(double start, int bytes) {
        // The stop time follows from the byte count: 3000 bytes last 3000 / 16000 = 0.1875 s.
        pin_->AppendSample(CopyToSample(nullptr, bytes, start, start + bytes / 16000.0));
    }

    TIntfPtr<TFFPushSource> source_;
    // Points into source_, which owns the pin, so it is valid only while source_ lives.
    TBCPushPinWav* pin_ = nullptr;
    TIntfPtr<TMemAllocator> allocator_;
};

TEST_F(PreviewAudioFillTest, AnEmptyQueueGivesSilenceOnceSoundHasComeAndMovesTheClock) {
    // Before any sound the pin waits: what comes starts where silence would.
    EXPECT_EQ(Fill().result, TBCPushPin::kFillNothingReady);
    // 1024 bytes fit in one buffer, so the next Fill takes them all and leaves the queue empty
    // again, this time with sound behind it.
    Queue(0, 1024);
    EXPECT_EQ(Fill().length, 1024);
    const double before = source_->AudioClock();
    const TDelivered first = Fill();
    EXPECT_EQ(first.result, S_OK);
    EXPECT_EQ(first.length, TBCPushPinWav::kSilenceBytes);
    // Silence moves the clock just as sound would: 1024 bytes at 16000 a second are 0.064 s, the
    // same 640'000 units as the sample's stream time below.
    EXPECT_DOUBLE_EQ(source_->AudioClock(), before + 1024 / 16000.0);
    EXPECT_EQ(first.stop - first.start, 640'000);
    // The same empty queue now means the end: with no more data to come, the pin reports that it
    // has finished instead of giving silence.
    source_->SetEndOfFile(true);
    EXPECT_EQ(Fill().result, TBCPushPin::kFillEnded);
}

TEST_F(PreviewAudioFillTest, TimesRunOnAcrossBlocksOfUnevenSizes) {
    // 3000 + 20000 + 16000 bytes: the second buffer starts inside the second block.
    Queue(1.0, 3000);
    // The first buffer takes the 3000 bytes and 13384 of this block, so the second starts 13384
    // bytes into it, at 1 + 16384 / 16000 = 2.024 s. Two buffers use 32768 of the 39000 bytes, so
    // neither runs short.
    Queue(1.0 + 3000 / 16000.0, 20000);
    Queue(1.0 + 23000 / 16000.0, 16000);
    REFERENCE_TIME expectedStart = 10'000'000;
    // Media time counts what has been delivered and starts at 0, although the stream time of the
    // first block is 1 s. After one buffer it stands at 10'240'000.
    REFERENCE_TIME mediaTime = 0;
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const TDelivered delivered = Fill();
        EXPECT_EQ(delivered.result, S_OK);
        EXPECT_EQ(delivered.length, 0x4000);
        // Block times are given in seconds as doubles, so the conversion to whole units may be one
        // off.
        EXPECT_NEAR(delivered.start, expectedStart, 1);
        EXPECT_EQ(delivered.mediaStart, mediaTime);
        mediaTime += delivered.stop - delivered.start;
        EXPECT_EQ(delivered.mediaStop, mediaTime);
        EXPECT_EQ(pin_->MediaTime(), mediaTime);
        // The next buffer must start where this one stopped, which leaves no gap or overlap
        // between them.
        expectedStart = delivered.stop;
    }
}

} // namespace

namespace {

// The renderer asks for rows 384 bytes apart on a sample of a picture 239 rows high:
// every row goes to its place, the last chroma rows included.
TEST(PreviewPins, AWiderPitchOnTheSampleIsFollowedRowByRow) {
    HRESULT hr = E_FAIL;
    // Scaling to an odd height gives 120 chroma rows, where halving 239 and rounding down would
    // lose the last one.
    auto source = LoadPreview(PreviewMediaPath(TPreviewMedia::VideoOnly), hr,
                              [](TFFPushSource& s) { s.SetVideoFilters(u"scale=320:239"); });
    ASSERT_EQ(hr, S_OK);
    ASSERT_EQ(source->OutputHeight(), 239);
    TBCPushPinBitmap* pin = source->VideoPinYV12();
    ASSERT_EQ(pin->SetMediaType(VideoInfoType(MEDIASUBTYPE_YV12, 320, 239, 400000).get()), S_OK);
    EXPECT_EQ(pin->OutputStride(), 320);
    const TMediaType wider = VideoInfoType(MEDIASUBTYPE_YV12, 384, 239, 400000);
    auto allocator = MakeIntf<TMemAllocator>();
    // The image size holds both chroma planes' 120 rows.
    ASSERT_EQ(wider->lSampleSize, 384u * 239 + 2 * 192 * 120);
    ALLOCATOR_PROPERTIES request{1, static_cast<long>(wider->lSampleSize), 1, 0}, actual{};
    ASSERT_EQ(allocator->SetProperties(request, actual), S_OK);
    ASSERT_EQ(allocator->Commit(), S_OK);
    TIntfPtr<IMediaSample> sample;
    ASSERT_EQ(allocator->GetBuffer(sample, nullptr, nullptr, 0), S_OK);
    // The type travels on the sample itself, the way a DirectShow renderer announces a new format
    // while streaming. The pin still has a pitch of 320 here and takes up 384 only in FillBuffer.
    sample->SetMediaType(&wider.get());

    const size_t packed = PackedPictureSize(TAVShowMode::smYv12, 320, 239);
    std::vector<uint8_t> picture(packed);
    // 251 divides neither row length, 320 or 160, so a copy that is one row off gives different
    // bytes.
    for (size_t i = 0; i < packed; ++i) picture[i] = static_cast<uint8_t>(i % 251);
    pin->AppendSample(CopyToSample(picture.data(), static_cast<int>(packed), 0, 0.04));
    ASSERT_EQ(pin->FillBuffer(sample.get()), S_OK);
    EXPECT_EQ(pin->OutputStride(), 384);
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    // The last byte of the last luma row: the source row starts at 238 * 320, the copied one at
    // 238 * 384.
    EXPECT_EQ(data[238 * 384 + 319], picture[238 * 320 + 319]);
    // The last row of the V plane and of the U plane (120 rows of 160 bytes each).
    const size_t vFrom = 320 * 239, uFrom = vFrom + 160 * 120;
    // V comes before U in YV12. The last U byte is read at 95'680 + 19'199 = 114'879, the final
    // byte of the packed picture, and expected at 114'816 + 23'007 = 137'823 of the sample's
    // 137'856 bytes.
    const size_t vTo = 384 * 239, uTo = vTo + 192 * 120;
    EXPECT_EQ(data[vTo + 119 * 192 + 159], picture[vFrom + 119 * 160 + 159]);
    EXPECT_EQ(data[uTo + 119 * 192 + 159], picture[uFrom + 119 * 160 + 159]);
    // The sample goes back to its allocator before the allocator is decommitted.
    sample.Reset();
    allocator->Decommit();
}

// A picture in a sample of the pin's own type, as the buffer negotiation
// sizes it: every byte arrives, the last chroma row of an odd height
// included, and nothing is read past the picture's block (854 x 480: the
// bitmap rule pads the rows, the packed picture does not).
TEST(PreviewPins, APictureFitsItsOwnSampleWhole) {
    struct {
        TPreviewMedia media;
        const char16_t* chain;
        int width, height;
    } const cases[] = {{TPreviewMedia::VideoOnly, u"scale=320:239", 320, 239}, {TPreviewMedia::Wide854, u"", 854, 480}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        HRESULT hr = E_FAIL;
        auto source = LoadPreview(PreviewMediaPath(c.media), hr, [&](TFFPushSource& s) { s.SetVideoFilters(c.chain); });
        ASSERT_EQ(hr, S_OK);
        TBCPushPinBitmap* pin = source->VideoPinYV12();
        TMediaType type;
        ASSERT_EQ(pin->GetMediaType(0, type), S_OK);
        ASSERT_EQ(pin->SetMediaType(type.get()), S_OK);
        auto allocator = MakeIntf<TMemAllocator>();
        ALLOCATOR_PROPERTIES request{};
        ASSERT_EQ(pin->DecideBufferSize(allocator.get(), request), S_OK);
        ASSERT_EQ(allocator->Commit(), S_OK);
        TIntfPtr<IMediaSample> sample;
        ASSERT_EQ(allocator->GetBuffer(sample, nullptr, nullptr, 0), S_OK);

        const size_t packed = PackedPictureSize(TAVShowMode::smYv12, c.width, c.height);
        // The sample may be larger than the picture because its size follows the padded bitmap
        // rule, but it must never be smaller.
        ASSERT_GE(static_cast<size_t>(sample->GetSize()), packed);
        std::vector<uint8_t> picture(packed);
        // Adding 1 keeps the values between 1 and 251, so a byte that was never written and is
        // still zero cannot pass for a copied one.
        for (size_t i = 0; i < packed; ++i) picture[i] = static_cast<uint8_t>(i % 251 + 1);
        // A block of exactly the picture's size, so that AddressSanitizer sees a read past it.
        pin->AppendSample(CopyToSample(picture.data(), static_cast<int>(packed), 0, 0.04));
        ASSERT_EQ(pin->FillBuffer(sample.get()), S_OK);
        BYTE* data = nullptr;
        sample->GetPointer(&data);
        // One straight comparison is enough because the rows lie as close in the sample as in the
        // picture, even at width 854; any padding comes after the last plane.
        EXPECT_TRUE(std::equal(picture.begin(), picture.end(), data));
        sample.Reset();
        allocator->Decommit();
    }
}

TEST(PreviewPins, TheShowModeChoosesThePinAndItsFormat) {
    HRESULT hr = E_FAIL;
    auto source = LoadPreview(PreviewMediaPath(TPreviewMedia::VideoOnly), hr);
    ASSERT_EQ(hr, S_OK);
    EXPECT_EQ(source->ActiveVideoPin(), source->VideoPinYV12());
    // The mode is changed on a source that is already loaded, and the active pin and pixel format
    // follow at once. BGRA is the byte order of RGB32 in memory, so the pictures need no
    // reordering for that pin.
    source->SetShowMode(TAVShowMode::smRgb32);
    EXPECT_EQ(source->ActiveVideoPin(), source->VideoPinRGB32());
    EXPECT_EQ(source->OutputPixelFormat(), AV_PIX_FMT_BGRA);
    EXPECT_EQ(source->OutputWidth(), 320);
}

} // namespace
