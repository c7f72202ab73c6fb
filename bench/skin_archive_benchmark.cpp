// Reading a packed skin of about 20 MiB (ReadPackedSkin: every entry inflated
// into its own memory stream) against zlib's uncompress of the same entries
// into buffers of their sizes, timed in turns in the same run. The skin is
// written by the test packer: the options text, four 2048 x 512 32-bit
// bitmaps of flat areas, gradients and noise, and 360 incompressible
// pictures of 40 KiB, as PNG and JPEG files are. The target is a ratio of at
// most 1.3; it is printed last.

#include <zlib.h>

#include <cstdio>
#include <memory>
#include <random>
#include <stdexcept>

#include "../tests/skins/SkinPacker.h"
#include "BenchTiming.h"
#include "skins/SkinArchive.h"

namespace {

TPackerBytes SkinBitmap(int width, int height, uint32_t seed) {
    std::mt19937 random(seed);
    TPackerBytes pixels(size_t(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &pixels[(size_t(y) * width + x) * 4];
            const int area = (x / 128 + y / 64) % 4;
            const uint8_t noise = uint8_t(random() % 8);
            p[0] = area == 0 ? 0xFF : area == 1 ? uint8_t(x) : uint8_t(y + noise);
            p[1] = area == 0 ? 0x00 : uint8_t(x + y);
            p[2] = area == 0 ? 0xFF : area == 2 ? uint8_t(noise * 16) : uint8_t(y);
            p[3] = area == 3 ? uint8_t(x) : 0xFF;
        }
    return pixels;
}

TPackerBytes Noise(size_t size, uint32_t seed) {
    std::mt19937 random(seed);
    TPackerBytes bytes(size);
    for (uint8_t& b : bytes) b = uint8_t(random());
    return bytes;
}

struct TEntryStream {
    const uint8_t* data;
    size_t compressed;
    size_t inflated;
};

int32_t Int32At(const TPackerBytes& bytes, size_t at) {
    return int32_t(uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
                   uint32_t(bytes[at + 3]) << 24);
}

} // namespace

int main() {
    TSkinPacker packer;
    std::string options;
    for (int section = 0; options.size() < 64 * 1024; ++section)
        options += "[SECTION" + std::to_string(section) + "]\r\nCOLOR=" + std::to_string(section * 7919 % 16777216) +
                   "\r\nGLOW=4\r\nIMAGEPERCENT=50\r\nPARENTCLASS=BUTTON\r\n\r\n";
    packer.Add("Options.dat", options);
    for (int i = 0; i < 4; ++i) packer.Add("master" + std::to_string(i) + ".bmp", SkinBitmap(2048, 512, uint32_t(i)));
    for (int i = 0; i < 360; ++i) packer.Add("picture" + std::to_string(i) + ".png", Noise(40 * 1024, uint32_t(100 + i)));
    std::vector<TSkinPacker::TStreamSpan> streams;
    const TPackerBytes archive = packer.Bytes(&streams);

    // The baseline's entries: each zlib stream, its length and what it inflates to (S, just before it).
    std::vector<TEntryStream> entries;
    size_t inflatedTotal = 0;
    for (const TSkinPacker::TStreamSpan& stream : streams) {
        const size_t inflated = size_t(Int32At(archive, stream.Offset - 4));
        entries.push_back({archive.data() + stream.Offset, stream.Length, inflated});
        inflatedTotal += inflated;
    }

    const TTimedRun ours{{}, [&] {
                             auto convertor = std::make_unique<TacSkinConvertor>();
                             convertor->SetPackedData(std::make_unique<TMemoryStream>());
                             convertor->PackedData()->WriteBuffer(archive.data(), int64_t(archive.size()));
                             ReadPackedSkin(convertor);
                             if (convertor->ImageCount() != int32_t(entries.size()) - 1) throw std::logic_error("misread");
                         }};
    const TTimedRun zlib{{}, [&] {
                             const TPackerBytes copy = archive; // as ours copies the packed bytes into its stream
                             std::vector<std::unique_ptr<uint8_t[]>> outputs;
                             for (const TEntryStream& entry : entries) {
                                 outputs.emplace_back(new uint8_t[entry.inflated + 1]);
                                 uLongf size = uLongf(entry.inflated);
                                 const int result = uncompress(outputs.back().get(), &size,
                                                               copy.data() + (entry.data - archive.data()), uLong(entry.compressed));
                                 if (result != Z_OK || size != entry.inflated) throw std::logic_error("uncompress failed");
                             }
                         }};
    const TPairedTimes times = PairedMedians(15, ours, zlib);
    std::printf("packed skin: %zu entries, %.1f MiB packed, %.1f MiB inflated\n", entries.size(),
                double(archive.size()) / (1 << 20), double(inflatedTotal) / (1 << 20));
    std::printf("ReadPackedSkin        %8.2f ms\n", times.first * 1e3);
    std::printf("zlib uncompress       %8.2f ms\n", times.second * 1e3);
    std::printf("ratio ReadPackedSkin / uncompress %.2f\n", times.ratio);
    return 0;
}
