// The track bar wrapper: the control's section, the channel, the ticks and
// the thumb painted from the skin into the cache at every paint, from the
// geometry the control answers.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>

#include "platform/ui/Canvas.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/graphics/Resample.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/controls/CommonControlConstants.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/paint/Paint.h"
#include "platform/win/window/WindowProperties.h"
#include "skinning/common/CommonData.h"
#include "skinning/wrappers/CheckBoxWnd.h"
#include "skinning/wrappers/DisabledFade.h"
#include "skinning/wrappers/TrackWnd.h"
#include "skins/Bitmap32Blend.h"
#include "skins/FramesAndTiles.h"
#include "skins/MaskPainter.h"
#include "skins/SkinItemPainters.h"
#include "skins/SkinManager.h"

namespace {

constexpr TColor kTrackKeyColour = 0xFF00FF;
// A thumb this thick is the size the skins' thumb images are made for: it is
// never scaled.
constexpr int kNativeThumbThickness = 23;
constexpr uint8_t kTrackResampleFilter = 6;
// Serves as the length of a tick drawn without a skin image and as the room kept for ticks above
// or left of the channel.
constexpr int kTrackDefaultTickHeight = 4;

DWORD TrackStyle(HWND window) { return DWORD(GetWindowLongW(window, GWL_STYLE)); }

// The cache info of a bitmap serving as its own background.
TCacheInfo TrackSelfCache(TBitmap* bmp) { return TCacheInfo{bmp, 0, 0, kTrackKeyColour, true}; }

// Turns a 32-bit bitmap over: top to bottom, or left to right with LeftRight.
void MirrorTrackBitmap(TBitmap* bmp, bool leftRight) {
    const int w = bmp->Width(), h = bmp->Height();
    if (leftRight) {
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(bmp->ScanLine(y));
            std::reverse(row, row + w);
        }
        return;
    }
    // Half the rows are enough, as each step swaps two. With 5 rows, 0 changes with 4 and 1 with
    // 3, and the middle row stays.
    for (int y = 0; y < h / 2; ++y) {
        auto* top = reinterpret_cast<uint32_t*>(bmp->ScanLine(y));
        auto* bottom = reinterpret_cast<uint32_t*>(bmp->ScanLine(h - 1 - y));
        std::swap_ranges(top, top + w, bottom);
    }
}

void CopyTrackPixels(TBitmap* dst, int x, int y, TBitmap* src, const TRect& from) {
    BitBlt(dst->Canvas()->Handle(), x, y, from.Width(), from.Height(), src->Canvas()->Handle(), from.Left, from.Top,
           SRCCOPY);
}

} // namespace

TacTrackWnd::TacTrackWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager,
                         const String& SkinSection, bool Repaint)
    : TacMainWnd(AHandle, ASkinData, ASkinManager, SkinSection.empty() ? String(u"TRACKBAR") : SkinSection, Repaint) {
    TickHeight = kTrackDefaultTickHeight;
}

TacTrackWnd::~TacTrackWnd() {
    // Called here while virtual calls still reach this class's overrides, RestoreStdParams among
    // them; in the base destructor they no longer would.
    ReleaseWithOwnRestore();
}

void TacTrackWnd::RestoreStdParams() { RepaintReleasedWnd(CtrlHandle); }

bool TacTrackWnd::IsVertical() { return TrackStyle(CtrlHandle) & TBS_VERT; }

// TBS_BOTH is tested first because it overrides the side. Bottom and right have no bit of their
// own (their style value is 0), so they are what remains.
TTickMark TacTrackWnd::TickMarks() {
    const DWORD style = TrackStyle(CtrlHandle);
    if (style & TBS_BOTH) return tmBoth;
    if (style & TBS_TOP) return tmTopLeft;
    return tmBottomRight;
}

TTickStyle TacTrackWnd::TickStyle() {
    const DWORD style = TrackStyle(CtrlHandle);
    // TBS_NOTICKS wins even when TBS_AUTOTICKS is set too.
    if (style & TBS_NOTICKS) return tsNone;
    return style & TBS_AUTOTICKS ? tsAuto : tsManual;
}

