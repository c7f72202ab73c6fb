// The items of a skinned form's menu line drawn into its frame image. The
// window's menu bar lays the items out; each visible top item of the form's
// menu is drawn by its advanced-draw handler (the skinned painter's) at the
// place the bar gives it. Where the active MDI child's menu shows in the bar,
// its items take the place of the main form's items of the same group.

#include "skinning/forms/SkinProvider.h"

#include <climits>

#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/User.h"
#include "platform/win/menus/Menus.h"
#include "skinning/common/CommonData.h"
#include "skinning/forms/FormGeometry.h"
#include "skinning/forms/FormWindowUtils.h"
#include "skinning/menus/SkinableMenus.h"

namespace {

bool HasLineHandlers(const TMenuItem* item) { return item->OnMeasureItem && item->OnAdvancedDrawItem; }

// The bar's first entry is a maximized MDI child's icon (its window menu's entry).
bool BarStartsWithChildIcon(HMENU bar) {
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_BITMAP;
    return GetMenuItemInfoW(bar, 0, TRUE, &info) && info.hbmpItem == HBMMENU_SYSTEM;
}

// The menu of the form's active MDI child, when the window system lays its
// items out in the child's window; null otherwise.
TMainMenu* ShownChildMenu(const TsSkinProvider& provider, HWND& childWindow) {
    TCustomForm* child = ActiveMDIChildOf(provider.Form);
    TMainMenu* menu = child ? child->Menu() : nullptr;
    if (!menu || !child->HandleAllocated() || menu->Items()->Count() == 0) return nullptr;
    childWindow = child->Handle();
    RECT first{};
    return GetMenuItemRect(childWindow, menu->Handle(), 0, &first) ? menu : nullptr;
}

class TMenuLineWalk {
public:
    TMenuLineWalk(TsSkinProvider& provider, int titleBottom)
        : p_(provider),
          menu_(provider.Form->Menu()),
          canvas_(provider.SkinData()->FCacheBmp->Canvas()),
          window_(provider.FormHandle()),
          menuHeight_(provider.MenuHeight()),
          startX_(FormFrameWidth(window_, provider.BorderForm, true) + provider.ShadowSize().Left),
          x_(startX_),
          rowTop_(titleBottom),
          rowRight_(provider.Form->Width() - 2 * FormFrameWidth(window_, provider.BorderForm, true) -
                    2 * provider.Form->BorderWidth()) {
        childMenu_ = ShownChildMenu(provider, childWindow_);
        // The bar's screen rectangles in the frame image's coordinates.
        RECT window{};
        GetWindowRect(window_, &window);
        const TRect shadow = provider.ShadowSize();
        shift_ = TPoint{ExBorderDelta(provider.BorderForm) + shadow.Left - window.left,
                        ExTitleDelta(provider.BorderForm) + shadow.Top - window.top + (provider.FSysExHeight ? 4 : 0)};
    }

    void Run() {
        TMenuItem* items = menu_->Items();
        for (int i = 0; i < items->Count(); ++i) {
            if (i == 0 && MDISkinProvider == &p_ && BarStartsWithChildIcon(menu_->Handle())) SkipIconSlot();
            TMenuItem* item = items->Items(i);
            if (item->GroupIndex() == group_ || PaintChildItems(item->GroupIndex(), true) || !item->Visible()) continue;
            PaintItem(item);
        }
        // The child's items of the groups after the main form's last.
        PaintChildItems(INT_MAX, false);
    }

private:
    // The bar's first entry is the maximized child's icon.
    void SkipIconSlot() {
        RECT slot{};
        if (GetMenuItemRect(window_, menu_->Handle(), 0, &slot)) x_ += slot.right - slot.left;
        ++position_;
    }

    void PaintItem(TMenuItem* item) {
        if (!HasLineHandlers(item)) {
            // Handlers lost (an item added later): the line is prepared again.
            if (TsSkinableMenus* menus = SkinableMenusOf(p_.SkinData()->SkinManager()); menus && menu_->OwnerDraw()) {
                menus->InitMenuLine(menu_, true);
            } else {
                p_.MenusInitialized = false;
                p_.PrepareMenuLine();
            }
        }
        RECT bar{};
        const bool placed = GetMenuItemRect(window_, menu_->Handle(), UINT(position_), &bar);
        ++position_;
        if (!placed) return;
        const TRect rect{bar.left + shift_.X, bar.top + shift_.Y, bar.right + shift_.X, bar.bottom + shift_.Y};
        if (item->OnAdvancedDrawItem) item->OnAdvancedDrawItem(item, canvas_, rect, kMenuLineItemState);
        x_ += rect.Width();
    }

