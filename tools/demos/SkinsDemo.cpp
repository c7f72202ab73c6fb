// The PNG decoder and PNG drawing on the real desktop, for looking at: a grid
// of the icon themes' own 48x48 pictures, each loaded by file name through the
// picture registry (so the skin units' registration for ".png" is what reaches
// the decoder) and drawn over a checker board; 32-bit pictures draw with their
// alpha. Below, six of the 32-bit pictures drawn plain, with their fading
// reflection, stretched to twice and to half their size, and as the 32-bit
// icons made of them. On the right, captions in the interface face as the
// skin painters draw them: with a glow, with contour colours, greyed, and
// cut with an ellipsis. Once the form shows, the screen is saved as PNG.
//
// Then a second form shows a skin loaded as a program loads one: the tests'
// own skin, written by the test-skin builder as a packed ".asz" file and
// read by a skin manager, beside the same skin loaded again with its hue
// turned by 120 degrees and its saturation lowered by 100: for each, its
// master bitmap (twice its size, over a checker board, key-coloured pixels
// left out), its JPEG photograph pattern, a checker texture cut from the
// master bitmap and tiled, and the small photograph that became a texture
// image. That screen is saved as <output>-loaded.png.
//
// Last, the forms the skin manager reaches besides plain ones: a document
// frame (the main form, waiting under the others until then) holding two
// document windows in its client window, and a form blended at opacity 160
// over part of it. That screen is saved as <output>-forms.png; as the window
// manager does not compose translucent windows, the desktop as our window
// system composes it is also written, as <output>-composite.png, and the
// program ends. Run by scripts/screenshot.sh under Xvfb.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include <stdlib.h>

#include <QGuiApplication>
#include <QScreen>

#include "skins/TestSkinBuilder.h"
#include "CheckerBoard.h"
#include "DemoRun.h"
#include "platform/rtl/Conversions.h"
#include "platform/ui/CustomControl.h"
#include "platform/ui/Forms.h"
#include "platform/ui/UiUnits.h"
#include "platform/ui/graphics/Picture.h"
#include "platform/win/backend/qttest/OffscreenDesktop.h"
#include "platform/win/icons/Icons.h"
#include "platform/win/window/Windows.h"
#include "skins/Bitmap32Blend.h"
#include "skins/PNGGraphic.h"
#include "skins/PaintPrimitives.h"
#include "skins/PngIcons.h"
#include "skins/SkinManager.h"
#include "skins/SkinCaptions.h"
#include "skins/SkinsUnits.h"