TRect TacTrackWnd::ThumbRect() {
    // A control that does not fill the rectangle leaves one pixel, so the sizes taken from it are
    // not zero.
    RECT r{0, 0, 1, 1};
    SendMessageW(CtrlHandle, TBM_GETTHUMBRECT, 0, LPARAM(&r));
    return TRect{int(r.left), int(r.top), int(r.right), int(r.bottom)};
}

// Gives the channel in true client coordinates for both directions. A vertical bar's answer of
// left 8, top 10, right 192, bottom 14 becomes left 10, top 8, right 14, bottom 192.
TRect TacTrackWnd::ChannelRect() {
    RECT r{0, 0, 1, 1};
    SendMessageW(CtrlHandle, TBM_GETCHANNELRECT, 0, LPARAM(&r));
    // The control answers a vertical bar's channel as if the bar lay flat.
    if (IsVertical()) return TRect{int(r.top), int(r.left), int(r.bottom), int(r.right)};
    return TRect{int(r.left), int(r.top), int(r.right), int(r.bottom)};
}

int TacTrackWnd::TickCount() { return int(SendMessageW(CtrlHandle, TBM_GETNUMTICS, 0, 0)); }

// TBM_GETTICPOS leaves out the first and last ticks: index 0 is the first tick after the start.
int TacTrackWnd::TickPos(int Index) { return int(SendMessageW(CtrlHandle, TBM_GETTICPOS, WPARAM(Index), 0)); }

// Gives the ticks' places along the bar only; the other coordinate is 0, and PaintTicksHor and
// PaintTicksVer put in their own.
std::vector<TPoint> TacTrackWnd::TicksArray() {
    const int n = TickCount();
    std::vector<TPoint> ticks;
    if (n <= 0) return ticks;
    const bool vertical = IsVertical();
    const TRect channel = ChannelRect(), thumb = ThumbRect();
    const int start = vertical ? channel.Top : channel.Left;
    const int end = vertical ? channel.Bottom : channel.Right;
    const int thumbSize = vertical ? thumb.Height() : thumb.Width();
    const auto at = [vertical](int along) { return vertical ? TPoint{0, along} : TPoint{along, 0}; };
    // The thumb's centre cannot come nearer to the channel's end than half a thumb, so the ticks
    // start there too: a channel from 8 to 192 and a thumb 10 wide give 13.
    const int first = start + thumbSize / 2;
    ticks.reserve(size_t(n));
    // A single tick has no step: it stands where the thumb's centre starts.
    if (n == 1) {
        iStep = 0;
        ticks.push_back(at(first));
        return ticks;
    }
    if (TickStyle() == tsManual) {
        // The application's ticks where the control puts them, between the ends.
        ticks.push_back(at(first));
        // The count includes both end ticks, which are placed apart, so 5 ticks ask for the
        // indexes 0, 1 and 2.
        for (int i = 0; i < n - 2; ++i) ticks.push_back(at(TickPos(i)));
        ticks.push_back(at(end - thumbSize / 2));
        return ticks;
    }
    // For a channel from 8 to 192, a thumb of 10 and 11 ticks the step is 174 / 10 = 17.4, and the
    // ticks fall at 13, 30, 48 and so on up to 187, half a thumb before the end.
    iStep = double(end - start - thumbSize) / double(n - 1);
    // Each place is worked out from i and rounded once, so rounding errors do not add up along the
    // bar.
    for (int i = 0; i < n; ++i) ticks.push_back(at(int(std::lrint(i * iStep + first))));
    return ticks;
}

