// The "STATIC" class: text, an icon or a bitmap, or an etched line, in the
// colours the parent answers to WM_CTLCOLORSTATIC. It takes no input: the
// pointer passes through to the parent unless SS_NOTIFY is set.

#include <cstdlib>

#include "platform/win/controls/ControlWindow.h"
#include "platform/win/controls/Controls.h"
#include "platform/win/controls/StandardControls.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/icons/Icons.h"
#include "platform/win/text/Text.h"

namespace {

// Shows a piece of text, an image or an etched line in one window and keeps the font and image it
// was given. Messages enter through Handle: some change that state and invalidate the window,
// while WM_PAINT and WM_PRINTCLIENT both lead to Paint, which chooses the drawing from the style's
// type bits. Text is not held here but read back from the window when it is painted. Setting an
// image also runs FitImage, so it can resize the window before the repaint.
class TStaticWindow {
public:
    explicit TStaticWindow(HWND hwnd) : hwnd_(hwnd) {}
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

private:
    // Read from the window on each call, not cached, so a style changed after creation counts from
    // the next message on.
    DWORD Style() const { return DWORD(GetWindowLongPtrW(hwnd_, GWL_STYLE)); }
    DWORD Type() const { return Style() & SS_TYPEMASK; }
    HANDLE SetImage(UINT type, HANDLE image);
    HANDLE Image(UINT type) const;
    // An icon or bitmap static takes the size of its image unless it centres it.
    void FitImage();
    void Paint(HDC dc);
    void PaintText(HDC dc, const RECT& client);
    void PaintImage(HDC dc, const RECT& client);

