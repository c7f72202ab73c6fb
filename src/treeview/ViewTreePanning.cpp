// Panning with the middle button: a small window shaped like its picture marks
// the origin, the scroll timer moves the rows by the pointer's distance from
// it, and the cursor shows the direction.

#include <cstdlib>
#include <vector>

#include "platform/ui/Screen.h"
#include "platform/win/User.h"
#include "platform/win/gdi/Gdi.h"
#include "treeview/BaseViewTree.h"

namespace {
// Sets up, tracks and tears down one pan at a time. BeginWheelPan loads a bitmap for the
// scrollable axes, gives it to a popup window as both its image and its outline, then takes the
// mouse capture and starts the timer. While the pan lasts, the cursor is chosen by comparing the
// pointer with lastClickPos_, which is read here but not set. EndWheelPan undoes all this and
// resets the shared fields, so the next pan starts from null handles.
constexpr const char16_t* kPanningClassName = u"VTPanningWindow";
constexpr int kPanningWindowSize = 32;
// The picture's transparent colour (0x00BBGGRR).
constexpr uint32_t kPanningKeyColor = 0xFF00FF;
constexpr UINT kPanningInterval = 20;

HINSTANCE PanningModule() { return GetModuleHandleW(nullptr); }

// The window paints the picture kept in its user data.
LRESULT PanningWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_PAINT) return DefWindowProcW(hwnd, message, wParam, lParam);
    PAINTSTRUCT ps{};
    const HDC dc = BeginPaint(hwnd, &ps);
    const HDC source = CreateCompatibleDC(dc);
    // A bitmap must be selected into a memory DC before BitBlt can read it. The DC only borrows
    // the picture, which stays owned by the tree.
    const HGDIOBJ old = SelectObject(source, ToGdiObject(reinterpret_cast<HBITMAP>(GetWindowLongPtrW(hwnd, GWLP_USERDATA))));
    BitBlt(dc, 0, 0, kPanningWindowSize, kPanningWindowSize, source, 0, 0, SRCCOPY);
    // Putting the old bitmap back frees the picture from the DC, as DeleteObject fails on a bitmap
    // that is still selected.
    SelectObject(source, old);
    DeleteDC(source);
    EndPaint(hwnd, &ps);
    return 0;
}

// The class keeps the default procedure; each window is given the painting one.
void RegisterPanningClass() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    if (GetClassInfoExW(PanningModule(), kPanningClassName, &wc)) {
        // A matching registration from an earlier pan is reused; one with another procedure is
        // replaced.
        if (wc.lpfnWndProc == &DefWindowProcW) return;
        UnregisterClassW(kPanningClassName, PanningModule());
    }
    // GetClassInfoExW may have filled wc with the old class, so it is cleared before the new
    // values go in.
    wc = WNDCLASSEXW{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &DefWindowProcW;
    wc.hInstance = PanningModule();
    wc.lpszClassName = kPanningClassName;
    RegisterClassExW(&wc);
}

// The pixels of the picture that are not the key colour, as a region.
HRGN PictureShape(HBITMAP bitmap) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = kPanningWindowSize;
    // A negative height asks for rows from the top down, so pixels[y * 32 + x] matches window
    // coordinates without flipping.
    info.bmiHeader.biHeight = -kPanningWindowSize;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<uint32_t> pixels(kPanningWindowSize * kPanningWindowSize);
    const HDC dc = CreateCompatibleDC(nullptr);
    const int lines = GetDIBits(dc, bitmap, 0, kPanningWindowSize, pixels.data(), &info, DIB_RGB_COLORS);
    DeleteDC(dc);
    RTL_ASSERT(lines == kPanningWindowSize, "Invalid wheel panning image.");
    const HRGN shape = CreateRectRgn(0, 0, 0, 0);
    for (int y = 0; y < kPanningWindowSize; ++y) {
        for (int x = 0; x < kPanningWindowSize;) {
            // The mask drops the unused high byte of a 32-bit pixel. Red and blue are equal in the
            // key, so their order does not matter.
            if ((pixels[y * kPanningWindowSize + x] & 0xFFFFFF) == kPanningKeyColor) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < kPanningWindowSize && (pixels[y * kPanningWindowSize + x] & 0xFFFFFF) != kPanningKeyColor) ++x;
            // Right and bottom edges are exclusive: opaque pixels 10 to 19 in row 3 give the
            // rectangle (10, 3, 20, 4).
            const HRGN run = CreateRectRgn(start, y, x, y + 1);
            CombineRgn(shape, shape, run, RGN_OR);
            DeleteObject(ToGdiObject(run));
        }
    }
    return shape;
}
} // namespace

