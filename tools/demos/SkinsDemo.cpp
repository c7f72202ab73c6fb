// The PNG decoder and PNG drawing on the real desktop, for looking at: a grid
// of the icon themes' own 48x48 pictures, each loaded by file name through the
// picture registry (so the skin units' registration for ".png" is what reaches
// the decoder) and drawn over a checker board; 32-bit pictures draw with their
// alpha. Below, six of the 32-bit pictures drawn plain, with their fading
// reflection, stretched to twice and to half their size, and as the 32-bit
// icons made of them. Once the form shows, the screen is saved as PNG and the
// program ends. Run by scripts/screenshot.sh under Xvfb.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "DemoRun.h"
#include "platform/rtl/Conversions.h"
#include "platform/ui/CustomControl.h"
#include "platform/ui/Forms.h"
#include "platform/ui/UiUnits.h"
#include "platform/ui/graphics/Picture.h"
#include "platform/win/icons/Icons.h"
#include "skins/PNGGraphic.h"
#include "skins/PngIcons.h"
#include "skins/SkinsUnits.h"

namespace {

constexpr int kIconColumns = 10, kIconRows = 3;
constexpr int kCellSize = 64;   // room for a 48-pixel icon and its margin
constexpr int kCheckerSize = 8; // squares of the board the icons lie on
constexpr int kCaptionHeight = 28;
constexpr int kMargin = 10;
// The drawings of the 32-bit pictures: two sets of three rows, each row a
// picture plain, reflected, twice and half its size, and its icon.
constexpr int kSamples = 6, kSampleRows = 3;
constexpr int kSampleTop = kCaptionHeight + kIconRows * kCellSize + 30;
constexpr int kSampleRowHeight = 106; // the doubled picture and a margin
constexpr int kKindColumns[5] = {8, 72, 136, 248, 288}; // left edges inside a set
constexpr int kSetWidth = 350;
const char16_t* const kKindNames[5] = {u"原图", u"倒影", u"放大 2 倍", u"缩小", u"32 位图标"};

// Colourful icons (not the one-colour symbolic ones), spread over the themes' 48x48 folders.
std::vector<std::filesystem::path> IconFiles(size_t wanted) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::recursive_directory_iterator("/usr/share/icons", ec)) {
        const std::string path = entry.path().string();
        if (entry.path().extension() == ".png" && path.find("/48x48/") != std::string::npos &&
            path.find("symbolic") == std::string::npos)
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    std::vector<std::filesystem::path> chosen;
    const size_t step = std::max<size_t>(1, files.size() / wanted);
    for (size_t i = 0; i < files.size() && chosen.size() < wanted; i += step) chosen.push_back(files[i]);
    return chosen;
}

