// Which files hold a program stream copied off an encrypted disc.

#include "engine/ProgramStreamCheck.h"

#include <gtest/gtest.h>

#include "TestDvd.h"
#include "TestDvdFaults.h"
#include "TestMedia.h"

namespace {

// A title set's video objects: clear, scrambled whole or in their first
// half, or worn (one bit in a hundred flipped); and what is no such file.
TEST(ProgramStreamCheck, AFileIsEncryptedWhenItsPacksAreScrambledInARunNotWhenTheyAreWorn) {
    const String objects = "/VIDEO_TS/VTS_01_1.VOB";
    const String clear = TestDvdSoundFormatsFolder();
    const struct {
        String path;
        bool scrambled;
    } cases[] = {
        {clear + objects, false},
        {ScrambledDvdCopy(clear, "encrypted") + objects, true},
        {ScrambledDvdCopy(clear, "half-encrypted", 0.5) + objects, true},
        {FlippedDvdCopy(clear, "worn", 1) + objects, false},
        {clear + "/VIDEO_TS/VIDEO_TS.IFO", false},
        {clear + "/VIDEO_TS", false},
        {TestFolder() + "missing.vob", false},
    };
    for (const auto& c : cases) EXPECT_EQ(ScrambledProgramStream(c.path), c.scrambled) << c.path.ToUtf8();
}

} // namespace
