// What a skinned popup menu costs, with the skinning skin loaded by a
// default manager (skinned popups on) on the offscreen desktop: a popup menu
// of 30 owner-drawn items, every third with a shortcut, tracked for a shown
// form, whose handling of the items' measure and draw messages is timed.
//   first showing   what the menu's showing asks of the owner until the menu
//                   waits for input: the items measured, the menu's
//                   background prepared (into the memory its last showing
//                   left, as a menu shown again does), its region and border,
//                   every item drawn; the cache is emptied before each round;
//   painters alone  the same menu drawn by the skin painters into a bitmap of
//                   its size: the "MAINMENU" background and border, then for
//                   each item its caption measured, its rectangle painted with
//                   PaintSkinItem ("MENUITEM") and its caption written
//                   (goal: the first showing at most 3 times that);
//   selection move  a step down the items while the menu waits: the items
//                   drawn for it (goal: 2) and the time of each against one
//                   PaintSkinItem of the item's size (goal: 2); the menu's
//                   background is not prepared again;
//   item texts      the caption and shortcut of an item written alone into
//                   an image of its size: with one PaintSkinItem, the least
//                   an item redrawn over its background costs.
// Figures are medians of rounds; the last lines give the ratios.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "BenchTiming.h"
#include "SkinningBenchSkin.h"
#include "platform/rtl/Conversions.h"
#include "platform/ui/Brush.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ShortCuts.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/Constants.h"
#include "platform/win/backend/qttest/OffscreenDesktop.h"
#include "platform/win/desktop/Desktop.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/menus/Menus.h"
#include "platform/win/text/Text.h"
#include "platform/win/window/Windows.h"
#include "skinning/menus/SkinableMenus.h"
#include "skins/Bitmap32Blend.h"
#include "skins/CacheInfo.h"
#include "skins/MaskPainter.h"
#include "skins/SkinItemPainters.h"
#include "skins/SkinManager.h"
#include "skins/SkinManagerOptions.h"

