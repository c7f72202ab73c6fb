#pragma once
// Files the video effects read, with awkward names, made in the running
// test's own folder.

#include <string>

#include "platform/rtl/String.h"

inline constexpr char16_t kChineseFontFile[] = u"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

struct TFilterTestFiles {
    TFilterTestFiles();

    String folder;        // blanks, an apostrophe, ':', ',', '[', ']' and ';' in its name
    String greenLogo;     // a 16 x 16 green bitmap
    String subtitles;     // UTF-8: "Hello 世界" from 0.5 s to 1.5 s
    String gbkSubtitles;  // GBK: "你好" from 0.5 s to 1.5 s
};

void WriteFileBytes(const String& path, const std::string& bytes);
// A 24-bit bitmap of one colour (0xRRGGBB).
void WriteSolidBmp(const String& path, int width, int height, uint32_t rgb);
