/*
 * Builds a form with a title bar in its caption and can put the pointer over the bar's first item.
 * The bar is filled item by item, then given to a skin provider, and only then is the form shown.
 * The returned struct owns the form, and PointAtFirstTitleItem needs it alive with its window.
 */
#include "SkinningTitleBar.h"


#include "platform/ui/Application.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/User.h"
#include "skinning/forms/SkinProvider.h"
#include "skinning/forms/TitleBar.h"

namespace {

// A 16 x 16 picture: a green disc on the key colour of its top-left pixel.
void PaintDiscGlyph(TBitmap& glyph) {
    glyph.SetPixelFormat(pf24bit);
    glyph.SetSize(16, 16);
    glyph.Canvas()->Brush()->SetColor(TColor(0xFF00FF));
    glyph.Canvas()->FillRect(TRect{0, 0, 16, 16});
    // The centre lies between pixels 7 and 8. In row 7 the test holds for x = 1 to 14 (6.5² + 0.5²
    // = 42.5, below 44), so the corners keep the key colour.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if ((x - 7.5) * (x - 7.5) + (y - 7.5) * (y - 7.5) < 44) glyph.Canvas()->SetPixel(x, y, TColor(0x30A040));
}

// The menu is given before the caption, whose change sizes the item with its arrow.
TacTitleBarItem* AddItem(TsTitleBar& bar, const char16_t* caption, TacBtnStyle style,
                         TacItemAlignment alignment = TacItemAlignment::taLeftJustify, TPopupMenu* menu = nullptr) {
    TacTitleBarItem* item = bar.Items()->Add();
    item->SetDropdownMenu(menu);
    item->SetCaption(caption);
    item->SetStyle(style);
    item->SetAlignment(alignment);
    return item;
}

TPopupMenu* MakeMenu(TForm* form) {
    auto* menu = new TPopupMenu(form);
    for (const char16_t* caption : {u"新建任务", u"批量转换", u"退出"}) {
        auto* item = new TMenuItem(form);
        item->SetCaption(caption);
        menu->Items()->Add(item);
    }
    return menu;
}

} // namespace

TTitleBarForm MakeTitleBarForm() {
    TTitleBarForm made;
    // Created without an owner, so the unique_ptr alone deletes it.
    made.form = std::make_unique<TForm>(nullptr);
    TForm* form = made.form.get();
    form->SetBorderStyle(bsSizeable);
    form->SetCaption(u"标题栏");
    form->SetBounds(120, 90, 520, 340);
    form->HandleNeeded();

    made.menu = MakeMenu(form);
    TsTitleBar& bar = *(made.bar = new TsTitleBar(form));
    bar.SetShowCaption(true);
    TBitmap glyph;
    PaintDiscGlyph(glyph);
    TacTitleBarItem* start = AddItem(bar, u"开始", bsButton);
    start->SetGlyph(&glyph);
    start->SetHint(u"开始转换");
    start->SetShowHint(true);
    AddItem(bar, u"任务", bsMenu, TacItemAlignment::taLeftJustify, made.menu);
    for (const char16_t* caption : {u"视频", u"音频"}) AddItem(bar, caption, bsTab)->SetGroupIndex(1);
    // Index 2 is the first tab, after the start button (0) and the menu button (1); an item added
    // before it would shift this.
    bar.Items()->Items(2)->SetDown(true);
    AddItem(bar, u"停止", bsButton)->SetEnabled(false);
    AddItem(bar, u"就绪", bsInfo, TacItemAlignment::taRightJustify);
    TacTitleBarItem* gap = AddItem(bar, u"", bsSpacing, TacItemAlignment::taRightJustify);
    // Automatic sizing goes off first, so that the fixed width of 8 holds for an item without a
    // caption.
    gap->SetAutoSize(false);
    gap->SetWidth(8);
    AddItem(bar, u"帮助", bsButton, TacItemAlignment::taRightJustify);

    made.provider = new TsSkinProvider(form);
    made.provider->SetTitleBar(&bar);
    form->Show();
    // Handles the messages already waiting after Show before the caller gets the form.
    Application().ProcessMessages();
    return made;
}

void PointAtFirstTitleItem(const TTitleBarForm& made) {
    RECT window{};
    GetWindowRect(made.form->Handle(), &window);
    // The item's rectangle counts from the window's top-left corner, not the client area's, so the
    // window's screen position is added to its middle.
    const TRect item = made.bar->Items()->Items(0)->Rect;
    SetCursorPos(window.left + (item.Left + item.Right) / 2, window.top + (item.Top + item.Bottom) / 2);
}
