/*
 * Checks how a picture finds a graphic class by file extension, loads, saves and assigns through
 * it, and how the registered formats turn into filter strings. A small bitmap class ignores its
 * stream and reports fixed progress, so what reaches the picture's events can be compared exactly.
 * Format registrations outlive a single test, so the fixture withdraws that class after each one;
 * otherwise the exact filter strings would depend on the order of the tests.
 */
#include <cstdlib>
#include <string>
#include <vector>

#include "GraphicsFixture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/graphics/Icon.h"
#include "platform/ui/graphics/Picture.h"

// A decoder of its own format: reports its progress and makes a 4x2 bitmap.
class TTstBitmap : public TBitmap {
    RTL_CLASS(TTstBitmap, TBitmap);

public:
    // The stream is not read, so any file content will do. The percents 0, 50 and 100 are what the
    // first test expects to receive through the picture, in this order.
    void LoadFromStream(TStream&) override {
        Progress(psStarting, 0, false, TRect{0, 0, 4, 1}, u"Preparing...");
        SetSize(4, 2);
        Progress(psRunning, 50, true, TRect{0, 1, 4, 2}, u"");
        Progress(psEnding, 100, false, TRect{0, 0, 4, 2}, u"");
    }
};
RTL_PUBLISHED_NONE(TTstBitmap);

