// The alpha image list's CreateBitmap32 when the item's cache holds the size
// asked for, against making a new 32-bit bitmap of that size and copying a
// 32-bit bitmap's rows into it: the ratio is what the list's checks and the
// cache lookup cost on top of the copy. Sizes: the 16x16 and 48x16 glyphs of
// the skins, and a 256x256 picture. Each round times a batch of calls of
// both in turns; the last line lists the ratios, ours over the copy.

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "BenchTiming.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/graphics/Crc32.h"
#include "skins/AlphaImageList.h"
#include "skins/Bitmap32Blend.h"

namespace {

constexpr int kRounds = 15;
constexpr int kCallsPerRound = 2000;

void PutBig32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

void PutChunk(std::vector<uint8_t>& file, const char* type, const std::vector<uint8_t>& body) {
    PutBig32(file, uint32_t(body.size()));
    const size_t start = file.size();
    file.insert(file.end(), type, type + 4);
    file.insert(file.end(), body.begin(), body.end());
    PutBig32(file, Crc32(file.data() + start, file.size() - start));
}

// An RGBA PNG of varied colours and alphas, rows unfiltered.
std::vector<uint8_t> PngFile(int width, int height) {
    std::vector<uint8_t> raw;
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        for (int x = 0; x < width; ++x)
            raw.insert(raw.end(), {uint8_t(x * 7), uint8_t(y * 11), uint8_t(x + y), uint8_t(x * 13 + y * 3)});
    }
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), 6);
    packed.resize(packedSize);

    std::vector<uint8_t> file{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<uint8_t> header;
    PutBig32(header, uint32_t(width));
    PutBig32(header, uint32_t(height));
    header.insert(header.end(), {8, 6, 0, 0, 0});
    PutChunk(file, "IHDR", header);
    PutChunk(file, "IDAT", packed);
    PutChunk(file, "IEND", {});
    return file;
}

std::unique_ptr<TBitmap> CopyOf(TBitmap& source) {
    auto copy = CreateBmp32(source.Width(), source.Height());
    const size_t bytes = size_t(source.Width()) * 4;
    for (int y = 0; y < source.Height(); ++y) std::memcpy(copy->ScanLine(y), source.ScanLine(y), bytes);
    return copy;
}

struct TFigure {
    int width, height;
    TPairedTimes times; // the list's cached bitmap, then the copy
};

} // namespace

int main() {
    const int sizes[][2] = {{16, 16}, {48, 16}, {256, 256}};
    std::vector<TFigure> figures;
    for (const auto& size : sizes) {
        const int width = size[0], height = size[1];
        TsAlphaImageList list(nullptr);
        list.SetSize(width, height);
        const std::vector<uint8_t> png = PngFile(width, height);
        TsImgListItem* item = list.Items()->Add();
        item->ImgData.Write(png.data(), int64_t(png.size()));
        list.GenerateStdList();
        // The first request decodes and fills the cache; the timed ones find it.
        const std::unique_ptr<TBitmap> first = list.CreateBitmap32(0, width, height);
        if (!first || !item->CacheBmp) {
            std::fprintf(stderr, "the list made no cached bitmap of %dx%d\n", width, height);
            return 1;
        }
        size_t sink = 0;
        const TTimedRun cached{nullptr, [&] {
                                   for (int i = 0; i < kCallsPerRound; ++i)
                                       sink += size_t(list.CreateBitmap32(0, width, height)->Width());
                               }};
        const TTimedRun copied{nullptr, [&] {
                                   for (int i = 0; i < kCallsPerRound; ++i) sink += size_t(CopyOf(*first)->Width());
                               }};
        figures.push_back({width, height, PairedMedians(kRounds, cached, copied)});
        if (sink == 0) std::printf("(nothing made)\n");
    }
    for (const TFigure& f : figures)
        std::printf("CreateBitmap32 %3dx%-3d %8.2f us   copy %8.2f us\n", f.width, f.height,
                    1e6 * f.times.first / kCallsPerRound, 1e6 * f.times.second / kCallsPerRound);
    std::printf("ratios to the copy:");
    for (const TFigure& f : figures) std::printf("  %dx%d %.2f", f.width, f.height, f.times.ratio);
    std::printf("\n");
    return 0;
}
