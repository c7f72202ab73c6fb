/*
 * Writes the small files the effect tests read: a bitmap assembled byte by byte and two subtitle
 * files, one in UTF-8 and one in GBK. The constructor makes the folder first, as opening a file
 * for writing does not create it.
 */
#include "FilterTestFiles.h"

#include <fstream>

#include "TestMedia.h"
#include "platform/rtl/Files.h"

void WriteFileBytes(const String& path, const std::string& bytes) {
    std::ofstream(path.ToUtf8(), std::ios::binary) << bytes;
}

void WriteSolidBmp(const String& path, int width, int height, uint32_t rgb) {
    // Bitmap rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes and fill 16.
    const int rowBytes = (width * 3 + 3) / 4 * 4;
    const uint32_t imageSize = uint32_t(rowBytes * height), fileSize = 54 + imageSize;
    std::string bytes(fileSize, '\0');
    auto put32 = [&](size_t at, uint32_t value) {
        // Lowest byte first, so 54 is stored as 54, 0, 0, 0.
        for (int i = 0; i < 4; ++i) bytes[at + i] = char(value >> (8 * i));
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(2, fileSize);
    put32(10, 54);
    put32(14, 40);
    put32(18, uint32_t(width));
    put32(22, uint32_t(height));
    bytes[26] = 1;
    bytes[28] = 24;
    put32(34, imageSize);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const size_t at = 54 + size_t(y) * rowBytes + size_t(x) * 3;
            // Pixels are stored blue, green, red.
            bytes[at] = char(rgb & 0xFF);
            bytes[at + 1] = char((rgb >> 8) & 0xFF);
            bytes[at + 2] = char((rgb >> 16) & 0xFF);
        }
    WriteFileBytes(path, bytes);
}

// The name ends in a slash, so file names are simply appended.
TFilterTestFiles::TFilterTestFiles() : folder(TestFolder() + u"dir with blanks, it's: [x];/") {
    ForceDirectories(folder);
    greenLogo = folder + u"logo 'one': a,b.bmp";
    WriteSolidBmp(greenLogo, 16, 16, 0x00FF00);
    subtitles = folder + u"字幕 it's.srt";
    WriteFileBytes(subtitles, "1\n00:00:00,500 --> 00:00:01,500\nHello 世界\n");
    gbkSubtitles = folder + u"gbk.srt";
    WriteFileBytes(gbkSubtitles, "1\n00:00:00,500 --> 00:00:01,500\n\xC4\xE3\xBA\xC3\n");
}
