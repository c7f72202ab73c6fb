/*
 * Opens a skinned popup menu and then a form's system menu, steers each with posted keys and saves
 * the screen while it is up. A menu runs its own modal loop inside the call that opens it, so a
 * timer set before that call does the work from within: it looks up the open menu window, posts
 * one key per tick, then takes the picture and ends the menu. The task menu gets its items,
 * pictures and states before it is hooked for skinning and opened.
 */
#include "SkinningMenus.h"

#include <cstdio>
#include <functional>
#include <initializer_list>

#include "DemoDesktop.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/ShortCuts.h"
#include "platform/ui/Timer.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/graphics/ImageList.h"
#include "platform/win/Constants.h"
#include "platform/win/menus/Menus.h"
#include "platform/win/message/Messages.h"
#include "platform/win/window/FindWindow.h"
#include "platform/win/window/Windows.h"
#include "skinning/forms/SkinProvider.h"
#include "skinning/menus/SkinableMenus.h"
#include "skins/SkinManager.h"

namespace {

// Squares of a colour each, with a lighter inner square, for the items' images.
void AddSquares(TImageList* images, std::initializer_list<TColor> colours) {
    for (TColor colour : colours) {
        TBitmap square;
        square.SetPixelFormat(pf24bit);
        square.SetSize(16, 16);
        square.Canvas()->Brush()->SetColor(colour);
        square.Canvas()->FillRect(TRect{1, 1, 15, 15});
        square.Canvas()->Brush()->SetColor(TColor(0xF0F0F0));
        square.Canvas()->FillRect(TRect{5, 5, 11, 11});
        // Pure white is the transparent colour; the inner square is 0xF0F0F0 and so stays opaque.
        images->AddMasked(&square, TColor(0xFFFFFF));
    }
}

// The new item takes its parent's owner as its own; an image of -1 means no picture, other values
// index the menu's image list.
TMenuItem* AddItem(TMenuItem* parent, const char16_t* caption, int image = -1) {
    auto* item = new TMenuItem(parent->Owner());
    item->SetCaption(caption);
    item->SetImageIndex(image);
    parent->Add(item);
    return item;
}

// The task menu: every kind of item the painter draws.
TPopupMenu* MakeTaskMenu(TComponent* owner) {
    auto* images = new TImageList(owner);
    AddSquares(images, {TColor(0x2060D0), TColor(0x20A040), TColor(0xC07020), TColor(0x8030A0)});
    auto* menu = new TPopupMenu(owner);
    menu->SetImages(images);
    TMenuItem* root = menu->Items();
    AddItem(root, u"-转换任务-");
    AddItem(root, u"打开文件(&O)...", 0)->SetShortCut(ShortCut(u'O', {ssCtrl}));
    TMenuItem* recent = AddItem(root, u"最近的文件(&R)", 1);
    for (const char16_t* name : {u"假期 2026.mp4", u"电影 预告片.mkv", u"家庭录像.avi"}) AddItem(recent, name);
    // The key name after the tab is caption text only, unlike the real shortcut set on 打开文件.
    AddItem(root, u"属性(&P)\tAlt+Enter", 2);
    AddItem(root, u"-");
    AddItem(root, u"完成后自动关机(&S)")->SetChecked(true);
    TMenuItem* high = AddItem(root, u"高质量(&H)");
    TMenuItem* standard = AddItem(root, u"标准质量(&N)");
    // Both become radio items of group 1 before one is checked, because checking a radio item
    // clears the others in its group.
    for (TMenuItem* item : {high, standard}) {
        item->SetRadioItem(true);
        item->SetGroupIndex(1);
    }
    standard->SetChecked(true);
    AddItem(root, u"-");
    AddItem(root, u"删除已转换文件(&D)", 3)->SetEnabled(false);
    AddItem(root, u"开始转换(&C)")->SetDefault(true);
    return menu;
}

// Finds a visible popup menu of this thread by the system's menu class #32768, or returns null.
// The callback is a plain function pointer and cannot capture, so the result travels through the
// LPARAM.
HWND OpenMenuWindow() {
    HWND found = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM into) -> BOOL {
            char16_t name[16] = {};
            if (!IsWindowVisible(window) || GetClassNameW(window, name, 16) == 0 || String(name) != u"#32768")
                return TRUE;
            *reinterpret_cast<HWND*>(into) = window;
            return FALSE;
        },
        LPARAM(&found));
    return found;
}

// Runs Show (a menu's modal loop). Keys are posted to the open menu window
// one a tick; after them the screen is saved as <output><Suffix>.png and the
// menu closed. False when no menu was open or the screen was not saved.
bool SaveWhileOpen(const QString& outputPath, const char* suffix, const char* what,
                   std::initializer_list<TMessage> keys, const std::function<void()>& show) {
    bool saved = false;
    // Copied into a vector because an initializer_list cannot be indexed.
    const std::vector<TMessage> pending(keys);
    size_t next = 0;
    TTimer tick(nullptr);
    tick.SetInterval(700);
    tick.SetOnTimer([&](TObject*) {
        const HWND window = OpenMenuWindow();
        // With two keys, the ticks at about 700 and 1400 ms post them and the one at 2100 ms
        // saves. The pause lets the menu react to a key, such as by opening a submenu, before the
        // next one. If the menu window is gone early, the remaining keys are dropped and the step
        // counts as failed.
        if (window && next < pending.size()) {
            PostMessageW(window, pending[next].Msg, pending[next].WParam, pending[next].LParam);
            ++next;
            return;
        }
        tick.SetEnabled(false);
        std::printf("%s %s\n", what, window ? "open" : "not open");
        saved = window && SaveScreen(DemoSiblingPath(outputPath, suffix));
        // Ends the menu's modal loop, which lets show() return.
        EndMenu();
    });
    show();
    return saved;
}

} // namespace

bool ShowSkinnedMenus(const QString& outputPath, TsSkinManager* manager, TsSkinProvider* provider) {
    TForm* form = provider->Form;
    manager->MenuSupport->UseExtraLine = true;
    TPopupMenu* tasks = MakeTaskMenu(form);
    // Hooked once all items exist; when the manager has no menus object the popup still opens,
    // only unhooked.
    if (TsSkinableMenus* menus = SkinableMenusOf(manager)) menus->HookPopupMenu(tasks, true);
    const TRect bounds = form->BoundsRect();
    // The submenu opens by its letter, then its second item is selected.
    bool shown = SaveWhileOpen(outputPath, "-popup", "the task menu",
                               {TMessage{WM_CHAR, u'r', 0, 0}, TMessage{WM_KEYDOWN, VK_DOWN, 0, 0}},
                               [&] { tasks->Popup(bounds.Left + 360, bounds.Top + 140); });
    // Switched off again so that the extra line applies to the task menu and not to the system
    // menu.
    manager->MenuSupport->UseExtraLine = false;
    // This assignment does not short-circuit, so the system menu is opened even after the popup
    // step failed.
    shown &= SaveWhileOpen(outputPath, "-sysmenu", "the form's system menu", {TMessage{WM_KEYDOWN, VK_DOWN, 0, 0}},
                           [&] { provider->DropSysMenu(bounds.Left + 8, bounds.Top + 30); });
    return shown;
}
