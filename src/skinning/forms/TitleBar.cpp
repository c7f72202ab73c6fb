// The title bar and its item collection: creation on a form, the caption's
// repaint request, the layout of the items in the provider's band and the
// measuring of automatic items.

#include "skinning/forms/TitleBar.h"

#include <algorithm>

#include "platform/rtl/ClassInfo.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/Font.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/graphics/ImageList.h"
#include "platform/win/User.h"
#include "platform/win/text/TextTypes.h"
#include "skins/SkinCaptions.h"
#include "skins/SkinUtils.h"
#include "skins/WindowSkinningServices.h"

RTL_PUBLISHED(TsTitleBar, c) {
    c.Property("Images", &TsTitleBar::Images, &TsTitleBar::SetImages);
    c.Property("Items", &TsTitleBar::Items, &TsTitleBar::SetItems);
    // The default of 3 repeats the value set in the constructor; a change to one needs the same
    // change to the other.
    c.Property("ItemsMargin", &TsTitleBar::ItemsMargin, &TsTitleBar::SetItemsMargin).Default(3);
    c.Property("ItemsSpacing", &TsTitleBar::ItemsSpacing, &TsTitleBar::SetItemsSpacing).Default(0);
    c.Property("ShowCaption", &TsTitleBar::ShowCaption, &TsTitleBar::SetShowCaption).Default(false);
}

RTL_PUBLISHED_NONE(TacTitleItems);

namespace {

// Compared with the low 24 bits of a pixel only, so the top byte does not affect the match.
constexpr uint32_t kMenuButtonKeyPixel = 0x00FF00FF;

// Called in the base class initialiser, so a wrong owner, null included, is refused before any
// part of the bar is constructed.
TComponent* TitleBarOwnerOrAbort(TComponent* owner) {
    if (!dynamic_cast<TCustomForm*>(owner)) throw EAbort(u"TsTitleBar component may be used with forms only!");
    return owner;
}

// A 32-bit picture from 24-bit art: every pixel but the key colour gets the
// alpha 255 minus its own, its colours scaled by that alpha.
void MakeBitmapOpaque(TBitmap* bmp) {
    for (int y = 0; y < bmp->Height(); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(bmp->ScanLine(y));
        for (int x = 0; x < bmp->Width(); ++x) {
            if ((row[x] & 0xFFFFFF) == kMenuButtonKeyPixel) continue;
            const uint32_t alpha = 255 - (row[x] >> 24);
            uint32_t pixel = alpha << 24;
            // With a top byte of 0 the alpha is 255, and 0x00804020 becomes 0xFF7F3F1F: 0x80 * 255
            // / 256 is 0x7F, and the other two channels likewise lose one to rounding.
            for (int shift = 0; shift < 24; shift += 8) pixel |= ((row[x] >> shift & 0xFF) * alpha / 256) << shift;
            row[x] = pixel;
        }
    }
}

bool BarLoading(const TComponent* component) { return component->ComponentState().Contains(csLoading); }

} // namespace

void SendTitleChanged(HWND window) {
    if (window) SendMessageW(window, kSkinMessageNumber, MakeWParam(0, SkinCmdTitleChanged), 1);
}

// --- TacTitleItems -----------------------------------------------------------------------

TacTitleItems::TacTitleItems(TsTitleBar* owner) : TCollection(TacTitleBarItem::StaticClass()), FOwner(owner) {}

// Clears here, while FOwner and the derived class still exist; items freed by the base destructor
// would find only a plain TCollection.
TacTitleItems::~TacTitleItems() { Clear(); }

TPersistent* TacTitleItems::GetOwner() const { return FOwner; }

// --- TsTitleBar --------------------------------------------------------------------------

TsTitleBar::TsTitleBar(TComponent* owner) : TComponent(TitleBarOwnerOrAbort(owner)) {
    // The owner check accepts any TCustomForm, but this cast needs a TForm. For another kind of
    // form it gives null, and Invalidate then does nothing.
    Form = dynamic_cast<TForm*>(owner);
    FDefaultMenuBtn = std::make_unique<TBitmap>();
    FDefaultMenuBtn->LoadFromResourceName(nullptr, u"MENUBTN");
    // The format is set before MakeBitmapOpaque, which reads each row as 32-bit pixels.
    FDefaultMenuBtn->SetPixelFormat(pf32bit);
    MakeBitmapOpaque(FDefaultMenuBtn.get());
    FFullRight = 0;
    FItems = std::make_unique<TacTitleItems>(this);
    FItemsMargin = 3;
}

