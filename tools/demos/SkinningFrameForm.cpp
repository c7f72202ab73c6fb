/*
 * Builds a form with a main menu whose frame is drawn by a form skin provider, and shows it. The
 * constructor lists the wrapped control kinds with the manager, then fills the form between
 * BeginLoading and EndLoading: menu, label, controls, and last the provider with its icon, added
 * title and grip. Show comes after all of this, so the form first appears fully set up.
 */
#include "SkinningFrameForm.h"

#include "DemoMenus.h"
#include "WrappedControlKinds.h"

#include "platform/ui/Application.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/stdctrls/Label.h"
#include "platform/win/User.h"
#include "skinning/forms/SkinProvider.h"
#include "skinning/forms/TitleOptions.h"

namespace {

// The title icon: a blue square with a white "play" triangle on the key colour.
void PaintTitleGlyph(TBitmap& glyph) {
    glyph.SetPixelFormat(pf24bit);
    glyph.SetSize(16, 16);
    glyph.Canvas()->Brush()->SetColor(TColor(0xFF00FF));
    // The key colour fills all 16 by 16 pixels; the blue square covers 1 to 14 each way, leaving a
    // one-pixel key-coloured edge.
    glyph.Canvas()->FillRect(TRect{0, 0, 16, 16});
    glyph.Canvas()->Brush()->SetColor(TColor(0xD07020));
    glyph.Canvas()->FillRect(TRect{1, 1, 15, 15});
    // Every second column takes a row off the top and the bottom: at x = 5 the rows are 4 to 11,
    // at x = 11 only 7 and 8.
    for (int x = 5; x < 12; ++x)
        for (int y = 4 + (x - 5) / 2; y < 12 - (x - 5) / 2; ++y) glyph.Canvas()->SetPixel(x, y, TColor(0xFFFFFF));
}

} // namespace

TSkinningFrameForm::TSkinningFrameForm(TsSkinManager* manager) {
    skinningtest::ListWrappedKinds(*manager);
    form_ = Application().CreateForm<TForm>();
    form_->BeginLoading();
    form_->SetBorderStyle(bsSizeable);
    form_->SetCaption(u"皮肤窗体：边框、标题栏与菜单栏");
    form_->SetBounds(10, 10, 1000, 600);
    SetDemoMainMenu(form_, {{u"文件", {u"打开", u"保存", u"退出"}},
                            {u"编辑", {u"复制", u"粘贴"}},
                            {u"转换", {u"开始", u"暂停"}},
                            {u"帮助", {u"关于"}}});
    auto* label = new TLabel(form_);
    label->SetCaption(u"边框、标题栏、标题图标、附加标题、菜单栏与右下角的尺寸手柄都来自皮肤；四角按皮肤的透明色裁去。");
    label->SetBounds(24, 12, 900, 24);
    label->SetTransparent(true);
    label->SetParent(form_);
    skinningtest::MakeWrappedControls(form_, TRect{12, 40, 960, 500}, int(skinningtest::WrappedKinds().size()));

    provider_ = new TsSkinProvider(form_);
    TBitmap glyph;
    PaintTitleGlyph(glyph);
    provider_->TitleIcon()->SetGlyph(&glyph);
    provider_->AddedTitle()->SetText(u"— 附加标题");
    provider_->SetGripMode(gmRightBottom);
    form_->EndLoading();

    form_->Show();
}
