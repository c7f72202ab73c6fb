// The skin library's painting on the real desktop, for looking at: section
// gradients (vertical, horizontal, the five-colour triangle, and one over a
// tiled background) with captions in a real face, glowing and with contour
// colours, over them, and the older effects library's bitmaps drawn opaque,
// keyed and blended, at their size and stretched, over a checker board. Once
// the form shows, the screen is saved as PNG and the program ends. Run by
// scripts/screenshot.sh under Xvfb.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "CheckerBoard.h"
#include "DemoRun.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CustomControl.h"
#include "platform/ui/Forms.h"
#include "platform/ui/UiUnits.h"
#include "platform/ui/graphics/Bitmap.h"
#include "skins/EffectsBitmap.h"
#include "skins/EffectsPixelLoops.h"
#include "skins/Gradients.h"
#include "skins/PaintPrimitives.h"
#include "skins/SkinCaptions.h"
#include "skins/SkinManager.h"
#include "skins/SkinsUnits.h"

namespace {

constexpr int kMargin = 10;
constexpr int kPanelWidth = 230, kPanelHeight = 150;
constexpr int kPanelTop = 30;
constexpr int kEffectsTop = kPanelTop + kPanelHeight + 50;
constexpr int kEffectSize = 64;

struct TGradientSample {
    const char16_t* name;
    const char16_t* data; // as a skin's GRADIENTDATA gives it
};
const TGradientSample kGradients[] = {
    {u"竖直：白 → 蓝 → 白", u"16777215;14680064;50;0;0;14680064;16777215;50;0;0"},
    {u"水平：红 → 黄 → 绿", u"255;65535;50;1;0;65535;32768;50;1;0"},
    {u"三角：五色", u"16777215;0;0;2;0;255;0;0;2;0;65535;0;0;2;0;16711680;0;0;2;0;32768;0;0;2;0"},
    {u"叠加在平铺背景上", u"16761024;4210816;100;0;0"},
};

// A disc of Size pixels: opaque in the middle, its alpha falling to 0 at the
// rim, with a ring of the key colour. Colours premultiplied by nothing: the
// effects bitmap's blend takes them as they are.
std::unique_ptr<TbsBitmap> Disc(int size) {
    auto disc = std::make_unique<TbsBitmap>();
    disc->SetSize(size, size);
    const double centre = (size - 1) / 2.0, radius = size / 2.0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double d = std::hypot(x - centre, y - centre) / radius;
            uint32_t pixel = 0;
            if (d < 1) {
                const uint32_t alpha = uint32_t(std::clamp(255.0 * (1 - d * d), 0.0, 255.0));
                const uint32_t red = uint32_t(255 * (1 - d)), blue = uint32_t(255 * d);
                pixel = alpha << 24 | red << 16 | 0x40 << 8 | blue;
            }
            if (std::abs(d - 0.55) < 0.08) pixel = 0xFF000000u | kEffectsKey;
            disc->ScanLine(y)[x] = pixel;
        }
    return disc;
}

class TPaintBoard : public TCustomControl {
public:
    TPaintBoard(TComponent* owner, TWinControl* parent) : TCustomControl(owner), disc_(Disc(kEffectSize)) {
        SetAlign(alClient);
        SetParentColor(false);
        SetParent(parent);
    }

protected:
    void Paint() override {
        Canvas()->Brush()->SetColor(clBtnFace);
        Canvas()->FillRect(ClientRect());
        PaintGradients();
        PaintEffects();
    }

private:
    void PaintGradients() {
        // The tiled background: a 3 x 2 pattern of dark and light pixels, magnified by tiling.
        TBitmap tile;
        tile.SetPixelFormat(pf32bit);
        tile.SetSize(6, 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x)
                reinterpret_cast<uint32_t*>(tile.ScanLine(y))[x] = (x / 3 + y / 2) % 2 ? 0xFF202020 : 0xFFE0E0E0;
        for (int i = 0; i < 4; ++i) {
            const int left = kMargin + i * (kPanelWidth + kMargin);
            Canvas()->Brush()->SetColor(clBtnFace);
            Canvas()->TextOut(left, kPanelTop - 22, kGradients[i].name);
            TsGradArray steps;
            ParseGradientData(kGradients[i].data, steps);
            TBitmap panel;
            panel.SetPixelFormat(pf32bit);
            panel.SetSize(kPanelWidth, kPanelHeight);
            const TRect all{0, 0, kPanelWidth, kPanelHeight};
            if (i == 3)
                PaintGradientOverBackground(&panel, all, steps, 96, TRect{0, 0, 6, 4}, &tile);
            else
                PaintGradient(&panel, all, steps, 0);
            PaintCaptions(panel);
            Canvas()->Draw(left, kPanelTop, &panel);
        }
    }