namespace {

class PictureTest : public GraphicsTest {
protected:
    // Runs after tests that registered nothing or have already unregistered the class as well, and
    // comes before the base class takes down its own part.
    void TearDown() override {
        UnregisterGraphicClass(TTstBitmap::StaticClass());
        GraphicsTest::TearDown();
    }
    // OSTREL_HOME must be set, because a std::string cannot be built from the null pointer that
    // getenv returns otherwise.
    static String HomeFile(const char* name) { return String(std::string(std::getenv("OSTREL_HOME")) + "/" + name); }
    // Writes the characters without the terminating zero. The stream goes out of scope on return,
    // before the test loads the file.
    static void WriteFile(const String& fileName, const char* text) {
        TFileStream file(fileName, fmCreate);
        file.WriteBuffer(text, int64_t(std::char_traits<char>::length(text)));
    }
};

TEST_F(PictureTest, LoadsAFileThroughTheClassRegisteredForItsExtensionIgnoringCase) {
    // Registered in lower case while the file is named a.TST, so the lookup has to ignore case.
    RegisterFileFormat(u"tst", u"Test pictures", TTstBitmap::StaticClass());
    const String fileName = HomeFile("a.TST");
    WriteFile(fileName, "whatever");

    TPicture picture;
    std::vector<TProgressStage> stages;
    std::vector<int> percents;
    picture.OnProgress = [&](TObject* sender, TProgressStage stage, uint8_t percent, bool, const TRect&,
                             const String&) {
        // While the picture has no graphic there is nothing to compare with, so the sender is
        // compared with itself and passes.
        EXPECT_EQ(sender, picture.Graphic() ? picture.Graphic() : sender);
        stages.push_back(stage);
        percents.push_back(percent);
    };
    int changes = 0;
    picture.OnChange = [&](TObject*) { ++changes; };
    picture.LoadFromFile(fileName);

    ASSERT_NE(dynamic_cast<TTstBitmap*>(picture.Graphic()), nullptr);
    EXPECT_EQ(stages, (std::vector<TProgressStage>{psStarting, psRunning, psEnding}));
    EXPECT_EQ(percents, (std::vector<int>{0, 50, 100}));
    EXPECT_EQ(picture.Width(), 4);
    EXPECT_EQ(picture.Height(), 2);
    // The load counts as one change, although the decoder sets its size and reports progress three
    // times.
    EXPECT_EQ(changes, 1);
    picture.Bitmap()->SetSize(5, 5); // a test graphic is a bitmap: kept, and its changes reach the picture
    EXPECT_NE(dynamic_cast<TTstBitmap*>(picture.Graphic()), nullptr);
    EXPECT_EQ(changes, 2);
}

TEST_F(PictureTest, UnknownExtensionsRaiseAndLeaveThePictureAsItWas) {
    TPicture picture;
    picture.Bitmap()->SetSize(2, 2);
    // A name without an extension is reported with a bare dot.
    for (const char* name : {"picture.xyz", "no-extension"}) {
        SCOPED_TRACE(name);
        try {
            picture.LoadFromFile(HomeFile(name));
            ADD_FAILURE() << "no exception";
        } catch (const EInvalidGraphic& e) {
            EXPECT_EQ(e.Message().ToUtf8(), std::string(name) == "picture.xyz"
                                                ? "Unknown picture file extension (.xyz)"
                                                : "Unknown picture file extension (.)");
        }
    }
    EXPECT_EQ(picture.Width(), 2);
    // A known extension with malformed data.
    const String fileName = HomeFile("broken.bmp");
    // The text starts with the BM signature of a bitmap but has 13 characters, fewer than the 14
    // bytes of a bitmap file header.
    WriteFile(fileName, "BM not really");
    EXPECT_THROW(picture.LoadFromFile(fileName), EInvalidGraphic);
    EXPECT_EQ(picture.Width(), 2);
}

TEST_F(PictureTest, FiltersListEveryRegisteredFormatOfTheClass) {
    EXPECT_EQ(GraphicFilter(TGraphic::StaticClass()),
              String("All (*.bmp;*.ico;*.jpg;*.jpeg)|*.bmp;*.ico;*.jpg;*.jpeg|Bitmaps (*.bmp)|*.bmp|Icons (*.ico)|*.ico|"
                     "JPEG images (*.jpg)|*.jpg|JPEG images (*.jpeg)|*.jpeg"));
    // The leading dot and the capitals are dropped: the filter shows *.tst, placed last as the
    // latest registration.
    RegisterFileFormat(u".TST", u"Test pictures", TTstBitmap::StaticClass());
    EXPECT_EQ(GraphicFilter(TGraphic::StaticClass()),
              String("All (*.bmp;*.ico;*.jpg;*.jpeg;*.tst)|*.bmp;*.ico;*.jpg;*.jpeg;*.tst|Bitmaps (*.bmp)|*.bmp|"
                     "Icons (*.ico)|*.ico|JPEG images (*.jpg)|*.jpg|JPEG images (*.jpeg)|*.jpeg|"
                     "Test pictures (*.tst)|*.tst"));
    // The filter takes in classes derived from the one asked for, so the test format appears with
    // the bitmaps while icons and JPEG images drop out.
    EXPECT_EQ(GraphicFilter(TBitmap::StaticClass()),
              String("All (*.bmp;*.tst)|*.bmp;*.tst|Bitmaps (*.bmp)|*.bmp|Test pictures (*.tst)|*.tst"));
    EXPECT_EQ(GraphicExtension(TIcon::StaticClass()), String("ico"));
    EXPECT_EQ(GraphicFileMask(TTstBitmap::StaticClass()), String("*.tst"));
    EXPECT_EQ(GraphicClassOfExtension(u".Tst"), TTstBitmap::StaticClass());

    UnregisterGraphicClass(TTstBitmap::StaticClass());
    EXPECT_EQ(GraphicClassOfExtension(u"tst"), nullptr);
    EXPECT_EQ(GraphicClassOfExtension(u"bmp"), TBitmap::StaticClass());
    EXPECT_THROW(RegisterFileFormat(u"pic", u"Pictures", TPicture::StaticClass()), EInvalidOperation);
}

TEST_F(PictureTest, SavedBitmapsLoadBackAsBitmaps) {
    TPicture picture;
    picture.Bitmap()->SetPixelFormat(pf24bit);
    picture.Bitmap()->SetSize(3, 2);
    // The last pixel of the 3 x 2 image, so a wrong width, height or row order in the saved file
    // would lose it.
    picture.Bitmap()->Canvas()->SetPixel(2, 1, clRed);
    const String fileName = HomeFile("saved.bmp");
    picture.SaveToFile(fileName);

    TPicture loaded;
    loaded.LoadFromFile(fileName);
    ASSERT_NE(dynamic_cast<TBitmap*>(loaded.Graphic()), nullptr);
    EXPECT_EQ(loaded.Bitmap()->Canvas()->Pixel(2, 1), clRed);

    // Assigning copies the graphic; asking for an icon replaces the bitmap by an empty icon.
    TPicture copy;
    copy.Assign(&loaded);
    // Two distinct objects: a later change to one picture's graphic must not reach the other.
    ASSERT_NE(copy.Graphic(), loaded.Graphic());
    EXPECT_EQ(copy.Width(), 3);
    TBitmap bitmap;
    bitmap.Assign(&copy);
    EXPECT_EQ(bitmap.Canvas()->Pixel(2, 1), clRed);
    EXPECT_TRUE(copy.Icon()->Empty());
    copy.Assign(nullptr);
    EXPECT_EQ(copy.Graphic(), nullptr);
}

} // namespace