    HWND hwnd_;
    // Borrowed: the class selects the font but does not delete it, so its owner must keep it alive
    // while it is set. Null leaves the DC's own font in use.
    HFONT font_ = nullptr;
    // Borrowed like the font. SetImage returns the handle it replaces, and freeing that one is
    // left to the sender.
    HICON icon_ = nullptr;
    HBITMAP bitmap_ = nullptr;
};

// WS_EX_RIGHT right-aligns the text whatever the style's alignment;
// WS_EX_RTLREADING reads it right to left.
UINT TextFormat(DWORD style, DWORD exStyle) {
    // The type bits set the base format and the later flags adjust it, so the order matters.
    // SS_CENTER with SS_CENTERIMAGE starts as centred and word-wrapped, then loses DT_WORDBREAK
    // and gains DT_SINGLELINE and DT_VCENTER, because DrawText centres vertically just for single
    // lines.
    UINT format = DT_EXPANDTABS;
    switch (style & SS_TYPEMASK) {
    case SS_CENTER: format |= DT_CENTER | DT_WORDBREAK; break;
    case SS_RIGHT: format |= DT_RIGHT | DT_WORDBREAK; break;
    // Assigns instead of adding, so this type also drops DT_EXPANDTABS.
    case SS_SIMPLE: format = DT_SINGLELINE; break;
    case SS_LEFTNOWORDWRAP: break;
    default: format |= DT_WORDBREAK; break;
    }
    if (style & SS_CENTERIMAGE) format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
    if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
    // DT_CENTER has to go before DT_RIGHT is added, or both alignments would be set at once.
    if (exStyle & WS_EX_RIGHT) format = (format & ~DT_CENTER) | DT_RIGHT;
    if (exStyle & WS_EX_RTLREADING) format |= DT_RTLREADING;
    return format;
}

SIZE BitmapSize(HBITMAP bitmap) {
    BITMAP info{};
    if (!bitmap || !GetObjectW(ToGdiObject(bitmap), sizeof info, &info)) return {};
    // A height can be stored as negative, so its absolute value is taken: -32 counts as 32. A null
    // or unreadable bitmap gives 0 by 0, which PaintImage takes as nothing to draw.
    return {info.bmWidth, std::abs(info.bmHeight)};
}

SIZE IconSize(HICON icon) {
    ICONINFO info{};
    if (!icon || !GetIconInfo(icon, &info)) return {};
    const SIZE mask = BitmapSize(info.hbmMask);
    // An icon without a colour bitmap keeps two masks stacked in one bitmap, so the height is
    // halved: a 32 by 64 mask means a 32 by 32 icon.
    const SIZE size = info.hbmColor ? BitmapSize(info.hbmColor) : SIZE{mask.cx, mask.cy / 2};
    if (info.hbmColor) DeleteObject(ToGdiObject(info.hbmColor));
    // GetIconInfo creates new bitmaps that belong to the caller. Without these deletions each
    // measurement, and so each paint of an icon, would leak GDI objects.
    DeleteObject(ToGdiObject(info.hbmMask));
    return size;
}

LRESULT TStaticWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCCREATE:
        // Done at WM_NCCREATE so that the edge is already in the extended style when the frame is
        // first calculated. The break still lets DefWindowProcW handle the message, since creation
        // depends on its result.
        if (Style() & SS_SUNKEN)
            SetWindowLongPtrW(hwnd_, GWL_EXSTYLE, GetWindowLongPtrW(hwnd_, GWL_EXSTYLE) | WS_EX_STATICEDGE);
        break;
    case WM_SETFONT:
        font_ = reinterpret_cast<HFONT>(wParam);
        if (LOWORD(lParam)) InvalidateRect(hwnd_, nullptr, TRUE);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(font_);
    case STM_SETICON: return reinterpret_cast<LRESULT>(SetImage(IMAGE_ICON, reinterpret_cast<HANDLE>(wParam)));
    case STM_GETICON: return reinterpret_cast<LRESULT>(icon_);
    case STM_SETIMAGE: return reinterpret_cast<LRESULT>(SetImage(UINT(wParam), reinterpret_cast<HANDLE>(lParam)));
    case STM_GETIMAGE: return reinterpret_cast<LRESULT>(Image(UINT(wParam)));
    case WM_SETTEXT: {
        // The default procedure stores the text, so it runs before the invalidation; PaintText
        // fetches the text from the window.
        const LRESULT result = DefWindowProcW(hwnd_, message, wParam, lParam);
        InvalidateRect(hwnd_, nullptr, TRUE);
        return result;
    }
    case WM_ENABLE:
    case WM_SIZE: InvalidateRect(hwnd_, nullptr, TRUE); return 0;
    case WM_NCHITTEST: return Style() & SS_NOTIFY ? HTCLIENT : HTTRANSPARENT;
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_ERASEBKGND: return TRUE; // painting covers everything
    case WM_PRINTCLIENT: Paint(reinterpret_cast<HDC>(wParam)); return 0;
    case WM_PAINT: return PaintControl(hwnd_, wParam, [this](HDC dc, const RECT&) { Paint(dc); });
    }
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}

HANDLE TStaticWindow::SetImage(UINT type, HANDLE image) {
    HANDLE previous = nullptr;
    switch (type) {
    case IMAGE_ICON:
    case IMAGE_CURSOR:
        previous = icon_;
        icon_ = reinterpret_cast<HICON>(image);
        break;
    case IMAGE_BITMAP:
        previous = bitmap_;
        bitmap_ = reinterpret_cast<HBITMAP>(image);
        break;
    // An unknown type leaves the window as it was: no resize, no repaint and a null result.
    default: return nullptr;
    }
    FitImage();
    InvalidateRect(hwnd_, nullptr, TRUE);
    return previous;
}

HANDLE TStaticWindow::Image(UINT type) const {
    switch (type) {
    case IMAGE_ICON:
    case IMAGE_CURSOR: return icon_;
    case IMAGE_BITMAP: return bitmap_;
    }
    return nullptr;
}

