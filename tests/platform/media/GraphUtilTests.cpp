/*
 * Checks the media helper functions against fixed values and small tables: result codes and their
 * messages, bitmap sizes and subtypes, copying of media types, volume and balance, DVD time codes
 * and format records. The tests share no state and can run in any order. Most expected sizes come
 * from one rule, rows padded to four bytes times the height without its sign, with an addition for
 * planar pictures of odd height.
 */
#include <gtest/gtest.h>

#include "platform/media/GraphUtil.h"
#include "platform/media/MediaFormats.h"

namespace {

TEST(GraphUtilTest, CheckDirectShowResultPassesSuccessAndRaisesFailure) {
    // S_FALSE has the value 1. Success codes other than S_OK must come back unchanged, since
    // callers tell them apart.
    EXPECT_EQ(CheckDirectShowResult(S_FALSE), 1);
    EXPECT_EQ(CheckDirectShowResult(VFW_S_NO_MORE_ITEMS), VFW_S_NO_MORE_ITEMS);
    try {
        CheckDirectShowResult(VFW_E_NO_ACCEPTABLE_TYPES);
        // Reached only when nothing was thrown; without it a missing exception would let the test
        // pass.
        FAIL() << "no exception";
    } catch (const EDirectShowException& e) {
        EXPECT_EQ(e.ErrorCode(), VFW_E_NO_ACCEPTABLE_TYPES);
        EXPECT_EQ(e.Message(), DirectShowErrorText(VFW_E_NO_ACCEPTABLE_TYPES) + u" ($80040207).");
    }
}

TEST(GraphUtilTest, ErrorTextsAreDistinctAndShort) {
    const HRESULT codes[] = {VFW_E_ALREADY_CONNECTED, VFW_E_NOT_STOPPED, VFW_E_CANNOT_RENDER, VFW_E_NOT_COMMITTED,
                             VFW_E_WRONG_STATE, VFW_S_STATE_INTERMEDIATE, E_FAIL};
    for (HRESULT a : codes) {
        EXPECT_LE(DirectShowErrorText(a).Length(), 255);
        for (HRESULT b : codes) {
            // Each code is compared with the others in both orders, so no two of them may share a
            // general text.
            if (a == b) continue;
            EXPECT_NE(DirectShowErrorText(a), DirectShowErrorText(b));
        }
    }
}

TEST(GraphUtilTest, AMessageWithAPercentSignSurvives) {
    // The text must go into the message as data. Used as a format string, its %s and %d would be
    // replaced or would read arguments that do not exist.
    EXPECT_EQ(DirectShowErrorMessage(u"100% of %s %d", E_FAIL), u"100% of %s %d ($80004005).");
}

TEST(GraphUtilTest, ReferenceTimeToMilliseconds) { EXPECT_EQ(RefTimeToMilliseconds(25'000'000), 2500); }

TEST(GraphUtilTest, BitmapSizesPadRowsToFourBytes) {
    struct {
        int bits, width, height;
        DWORD size;
    } const cases[] = {{32, 3, 2, 24}, {12, 2, 2, 8}, {12, 640, 480, 460800}, {32, 3, -2, 24}};
    for (const auto& c : cases) {
        BITMAPINFOHEADER header{};
        header.biBitCount = static_cast<WORD>(c.bits);
        header.biWidth = c.width;
        header.biHeight = c.height;
        EXPECT_EQ(GetBitmapSize(header), c.size) << c.bits << " " << c.width;
    }
}

// YV12 holds a Y plane of width x height and two chroma planes of
// ceil(width / 2) x ceil(height / 2); its image size must hold them all.
TEST(GraphUtilTest, BitmapSizesOfYv12HoldTheChromaRowsOfAnOddHeight) {
    struct {
        DWORD compression;
        int bits, width, height;
        DWORD size;
    } const cases[] = {
        {kFourCC_YV12, 12, 320, 240, 115200}, {kFourCC_YV12, 12, 320, 239, 114880},
        {kFourCC_YV12, 12, 320, -239, 114880}, {kFourCC_YV12, 12, 321, 240, 116160},
        {kFourCC_YV12, 12, 321, 239, 115839}, {kFourCC_YV12, 12, 854, 480, 616320},
        {kFourCC_YV12, 12, 3, 3, 29},          {BI_RGB, 32, 320, 239, 305920},
        {BI_RGB, 32, 321, 240, 308160},        {BI_RGB, 32, 3, 3, 36},
    };
    for (const auto& c : cases) {
        BITMAPINFOHEADER header{};
        header.biCompression = c.compression;
        header.biBitCount = static_cast<WORD>(c.bits);
        header.biWidth = c.width;
        header.biHeight = c.height;
        EXPECT_EQ(GetBitmapSize(header), c.size) << c.bits << " " << c.width << "x" << c.height;
    }
    for (int width = 1; width <= 40; ++width)
        for (int height = 1; height <= 40; ++height) {
            BITMAPINFOHEADER header{};
            header.biCompression = kFourCC_YV12;
            header.biBitCount = 12;
            header.biWidth = width;
            header.biHeight = height;
            // Adding 1 before halving rounds up. For 3 x 3 the planes need 9 + 2 * 2 * 2 = 17
            // bytes. The size may be larger because of row padding, so only the lower bound is
            // checked.
            const DWORD planes = width * height + 2 * ((width + 1) / 2) * ((height + 1) / 2);
            EXPECT_GE(GetBitmapSize(header), planes) << width << "x" << height;
        }
}

TEST(GraphUtilTest, BitmapSubtypes) {
    // GetBitmapSubtype is given only the header's address, so the colour masks have to lie
    // directly behind the header in memory.
    struct THeaderWithMasks {
        BITMAPINFOHEADER header;
        DWORD masks[3];
    };
    struct {
        WORD bits;
        DWORD compression;
        DWORD masks[3];
        TGUID subtype;
    } const cases[] = {
        {1, BI_RGB, {}, MEDIASUBTYPE_RGB1},
        {4, BI_RGB, {}, MEDIASUBTYPE_RGB4},
        {8, BI_RGB, {}, MEDIASUBTYPE_RGB8},
        {16, BI_RGB, {}, MEDIASUBTYPE_RGB555},
        {16, BI_BITFIELDS, {0x7C00, 0x03E0, 0x001F}, MEDIASUBTYPE_RGB555},
        {16, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F}, MEDIASUBTYPE_RGB565},
        {16, BI_BITFIELDS, {0xF000, 0x0F00, 0x00F0}, GUID_NULL},
        {24, BI_RGB, {}, MEDIASUBTYPE_RGB24},
        {32, BI_RGB, {}, MEDIASUBTYPE_RGB32},
        {32, BI_BITFIELDS, {}, MEDIASUBTYPE_RGB32},
        {7, BI_RGB, {}, GUID_NULL},
        {12, kFourCC_YV12, {}, MEDIASUBTYPE_YV12},
    };
    for (const auto& c : cases) {
        THeaderWithMasks h{};
        h.header.biBitCount = c.bits;
        h.header.biCompression = c.compression;
        std::copy(std::begin(c.masks), std::end(c.masks), h.masks);
        EXPECT_EQ(GetBitmapSubtype(&h.header), c.subtype) << c.bits << " " << c.compression;
    }
    // The first field holds the format's four characters, lowest byte first: 59, 56, 31 and 32 hex
    // are Y, V, 1 and 2.
    EXPECT_EQ(MEDIASUBTYPE_YV12, TGUID::Parse("{32315659-0000-0010-8000-00AA00389B71}"));
}

