#pragma once
// The menu painter's drawing fixture (MenuPainterFixture.h). DrawMenu lays a
// menu's items out as a popup window's client shows them (a column each as
// wide as its widest measure + 12, columns 4 apart) and draws them with the
// painter onto a bitmap of that client. Tear-down empties the background
// cache and takes the border requests the drawing posted off the
// application's queue.
//
//   TMenuItem* open = AddItem(Popup()->Items(), u"打开");
//   const TDrawnMenu drawn = DrawMenu(Popup()->Items(), {{open, TOwnerDrawState{odSelected}}});
//   EXPECT_EQ(BitmapPixel(drawn.Client.get(), drawn.Rect(open).Left + 1, drawn.Rect(open).Top + 1), ...);

#include <algorithm>
#include <initializer_list>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "PixelProbes.h"
#include "MenuPainterFixture.h"
#include "platform/rtl/SysLocale.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Brush.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/graphics/ImageList.h"
#include "platform/win/User.h"
#include "skinning/menus/SkinableMenus.h"
#include "skins/Bitmap32Blend.h"
#include "skins/SkinGraphicsValues.h"
#include "skins/SkinManager.h"

namespace skinablemenustest {

using skinningtest::BitmapPixel;
using skinningtest::Mix;
using skinningtest::Near;

// The width of a popup window's edge around its client.
inline constexpr int kClientEdge = 3;
// The extra line's default width, and the test skin's menu border width.
inline constexpr int kExtraWidth = 32;
// The colour of the images MakeImages makes in the tests.
inline constexpr TColor kImageColour = 0x002040E0;

// A menu's items drawn onto its client as a bitmap.
struct TDrawnMenu {
    std::unique_ptr<TBitmap> Client;
    std::vector<TMenuItem*> Items;  // in the menu's order
    std::map<TMenuItem*, TRect> Rects;
    const TRect& Rect(TMenuItem* item) const { return Rects.at(item); }
    TColor Pixel(int x, int y) const { return BitmapPixel(Client.get(), x, y); }
};

class TSkinableMenusTest : public skinningtest::TMenuPainterTest {
protected:
    void TearDown() override {
        ClearMenuInfoList();
        DropBorderRequests();
        TMenuPainterTest::TearDown();
    }

    // An image list of Side x Side images of one colour each, owned by the form.
    TImageList* MakeImages(int side, std::initializer_list<TColor> colours) {
        auto* images = new TImageList(Form(), side, side);
        for (const TColor colour : colours) {
            TBitmap image;
            image.SetPixelFormat(pf24bit);
            image.SetSize(side, side);
            image.Canvas()->Brush()->SetColor(colour);
            image.Canvas()->FillRect(TRect{0, 0, side, side});
            images->AddMasked(&image, clFuchsia);
        }
        return images;
    }

    // The painter's measure of an item.
    TSize Measure(TMenuItem* item) {
        TBitmap scratch;
        TSize size{};
        Painter().sMeasureItem(item, scratch.Canvas(), size.cx, size.cy);
        return size;
    }

    // Lays out the visible items of Parent and draws each with the painter,
    // in the state States gives it (none when left out).
    TDrawnMenu DrawMenu(TMenuItem* parent, const std::map<TMenuItem*, TOwnerDrawState>& states = {}) {
        TDrawnMenu drawn;
        std::vector<std::vector<TMenuItem*>> columns(1);
        for (int i = 0; i < parent->Count(); ++i) {
            TMenuItem* item = parent->Items(i);
            if (!item->Visible()) continue;
            if (item->Break() != mbNone && !columns.back().empty()) columns.emplace_back();
            columns.back().push_back(item);
        }
        int left = 0, height = 0;
        for (const std::vector<TMenuItem*>& column : columns) {
            if (left > 0) left += 4;
            int widest = 0, top = 0;
            for (TMenuItem* item : column) widest = std::max(widest, Measure(item).cx);
            for (TMenuItem* item : column) {
                const int itemHeight = Measure(item).cy;
                drawn.Items.push_back(item);
                drawn.Rects[item] = TRect{left, top, left + widest + 12, top + itemHeight};
                top += itemHeight;
            }
            left += widest + 12;
            height = std::max(height, top);
        }
        drawn.Client = CreateBmp32(left, height);
        for (TMenuItem* item : drawn.Items) {
            const auto state = states.find(item);
            Painter().sAdvancedDrawItem(item, drawn.Client->Canvas(), drawn.Rect(item),
                                        state == states.end() ? TOwnerDrawState{} : state->second);
        }
        return drawn;
    }

    // The background the painter prepared for the menu of Item, at a point of the client.
    TColor BackgroundPixel(TMenuItem* item, int x, int y) {
        const TacMenuInfo info = Painter().GetMenuInfo(item, 0, 0, nullptr);
        return info.Bmp ? BitmapPixel(info.Bmp, x + kClientEdge, y + kClientEdge) : TColor(-1);
    }

    // The border requests waiting on the application's window, taken off its queue.
    std::vector<LPARAM> DropBorderRequests() {
        std::vector<LPARAM> requests;
        MSG msg{};
        while (PeekMessageW(&msg, Application().Handle(), kMenuItemBorderMessage, kMenuWindowBorderMessage, PM_REMOVE))
            requests.push_back(msg.lParam);
        return requests;
    }
};

} // namespace skinablemenustest
