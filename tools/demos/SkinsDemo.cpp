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
// system composes it is also written, as <output>-composite.png.
//
// Last, a form painted by the skin painters with the tests' own skin (given
// corner images for its buttons here): buttons normal, hot and pressed with
// their masked borders, keyed corners and corner images, captions with
// contours and glow, panels with texture and gradient, a half-transparent
// panel over a photograph, edit frames and a panel on a round shadow; every
// control is painted into a 32-bit bitmap of its own, with its parent's image
// as what lies below it, and copied onto the form's image, except two web
// buttons painted onto the screen's device context over that image. Over part of it a
// layered window shows a section painted for layered windows, handed over by
// UpdateLayeredWindow. That screen is saved as <output>-painted.png and, as
// the window manager shows layered windows opaque, the desktop as our window
// system composes it as <output>-painted-composite.png, and the program ends.
// Run by scripts/screenshot.sh under Xvfb.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include <stdlib.h>

#include <QGuiApplication>
#include <QScreen>

#include "CheckerBoard.h"
#include "DemoRun.h"
#include "platform/rtl/Conversions.h"
#include "platform/ui/CustomControl.h"
#include "platform/ui/Forms.h"
#include "platform/ui/UiUnits.h"
#include "platform/ui/graphics/PNGGraphic.h"
#include "platform/ui/graphics/Picture.h"
#include "platform/win/backend/qttest/OffscreenDesktop.h"
#include "platform/win/icons/Icons.h"
#include "platform/win/toplevel/TopLevel.h"
#include "platform/win/window/Windows.h"
#include "skins/Bitmap32Blend.h"
#include "skins/FramesAndTiles.h"
#include "skins/PaintPrimitives.h"
#include "skins/PngIcons.h"
#include "skins/SkinCaptions.h"
#include "skins/SkinItemPainters.h"
#include "skins/SkinManager.h"
#include "skins/SkinsUnits.h"
#include "skins/TestSkinBuilder.h"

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