class TIconBoard : public TCustomControl {
public:
    TIconBoard(TComponent* owner, TWinControl* parent) : TCustomControl(owner) {
        for (const std::filesystem::path& file : IconFiles(kIconColumns * kIconRows)) {
            auto picture = std::make_unique<TPicture>();
            try {
                picture->LoadFromFile(String::FromUtf8(file.string()));
            } catch (const EInvalidGraphic& e) {
                std::fprintf(stderr, "%s: %s\n", file.c_str(), e.what());
                continue;
            }
            pictures_.push_back(std::move(picture));
        }
        for (const auto& picture : pictures_) {
            auto* png = dynamic_cast<TPNGGraphic*>(picture->Graphic());
            if (!png || png->PixelFormat() != pf32bit || samples_.size() == kSamples) continue;
            samples_.push_back(png);
            icons_.push_back(PngToIcon32(png));
        }
        SetAlign(alClient);
        SetParentColor(false);
        SetColor(clWindow);
        SetParent(parent);
    }
    ~TIconBoard() override {
        for (const HICON icon : icons_)
            if (icon) DestroyIcon(icon);
    }
    size_t Count() const noexcept { return pictures_.size(); }
    size_t SampleCount() const noexcept { return samples_.size(); }

protected:
    void Paint() override {
        const TRect r = ClientRect();
        Canvas()->Brush()->SetColor(clBtnFace);
        Canvas()->FillRect(r);
        Canvas()->TextOut(kMargin, 6, String(u"PNG 解码：") + IntToStr(int(pictures_.size())) +
                                          u" 个主题图标（/usr/share/icons），32 位图像按 alpha 绘制");
        Checker(TRect{kMargin, kCaptionHeight, kMargin + kIconColumns * kCellSize,
                      kCaptionHeight + kIconRows * kCellSize});
        for (size_t i = 0; i < pictures_.size() && i < size_t(kIconColumns * kIconRows); ++i) {
            TGraphic* icon = pictures_[i]->Graphic();
            if (auto* png = dynamic_cast<TPNGGraphic*>(icon)) png->Reflected = false;
            const int column = int(i) % kIconColumns, row = int(i) / kIconColumns;
            Canvas()->Draw(kMargin + column * kCellSize + (kCellSize - icon->Width()) / 2,
                           kCaptionHeight + row * kCellSize + (kCellSize - icon->Height()) / 2, icon);
        }
        PaintSamples();
    }

private:
    void Checker(const TRect& area) {
        for (int y = area.Top; y < area.Bottom; y += kCheckerSize)
            for (int x = area.Left; x < area.Right; x += kCheckerSize) {
                const bool dark = ((x - area.Left) / kCheckerSize + (y - area.Top) / kCheckerSize) % 2;
                Canvas()->Brush()->SetColor(dark ? TColor(0x00CCCCCC) : clWhite);
                Canvas()->FillRect(TRect{x, y, std::min(x + kCheckerSize, int(area.Right)),
                                         std::min(y + kCheckerSize, int(area.Bottom))});
            }
    }

    void PaintSamples() {
        const int sets = (int(samples_.size()) + kSampleRows - 1) / kSampleRows;
        for (int set = 0; set < sets; ++set) {
            const int left = kMargin + set * (kSetWidth + 10);
            Canvas()->Brush()->SetColor(clBtnFace);
            for (int kind = 0; kind < 5; ++kind)
                Canvas()->TextOut(left + kKindColumns[kind], kSampleTop - 20, kKindNames[kind]);
            Checker(TRect{left, kSampleTop, left + kSetWidth, kSampleTop + kSampleRows * kSampleRowHeight});
        }
        for (size_t i = 0; i < samples_.size(); ++i) {
            TPNGGraphic* png = samples_[i];
            const int w = png->Width(), h = png->Height();
            const int left = kMargin + int(i) / kSampleRows * (kSetWidth + 10);
            const int top = kSampleTop + int(i) % kSampleRows * kSampleRowHeight + 4;
            png->Reflected = false;
            Canvas()->Draw(left + kKindColumns[0], top, png);
            png->Reflected = true;
            Canvas()->Draw(left + kKindColumns[1], top, png);
            png->Reflected = false;
            Canvas()->StretchDraw(TRect{left + kKindColumns[2], top, left + kKindColumns[2] + 2 * w, top + 2 * h}, png);
            Canvas()->StretchDraw(TRect{left + kKindColumns[3], top, left + kKindColumns[3] + w / 2, top + h / 2}, png);
            if (icons_[i])
                DrawIconEx(Canvas()->Handle(), left + kKindColumns[4], top, icons_[i], 0, 0, 0, nullptr, DI_NORMAL);
        }
    }

    std::vector<std::unique_ptr<TPicture>> pictures_;
    std::vector<TPNGGraphic*> samples_; // 32-bit pictures among them
    std::vector<HICON> icons_;          // their icons, owned
};

QString outputPath;

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (!InstallDemoDesktop(argc, argv, outputPath)) return 2;
    RegisterUiUnits();
    RegisterSkinsUnits();
    InitializeUnits();

    TForm* form = Application().CreateForm<TForm>();
    form->BeginLoading();
    form->SetCaption(u"皮肤图像");
    form->SetBounds(20, 10, 2 * kSetWidth + 3 * kMargin + 16, kSampleTop + kSampleRows * kSampleRowHeight + 50);
    auto* board = new TIconBoard(form, form);
    form->EndLoading();
    std::printf("%zu icons decoded, %zu of 32 bits drawn as samples\n", board->Count(), board->SampleCount());


    return RunUntilScreenSaved(outputPath);
}