// Horz tells that the bar lies flat, so its ticks stand upright. Without a skin image a tick is a
// small frame, 2 pixels along the bar and TickHeight across it.
void TacTrackWnd::PaintTick(TPoint P, bool Horz) {
    TBitmap* cache = SkinData->FCacheBmp;
    TsSkinManager* manager = Manager();
    const int mask = manager ? manager->GetMaskIndex(TrackBarNdx, u"TRACKBAR", Horz ? u"TICKHORZ" : u"TICKVERT") : -1;
    if (!manager || !manager->IsValidImgIndex(mask)) {
        TRect r = Horz ? TRect{P.X, P.Y, P.X + 2, P.Y + TickHeight} : TRect{P.X, P.Y, P.X + TickHeight, P.Y + 2};
        int width = 1;
        DrawFrameRects(cache->Canvas()->Handle(), r, clBtnShadow, width, clWhite);
        return;
    }
    const TsMaskData& tick = manager->ma[size_t(mask)];
    // The skin's tick is set back by its own size along the bar: a frame 3 wide for P.X 30 covers
    // 27 to 29.
    const TPoint at = Horz ? TPoint{P.X - TsSkinManager::MaskFrameWidth(tick), P.Y}
                           : TPoint{P.X, P.Y - TsSkinManager::MaskFrameHeight(tick)};
    PaintMaskGlyph(cache, at, Mode(), TrackSelfCache(cache), tick);
}

void TacTrackWnd::PaintTicksHor() {
    if (TickStyle() == tsNone) return;
    const TRect channel = ChannelRect(), thumb = ThumbRect();
    // Half of what the thumb is thicker than the channel, plus 2, keeps the ticks clear of a
    // centred thumb. A thumb 23 high over a channel from 20 to 24 gives 9 + 2 = 11, so the lower
    // ticks start at 35 and the upper ones, 4 long, at 5.
    const int gap = (thumb.Height() - channel.Height()) / 2 + 2;
    const TTickMark marks = TickMarks();
    for (const TPoint& p : TicksArray()) {
        if (marks == tmTopLeft || marks == tmBoth) PaintTick(TPoint{p.X, channel.Top - gap - TickHeight}, true);
        if (marks == tmBottomRight || marks == tmBoth) PaintTick(TPoint{p.X, channel.Bottom + gap}, true);
    }
}

void TacTrackWnd::PaintTicksVer() {
    if (TickStyle() == tsNone) return;
    const TRect channel = ChannelRect(), thumb = ThumbRect();
    // The same distance as for a flat bar, measured across: widths take the place of heights.
    const int gap = (thumb.Width() - channel.Width()) / 2 + 2;
    const TTickMark marks = TickMarks();
    for (const TPoint& p : TicksArray()) {
        if (marks == tmTopLeft || marks == tmBoth) PaintTick(TPoint{channel.Left - gap - TickHeight, p.Y}, false);
        if (marks == tmBottomRight || marks == tmBoth) PaintTick(TPoint{channel.Right + gap, p.Y}, false);
    }
}

// Relies on PaintBody having found the section, as neither the manager nor TrackBarNdx is tested
// here. The ticks are painted even when the skin has no channel image.
void TacTrackWnd::PaintBar() {
    TBitmap* cache = SkinData->FCacheBmp;
    TsSkinManager* manager = Manager();
    const int mask = manager->GetMaskIndex(TrackBarNdx, u"TRACKBAR", u"SLIDERCHANNEL");
    if (manager->IsValidImgIndex(mask)) {
        // The channel's edges are stretched along it, never tiled.
        TsMaskData channelMask = manager->ma[size_t(mask)];
        // The bit is set in a local copy, so the skin's shared record keeps its own mode.
        channelMask.DrawMode = int16_t(channelMask.DrawMode | 1);
        TRect r = ChannelRect();
        if (IsVertical()) {
            const int frame = TsSkinManager::MaskFrameWidth(channelMask);
            const int d = (r.Width() - frame + 1) / 2;
            r.Left += d;
            r.Right = r.Left + frame - 1;
        } else {
            const int frame = TsSkinManager::MaskFrameHeight(channelMask);
            // Centres the image's thickness on the control's channel. A channel from 20 to 30 and
            // a frame of 5 give d 3 and a strip from 23 to 27; a thicker frame makes d negative
            // and reaches past both sides, so 20 to 24 with a frame of 9 gives 18 to 26.
            const int d = (r.Height() - frame + 1) / 2;
            r.Top += d;
            r.Bottom = r.Top + frame - 1;
        }
        PaintMaskRect(cache, r, IsActiveState(*SkinData) ? 1 : 0, true, channelMask, TrackSelfCache(cache));
    }
    if (IsVertical()) PaintTicksVer();
    else PaintTicksHor();
}

