// Run by hand: ostrel-skin-items <skin folder or .asz file> <output folder> [section ...]
// loads the skin with a skin manager, as a program does, and writes what the
// skin painters make of the sections named (every section when none is
// named, letter case ignored) as PNG files, for looking at:
//   <SECTION>-item-<state>.png      the whole item (background, corner images,
//                                   border) 120 x 40 or larger, over a grey
//                                   checker board given as what lies below;
//   <SECTION>-layered-<state>.png   the section for a layered window, its
//                                   alpha kept (written unpremultiplied);
//   <SECTION>-<KEY>-<image>.png     each state image of each image value of the
//                                   section as the skin holds it, with alpha;
//   <SECTION>-<KEY>-<image>-mask.png  its mask, for images with mask rows;
//   <SECTION>-<KEY>.png             a photograph pattern of the section.
// The load's messages go to the standard error; the program answers 1 when the
// skin does not load, 2 for wrong arguments.

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "PngOracle.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/graphics/Graphic.h"
#include "platform/win/Constants.h"
#include "skins/Bitmap32Blend.h"
#include "skins/SkinData.h"
#include "skins/SkinItemPainters.h"
#include "skins/SkinManager.h"

namespace {

// Prints what a load would show in message boxes.
class TPrintedMessageBoxes final : public IMessageBoxService {
public:
    int Show(const String& text, const String& caption, uint32_t) override {
        std::fprintf(stderr, "%s: %s\n", caption.ToUtf8().c_str(), text.ToUtf8().c_str());
        return IDOK;
    }
};

std::string Upper(std::string s) {
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// A name fit for a file name: characters other than letters, digits, '-' and '_' become '_'.
std::string FileNamePart(const String& name) {
    std::string s = name.ToUtf8();
    for (char& c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') c = '_';
    return s.empty() ? "_" : s;
}

class TWriter {
public:
    explicit TWriter(std::filesystem::path folder) : folder_(std::move(folder)) {}

    // Area of a 32-bit bitmap, clipped to it, as an RGBA (Alpha) or RGB PNG.
    void Write(const std::string& name, TBitmap& bitmap, TRect area, bool alpha, bool premultiplied = false) {
        area.Left = std::max(area.Left, 0);
        area.Top = std::max(area.Top, 0);
        area.Right = std::min(area.Right, bitmap.Width());
        area.Bottom = std::min(area.Bottom, bitmap.Height());
        if (bitmap.PixelFormat() != pf32bit || area.Left >= area.Right || area.Top >= area.Bottom) {
            std::fprintf(stderr, "%s: nothing to write\n", name.c_str());
            return;
        }
        const int channels = alpha ? 4 : 3;
        std::vector<uint8_t> samples;
        samples.reserve(size_t(area.Width()) * size_t(area.Height()) * size_t(channels));
        for (int y = area.Top; y < area.Bottom; ++y) {
            const uint8_t* row = bitmap.ScanLine(y);
            for (int x = area.Left; x < area.Right; ++x) {
                const uint8_t* p = row + size_t(x) * 4;
                const int a = p[3];
                for (const int c : {2, 1, 0}) {
                    int v = p[c];
                    if (premultiplied) v = a == 0 ? 0 : std::min(255, (v * 255 + a / 2) / a);
                    samples.push_back(uint8_t(v));
                }
                if (alpha) samples.push_back(uint8_t(a));
            }
        }
        const std::vector<uint8_t> file = WritePngSamples(area.Width(), area.Height(), alpha ? 6 : 2, samples);
        const std::filesystem::path path = folder_ / (name + ".png");
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
        std::printf("%s (%dx%d)\n", path.c_str(), area.Width(), area.Height());
        ++written_;
    }
    int Written() const noexcept { return written_; }

private:
    std::filesystem::path folder_;
    int written_ = 0;
};

// A grey checker board of 8-pixel squares: what lies below the items.
std::unique_ptr<TBitmap> Checker(int width, int height) {
    auto bitmap = CreateBmp32(width, height);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(bitmap->ScanLine(y));
        for (int x = 0; x < width; ++x) row[x] = (x / 8 + y / 8) % 2 ? 0xFFC8C8C8u : 0xFFF4F4F4u;
    }
    return bitmap;
}

void WriteSection(TWriter& out, TsSkinManager& m, int index) {
    const TsGeneralData& section = m.gd[size_t(index)];
    const std::string prefix = FileNamePart(section.ClassName);
    const int states = std::max(section.States, 1);

    // The item: large enough for two border frames.
    int width = 120, height = 40;
    if (m.IsValidImgIndex(section.BorderIndex)) {
        const TsMaskData& border = m.ma[size_t(section.BorderIndex)];
        width = std::clamp(2 * TsSkinManager::MaskFrameWidth(border), width, 1024);
        height = std::clamp(2 * TsSkinManager::MaskFrameHeight(border), height, 1024);
    }
    const std::unique_ptr<TBitmap> below = Checker(width, height);
    for (int state = 0; state < states; ++state) {
        const std::unique_ptr<TBitmap> item = Checker(width, height);
        PaintSkinItem(index, section.ClassName, TCacheInfo{below.get(), 0, 0, 0xFF00FF, true}, -1, -1, &m, item.get(),
                      TPoint{0, 0}, TRect{0, 0, width, height}, state);
        out.Write(prefix + "-item-" + std::to_string(state), *item, TRect{0, 0, width, height}, false);

        const std::unique_ptr<TBitmap> layered = CreateBmp32(width, height);
        for (int y = 0; y < height; ++y) std::fill_n(layered->ScanLine(y), size_t(width) * 4, uint8_t(0));
        PaintSectionToBitmap(index, true, state, &m, layered.get(), TRect{0, 0, width, height}, TPoint{0, 0});
        out.Write(prefix + "-layered-" + std::to_string(state), *layered, TRect{0, 0, width, height}, true, true);
    }

    // The section's own image values, each state image as the skin holds it.
    for (const TsMaskData& mask : m.ma) {
        if (!SameText(mask.ClassName, section.ClassName)) continue;
        TBitmap* source = mask.Bmp ? mask.Bmp : m.MasterBitmap.get();
        if (!source) continue;
        const int images = std::max<int>(mask.ImageCount, 1);
        const int rows = std::max<int>(mask.MaskType, 0) + 1;
        const int w = mask.R.Width() / images, h = mask.R.Height() / rows;
        const std::string name = prefix + "-" + FileNamePart(mask.PropertyName);
        for (int i = 0; i < images; ++i) {
            const TRect cell{mask.R.Left + i * w, mask.R.Top, mask.R.Left + (i + 1) * w, mask.R.Top + h};
            out.Write(name + "-" + std::to_string(i), *source, cell, true);
            if (mask.MaskType > 0)
                out.Write(name + "-" + std::to_string(i) + "-mask", *source,
                          TRect{cell.Left, cell.Top + h, cell.Right, cell.Bottom + h}, false);
        }
    }
    for (const TsPatternData& pattern : m.pa) {
        if (!pattern.Img || !SameText(pattern.ClassName, section.ClassName)) continue;
        const std::unique_ptr<TBitmap> picture = CreateBmp32(pattern.Img->Width(), pattern.Img->Height());
        picture->Canvas()->Draw(0, 0, pattern.Img);
        out.Write(prefix + "-" + FileNamePart(pattern.PropertyName), *picture,
                  TRect{0, 0, picture->Width(), picture->Height()}, false);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <skin folder or .asz file> <output folder> [section ...]\n", argv[0]);
        return 2;
    }
    std::error_code ec;
    const std::filesystem::path skin = std::filesystem::absolute(argv[1], ec);
    const std::filesystem::path folder = argv[2];
    std::filesystem::create_directories(folder, ec);
    if (ec || !std::filesystem::exists(skin)) {
        std::fprintf(stderr, "%s: %s\n", ec ? folder.c_str() : argv[1], ec ? ec.message().c_str() : "not found");
        return 2;
    }
    std::set<std::string> wanted;
    for (int i = 3; i < argc; ++i) wanted.insert(Upper(argv[i]));

    TPrintedMessageBoxes boxes;
    TMessageBoxServiceScope scope(boxes);
    TsSkinManager manager(nullptr);
    const std::filesystem::path place = skin.has_filename() ? skin : skin.parent_path();
    manager.SetSkinDirectory(String::FromUtf8(place.parent_path().string()));
    manager.SetSkinName(String::FromUtf8(place.filename().string()));
    // A packed skin is named without its ".asz".
    const bool packed = Upper(place.extension().string()) == ".ASZ";
    const String name = String::FromUtf8((packed ? place.stem() : place.filename()).string());
    if (!manager.Active() || !SameText(manager.SkinName(), name) || manager.gd.empty()) {
        std::fprintf(stderr, "%s: the skin did not load\n", argv[1]);
        return 1;
    }
    std::printf("%s: %zu sections, %zu images, %zu patterns\n", argv[1], manager.gd.size(), manager.ma.size(),
                manager.pa.size());

    TWriter out(folder);
    std::set<std::string> found;
    for (size_t i = 0; i < manager.gd.size(); ++i) {
        const std::string section = Upper(manager.gd[i].ClassName.ToUtf8());
        if (!wanted.empty() && !wanted.count(section)) continue;
        found.insert(section);
        WriteSection(out, manager, int(i));
    }
    for (const std::string& section : wanted)
        if (!found.count(section)) std::fprintf(stderr, "%s: no such section\n", section.c_str());
    std::printf("%d files written to %s\n", out.Written(), folder.c_str());
    return 0;
}
