/*
 * Checks the string SourceFileFilter returns, in which descriptions and mask lists alternate.
 * Split cuts it at the bars into pairs, then cuts the second half of a pair at the semicolons, so
 * that masks are compared whole and not as pieces of longer ones.
 */
#include "app/wizards/SourceFileFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

// Keeps empty parts: "a||b" gives three, and a text without the separator, even an empty one,
// gives one.
std::vector<String> Split(const String& text, char16_t separator) {
    std::vector<String> parts;
    size_t start = 0;
    for (size_t end; (end = text.find(separator, start)) != String::npos; start = end + 1)
        parts.push_back(text.substr(start, end - start));
    parts.push_back(text.substr(start));
    return parts;
}

// The filters keep their names and order; each lists its masks in its name too
// and holds every kind of its files the converter reads, sound-only names under
// sounds.
TEST(SourceFileFilter, EachFilterListsTheExtensionsOfItsKindTheConverterReads) {
    const std::vector<String> parts = Split(SourceFileFilter(), u'|');
    // Four pairs. The loop reads up to parts[7], so a shorter list has to stop the test here.
    ASSERT_EQ(parts.size(), 8u);
    const struct {
        const char16_t* name;
        std::vector<const char16_t*> masks;
        std::vector<const char16_t*> notMasks;
    } filters[] = {
        {u"Video Files(",
         {u"*.flv", u"*.mp4", u"*.mkv", u"*.ts", u"*.dv", u"*.webm", u"*.ogv", u"*.rm", u"*.rmvb", u"*.mxf"},
         {u"*.m4a", u"*.m4b", u"*.wma", u"*.ogg"}},
        {u"Picture Files(", {u"*.bmp", u"*.jpg", u"*.png"}, {}},
        {u"Audio Files (", {u"*.wav", u"*.mp3", u"*.flac", u"*.opus", u"*.m4a", u"*.m4b", u"*.wma", u"*.ogg"}, {}},
        {u"All Files(", {u"*.*"}, {}},
    };
    for (size_t i = 0; i < std::size(filters); ++i) {
        SCOPED_TRACE(String(filters[i].name).ToUtf8());
        const String& description = parts[2 * i];
        const std::vector<String> masks = Split(parts[2 * i + 1], u';');
        EXPECT_TRUE(description.starts_with(filters[i].name)) << description.ToUtf8();
        EXPECT_EQ(description, filters[i].name + parts[2 * i + 1] + u")");
        for (const char16_t* mask : filters[i].masks)
            EXPECT_NE(std::find(masks.begin(), masks.end(), String(mask)), masks.end()) << String(mask).ToUtf8();
        // The sound-only masks refused under Video Files are all required under Audio Files, so
        // moving one between the two fails twice.
        for (const char16_t* mask : filters[i].notMasks)
            EXPECT_EQ(std::find(masks.begin(), masks.end(), String(mask)), masks.end()) << String(mask).ToUtf8();
    }
}

} // namespace