namespace {

constexpr int kIconColumns = 10, kIconRows = 3;
constexpr int kCellSize = 64;   // room for a 48-pixel icon and its margin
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
        PaintCheckerBoard(Canvas(), TRect{kMargin, kCaptionHeight, kMargin + kIconColumns * kCellSize,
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
    void PaintSamples() {
        const int sets = (int(samples_.size()) + kSampleRows - 1) / kSampleRows;
        for (int set = 0; set < sets; ++set) {
            const int left = kMargin + set * (kSetWidth + 10);
            Canvas()->Brush()->SetColor(clBtnFace);
            for (int kind = 0; kind < 5; ++kind)
                Canvas()->TextOut(left + kKindColumns[kind], kSampleTop - 20, kKindNames[kind]);
            PaintCheckerBoard(Canvas(),
                              TRect{left, kSampleTop, left + kSetWidth, kSampleTop + kSampleRows * kSampleRowHeight});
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

// Captions drawn into a 32-bit bitmap by the skin's text routines, then
// shown in a column right of the pictures: on a dark band with a glow under
// them, on a mid-tone band with a section's contour colours (normal and hot),
// greyed, shortened with an ellipsis, and given as UTF-8 bytes.
class TSkinCaptions : public TCustomControl {
public:
    static constexpr int kWidth = 262;

    TSkinCaptions(TComponent* owner, TWinControl* parent) : TCustomControl(owner), manager_(nullptr) {
        TsGeneralData section;
        section.ClassName = u"BUTTON";
        section.Props[0].Color = 0xE0E0E0;
        section.Props[0].FontColor = TsFontColor{0x402010, 0xFFFFFF, 0xFFFFFF, 0x403020, 0x403020};
        section.Props[1].FontColor = TsFontColor{0x0000C0, -1, 0x80FFFF, -1, 0x80FFFF};
        manager_.gd.push_back(section);
        SetAlign(alRight);
        SetWidth(kWidth);
        SetParent(parent);
    }

protected:
    void Paint() override {
        const TRect r = ClientRect();
        auto bitmap = CreateBmp32(r.Width(), r.Height());
        bitmap->Canvas()->Font()->SetHeight(-18);
        const int left = 8, right = r.Width() - kMargin;
        FillRect32(bitmap.get(), TRect{0, 0, r.Width(), r.Height()}, TColor(ColorToRGB(clBtnFace)), 255);
        FillRect32(bitmap.get(), TRect{left, kCaptionHeight, right, kCaptionHeight + 96}, 0x503010, 255);
        FillRect32(bitmap.get(), TRect{left, kCaptionHeight + 104, right, kCaptionHeight + 200}, 0xA0B0B8, 255);
        FillRect32(bitmap.get(), TRect{left, kCaptionHeight + 208, right, kCaptionHeight + 330}, 0xF4ECE4, 255);
        const UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
        auto line = [&](int top) { return TRect{left + 10, kCaptionHeight + top, right - 6, kCaptionHeight + top + 40}; };

        // One mask per caption, kept as a painter keeps it between paints.
        std::unique_ptr<TBitmap> mask, hotMask;
        PaintTextGlow(bitmap.get(), u"转换完成 (glow 6)", line(4), mask, 0xFFC080, 6, kGlowAll, format);
        DrawTextToBitmap32(bitmap.get(), u"转换完成 (glow 6)", clWhite, format, line(4));
        PaintTextGlow(bitmap.get(), u"热点 Hot (glow 3)", line(50), hotMask, 0x40FFFF, 3, kGlowAll, format);
        DrawTextToBitmap32(bitmap.get(), u"热点 Hot (glow 3)", 0x103050, format, line(50));

        DrawSkinnedText(bitmap.get(), u"轮廓文字 Contours", true, &manager_, false, 0, format, line(108));
        DrawSkinnedText(bitmap.get(), u"热点轮廓 Hot", true, &manager_, true, 0, format, line(154));

        DrawTextToBitmap32(bitmap.get(), u"灰色文字 Greyed", MixColors(0x402010, 0xE0E0E0, 0.4), format, line(212));
        String cut;
        CutTextWithEllipsis(bitmap->Canvas(), u"很长的标题会被省略号截断 A long caption", right - left - 16, cut);
        DrawTextToBitmap32(bitmap.get(), cut, 0x402010, format, line(250));
        DrawTextToBitmap32(bitmap.get(), u"DrawTextA: UTF-8 文字", 0x206020, format, line(288), true);
        Canvas()->Draw(0, 0, bitmap.get());
    }

private:
    TsSkinManager manager_;
};

// The captions' column along the right of the form.
void AddSkinCaptions(TForm* form) {
    form->SetBounds(4, form->Top(), form->Width() + TSkinCaptions::kWidth, form->Height());
    new TSkinCaptions(form, form);
}

// A loaded skin shown in two columns: as it is, and recoloured.
class TLoadedSkinBoard : public TCustomControl {
public:
    static constexpr int kColumnWidth = 496;

    TLoadedSkinBoard(TComponent* owner, TWinControl* parent) : TCustomControl(owner) {
        std::string pattern = (std::filesystem::temp_directory_path() / "skins-demo-XXXXXX").string();
        if (::mkdtemp(pattern.data())) folder_ = pattern;
        const skintest::TTestSkin skin = skintest::MakeTestSkin();
        skintest::WritePackedSkin(skin, folder_);
        for (int i = 0; i < 2; ++i) {
            auto& manager = managers_[i];
            manager = std::make_unique<TsSkinManager>(nullptr);
            manager->SetSkinDirectory(String::FromUtf8(folder_.string()));
            manager->SetSkinName(String::FromUtf8(skin.Settings.Name));
            if (i == 1) { // each setting reloads the skin
                manager->SetHueOffset(120);
                manager->SetSaturation(-100);
            }
            std::printf("%s: %zu sections, %zu images, %zu patterns, master %dx%d\n", i ? "recoloured" : "loaded",
                        manager->gd.size(), manager->ma.size(), manager->pa.size(),
                        manager->MasterBitmap ? manager->MasterBitmap->Width() : 0,
                        manager->MasterBitmap ? manager->MasterBitmap->Height() : 0);
        }
        std::filesystem::remove_all(folder_);
        SetAlign(alClient);
        SetParent(parent);
    }

protected:
    void Paint() override {
        Canvas()->Brush()->SetColor(clBtnFace);
        Canvas()->FillRect(ClientRect());
        for (int i = 0; i < 2; ++i) PaintSkin(*managers_[i], kMargin + i * (kColumnWidth + kMargin), i == 1);
    }

private:
    void PaintSkin(TsSkinManager& m, int left, bool recoloured) {
        Canvas()->Brush()->SetColor(clBtnFace);
        Canvas()->TextOut(left, 6, recoloured ? String(u"同一皮肤：色相 +120，饱和度 −100，重新加载")
                                              : String(u"测试皮肤（.asz 打包文件）：主位图 ×2"));
        const int top = kCaptionHeight;
        PaintCheckerBoard(Canvas(), TRect{left, top, left + kColumnWidth, top + 264});
        if (m.MasterBitmap)
            Canvas()->StretchDraw(TRect{left + 8, top + 4, left + 8 + 2 * m.MasterBitmap->Width(),
                                        top + 4 + 2 * m.MasterBitmap->Height()},
                                  m.MasterBitmap.get());
        const int row = top + 274;
        Canvas()->Brush()->SetColor(clBtnFace);
        Canvas()->TextOut(left, row, u"JPEG 图案 (1000×900)");
        Canvas()->TextOut(left + 228, row, u"纹理（平铺）");
        Canvas()->TextOut(left + 364, row, u"小 JPEG 纹理");
        const int pictures = row + 22;
        const int pattern = m.GetPatternIndex(m.GetSkinIndex(u"FORM"), u"FORM", u"PATTERN");
        if (pattern >= 0 && m.pa[size_t(pattern)].Img)
            Canvas()->StretchDraw(TRect{left, pictures, left + 216, pictures + 194}, m.pa[size_t(pattern)].Img);
        const int texture = m.GetMaskIndex(u"BUTTON", u"PATTERN");
        if (m.IsValidImgIndex(texture) && m.MasterBitmap) {
            const TRect r = m.ma[size_t(texture)].R;
            TBitmap tile;
            tile.SetPixelFormat(pf32bit);
            tile.SetSize(r.Width(), r.Height());
            for (int y = 0; y < r.Height(); ++y)
                std::memcpy(tile.ScanLine(y), m.MasterBitmap->ScanLine(r.Top + y) + r.Left * 4, size_t(r.Width()) * 4);
            for (int y = 0; y < 128; y += r.Height())
                for (int x = 0; x < 128; x += r.Width()) Canvas()->Draw(left + 228 + x, pictures + y, &tile);
        }
        const int small = m.GetMaskIndex(u"FORM", u"HOTPATTERN");
        if (m.IsValidImgIndex(small) && m.ma[size_t(small)].Bmp) Canvas()->Draw(left + 364, pictures, m.ma[size_t(small)].Bmp);
    }

    std::filesystem::path folder_;
    std::unique_ptr<TsSkinManager> managers_[2];
};

// A coloured face with a line of text on it, filling its parent.
class TNote : public TCustomControl {
public:
    TNote(TComponent* owner, TWinControl* parent, TColor color, String text)
        : TCustomControl(owner), color_(color), text_(std::move(text)) {
        SetAlign(alClient);
        SetParent(parent);
    }

protected:
    void Paint() override {
        Canvas()->Brush()->SetColor(color_);
        Canvas()->FillRect(ClientRect());
        Canvas()->TextOut(kMargin, kMargin, text_);
    }

private:
    TColor color_;
    String text_;
};

TForm* MakeForm(const char16_t* caption, TFormStyle style, TRect bounds, TColor color, const char16_t* text) {
    TForm* form = Application().CreateForm<TForm>();
    form->BeginLoading();
    form->SetFormStyle(style);
    form->SetCaption(caption);
    form->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
    if (text) new TNote(form, form, color, text);
    form->EndLoading();
    return form;
}

QString outputPath;

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (!InstallDemoDesktop(argc, argv, outputPath)) return 2;
    RegisterUiUnits();
    RegisterSkinsUnits();
    InitializeUnits();

    // The document frame comes first, as the main form; the other forms stay above it.
    TForm* frame = MakeForm(u"多文档主窗体 (fsMDIForm)", fsMDIForm, TRect{40, 60, 640, 520}, clBtnFace, nullptr);
    frame->Show();

    TForm* form = Application().CreateForm<TForm>();
    form->BeginLoading();
    form->SetCaption(u"皮肤图像");
    form->SetBounds(20, 10, 2 * kSetWidth + 3 * kMargin + 16, kSampleTop + kSampleRows * kSampleRowHeight + 50);
    AddSkinCaptions(form);
    auto* board = new TIconBoard(form, form);
    form->EndLoading();
    form->Show();
    std::printf("%zu icons decoded, %zu of 32 bits drawn as samples\n", board->Count(), board->SampleCount());

    TForm* skinForm = Application().CreateForm<TForm>();
    skinForm->BeginLoading();
    skinForm->SetCaption(u"加载的皮肤");
    skinForm->SetBounds(4, 30, 2 * TLoadedSkinBoard::kColumnWidth + 3 * kMargin + 16, 560);
    new TLoadedSkinBoard(skinForm, skinForm);
    skinForm->EndLoading();

    TForm* documents[2] = {
        MakeForm(u"文档 1 (fsMDIChild)", fsMDIChild, TRect{10, 10, 290, 210}, 0xE0F0E0, u"第一个文档窗口"),
        MakeForm(u"文档 2 (fsMDIChild)", fsMDIChild, TRect{150, 150, 450, 370}, 0xF0E0E0, u"第二个文档窗口"),
    };
    TForm* translucent = MakeForm(u"半透明窗体 (AlphaBlendValue 160)", fsNormal, TRect{420, 160, 900, 500},
                                  0x40A0FF, u"AlphaBlend：不透明度 160 / 255，可透过看到下面的窗口");
    translucent->SetAlphaBlendValue(160);
    translucent->SetAlphaBlend(true);

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const RECT desktop{screen.left(), screen.top(), screen.right() + 1, screen.bottom() + 1};
    return RunUntilScreensSaved(
        outputPath,
        {{"-loaded",
          [&] {
              form->Hide();
              skinForm->Show();
          }},
         {"-forms",
          [&] {
              skinForm->Hide();
              for (TForm* document : documents) document->Show();
              translucent->Show();
              std::printf("document frame's client window %s; documents inside it: %d, %d; blended at %d\n",
                          frame->ClientHandle() ? "made" : "missing",
                          int(GetParent(documents[0]->Handle()) == frame->ClientHandle()),
                          int(GetParent(documents[1]->Handle()) == frame->ClientHandle()),
                          int(translucent->AlphaBlendValue()));
          },
          [&] {
              const QString composite = DemoSiblingPath(outputPath, "-composite");
              const bool written = WriteDesktopPng(desktop, composite);
              std::printf("%s %s\n", written ? "composed" : "could not compose", composite.toLocal8Bit().constData());
              return written;
          }}});
}