void TStaticWindow::FitImage() {
    // A centred image sits inside whatever size the window has, so the window keeps it. Below, a
    // type that does not match the image held also leaves the size alone.
    if (Style() & SS_CENTERIMAGE) return;
    SIZE size{};
    if (Type() == SS_ICON && icon_)
        size = IconSize(icon_);
    else if (Type() == SS_BITMAP && bitmap_)
        size = BitmapSize(bitmap_);
    else
        return;
    RECT window, client;
    GetWindowRect(hwnd_, &window);
    GetClientRect(hwnd_, &client);
    // The client area starts at 0, so client.right is its width, and the difference is what the
    // borders take. A window 104 wide with a client width of 100 has a frame of 4, so a 32 pixel
    // image makes the window 36 wide.
    const int frameX = (window.right - window.left) - client.right;
    const int frameY = (window.bottom - window.top) - client.bottom;
    SetWindowPos(hwnd_, nullptr, 0, 0, size.cx + frameX, size.cy + frameY,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TStaticWindow::Paint(HDC dc) {
    RECT client;
    GetClientRect(hwnd_, &client);
    switch (Type()) {
    case SS_ETCHEDHORZ: DrawEdge(dc, &client, EDGE_ETCHED, BF_TOP); return;
    case SS_ETCHEDVERT: DrawEdge(dc, &client, EDGE_ETCHED, BF_LEFT); return;
    case SS_ETCHEDFRAME: DrawEdge(dc, &client, EDGE_ETCHED, BF_RECT); return;
    case SS_ICON:
    case SS_BITMAP: PaintImage(dc, client); return;
    default: PaintText(dc, client); return;
    }
}

void TStaticWindow::PaintText(HDC dc, const RECT& client) {
    FillRect(dc, &client, ControlColorBrush(hwnd_, dc, WM_CTLCOLORSTATIC));
    const int length = GetWindowTextLengthW(hwnd_);
    if (length == 0) return;
    // GetWindowTextW counts the terminating null in its limit, so five characters need a buffer of
    // six. The resize then cuts the string to the number really copied, which drops the null from
    // its length.
    String text(size_t(length) + 1, u'\0');
    text.resize(size_t(GetWindowTextW(hwnd_, text.data(), length + 1)));
    const HGDIOBJ oldFont = font_ ? SelectObject(dc, ToGdiObject(font_)) : nullptr;
    // Comes after ControlColorBrush has worked on this DC, so that grey replaces a text colour set
    // there.
    if (!IsWindowEnabled(hwnd_)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    SetBkMode(dc, TRANSPARENT);
    RECT rect = client;
    DrawTextW(dc, text.c_str(), int(text.size()), &rect, TextFormat(Style(), DWORD(GetWindowLongPtrW(hwnd_, GWL_EXSTYLE))));
    if (oldFont) SelectObject(dc, oldFont);
}

void TStaticWindow::PaintImage(HDC dc, const RECT& client) {
    FillRect(dc, &client, ControlColorBrush(hwnd_, dc, WM_CTLCOLORSTATIC));
    const bool icon = Type() == SS_ICON;
    const SIZE size = icon ? IconSize(icon_) : BitmapSize(bitmap_);
    if (size.cx == 0) return;
    POINT at{0, 0};
    // With a client width of 100 and an image width of 32 the left edge is 34. An image larger
    // than the client area gets a negative offset and is cropped on both sides.
    if (Style() & SS_CENTERIMAGE) at = {(client.right - size.cx) / 2, (client.bottom - size.cy) / 2};
    if (icon) {
        // Zero for width and height without DI_DEFAULTSIZE draws the icon at its own size, the one
        // used for centring.
        DrawIconEx(dc, at.x, at.y, icon_, 0, 0, 0, nullptr, DI_NORMAL);
        return;
    }
    HDC source = CreateCompatibleDC(dc);
    const HGDIOBJ old = SelectObject(source, ToGdiObject(bitmap_));
    BitBlt(dc, at.x, at.y, size.cx, size.cy, source, 0, 0, SRCCOPY);
    // The bitmap must leave the memory DC before that is deleted, as a bitmap can be selected into
    // just one DC at a time.
    SelectObject(source, old);
    DeleteDC(source);
}

} // namespace

LRESULT StaticWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return ControlWindowProc<TStaticWindow>(hwnd, message, wParam, lParam);
}
