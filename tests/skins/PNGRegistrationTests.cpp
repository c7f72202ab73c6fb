// The skin library's start-up registers the PNG decoder for ".png" picture
// files, so TPicture reaches it by file name; its shut-down removes it again.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "platform/rtl/UnitRegistry.h"
#include "platform/ui/UiUnits.h"
#include "platform/ui/graphics/PNGGraphic.h"
#include "platform/ui/graphics/Picture.h"
#include "platform/ui/graphics/PictureFormats.h"
#include "platform/ui/graphics/PngOracle.h"
#include "skins/SkinsUnits.h"

namespace {

// One file is loaded by two pictures, the first between Initialize and Finalize and the second
// after, so the change in outcome comes from the units having finished and not from the file.
TEST(PNGRegistration, PicturesLoadPngFilesUntilTheUnitsFinish) {
    // The extension is in capitals while the class is looked up below as .png, so loading needs a
    // match that ignores case. The variable must be set, since a std::string cannot be built from
    // a null pointer.
    const std::string path = std::string(std::getenv("OSTREL_HOME")) + "/a.PNG";
    const std::vector<uint8_t> file = WritePng({.width = 3, .height = 2, .colorType = 6, .depth = 8});
    // The unnamed stream is closed at the end of this statement, so the whole file is on disk
    // before LoadFromFile opens it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    const String fileName = String::FromUtf8(path);

    TUnitRegistry units;
    RegisterUiUnits(units);
    RegisterSkinsUnits(units);
    units.Initialize();
    TPicture picture;
    picture.LoadFromFile(fileName);
    ASSERT_NE(dynamic_cast<TPNGGraphic*>(picture.Graphic()), nullptr);
    EXPECT_EQ(picture.Width(), 3);
    EXPECT_EQ(picture.Height(), 2);
    const String filter = GraphicFilter(TGraphic::StaticClass());
    EXPECT_NE(filter.find(u"|Portable network graphics (Plumewright) (*.png)|*.png"), String::npos) << filter.ToUtf8();
    units.Finalize();

    EXPECT_EQ(GraphicClassOfExtension(u".png"), nullptr);
    TPicture after;
    EXPECT_THROW(after.LoadFromFile(fileName), EInvalidGraphic);
    EXPECT_EQ(after.Graphic(), nullptr);
}

} // namespace