    // Draws the child's items from the cursor on, beginning at the first one
    // of a group after the last drawn and not after Group, and ending before
    // the first of a later group while the main form's items go on. True
    // when the group of the first one drawn is Group: the child's items then
    // replace the main form's item.
    bool PaintChildItems(int group, bool parentWalking) {
        if (!childMenu_) return false;
        TMenuItem* items = childMenu_->Items();
        int start = cursor_;
        while (start < items->Count() && !StartsChildRun(items->Items(start), group)) ++start;
        if (start >= items->Count()) return false;
        group_ = items->Items(start)->GroupIndex();
        const bool replaces = group_ == group;
        for (cursor_ = start; cursor_ < items->Count(); ++cursor_) {
            TMenuItem* item = items->Items(cursor_);
            if (parentWalking && item->GroupIndex() > group) break;
            if (!item->Visible()) continue;
            PaintChildItem(item);
            group_ = item->GroupIndex();
        }
        return replaces;
    }

    bool StartsChildRun(const TMenuItem* item, int group) const {
        return item->Visible() && item->GroupIndex() > group_ && item->GroupIndex() <= group && HasLineHandlers(item);
    }

    void PaintChildItem(TMenuItem* item) {
        RECT bar{};
        const int width = GetMenuItemRect(childWindow_, childMenu_->Handle(), UINT(ChildBarPosition()), &bar)
                              ? bar.right - bar.left
                              : 0;
        if (x_ + width > rowRight_) {
            x_ = startX_;
            rowTop_ += menuHeight_;
        }
        const TRect rect{x_, rowTop_, x_ + width, rowTop_ + menuHeight_};
        if (item->OnAdvancedDrawItem) item->OnAdvancedDrawItem(item, canvas_, rect, TOwnerDrawState{});
        x_ = rect.Right;
        ++position_;
    }

    // The cursor's item in the child's menu handle, which holds the visible items only.
    int ChildBarPosition() const {
        int visibleBefore = 0;
        for (int i = 0; i < cursor_; ++i)
            if (childMenu_->Items()->Items(i)->Visible()) ++visibleBefore;
        return visibleBefore;
    }

    TsSkinProvider& p_;
    TMainMenu* menu_;
    TCanvas* canvas_;
    HWND window_;
    int menuHeight_;
    int startX_;
    int x_;
    int rowTop_;
    int rowRight_;  // a child item reaching past it starts a new row
    TPoint shift_;
    TMainMenu* childMenu_ = nullptr;
    HWND childWindow_ = nullptr;
    int group_ = -1;    // the group of the child's item drawn last
    int cursor_ = 0;    // the next of the child's items
    int position_ = 0;  // the next entry of the window's menu bar
};

} // namespace

void TsSkinProvider::PaintMenuLineItems(int titleBottom) {
    if (!Form || !Form->Menu() || !SkinData()->FCacheBmp || !FormHandle()) return;
    TMenuLineWalk(*this, titleBottom).Run();
}

// --- What the menu painter asks of the line ---------------------------------------------------

namespace {

// The border form's caption is this much higher when the form asks for it (FSysExHeight).
constexpr int kLineSysExHeight = 4;

// The menu line is drawn by the skinned menu painter, which knows the MDI main form by its host.
TacMenuLineHost* MDIProviderLineHost() { return MDISkinProvider; }
[[maybe_unused]] const auto mdiMenuLineHost = MDIMenuLineHost = &MDIProviderLineHost;

} // namespace

TBitmap* TsSkinProvider::MenuLineFrameImage() const { return FCommonData ? FCommonData->FCacheBmp : nullptr; }

TPoint TsSkinProvider::MenuLineItemPlace(const TRect& rect, bool onFrameImage) {
    TacBorderFormCore* borderForm = BorderForm;
    const HWND window = Form->Handle();
    const int frameWidth = FormFrameWidth(window, borderForm, true);
    const int frameHeight = FormFrameHeight(window, borderForm);
    if (onFrameImage) {
        const TRect shadow = ShadowSize();
        const int top = borderForm ? rect.Top - CaptionHeight() - shadow.Top
                                   : rect.Top - SysCaptionHeight(Form) - frameHeight;
        return TPoint{rect.Left - shadow.Left - frameWidth, top};
    }
    const int top = borderForm ? rect.Top + ExTitleDelta(borderForm) - CaptionHeight() +
                                     (FSysExHeight ? kLineSysExHeight : 0)
                               : rect.Top + ExTitleDelta(borderForm) - SysCaptionHeight(Form) - frameHeight;
    return TPoint{rect.Left + ExBorderDelta(borderForm) - frameWidth, top};
}
