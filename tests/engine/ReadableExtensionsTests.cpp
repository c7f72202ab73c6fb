/*
 * Checks the extension lists that ReadableExtensions returns for video, audio and pictures. One
 * table of samples pins which list holds an extension, then a pass over the full lists checks
 * their order, their letter case and that they do not overlap.
 */
#include "engine/ReadableExtensions.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

bool Has(const std::vector<String>& list, const char16_t* extension) {
    return std::find(list.begin(), list.end(), String(extension)) != list.end();
}

// Containers read by a demuxer of another name (Ogg's, Matroska's) count, each
// extension has one kind, and subtitles and texts are no media.
TEST(ReadableExtensions, NameEveryKindOfMediaTheLibrariesReadOnce) {
    const TReadableExtensions read = ReadableExtensions();
    const struct {
        const char16_t* extension;
        const std::vector<String>* kind;
    } cases[] = {
        {u"webm", &read.video}, {u"ogv", &read.video},  {u"mkv", &read.video},     {u"mp4", &read.video},
        {u"flac", &read.audio}, {u"opus", &read.audio}, {u"mka", &read.audio},     {u"wav", &read.audio},
        {u"png", &read.pictures}, {u"jpg", &read.pictures}, {u"gif", &read.pictures},
        // Sound-only names of video containers, and containers of no MIME kind.
        {u"m4a", &read.audio},  {u"m4b", &read.audio},  {u"wma", &read.audio},     {u"ogg", &read.audio},
        {u"rm", &read.video},   {u"rmvb", &read.video}, {u"mxf", &read.video},
        {u"srt", nullptr},      {u"txt", nullptr},      {u"vtt", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(String(c.extension).ToUtf8());
        // Checks absence as well as presence: "webm" must be in read.video and missing from the
        // other two. A null kind equals none of the three addresses, so "srt" must be missing from
        // all.
        for (const std::vector<String>* list : {&read.video, &read.audio, &read.pictures})
            EXPECT_EQ(Has(*list, c.extension), list == c.kind);
    }
    for (const std::vector<String>* list : {&read.video, &read.audio, &read.pictures}) {
        EXPECT_TRUE(std::is_sorted(list->begin(), list->end()));
        for (const String& extension : *list) {
            EXPECT_EQ(extension, LowerCase(extension));
            // Adds the three memberships as 0 or 1, so an extension listed under both video and
            // audio gives 2 and fails.
            EXPECT_EQ(int(Has(read.video, extension.c_str())) + Has(read.audio, extension.c_str()) +
                          Has(read.pictures, extension.c_str()),
                      1)
                << extension.ToUtf8();
        }
    }
}

} // namespace