void TacTrackWnd::PaintThumb() {
    if (TrackStyle(CtrlHandle) & TBS_NOTHUMB) return;
    TBitmap* cache = SkinData->FCacheBmp;
    TsSkinManager* manager = Manager();
    const bool vertical = IsVertical();
    int mask = -1;
    if (vertical) mask = manager->GetMaskIndex(TrackBarNdx, u"TRACKBAR", u"SLIDERVMASK");
    // A flat bar arrives here with -1 and takes the common image; a vertical one does so only when
    // the skin has no SLIDERVMASK.
    if (!manager->IsValidImgIndex(mask)) mask = manager->GetMaskIndex(TrackBarNdx, u"TRACKBAR", u"SLIDERMASK");
    if (!manager->IsValidImgIndex(mask)) return;
    const TsMaskData& thumb = manager->ma[size_t(mask)];
    const int w = TsSkinManager::MaskFrameWidth(thumb), h = TsSkinManager::MaskFrameHeight(thumb);
    const TRect r = ThumbRect();
    if (w <= 0 || h <= 0 || r.Width() <= 0 || r.Height() <= 0) return;

    const int thickness = vertical ? r.Width() : r.Height();
    // Thickness is measured across the bar. A thumb of 10 by 20 with a frame of 12 by 23 is
    // scaled; one of 11 by 23 is not, and the frame is drawn centred at its own size.
    const bool scale = thickness != kNativeThumbThickness && (r.Width() != w || r.Height() != h);
    // The resampling needs two pixels each way on both sides.
    if (scale && std::min({w, h, r.Width(), r.Height()}) < 2) return;
    const bool mirror = TickMarks() == tmTopLeft;
    // With nothing to scale or turn, the glyph can go straight onto the cache, which spares the
    // extra images.
    if (!scale && !mirror) {
        PaintMaskGlyph(cache, TPoint{r.Left + (r.Width() - w) / 2, r.Top + (r.Height() - h) / 2}, Mode(),
                       TrackSelfCache(cache), thumb);
        return;
    }
    // A separate image of what lies under the thumb, at the glyph's size when
    // it is scaled, turned over when the glyph is to be mirrored, so the glyph
    // drawn into it ends up turned and the background does not.
    std::unique_ptr<TBitmap> under = CreateBmp32(r.Width(), r.Height());
    CopyTrackPixels(under.get(), 0, 0, cache, r);
    std::unique_ptr<TBitmap> work;
    if (scale) {
        work = CreateBmp32(w, h);
        // What lies under the thumb is brought to the frame's size, so the glyph can be drawn
        // unscaled and both are resized together afterwards.
        ResampleBitmap(under.get(), work.get(), w, kTrackResampleFilter, h);
    } else {
        work = std::move(under);
    }
    // A vertical bar's image is turned left to right and a flat one's top to bottom, always across
    // the bar.
    if (mirror) MirrorTrackBitmap(work.get(), vertical);
    // A scaled image is exactly w by h, so the offset is 0; otherwise this centres the glyph in
    // the thumb's rectangle.
    PaintMaskGlyph(work.get(), TPoint{(work->Width() - w) / 2, (work->Height() - h) / 2}, Mode(),
                   TrackSelfCache(work.get()), thumb);
    if (mirror) MirrorTrackBitmap(work.get(), vertical);
    if (scale) {
        // The copy into the cache takes r's full size, so the image has to be back at that size
        // first.
        std::unique_ptr<TBitmap> back = CreateBmp32(r.Width(), r.Height());
        ResampleBitmap(work.get(), back.get(), r.Width(), kTrackResampleFilter, r.Height());
        work = std::move(back);
    }
    CopyTrackPixels(cache, r.Left, r.Top, work.get(), TRect{0, 0, r.Width(), r.Height()});
}