// The tests' own skin, written packed into a temporary folder and loaded by a
// manager. Its buttons are given corner images here, quarters of one of its
// title-button glyphs (the key-coloured margin outside, so the button shows
// around them), as the builder's skin has none.
std::unique_ptr<TsSkinManager> LoadPaintingSkin() {
    skintest::TTestSkin skin = skintest::MakeTestSkin();
    const std::string section = "[BUTTON]\r\n";
    const size_t at = skin.Options.find(section);
    if (at != std::string::npos)
        skin.Options.insert(at + section.size(), "IMGTOPLEFT=@0144,0048,0152,0056,1,0\r\n"
                                                 "IMGTOPRIGHT=@0152,0048,0160,0056,1,0\r\n"
                                                 "IMGBTMLEFT=@0144,0056,0152,0064,1,0\r\n"
                                                 "IMGBTMRIGHT=@0152,0056,0160,0064,1,0\r\n");
    std::string pattern = (std::filesystem::temp_directory_path() / "skins-demo-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return nullptr;
    const std::filesystem::path folder = pattern;
    skintest::WritePackedSkin(skin, folder);
    auto manager = std::make_unique<TsSkinManager>(nullptr);
    manager->SetSkinDirectory(String::FromUtf8(folder.string()));
    manager->SetSkinName(String::FromUtf8(skin.Settings.Name));
    std::filesystem::remove_all(folder);
    return manager;
}

// Copies Item onto Target with its top-left corner at (X, Y), alpha and all.
void CopyBitmap32(TBitmap* target, int x, int y, TBitmap* item) {
    const int left = std::max(x, 0), right = std::min(x + item->Width(), target->Width());
    if (left >= right) return;
    for (int row = std::max(y, 0); row < std::min(y + item->Height(), target->Height()); ++row)
        std::memcpy(target->ScanLine(row) + size_t(left) * 4, item->ScanLine(row - y) + size_t(left - x) * 4,
                    size_t(right - left) * 4);
}

// A form's face painted by the skin painters: each control into a bitmap of
// its own, the form's image under it as its cache, then copied onto the form.
class TPaintedSkinBoard : public TCustomControl {
public:
    TPaintedSkinBoard(TComponent* owner, TWinControl* parent)
        : TCustomControl(owner), manager_(LoadPaintingSkin()), m_(manager_.get()) {
        SetAlign(alClient);
        SetParent(parent);
    }
    TsSkinManager* Manager() const noexcept { return m_; }

protected:
    void Paint() override {
        const TRect r = ClientRect();
        auto form = CreateBmp32(r.Width(), r.Height());
        form->Canvas()->Font()->SetHeight(-14);
        FillRect32(form.get(), TRect{0, 0, r.Width(), r.Height()}, TColor(ColorToRGB(clBtnFace)), 255);
        if (m_) {
            const int face = m_->GetSkinIndex(u"FORM");
            PaintSkinBackground(face, u"FORM", EmptyCacheInfo(), 0xFF00FF, -1, -1, m_, form.get(), TPoint{0, 0},
                                TRect{0, 0, r.Width(), r.Height()}, 0);
            PaintButtons(form.get(), 10, 8);
            PaintPanels(form.get(), 10, 150);
            PaintOverPhotograph(form.get(), 10, 300);
            PaintEdits(form.get(), 520, 8);
            PaintCaptions(form.get(), 520, 124);
            PaintShadowed(form.get(), 520, 336);
            Label(form.get(), 840, 8, u"直接画到 DC 上");
        } else {
            Label(form.get(), 10, 8, u"测试皮肤没有加载");
        }
        Canvas()->Draw(0, 0, form.get());
        if (m_) PaintOnScreen(form.get(), 840, 8);
    }

private:
    static constexpr UINT kCentred = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;

    void Label(TBitmap* form, int x, int y, const String& text) {
        DrawTextToBitmap32(form, text, 0x202020, DT_SINGLELINE | DT_NOPREFIX, TRect{x, y, x + 490, y + 20});
    }

    // The item of Section, State, at (X, Y) in Width x Height, over the form's image.
    std::unique_ptr<TBitmap> Item(TBitmap* form, const String& section, int x, int y, int width, int height,
                                  int state) {
        auto item = CreateBmp32(width, height);
        item->Canvas()->Font()->SetHeight(-14);
        PaintSkinItem(m_->GetSkinIndex(section), section, TCacheInfo{form, x, y, 0xFF00FF, true}, -1, -1, m_,
                      item.get(), TPoint{0, 0}, TRect{0, 0, width, height}, state);
        return item;
    }

    // Web buttons painted straight onto the control's device context
    // (PaintSkinItemToDC), the form's image as what lies below them, captions
    // drawn on the canvas.
    void PaintOnScreen(TBitmap* form, int x, int y) {
        const int web = m_->GetSkinIndex(u"WEBBUTTON");
        Canvas()->Font()->SetHeight(-14);
        for (int state = 0; state < 2; ++state) {
            const TRect r{x, y + 24 + state * 44, x + 150, y + 62 + state * 44};
            PaintSkinItemToDC(web, u"WEBBUTTON", TCacheInfo{form, 0, 0, 0xFF00FF, true}, m_, Canvas()->Handle(), r,
                              state, true);
            DrawSectionText(Canvas(), state ? u"网页按钮（热点）" : u"网页按钮", true, m_, state > 0, web, kCentred, r);
        }
    }

    // Buttons normal, hot and pressed; the hot one's caption with the section's glow.
    void PaintButtons(TBitmap* form, int x, int y) {
        Label(form, x, y, u"按钮（BUTTON）：正常、热点、按下；遮罩边框、关键色角与角图像");
        const int button = m_->GetSkinIndex(u"BUTTON");
        const char16_t* const captions[3] = {u"正常 Normal", u"热点 Hot", u"按下 Pressed"};
        for (int state = 0; state < 3; ++state) {
            const int left = x + state * 164, top = y + 26;
            auto item = Item(form, u"BUTTON", left, top, 150, 38, state);
            TRect text{0, 0, 150, 38};
            if (state == 2) text = TRect{1, 1, 151, 39};
            if (state == 1 && m_->IsValidSkinIndex(button)) {
                const TsGenState& hot = m_->gd[size_t(button)].Props[1];
                PaintTextGlow(item.get(), captions[state], text, glowMask_, hot.GlowColor, hot.GlowSize, kGlowAll,
                              kCentred);
            }
            DrawSkinnedText(item.get(), captions[state], true, m_, state > 0, button, kCentred, text);
            CopyBitmap32(form, left, top, item.get());
        }
        // A larger one, so that the corner images stand apart from the border's keyed corners.
        auto large = Item(form, u"BUTTON", x, y + 76, 478, 56, 1);
        DrawSkinnedText(large.get(), u"大按钮：九宫格边框平铺，四角各一幅角图像", true, m_, true, button, kCentred,
                        TRect{0, 0, 478, 56});
        CopyBitmap32(form, x, y + 76, large.get());
    }

    // The button section's background alone, normal and hot: a checker texture
    // under a gradient, the rest its colour.
    void PaintPanels(TBitmap* form, int x, int y) {
        Label(form, x, y, u"面板：纹理 30% + 渐变 60%（正常），纹理 40% + 渐变 70%（热点）");
        const int button = m_->GetSkinIndex(u"BUTTON");
        for (int state = 0; state < 2; ++state) {
            const int left = x + state * 245, top = y + 26;
            auto panel = CreateBmp32(233, 110);
            PaintSkinBackground(button, u"BUTTON", EmptyCacheInfo(), 0xFF00FF, -1, -1, m_, panel.get(), TPoint{0, 0},
                                TRect{0, 0, 233, 110}, state);
            DrawSkinnedText(panel.get(), state ? u"热点面板" : u"正常面板", true, m_, state > 0, button, kCentred,
                            TRect{0, 0, 233, 110});
            CopyBitmap32(form, left, top, panel.get());
        }
    }

    // The form's photograph under two panels of the selection's section made
    // half transparent: the photograph shows through them.
    void PaintOverPhotograph(TBitmap* form, int x, int y) {
        Label(form, x, y, u"半透明面板（透明度 50%）在图案父窗口之上");
        const int face = m_->GetSkinIndex(u"FORM");
        const int photo = m_->GetPatternIndex(face, u"FORM", u"PATTERN");
        const TRect area{x, y + 26, x + 478, y + 256};
        if (photo >= 0 && m_->pa[size_t(photo)].Img) {
            auto picture = CreateBmp32(area.Width(), area.Height());
            picture->Canvas()->StretchDraw(TRect{0, 0, area.Width(), area.Height()}, m_->pa[size_t(photo)].Img);
            CopyBitmap32(form, area.Left, area.Top, picture.get());
        }
        const int selection = m_->GetSkinIndex(u"SELECTION");
        if (!m_->IsValidSkinIndex(selection)) return;
        TsGeneralData& s = m_->gd[size_t(selection)];
        const TsGeneralData saved = s;
        s.Transparency = 50;
        for (TsGenState& p : s.Props) p.Transparency = 50;
        for (int i = 0; i < 2; ++i) {
            const int left = area.Left + 24 + i * 226, top = area.Top + 40 + i * 70;
            auto panel = Item(form, u"SELECTION", left, top, 200, 100, 0);
            DrawTextToBitmap32(panel.get(), u"透明度 50%", clWhite, kCentred, TRect{0, 0, 200, 100});
            CopyBitmap32(form, left, top, panel.get());
        }
        s = saved;
    }

    // Edit frames: normal and hot, with a line of text each.
    void PaintEdits(TBitmap* form, int x, int y) {
        Label(form, x, y, u"编辑框（EDIT）：正常与热点");
        const char16_t* const texts[2] = {u"C:\\视频\\输出.mp4", u"热点编辑框 Hot edit"};
        for (int state = 0; state < 2; ++state) {
            const int top = y + 24 + state * 44;
            auto edit = Item(form, u"EDIT", x, top, 300, 40, state);
            DrawTextToBitmap32(edit.get(), texts[state], 0, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX,
                               TRect{12, 0, 288, 40});
            CopyBitmap32(form, x, top, edit.get());
        }
    }

    // Captions in the button section's colours: with its contours and with its glow.
    void PaintCaptions(TBitmap* form, int x, int y) {
        Label(form, x, y, u"文字：轮廓色与光晕（按钮节的颜色）");
        const int button = m_->GetSkinIndex(u"BUTTON");
        FillRect32(form, TRect{x, y + 26, x + 470, y + 114}, 0x705038, 255);
        FillRect32(form, TRect{x, y + 114, x + 470, y + 202}, 0xB8C0C8, 255);
        const auto line = [&](int top) { return TRect{x + 12, y + top, x + 460, y + top + 40}; };
        std::unique_ptr<TBitmap> glow[2];
        if (m_->IsValidSkinIndex(button))
            for (int hot = 0; hot < 2; ++hot) {
                const TsGenState& p = m_->gd[size_t(button)].Props[size_t(hot)];
                const String text = hot ? String(u"热点光晕 Hot glow") : String(u"光晕文字 Glow");
                PaintTextGlow(form, text, line(30 + hot * 42), glow[hot], p.GlowColor, p.GlowSize, kGlowAll,
                              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
                DrawTextToBitmap32(form, text, clWhite, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX, line(30 + hot * 42));
            }
        DrawSkinnedText(form, u"轮廓文字 Contours（正常）", true, m_, false, button,
                        DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX, line(118));
        DrawSkinnedText(form, u"轮廓文字 Contours（热点）", true, m_, true, button,
                        DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX, line(160));
    }

    // A menu item's panel on a soft round shadow.
    void PaintShadowed(TBitmap* form, int x, int y) {
        Label(form, x, y, u"圆角阴影上的面板");
        const TRect shadow{x, y + 24, x + 470, y + 212};
        PaintRoundShadow(form, shadow, 40, 14, 16, 0x303030);
        auto panel = Item(form, u"MENUITEM", x + 16, y + 40, 438, 156, 0);
        DrawSkinnedText(panel.get(), u"菜单项面板（MENUITEM）", true, m_, false, m_->GetSkinIndex(u"MENUITEM"),
                        kCentred, TRect{0, 0, 438, 156});
        CopyBitmap32(form, x + 16, y + 40, panel.get());
    }

    std::unique_ptr<TsSkinManager> manager_;
    TsSkinManager* m_;
    std::unique_ptr<TBitmap> glowMask_;
};

// A layered top-level window showing the button section painted for layered
// windows (alpha kept, premultiplied, the border's key-coloured corners
// transparent) with a caption, given by UpdateLayeredWindow and laid over the
// desktop at opacity 210 of 255 besides its own alpha.
HWND ShowLayeredSection(TsSkinManager* manager, POINT at) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"SkinsDemoLayeredSection";
    RegisterClassW(&wc);
    const HWND window = CreateWindowExW(WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TOPMOST, wc.lpszClassName, u"",
                                        WS_POPUP, at.x, at.y, 1, 1, nullptr, nullptr, nullptr, nullptr);
    if (!window || !manager) return window;
    SIZE size{340, 110};
    auto bitmap = CreateBmp32(size.cx, size.cy);
    for (int y = 0; y < size.cy; ++y) std::memset(bitmap->ScanLine(y), 0, size_t(size.cx) * 4);
    const TRect whole{0, 0, size.cx, size.cy};
    const int button = manager->GetSkinIndex(u"BUTTON");
    PaintSectionToBitmap(button, true, 0, manager, bitmap.get(), whole, TPoint{0, 0});
    bitmap->Canvas()->Font()->SetHeight(-14);
    DrawSkinnedText(bitmap.get(), u"分层窗口：PaintSectionToBitmap", true, manager, false, button,
                    DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, whole);
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 210, AC_SRC_ALPHA};
    const BOOL shown =
        UpdateLayeredWindow(window, nullptr, &at, &size, bitmap->Canvas()->Handle(), nullptr, 0, &blend, ULW_ALPHA);
    ShowWindow(window, SW_SHOWNA);
    std::printf("layered section %dx%d at %ld,%ld: %s\n", int(size.cx), int(size.cy), long(at.x), long(at.y),
                shown ? "shown" : "UpdateLayeredWindow failed");
    return window;
}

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

    TForm* paintedForm = Application().CreateForm<TForm>();
    paintedForm->BeginLoading();
    paintedForm->SetCaption(u"皮肤绘制：测试皮肤的按钮、面板、编辑框、文字与阴影");
    paintedForm->SetBounds(4, 24, 1016, 592);
    auto* painted = new TPaintedSkinBoard(paintedForm, paintedForm);
    paintedForm->EndLoading();
    if (TsSkinManager* skin = painted->Manager()) {
        const TsSkinManager& m = *skin;
        const int button = m.GetSkinIndex(u"BUTTON");
        std::printf("painting skin: %zu sections; button corner images %s\n", m.gd.size(),
                    m.IsValidSkinIndex(button) && m.IsValidImgIndex(m.gd[size_t(button)].ImgTL) &&
                            m.IsValidImgIndex(m.gd[size_t(button)].ImgBR)
                        ? "loaded"
                        : "missing");
    }
    HWND layered = nullptr;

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
          }},
         {"-painted",
          [&] {
              translucent->Hide();
              for (TForm* document : documents) document->Hide();
              paintedForm->Show();
              layered = ShowLayeredSection(painted->Manager(), POINT{640, 300});
          },
          [&] {
              const QString composite = DemoSiblingPath(outputPath, "-painted-composite");
              const bool written = WriteDesktopPng(desktop, composite);
              std::printf("%s %s\n", written ? "composed" : "could not compose", composite.toLocal8Bit().constData());
              if (layered) DestroyWindow(layered);
              return written;
          }}});
}