TEST(GraphUtilTest, ATypeWithoutFormatBlockTakesNoTaskMemory) {
    AM_MEDIA_TYPE source;
    InitMediaType(source);
    source.majortype = MEDIATYPE_Audio;
    AM_MEDIA_TYPE copy;
    // The target is initialised first, so that CopyMediaType does not meet stray pointers in it.
    InitMediaType(copy);
    CopyMediaType(copy, source);
    EXPECT_EQ(copy.pbFormat, nullptr);
    EXPECT_EQ(copy.cbFormat, 0u);
    EXPECT_EQ(copy.majortype, MEDIATYPE_Audio);
    FreeMediaType(copy);
}

TEST(GraphUtilTest, VolumeAndBalanceMappings) {
    EXPECT_EQ(LinearVolumeToAttenuation(0), -10000);
    EXPECT_EQ(LinearVolumeToAttenuation(10000), 0);
    EXPECT_EQ(LinearBalanceToAttenuation(0), 0);
    // Only the sign and the symmetry are checked at half balance, which leaves the shape of the
    // curve open.
    const long right = LinearBalanceToAttenuation(5000), left = LinearBalanceToAttenuation(-5000);
    EXPECT_GT(right, 0);
    EXPECT_EQ(left, -right);
    EXPECT_EQ(LinearBalanceToAttenuation(10000), 10000);
}

// The first seven fields are four bits each from the top, and the eighth is only the upper two
// bits of the last digit. In 0x0123459C that digit is C, binary 1100, which gives 3; a last digit
// of 3, binary 0011, gives 0.
TEST(GraphUtilTest, ADvdTimeCodeSplitsIntoItsFieldsFromTheTop) {
    const struct {
        uint32_t code;
        std::array<BYTE, 8> fields;
    } cases[] = {
        {0x0123459C, {0, 1, 2, 3, 4, 5, 9, 3}},
        {0x12345678, {1, 2, 3, 4, 5, 6, 7, 2}},
        {0xFFFFFFFF, {15, 15, 15, 15, 15, 15, 15, 3}},
        {0x00000003, {0, 0, 0, 0, 0, 0, 0, 0}},
        {0x00000000, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(SplitDvdTimeCode(c.code), c.fields) << std::hex << c.code;
}

TEST(GraphUtilTest, FormatRecordsKeepTheirSizes) {
    const TMediaType video = VideoInfoType(MEDIASUBTYPE_YV12, 640, 480, 400000);
    EXPECT_EQ(video->cbFormat, 1128u);
    EXPECT_EQ(video->lSampleSize, 460800u);
    const TMediaType audio = PcmAudioType(2, 44100);
    // 18 bytes is the packed size of the wave format record; ordinary alignment would pad it to
    // 20.
    EXPECT_EQ(audio->cbFormat, 18u);
    // 44100 samples * 2 channels * 2 bytes, so PcmAudioType makes 16-bit samples.
    EXPECT_EQ(WaveFormatOf(audio.get())->nAvgBytesPerSec, 176400u);
}

} // namespace