TsTitleBar::~TsTitleBar() {
    // The items go first: their hover fades and hints still look at the bar.
    FItems.reset();
    FDefaultMenuBtn.reset();
}

void TsTitleBar::SetImages(TCustomImageList* value) {
    if (FImages == value) return;
    if (FImages) FImages->RemoveFreeNotification(this);
    FImages = value;
    if (FImages) FImages->FreeNotification(this);
    Invalidate();
}

void TsTitleBar::SetItems(TacTitleItems* value) { FItems->Assign(value); }

void TsTitleBar::SetShowCaption(bool value) {
    if (FShowCaption == value) return;
    FShowCaption = value;
    Invalidate();
}

// Expects the item to hold its new menu already; otherwise the loop would find the old one still
// in use. If items A and B share a menu and A gives it up, B keeps the notification alive, and it
// is removed once B lets go too.
void TsTitleBar::MenuChanged(TPopupMenu* oldMenu, TPopupMenu* newMenu) {
    if (newMenu) newMenu->FreeNotification(this);
    if (!oldMenu || oldMenu == newMenu) return;
    for (int i = 0; i < FItems->Count(); ++i)
        if (FItems->Items(i)->DropdownMenu() == oldMenu) return;
    oldMenu->RemoveFreeNotification(this);
}

void TsTitleBar::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    if (operation != opRemove) return;
    if (component == FImages) FImages = nullptr;
    // Null while the bar is being built or torn down, when a notification can still arrive.
    if (!FItems) return;
    for (int i = 0; i < FItems->Count(); ++i) {
        TacTitleBarItem* item = FItems->Items(i);
        // The field is cleared directly, without calling anything on a menu that is being
        // destroyed. The loop goes on after a match because several items may share the menu.
        if (item->FDropdownMenu == component) item->FDropdownMenu = nullptr;
    }
}

void TsTitleBar::Invalidate() {
    // While the form is loading, properties arrive one by one, and a repaint request for each
    // would be wasted.
    if (!Form || BarLoading(this)) return;
    SendTitleChanged(Form->Handle());
}

void TsTitleBar::Loaded() {
    // Automatic sizes wait until here because they depend on images, captions and fonts that may
    // be read in any order.
    for (int i = 0; i < FItems->Count(); ++i)
        if (FItems->Items(i)->AutoSize()) UpdateItemSize(FItems->Items(i));
    TComponent::Loaded();
}

// Works in two passes: the first adds up the visible widths of each group, which the right and
// centred groups need for their starting points, and the second places the items. FBarRect,
// FFullRight and FBarVCenter must be set before the call.
void TsTitleBar::CalcSizes() {
    FLeftWidth = FRightWidth = FCenterWidth = FCenterWidthS = 0;
    auto groupWidth = [this](TacItemAlignment alignment) -> int& {
        switch (alignment) {
            case TacItemAlignment::taRightJustify: return FRightWidth;
            case TacItemAlignment::taCenter: return FCenterWidth;
            case TacItemAlignment::taCenterInSpace: return FCenterWidthS;
            default: return FLeftWidth;
        }
    };
    for (int i = 0; i < FItems->Count(); ++i)
        if (const TacTitleBarItem* item = FItems->Items(i); item->Visible()) groupWidth(item->Alignment()) += item->Width();

    int left = FBarRect.Left;
    // The right group also runs left to right, so it starts at its full width from the edge. With
    // a right edge of 410 and items of 60 and 40, they take 310 to 370 and 370 to 410.
    int right = FBarRect.Right - FRightWidth;
    // The centred group is centred on the whole caption, the other in the space between the side groups.
    int center = FBarRect.Left + (FFullRight - FBarRect.Left - FCenterWidth) / 2;
    // For a bar from 10 to 410 with side groups of 50 and 100, the free space is 250 wide. A group
    // of 80 starts at 10 + 50 + 85 = 145.
    int centerS = FBarRect.Left + FLeftWidth +
                  (FBarRect.Right - FBarRect.Left - FRightWidth - FLeftWidth - FCenterWidthS) / 2;
    auto position = [&](TacItemAlignment alignment) -> int& {
        switch (alignment) {
            case TacItemAlignment::taRightJustify: return right;
            case TacItemAlignment::taCenter: return center;
            case TacItemAlignment::taCenterInSpace: return centerS;
            default: return left;
        }
    };
    for (int i = 0; i < FItems->Count(); ++i) {
        TacTitleBarItem* item = FItems->Items(i);
        if (!item->Visible()) continue;
        // A reference to the group's running position, so the addition below moves the start of
        // the next item in the same group.
        int& x = position(item->Alignment());
        TRect& r = item->Rect;
        r.Left = x;
        r.Right = x + item->Width();
        x += item->Width();
        // Tabs stand on the bar's bottom; every other item, the menu button
        // too, sits on the caption's centre line beside its neighbours.
        r.Top = item->Style() == bsTab ? FBarRect.Bottom - item->Height() : FBarVCenter - item->Height() / 2;
        r.Bottom = r.Top + item->Height();
    }
}