    // A caption with a glow and one with contour colours, in a real face, over the gradient.
    static void PaintCaptions(TBitmap& panel) {
        panel.Canvas()->Font()->SetHeight(-17);
        const UINT format = DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX;
        const TRect glowLine{0, 20, kPanelWidth, 60}, contourLine{0, 90, kPanelWidth, 130};
        std::unique_ptr<TBitmap> mask;
        PaintTextGlow(&panel, u"发光标题 Glow", glowLine, mask, 0xFFFFFF, 5, kGlowAll, format);
        DrawTextToBitmap32(&panel, u"发光标题 Glow", 0x202020, format, glowLine);
        TsSkinManager manager(nullptr);
        TsGeneralData section;
        section.ClassName = u"CAPTION";
        section.Props[0].FontColor = TsFontColor{0xFFFFFF, 0x000000, 0x000000, 0x404040, 0x404040};
        manager.gd.push_back(section);
        DrawSkinnedText(&panel, u"轮廓标题 Contours", true, &manager, false, 0, format, contourLine);
    }

    void PaintEffects() {
        const char16_t* const names[] = {u"不透明", u"关键色透明", u"按 alpha 混合", u"混合并放大 2 倍"};
        for (int i = 0; i < 4; ++i) {
            const int left = kMargin + i * (kPanelWidth + kMargin);
            Canvas()->Brush()->SetColor(clBtnFace);
            Canvas()->TextOut(left, kEffectsTop - 22, names[i]);
            const TRect area{left, kEffectsTop, left + kPanelWidth, kEffectsTop + 2 * kEffectSize + 16};
            PaintCheckerBoard(Canvas(), area);
            disc_->Transparent = i == 1;
            disc_->AlphaBlended = i >= 2;
            const HDC dc = Canvas()->Handle();
            if (i == 3)
                disc_->Draw(dc, TRect{left + 8, kEffectsTop + 8, left + 8 + 2 * kEffectSize,
                                      kEffectsTop + 8 + 2 * kEffectSize});
            else
                disc_->Draw(dc, left + 8, kEffectsTop + 8);
            // The same drawn onto another effects bitmap, then that one drawn opaque.
            TbsBitmap under;
            under.SetSize(kEffectSize, kEffectSize);
            BitBlt(under.DC(), 0, 0, kEffectSize, kEffectSize, dc, left + 8 + 2 * kEffectSize + 16, kEffectsTop + 8,
                   SRCCOPY);
            if (i < 3) {
                disc_->Draw(under.DC(), 0, 0);
                under.Draw(dc, left + 8 + 2 * kEffectSize + 16, kEffectsTop + 8);
            }
        }
    }

    std::unique_ptr<TbsBitmap> disc_;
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
    form->SetCaption(u"皮肤绘制");
    form->SetBounds(10, 10, 4 * (kPanelWidth + kMargin) + kMargin + 16, kEffectsTop + 2 * kEffectSize + 90);
    new TPaintBoard(form, form);
    form->EndLoading();
    std::printf("gradients and effects bitmaps painted\n");
    return RunUntilScreenSaved(outputPath);
}