namespace {

constexpr int kRounds = 21;
constexpr int kItems = 30;
// Steps down the items in each showing of the selection rounds.
constexpr int kMoves = 20;

using TClock = std::chrono::steady_clock;

double SecondsSince(TClock::time_point start) {
    return std::chrono::duration<double>(TClock::now() - start).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The form that owns the tracked menu: it draws the items (its own handling
// of WM_DRAWITEM, timed one by one) and hears the menu wait (WM_ENTERIDLE),
// where the showing's Idle step runs; Idle ends the menu by answering false.
class TMenuOwner {
public:
    explicit TMenuOwner(TForm& form) : window_(form.Handle()) {
        previous_ = WNDPROC(GetWindowLongPtrW(window_, GWLP_WNDPROC));
        spy_ = MakeObjectInstance([this](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (msg == WM_DRAWITEM || msg == WM_MEASUREITEM) {
                const TClock::time_point start = TClock::now();
                const LRESULT result = CallWindowProcW(previous_, hwnd, msg, wParam, lParam);
                const double seconds = SecondsSince(start);
                handling_ += seconds;
                if (msg == WM_DRAWITEM) {
                    const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
                    draws.push_back({item->rcItem, item->itemAction, seconds});
                }
                return result;
            }
            if (msg == WM_ENTERIDLE && wParam == MSGF_MENU && idle_ && !idle_()) {
                idle_ = nullptr;
                EndMenu();
            }
            return CallWindowProcW(previous_, hwnd, msg, wParam, lParam);
        });
        SetWindowLongPtrW(window_, GWLP_WNDPROC, LONG_PTR(spy_));
    }
    ~TMenuOwner() {
        SetWindowLongPtrW(window_, GWLP_WNDPROC, LONG_PTR(previous_));
        FreeObjectInstance(spy_);
    }

    struct TDraw {
        RECT rect;
        UINT action;
        double seconds;
    };
    std::vector<TDraw> draws;

    // Tracks Menu until Idle answers false; answers the seconds spent in
    // measuring and drawing items until the menu first waited.
    double Track(HMENU menu, std::function<bool()> idle) {
        double untilWait = -1;
        idle_ = [&, idle = std::move(idle)] {
            if (untilWait < 0) untilWait = handling_;
            return idle();
        };
        draws.clear();
        handling_ = 0;
        TrackPopupMenu(menu, TPM_RETURNCMD, 100, 60, 0, window_, nullptr);
        idle_ = nullptr;
        return untilWait;
    }

private:
    HWND window_;
    WNDPROC previous_ = nullptr;
    WNDPROC spy_ = nullptr;
    std::function<bool()> idle_;
    double handling_ = 0;
};

// The menu drawn by the painters alone into Bmp: background and border of
// "MAINMENU", and each item measured, painted with "MENUITEM" and written.
void PaintWithPaintersAlone(TsSkinManager& manager, TBitmap* bmp, const std::vector<RECT>& items,
                            const std::vector<String>& captions) {
    const int menuSection = manager.GetSkinIndex(u"MAINMENU"), itemSection = manager.GetSkinIndex(u"MENUITEM");
    const TRect all{0, 0, bmp->Width(), bmp->Height()};
    PaintSkinBackground(menuSection, u"MAINMENU", EmptyCacheInfo(), kKeyColor, -1, -1, &manager, bmp, TPoint{0, 0},
                        all, 0);
    const int border = manager.GetMaskIndex(menuSection, u"MAINMENU", u"BORDERSMASK");
    if (manager.IsValidImgIndex(border)) PaintMaskRect(bmp, all, 0, false, manager.ma[size_t(border)], EmptyCacheInfo());
    const HDC dc = bmp->Canvas()->Handle();
    SetBkMode(dc, TRANSPARENT);
    for (size_t i = 0; i < items.size(); ++i) {
        const String& caption = captions[i];
        RECT text{0, 0, 800, 0};
        DrawTextW(dc, caption.c_str(), int(caption.length()), &text, DT_CALCRECT | DT_EXPANDTABS | DT_NOCLIP);
        const TCacheInfo under{bmp, 0, 0, kKeyColor, true};
        const RECT& r = items[i];
        PaintSkinItem(itemSection, u"MENUITEM", under, -1, -1, &manager, bmp, TPoint{0, 0},
                      TRect{r.left, r.top, r.right, r.bottom}, 0);
        RECT place{r.left + 34, r.top, r.right - 8, r.bottom};
        DrawTextW(dc, caption.c_str(), int(caption.length()), &place, DT_SINGLELINE | DT_VCENTER | DT_EXPANDTABS);
    }
}

} // namespace

int main() {
    TOffscreenDesktop desktop({{"screen", QRect(0, 0, 1280, 1024)}});
    skinningtest::StartSkinningUnits();
    TsSkinManager manager(nullptr);
    const std::filesystem::path folder = LoadSkinningBenchSkin(manager, "skinning-menu");
    if (folder.empty()) return 1;
    StillSkinningBenchManager(manager);
    manager.MenuSupport->IcoLineSkin = u"ICOLINE";
    TsSkinableMenus* painter = SkinableMenusOf(&manager);
    if (!painter) {
        std::fprintf(stderr, "the manager has no menu painter\n");
        return 1;
    }

    TForm form(nullptr);
    form.SetBounds(20, 20, 400, 300);
    form.Show();
    auto* popup = new TPopupMenu(&form);
    std::vector<String> captions;
    for (int i = 0; i < kItems; ++i) {
        auto* item = new TMenuItem(popup);
        item->SetCaption(u"转换 任务 " + IntToStr(i + 1));
        if (i % 3 == 0) item->SetShortCut(ShortCut(uint16_t('A' + i / 3), TShiftState{ssCtrl}));
        popup->Items()->Add(item);
        captions.push_back(item->Caption() + (item->ShortCut() ? u"\t" + ShortCutToText(item->ShortCut()) : String()));
    }
    painter->HookPopupMenu(popup, true);
    TMenuOwner owner(form);
    const HMENU menu = popup->Handle();

    // One showing to see that the items are drawn by their owner over one
    // background, and to learn their rectangles and the menu's size.
    std::vector<RECT> itemRects;
    int menuWidth = 0, menuHeight = 0;
    size_t backgrounds = 0, firstDraws = 0;
    owner.Track(menu, [&] {
        firstDraws = owner.draws.size();
        for (size_t i = 0; i < std::min(firstDraws, size_t(kItems)); ++i) itemRects.push_back(owner.draws[i].rect);
        backgrounds = MenuInfoList.size();
        if (backgrounds > 0) menuWidth = MenuInfoList.front().Bmp->Width(), menuHeight = MenuInfoList.front().Bmp->Height();
        return false;
    });
    if (itemRects.size() != size_t(kItems) || backgrounds != 1) {
        std::fprintf(stderr, "the menu was not drawn by the skinned painter over one background (%zu items drawn, "
                             "%zu backgrounds)\n", firstDraws, backgrounds);
        return 1;
    }

    // --- The first showing against the painters alone -------------------------------------
    const std::unique_ptr<TBitmap> alone = CreateBmp32(menuWidth, menuHeight);
    const TPairedTimes first = PairedSelfTimedMedians(
        kRounds,
        [&] {
            painter->ClearMenuCache();
            return owner.Track(menu, [] { return false; });
        },
        [&] {
            const TClock::time_point start = TClock::now();
            PaintWithPaintersAlone(manager, alone.get(), itemRects, captions);
            return SecondsSince(start);
        });

    // --- Moving the selection -----------------------------------------------------------
    std::vector<double> drawsPerMove, itemSeconds;
    int backgroundsMade = 0;
    for (int round = 0; round < kRounds; ++round) {
        painter->ClearMenuCache();
        int moves = 0;
        size_t drawsBefore = 0;
        TBitmap* background = nullptr;
        owner.Track(menu, [&] {
            if (moves == 0) {
                background = MenuInfoList.empty() ? nullptr : MenuInfoList.front().Bmp;
            } else {
                drawsPerMove.push_back(double(owner.draws.size() - drawsBefore));
                for (size_t i = drawsBefore; i < owner.draws.size(); ++i) itemSeconds.push_back(owner.draws[i].seconds);
            }
            if (moves == kMoves) {
                if (MenuInfoList.size() != 1 || MenuInfoList.front().Bmp != background) ++backgroundsMade;
                return false;
            }
            ++moves;
            drawsBefore = owner.draws.size();
            DesktopPress(VK_DOWN);
            return true;
        });
    }
    const RECT& oneItem = itemRects.front();
    const std::unique_ptr<TBitmap> itemImage = CreateBmp32(oneItem.right - oneItem.left, oneItem.bottom - oneItem.top);
    const int itemSection = manager.GetSkinIndex(u"MENUITEM");
    const double paintItem = TTiming(kRounds).Repeat(50).MedianSeconds([&] {
        PaintSkinItem(itemSection, u"MENUITEM", EmptyCacheInfo(), -1, -1, &manager, itemImage.get(), TPoint{0, 0},
                      TRect{0, 0, itemImage->Width(), itemImage->Height()}, 1);
    });
    const double itemDraw = Median(itemSeconds);
    // What no item's redrawing can go without beside PaintSkinItem: the texts
    // of an item with a shortcut, written in the menu font into its image.
    TCanvas* itemCanvas = itemImage->Canvas();
    itemCanvas->Font()->Assign(Screen().MenuFont());
    itemCanvas->Brush()->SetStyle(bsClear);
    TMenuItem* texted = popup->Items()->Items(0);
    const double writeItem = TTiming(kRounds).Repeat(50).MedianSeconds([&] {
        TRect caption{34, 0, itemImage->Width() - 8, itemImage->Height()};
        String text = texted->Caption();
        itemCanvas->TextRect(caption, text, DT_EXPANDTABS | DT_WORDBREAK | DT_VCENTER | DT_NOCLIP);
        TRect shortCut{0, 0, 0, 0};
        text = ShortCutToText(texted->ShortCut());
        itemCanvas->TextRect(shortCut, text, DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS);
        shortCut = TRect{itemImage->Width() - 8 - shortCut.Width(), 0, itemImage->Width() - 8, itemImage->Height()};
        itemCanvas->TextRect(shortCut, text, DT_SINGLELINE | DT_VCENTER);
    });

    form.Hide();
    std::printf("popup of %d items, %d x %d: first showing %10.1f us (%zu items drawn), painters alone %10.1f us\n",
                kItems, menuWidth, menuHeight, first.first * 1e6, firstDraws, first.second * 1e6);
    std::printf("selection move: %.2f items drawn (goal 2), %10.1f us each; PaintSkinItem of one item %10.1f us; "
                "backgrounds made again: %d\n",
                Median(drawsPerMove), itemDraw * 1e6, paintItem * 1e6, backgroundsMade);
    std::printf("texts of one item (caption and shortcut) written alone %10.1f us: with PaintSkinItem %.2f times "
                "PaintSkinItem\n",
                writeItem * 1e6, (paintItem + writeItem) / paintItem);
    std::fflush(stdout);
    std::printf("ratio: first showing %.2f (goal 3)\n", first.ratio);
    std::printf("ratio: item redrawn on a selection move %.2f (goal 2)\n", itemDraw / paintItem);
    return 0;
}