void TsTitleBar::UpdateItemSize(TacTitleBarItem* item) {
    if (!item->Visible()) return;
    const TacBtnStyle style = item->Style();
    // A reference into the item, so FContentSize follows each addition below and ends as picture,
    // caption and arrow together, without margins.
    TSize& size = item->FContentSize;
    if (FImages && item->ImageIndex() >= 0 && item->ImageIndex() < FImages->Count()) {
        size = TSize{FImages->Width(), FImages->Height()};
    } else if (!item->Glyph()->Empty()) {
        // The glyph bitmap holds its states side by side: 64 pixels with 4 glyphs give a width of
        // 16. The max keeps a count of 0 from dividing by zero.
        size = TSize{item->Glyph()->Width() / std::max(item->NumGlyphs(), 1), item->Glyph()->Height()};
    } else {
        size = TSize{0, 0};
    }
    TacFontData* fontData = item->FontData();
    TFont* used = fontData->UsedFont.get();
    if (!item->Caption().IsEmpty()) {
        // The system caption font is the base, and only the attributes the item does not take from
        // the system are replaced afterwards. Setting the handle later would undo them.
        used->SetHandle(CreateCaptionFont());
        if (!fontData->UseSysStyle()) used->SetStyle(fontData->Font()->Style());
        if (!fontData->UseSysFontName()) used->SetName(fontData->Font()->Name());
        used->SetHeight(fontData->UseSysSize() ? GetCaptionFontHeight() : fontData->Font()->Height());
        TSize text;
        GetFontTextExtent(used->Handle(), item->Caption(), text);
        // The spacing separates picture and caption, so it is left out when there is no picture.
        if (size.cx != 0) size.cx += item->Spacing();
        size.cx += text.cx + (style == bsTab ? 4 : 0);
        size.cy = std::max(size.cy, text.cy);
    }
    if ((style == bsButton || style == bsMenu) && item->DropdownMenu()) {
        // The gap before the drop-down arrow, and the arrow: Marlett's "u",
        // measured in a font of its own so that the caption keeps its font.
        size.cx += style == bsMenu ? 4 : 1;
        TFont arrowFont;
        arrowFont.Assign(used);
        arrowFont.SetName(u"Marlett");
        arrowFont.SetCharset(DEFAULT_CHARSET);
        TSize arrow;
        GetFontTextExtent(arrowFont.Handle(), u"u", arrow);
        size.cx += arrow.cx;
    }
    if (style == bsMenu || style == bsTab) size.cy += 1;
    // A spacing item keeps the width and height it was given; only its content size has been
    // updated.
    if (style == bsSpacing) return;
    // With content 40 wide, an inner margin of 2 and an items margin of 3, the width is 40 + 2 * 5
    // = 50. A content height of 5 gives 11, which is raised to the minimum of 16.
    item->FWidth = std::max(16, size.cx + 2 * (item->IntXMargin() + FItemsMargin));
    item->FHeight = std::max(16, size.cy + 2 * FItemsMargin);
}