void TBaseViewTree::BeginWheelPan(TPoint position) {
    KillTreeTimer(kScrollTimer);
    ChangeTreeState({tsWheelPanning, tsWheelScrolling}, {});
    RegisterPanningClass();
    const bool horizontal = rangeX_ > ClientWidth();
    const bool vertical = rangeY_ > ClientHeight();
    const char16_t* picture = horizontal && vertical ? u"VT_MOVEALL" : horizontal ? u"VT_MOVEEW" : u"VT_MOVENS";
    panningPicture_ = LoadBitmapW(PanningModule(), picture);
    RTL_ASSERT(panningPicture_, "Invalid wheel panning image.");
    const TPoint screen = ClientToScreen(position);
    // Half the size is subtracted to centre the window on the click: screen point (500, 300) puts
    // its corner at (484, 284). Without WS_VISIBLE it stays hidden until picture, procedure and
    // shape are in place.
    panningWindow_ = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TOPMOST, kPanningClassName, nullptr,
                                     WS_POPUP, screen.X - kPanningWindowSize / 2, screen.Y - kPanningWindowSize / 2,
                                     kPanningWindowSize, kPanningWindowSize, Handle(), nullptr, PanningModule(),
                                     nullptr);
    // Stored before the procedure is swapped, because painting reads the picture from here.
    SetWindowLongPtrW(panningWindow_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(panningPicture_));
    SetWindowLongPtrW(panningWindow_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&PanningWindowProc));
    // The system owns the region after a successful call, so it is not deleted here.
    SetWindowRgn(panningWindow_, PictureShape(panningPicture_), FALSE);
    ShowWindow(panningWindow_, SW_SHOWNOACTIVATE);
    ::SetFocus(Handle());
    SetCapture(Handle());
    UpdatePanningCursor(position.X, position.Y);
    StartTreeTimer(kScrollTimer, kPanningInterval);
}

void TBaseViewTree::EndWheelPan() {
    // Makes a call without a pan, or a second one, harmless to the timer, capture and cursor.
    if (!Panning()) return;
    KillTreeTimer(kScrollTimer);
    if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
    ChangeTreeState({}, {tsWheelPanning, tsWheelScrolling});
    scrollDirections_ = 0;
    // The window goes before the bitmap, since its painting still uses that handle.
    if (panningWindow_) DestroyWindow(panningWindow_);
    panningWindow_ = nullptr;
    if (panningPicture_) DeleteObject(ToGdiObject(panningPicture_));
    panningPicture_ = nullptr;
    panningCursor_ = nullptr;
    ::SetCursor(Screen().Cursors(Cursor()));
}

HCURSOR TBaseViewTree::PanningCursor(int x, int y) {
    const bool horizontal = rangeX_ > ClientWidth();
    const bool vertical = rangeY_ > ClientHeight();
    // The comparisons are strict, so a pointer exactly kPanningDeadZone away still counts as
    // neutral. An axis whose content fits the client area never gives a direction.
    const bool up = vertical && y < lastClickPos_.Y - kPanningDeadZone;
    const bool down = vertical && y > lastClickPos_.Y + kPanningDeadZone;
    const bool left = horizontal && x < lastClickPos_.X - kPanningDeadZone;
    const bool right = horizontal && x > lastClickPos_.X + kPanningDeadZone;
    const char16_t* name = horizontal && vertical ? u"VT_MOVEALL" : horizontal ? u"VT_MOVEEW" : u"VT_MOVENS";
    if (up) name = left ? u"VT_MOVENW" : right ? u"VT_MOVENE" : u"VT_MOVEN";
    else if (down) name = left ? u"VT_MOVESW" : right ? u"VT_MOVESE" : u"VT_MOVES";
    else if (left) name = u"VT_MOVEW";
    else if (right) name = u"VT_MOVEE";
    return LoadCursorW(PanningModule(), name);
}

void TBaseViewTree::UpdatePanningCursor(int x, int y) {
    const HCURSOR cursor = PanningCursor(x, y);
    // LoadCursorW returns the same shared handle for a resource already loaded, so equal handles
    // mean an unchanged direction, and the cursor needs no destroying.
    if (cursor == panningCursor_) return;
    panningCursor_ = cursor;
    ::SetCursor(cursor);
}