// Paints from back to front: the section over the parent's background, then the channel with its
// ticks, then the thumb, which may cover them. The fade of a disabled bar has to come after all of
// these.
void TacTrackWnd::PaintBody() {
    TBitmap* cache = SkinData->FCacheBmp;
    // The record places the window in the parent's image already.
    TCacheInfo parentBG = EmptyCacheInfo();
    GetWndParentCacheInfo(CtrlHandle, parentBG);
    PaintCommonDataItem(*SkinData, parentBG, false, cache, TPoint{}, TRect{0, 0, WndSize.cx, WndSize.cy}, Mode());
    TsSkinManager* manager = Manager();
    // The parts are looked up under "TRACKBAR" whatever section the wrapper was given; that
    // section decides only the body. The -1 used without a manager also keeps PaintBar and
    // PaintThumb from being called.
    TrackBarNdx = manager ? manager->GetSkinIndex(u"TRACKBAR") : -1;
    if (TrackBarNdx >= 0) {
        PaintBar();
        PaintThumb();
    }
    if (!IsWindowEnabled(CtrlHandle)) FadeDisabledImage(cache, parentBG, TPoint{});
}

// Builds the whole picture anew at each call, without asking BGChanged, since the thumb may have
// moved. WndSize must be current, which AC_WMPaint sees to.
void TacTrackWnd::PrepareCache() {
    PrepareCacheBmp(*SkinData);
    SkinData->FCacheBmp->SetSize(WndSize.cx, WndSize.cy);
    PaintBody();
    SkinData->BGChanged = false;
}

void TacTrackWnd::AC_WMPaint(TMessage& Message) {
    GetWndGeometry(CtrlHandle, ParentWnd, WndRect, WndPos, WndSize, ParentRect);
    PAINTSTRUCT ps{};
    // Done even when nothing will be drawn, because it validates the update region and so ends the
    // stream of WM_PAINT messages.
    BeginPaint(CtrlHandle, &ps);
    SkinData->RefreshUpdating();
    const HDC messageDC = HDC(Message.WParam);
    if (!SkinData->UpdatingFlag()) {
        GetWndGeometry(CtrlHandle, ParentWnd, WndRect, WndPos, WndSize, ParentRect);
        // The parent hears of the paint before the cache is built, since PaintBody takes its
        // background from the parent.
        if (ParentWnd) SendSkinCommandToWnd(ParentWnd, SkinCmdBeforeChildPaint, 0);
        // A hidden bar is still painted when the message brings a DC of its own.
        if (IsWindowVisible(CtrlHandle) || messageDC) PaintPreparedCache(messageDC, [this] { PrepareCache(); });
    }
    EndPaint(CtrlHandle, &ps);
    Message.Result = 0;
}

void TacTrackWnd::acWndProc(TMessage& Message) {
    // Without a skin every message goes on untouched and the control paints itself.
    if (!SkinData || !SkinData->Skinned()) {
        TacMainWnd::acWndProc(Message);
        return;
    }
    // Kept for the comparison at the end, which asks for a repaint only when the press really
    // changed.
    bool wasPressed = bMousePressed;
    switch (Message.Msg) {
    case WM_PAINT: AC_WMPaint(Message); return;
    // The cache holds the background for the full window size, so the control's own erasing and
    // edge painting are kept out.
    case WM_ERASEBKGND:
    case WM_NCPAINT: Message.Result = 0; return;
    // The flag changes before the base class handles the message, so a paint during that handling
    // already finds the new value.
    case WM_LBUTTONDOWN: bMousePressed = true; break;
    case WM_LBUTTONUP: bMousePressed = false; break;
    case WM_CAPTURECHANGED:
        // The press ends without a button-up when another window takes the mouse.
        if (HWND(Message.LParam) != CtrlHandle) bMousePressed = false;
        break;
    default: break;
    }
    TacMainWnd::acWndProc(Message);
    // The window may have gone while the message was handled, and then there is nothing left to
    // invalidate.
    if (Destroyed) return;
    // The thumb shows its pressed state at once, even when the control does
    // not repaint on its own.
    if (wasPressed != bMousePressed) InvalidateRect(CtrlHandle, nullptr, FALSE);
}
