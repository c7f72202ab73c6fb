// The data module's image lists hold a picture at every index the shell
// shows (toolbar, explorer, task states, finish alert), and nothing at the
// toolbar indexes nobody uses.

#include <gtest/gtest.h>

#include "MainWindowFixture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/graphics/ImageList.h"

namespace {

// How many pixels of picture Index differ from a white ground.
int InkedPixels(TImageList& list, int index) {
    TBitmap ground;
    ground.SetSize(list.Width(), list.Height());
    ground.Canvas()->Brush()->SetColor(clWhite);
    ground.Canvas()->FillRect(TRect{0, 0, list.Width(), list.Height()});
    list.Draw(ground.Canvas(), 0, 0, index);
    int inked = 0;
    for (int y = 0; y < list.Height(); ++y)
        for (int x = 0; x < list.Width(); ++x) inked += ground.Canvas()->Pixel(x, y) != clWhite;
    return inked;
}

TEST_F(MainWindowTest, TheShellsPicturesAreDrawnWhereTheyAreShown) {
    const struct {
        const char* name;
        TImageList* list;
        int count;
        std::vector<int> drawn;
    } cases[] = {{"toolbar", module_.ilToolbar(), 13, {0, 1, 2, 3, 5, 11, 12}},
                 {"explorer", module_.ilExplorer(), 2, {0, 1}},
                 {"task states", module_.ilList(), 5, {0, 1, 2, 3, 4}},
                 {"finish alert", module_.ilImages(), 1, {0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.list->Count(), c.count);
        for (int index = 0; index < c.count; ++index) {
            const bool shown = std::find(c.drawn.begin(), c.drawn.end(), index) != c.drawn.end();
            const int inked = InkedPixels(*c.list, index);
            // A tile covers most of its square; the unused ones stay empty.
            if (shown) EXPECT_GT(inked, c.list->Width() * c.list->Height() / 2) << index;
            else EXPECT_EQ(inked, 0) << index;
        }
    }
}

} // namespace
