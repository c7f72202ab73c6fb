// What a skinned scroll bar costs while the mouse works it, with the skinning
// skin loaded by a default manager, on the offscreen desktop:
//   drag step   one step of a thumb drag on a 1080-pixel vertical bar of a
//               window whose procedure does nothing but answer (the wrapper
//               paints the bar into a fresh bitmap, copies it onto the window
//               once and sends the window one scroll message), beside painting
//               the same parts (both track pieces, both arrows with their
//               glyphs, the pressed thumb with its glyph) with the skin
//               engine's painters into one bitmap (goal: at most 2 times, and
//               well under 2 ms);
//   hover tick  a tick of the hover timer while the pointer stays on the same
//               part of the bar: nothing is painted (a marker pixel put on the
//               bar survives it), beside a tick that moves the hot part from
//               one arrow to the other and so repaints the bar.
// Figures are medians of rounds timed in turns; the last line gives the ratio.

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "BenchTiming.h"
#include "SkinningBenchSkin.h"
#include "platform/rtl/UnitRegistry.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiUnits.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/Constants.h"
#include "platform/win/backend/qttest/OffscreenDesktop.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/input/Input.h"
#include "platform/win/message/Messages.h"
#include "platform/win/nc/ScrollBars.h"
#include "platform/win/paint/Paint.h"
#include "platform/win/window/Windows.h"
#include "skinning/wrappers/ScrollWnd.h"
#include "skins/Bitmap32Blend.h"
#include "skins/CacheInfo.h"
#include "skins/MaskPainter.h"
#include "skins/SkinItemPainters.h"
#include "skins/SkinManager.h"
#include "skins/SkinsUnits.h"
#include "skins/SkinUtils.h"

namespace {

constexpr int kRounds = 21;
constexpr int kSteps = 200;     // drag steps per timed run
constexpr int kTicks = 2000;    // hover ticks per timed run
constexpr int kBarLength = 1080;
constexpr int kRange = 100000, kPage = 1000;

// The scrolled window: counts the scroll messages and otherwise does what any window does.
long scrolls = 0;
LRESULT TrivialProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_VSCROLL) return ++scrolls, 0;
    return DefWindowProcW(window, message, wParam, lParam);
}

LPARAM ScreenPoint(int x, int y) { return MAKELPARAM(x, y); }
LPARAM ClientPoint(HWND window, int x, int y) {
    POINT p{x, y};
    ScreenToClient(window, &p);
    return MAKELPARAM(p.x, p.y);
}

// The bar's parts painted by the skin engine's painters into one bitmap, as
// the dragged bar shows them: the tracks split at the thumb's middle, the
// arrows in their normal state and the thumb pressed, each glyph centred.
void PaintPartsDirectly(TsSkinManager& m, TBitmap* bmp, int arrow, int thumbStart, int thumbSize) {
    const TConstantSkinData& c = m.ConstData;
    const int width = bmp->Width(), length = bmp->Height();
    const int split = thumbStart + thumbSize / 2;
    const TCacheInfo none = EmptyCacheInfo();
    const auto span = [width](int from, int to) { return TRect{0, from, width, to}; };
    const auto glyph = [&](int mask, int state, const TRect& r) {
        if (!m.IsValidImgIndex(mask)) return;
        const TsMaskData& data = m.ma[size_t(mask)];
        const int w = data.R.Width() / std::max(1, int(data.ImageCount));
        const int h = data.R.Height() / std::max(1, data.MaskType + 1);
        const TCacheInfo own{bmp, 0, 0, 0xFF00FF, true};
        PaintMaskGlyph(bmp, TPoint{r.Left + (r.Width() - w) / 2, r.Top + (r.Height() - h) / 2}, state, own, data, 1);
    };
    PaintSkinItemByIndexes(c.IndexScrollBar1V, c.MaskScrollBar1V, c.BGScrollBar1V, &m, bmp, TPoint{0, 0},
                           span(0, split), 0, true, none, u"SCROLLBAR1V", c.BGHotScrollBar1V);
    PaintSkinItemByIndexes(c.IndexScrollBar2V, c.MaskScrollBar2V, c.BGScrollBar2V, &m, bmp, TPoint{0, 0},
                           span(split, length), 0, true, none, u"SCROLLBAR2V", c.BGHotScrollBar2V);
    PaintSkinItemByIndexes(c.IndexScrollTop, c.MaskScrollTop, c.IndexBGScrollTop, &m, bmp, TPoint{0, 0},
                           span(0, arrow), 0, true, none, u"SCROLLBTNTOP", c.IndexBGHotScrollTop);
    glyph(c.MaskArrowTop, 0, span(0, arrow));
    PaintSkinItemByIndexes(c.IndexScrollBottom, c.MaskScrollBottom, c.IndexBGScrollBottom, &m, bmp, TPoint{0, 0},
                           span(length - arrow, length), 0, true, none, u"SCROLLBTNBOTTOM", c.IndexBGHotScrollBottom);
    glyph(c.MaskArrowBottom, 0, span(length - arrow, length));
    PaintSkinItemByIndexes(c.IndexSliderVert, c.MaskSliderVert, c.ScrollSliderBGVert, &m, bmp, TPoint{0, 0},
                           span(thumbStart, thumbStart + thumbSize), 2, true, none, u"SCROLLSLIDERV",
                           c.ScrollSliderBGHotVert);
    glyph(c.MaskSliderGlyphVert, 2, span(thumbStart, thumbStart + thumbSize));
}

} // namespace

int main() {
    TOffscreenDesktop desktop({{"primary", QRect(0, 0, 1920, 1200)}});
    RegisterUiUnits();
    RegisterSkinsUnits();
    InitializeUnits();
    TsSkinManager manager(nullptr);
    const std::filesystem::path folder = LoadSkinningBenchSkin(manager, "skinning-scroll");
    if (folder.empty()) return 1;

    // A borderless window whose vertical bar is 1080 pixels long.
    WNDCLASSW wc{};
    wc.lpfnWndProc = &TrivialProc;
    wc.lpszClassName = u"SkinningScrollBenchWindow";
    RegisterClassW(&wc);
    const HWND window = CreateWindowExW(WS_EX_TOOLWINDOW, wc.lpszClassName, u"", WS_POPUP | WS_VISIBLE | WS_VSCROLL, 100,
                                        40, 300, kBarLength, nullptr, nullptr, nullptr, nullptr);
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, kRange, UINT(kPage), kRange / 2, 0};
    SetScrollInfo(window, SB_VERT, &info, TRUE);
    auto* wrapper = new TacScrollWnd(window, nullptr, &manager, u"EDIT");
    UpdateWindow(window);
    SettleDesktop();

    TRect bar;
    GetVertBarRect(*wrapper, window, bar);
    int thumbSize = 0, thumbPos = 0;
    GetThumbGeometry(*wrapper->sBarVert, bar, thumbSize, thumbPos);
    const int arrowShown = GetScrollMetric(*wrapper->sBarVert, 0, true);
    const int arrow = GetScrollMetric(*wrapper->sBarVert, 0, false);
    std::printf("bar %d x %d at (%d, %d), arrows %d (skinned %d), thumb %d at %d\n", bar.Width(), bar.Height(),
                bar.Left, bar.Top, arrow, arrowShown, thumbSize, thumbPos - bar.Top);
    if (bar.Height() != kBarLength || thumbSize <= 0) {
        std::fprintf(stderr, "the bar is not %d pixels long or has no thumb\n", kBarLength);
        return 1;
    }

    // The drag: pressed on the thumb, then moved up and down the track.
    const int x = bar.Left + bar.Width() / 2;
    SendMessageW(window, WM_NCLBUTTONDOWN, HTVSCROLL, ScreenPoint(x, thumbPos + thumbSize / 2));
    int step = 0;
    const int travel = bar.Height() - 2 * arrow - thumbSize;
    const TTimedRun drag{{}, [&] {
                             for (int i = 0; i < kSteps; ++i, ++step) {
                                 const int along = bar.Top + arrow + thumbSize / 2 + (step * 7) % travel;
                                 SendMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, ClientPoint(window, x, along));
                             }
                         }};
    auto direct = CreateBmp32(bar.Width(), bar.Height());
    const TTimedRun painters{{}, [&] {
                                 for (int i = 0; i < kSteps; ++i)
                                     PaintPartsDirectly(manager, direct.get(), arrowShown, arrowShown + (i * 7) % travel,
                                                        thumbSize);
                             }};
    scrolls = 0;
    TPairedTimes dragged = PairedMedians(kRounds, drag, painters);
    const long sent = scrolls;
    SendMessageW(window, WM_LBUTTONUP, 0, ClientPoint(window, x, bar.Top + arrow + thumbSize / 2));
    dragged.first /= kSteps, dragged.second /= kSteps;
    if (sent < long(kSteps) * kRounds / 2) {
        std::fprintf(stderr, "the drag sent %ld scroll messages\n", sent);
        return 1;
    }

    // Hovering: the pointer on the first arrow, the bar hot; a marker pixel in
    // the middle of the track tells whether a tick painted the bar.
    const int firstArrowY = bar.Top + arrow / 2, secondArrowY = bar.Bottom - arrow / 2;
    SetCursorPos(x, firstArrowY);
    SendMessageW(window, WM_NCMOUSEMOVE, HTVSCROLL, ScreenPoint(x, firstArrowY));
    SendMessageW(window, WM_TIMER, kHoverTimer, 0);
    RECT frame{};
    GetWindowRect(window, &frame);
    const int markerX = x - frame.left, markerY = bar.Top + bar.Height() / 3 - frame.top;
    constexpr COLORREF kMarker = RGB(1, 2, 3);
    const auto mark = [&] {
        const HDC dc = GetWindowDC(window);
        SetPixel(dc, markerX, markerY, kMarker);
        ReleaseDC(window, dc);
    };
    const auto marked = [&] {
        const HDC dc = GetWindowDC(window);
        const bool still = GetPixel(dc, markerX, markerY) == kMarker;
        ReleaseDC(window, dc);
        return still;
    };
    mark();
    SendMessageW(window, WM_TIMER, kHoverTimer, 0);
    const bool quietTick = marked();
    SetCursorPos(x, secondArrowY);
    SendMessageW(window, WM_TIMER, kHoverTimer, 0);
    const bool changeRepaints = !marked();

    bool onFirst = false;
    const TTimedRun still{[&] { SetCursorPos(x, firstArrowY); SendMessageW(window, WM_TIMER, kHoverTimer, 0); },
                          [&] {
                              for (int i = 0; i < kTicks; ++i) SendMessageW(window, WM_TIMER, kHoverTimer, 0);
                          }};
    const TTimedRun moving{{}, [&] {
                               for (int i = 0; i < kTicks / 20; ++i) {
                                   onFirst = !onFirst;
                                   SetCursorPos(x, onFirst ? firstArrowY : secondArrowY);
                                   SendMessageW(window, WM_TIMER, kHoverTimer, 0);
                               }
                           }};
    TPairedTimes hover = PairedMedians(kRounds, still, moving);
    hover.first /= kTicks, hover.second /= kTicks / 20;
    // For scale: a message the wrapper passes straight on.
    const double passed = TTiming(kRounds).Repeat(kTicks).MedianSeconds([&] { SendMessageW(window, WM_NULL, 0, 0); });

    std::printf("drag step      wrapper %9.1f us, painters alone %9.1f us a step (%ld scroll messages sent)\n",
                dragged.first * 1e6, dragged.second * 1e6, sent);
    std::printf("hover tick     same part %9.3f us (%s), hot part changed %9.1f us (%s); a passed message %.3f us\n",
                hover.first * 1e6, quietTick ? "paints nothing" : "PAINTS THE BAR", hover.second * 1e6,
                changeRepaints ? "repaints the bar" : "does not repaint", passed * 1e6);
    std::fflush(stdout);
    std::printf("ratio: drag step %.2f (goal 2)\n", dragged.ratio);

    DetachScrollWnd(window, true, false, wrapper);
    DestroyWindow(window);
    FinalizeUnits();
    std::filesystem::remove_all(folder);
    return quietTick ? 0 : 1;
}
