/*
 * Passes skin commands to controls and windows, answers questions about geometry and ownership,
 * and paints a container's window-less children into a DC. That painting collects the children in
 * a memory image kept between calls, fills their places with background, lets each child paint
 * itself there and copies the result out with the key colour left transparent. A flag shared by
 * the calls keeps a nested paint from using the same image. The theme library handle and its
 * function pointer are also shared state, set by loading and cleared by freeing.
 */
#include "skinning/common/ControlUtilities.h"

#include <utility>

#include "platform/ui/Canvas.h"
#include "platform/ui/Forms.h"
#include "platform/ui/WinControl.h"
#include "platform/ui/comctrls/ToolButton.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/Constants.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/input/Input.h"
#include "platform/win/message/Messages.h"
#include "platform/win/system/Modules.h"
#include "platform/win/text/TextTypes.h"
#include "platform/win/window/Windows.h"
#include "skinning/common/LayerState.h"
#include "skins/Bitmap32Blend.h"
#include "skins/SkinBackgroundQueries.h"
#include "skins/WindowSkinningServices.h"

namespace {

bool ComponentIn(const TComponent* component, TComponentStateFlag flag) {
    return component && component->ComponentState().Contains(flag);
}

// Null also counts as graphic, since the cast yields null, so callers check for null first.
bool IsGraphic(const TControl* control) { return !dynamic_cast<const TWinControl*>(control); }

RECT RectOf(const TRect& r) { return RECT{r.Left, r.Top, r.Right, r.Bottom}; }

// Set while PaintGraphicChildren runs: a child's painting does not start it again.
bool paintingGraphicChildren = false;

// The image graphic children are painted into before they go onto the
// container. It is kept between paints (a whole form's worth of fresh memory
// for every paint costs more than the painting) and grows with the largest
// container; only the children's own rectangles are filled and read back.
HBITMAP GraphicChildrenScratch(int width, int height) {
    // Each side grows on its own: 800 x 200 followed by a request for 300 x 600 makes 800 x 600.
    // The old image is deleted here, so it must not be selected into a DC at that moment. If
    // creation fails, the null image makes the next call try again.
    static HBITMAP image = nullptr;
    static int imageWidth = 0, imageHeight = 0;
    if (image && imageWidth >= width && imageHeight >= height) return image;
    if (image) DeleteObject(ToGdiObject(image));
    imageWidth = std::max(imageWidth, width);
    imageHeight = std::max(imageHeight, height);
    // The bitmap is made for the screen DC because one made for a fresh memory DC would be
    // monochrome.
    const HDC screen = GetDC(nullptr);
    image = CreateCompatibleBitmap(screen, imageWidth, imageHeight);
    ReleaseDC(nullptr, screen);
    return image;
}

void FillWithColor(HDC dc, const TRect& r, TColor color) {
    const HBRUSH brush = CreateSolidBrush(COLORREF(ColorToRGB(color)));
    const RECT rect = RectOf(r);
    FillRect(dc, &rect, brush);
    DeleteObject(ToGdiObject(brush));
}

// Fills Child's place in the memory image with what it stands on.
void FillUnderGraphic(HDC memory, TControl* child, const TacBackgroundInfo& bg) {
    // Opaque children get their own background colour. For the others the container's image is
    // read at its offset plus the child's place: bg.X 10 and a child at 30 read from 40.
    const TRect r = child->BoundsRect();
    if (child->ControlStyle().Contains(csOpaque))
        FillWithColor(memory, r, GetControlBGColor(child));
    else if (bg.BgType == kBgTypeImage && bg.Bmp)
        BitBlt(memory, r.Left, r.Top, r.Width(), r.Height(), bg.Bmp->Canvas()->Handle(), bg.X + r.Left,
               bg.Y + r.Top, SRCCOPY);
    else
        FillWithColor(memory, r, bg.Color);
}

// Paints Child into the memory image at its place; what it raises is swallowed.
void PaintGraphicChild(HDC memory, HDC dc, TWinControl* container, TControl* child) {
    const TRect r = child->BoundsRect();
    const int saved = SaveDC(memory);
    const RECT bounds = RectOf(r);
    if (!RectVisible(dc, &bounds)) SendSkinCommand(child, SkinCmdSetHalfVisible);
    POINT origin{};
    // The origin moves to the child's corner so that it can paint from (0, 0). The clip comes
    // after the move because it is given in the moved coordinates; it keeps the child off its
    // neighbours' places, and RestoreDC drops it again before the next child.
    OffsetViewportOrgEx(memory, r.Left, r.Top, &origin);
    IntersectClipRect(memory, 0, 0, r.Width(), r.Height());
    const bool paintCopy = container->ControlState().Contains(csPaintCopy);
    if (paintCopy) child->SetControlState(child->ControlState().Include(csPaintCopy));
    // Catching everything here lets the control state and the DC be restored below, and the
    // remaining children still get painted.
    try {
        child->Perform(WM_PAINT, WPARAM(memory), 0);
    } catch (...) {
        // A child that fails to paint leaves its place showing the background.
    }
    if (paintCopy) child->SetControlState(child->ControlState().Exclude(csPaintCopy));
    SetViewportOrgEx(memory, origin.x, origin.y, nullptr);
    RestoreDC(memory, saved);
}

} // namespace

// --- Skin commands -------------------------------------------------------------------

void RequestChildAdaptation(TControl* control) {
    if (!control || ComponentIn(control, csDesigning) || ComponentIn(control, csLoading)) return;
    TCustomForm* form = GetParentForm(control);
    // The handle is read only when it already exists; a form without a window gets no request.
    if (form && form->HandleAllocated())
        SendSkinCommandToWnd(form->Handle(), SkinCmdAdaptChildren, LPARAM(control));
}

void SendRepaintToChildren(TWinControl* control) {
    if (!control || AnimationInProgress) return;
    for (int i = 0; i < control->ControlCount(); ++i) {
        TControl* child = control->Controls(i);
        // Leaving out graphic children here is what makes the static_cast below valid.
        if (IsGraphic(child) || ComponentIn(child, csDestroying)) continue;
        auto* windowed = static_cast<TWinControl*>(child);
        // A child without a window, or one not showing, gets the command as a control instead of
        // through its window.
        if (windowed->HandleAllocated() && windowed->Showing())
            SendSkinCommandToWnd(windowed->Handle(), SkinCmdRepaint);
        else
            SendSkinCommand(child, SkinCmdRepaint);
    }
}

void SendRepaintToChildWindows(HWND window) {
    if (!window) return;
    // The walk covers siblings in Z order and does not descend to grandchildren.
    for (HWND child = GetTopWindow(window); child; child = GetWindow(child, GW_HWNDNEXT))
        if (GetWindowLongW(child, GWL_STYLE) & WS_CHILD) SendSkinCommandToWnd(child, SkinCmdRepaint);
}

TColor GetWndBGColor(HWND window) {
    if (!window) return kKeyColor;
    // ColorToRGB turns a system colour in the answer into a plain RGB value, so callers can
    // compare and mix it.
    return TColor(ColorToRGB(TColor(SendSkinCommandToWnd(window, SkinCmdGetColor, LPARAM(kKeyColor)))));
}

void SendToChildWindows(HWND window, TMessage& message) {
    if (!window) return;
    // The callback cannot capture, so the parent and the message travel through the LPARAM. The
    // struct may live on the stack because EnumChildWindows returns only after the last callback.
    struct TSend {
        HWND parent;
        TMessage* message;
    } send{window, &message};
    EnumChildWindows(
        window,
        [](HWND child, LPARAM data) -> BOOL {
            const auto* s = reinterpret_cast<const TSend*>(data);
            // EnumChildWindows also visits deeper descendants; this test keeps only the direct
            // children. The windows' results are dropped.
            if (GetParent(child) == s->parent)
                SendMessageW(child, s->message->Msg, s->message->WParam, s->message->LParam);
            return TRUE;
        },
        LPARAM(&send));
}

// --- Geometry and ownership ----------------------------------------------------------

void ClientRectInWindow(HWND window, TRect& rect) {
    RECT client{}, frame{};
    GetClientRect(window, &client);
    GetWindowRect(window, &frame);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    // The shift is the client origin less the window's corner, both on the screen: a window at
    // (100, 100) with its client area at (108, 131) gives 8 and 31, so a 400-wide client area
    // spans 8..408.
    const int dx = origin.x - frame.left, dy = origin.y - frame.top;
    rect = TRect{client.left + dx, client.top + dy, client.right + dx, client.bottom + dy};
}

int AlignedChildrenSize(TWinControl* container, TAlign align, bool withGraphic) {
    if (!container) return 0;
    int size = 0;
    for (int i = 0; i < container->ControlCount(); ++i) {
        TControl* child = container->Controls(i);
        // Visible is the child's own setting, so children of a hidden container still count. Two
        // alTop children of heights 20 and 30 give 50; alignments other than the four sides give
        // 0.
        if (!child->Visible() || child->Align() != align || (!withGraphic && IsGraphic(child))) continue;
        switch (align) {
        case alTop:
        case alBottom: size += child->Height(); break;
        case alLeft:
        case alRight: size += child->Width(); break;
        default: break;
        }
    }
    return size;
}

// For an owned popup window GetParent returns the owner, so the walk can go on from a popup to the
// window that owns it.
HWND TopLevelWindow(HWND window) {
    while (window)
        if (const HWND parent = GetParent(window))
            window = parent;
        else
            break;
    return window;
}

TCustomForm* GetOwnerForm(TComponent* menu) {
    // The search follows Owner, not Parent, and starts above the component, so a form passed in
    // does not find itself.
    for (TComponent* owner = menu ? menu->Owner() : nullptr; owner; owner = owner->Owner())
        if (auto* form = dynamic_cast<TCustomForm*>(owner)) return form;
    return nullptr;
}

TFrame* GetOwnerFrame(TComponent* component) {
    for (TComponent* owner = component ? component->Owner() : nullptr; owner; owner = owner->Owner())
        if (auto* frame = dynamic_cast<TFrame*>(owner)) return frame;
    return nullptr;
}

bool CanUpdateControl(TControl* control) {
    if (!control) return false;
    // Only windowed controls need a handle; a graphic control passes on to the other tests.
    if (auto* windowed = dynamic_cast<TWinControl*>(control); windowed && !windowed->HandleAllocated()) return false;
    const TControlState state = control->ControlState();
    if (state.Contains(csCreating) || state.Contains(csReadingState)) return false;
    if (ComponentIn(control, csLoading) || ComponentIn(control, csDestroying)) return false;
    // A control without a parent, such as a top-level form, is refused.
    return control->Parent() != nullptr;
}

// The program's locales read left to right: the control's reading order adds nothing.
UINT AlignmentTextFlags(TControl*, TAlignment alignment) {
    static constexpr UINT kAlignmentFlags[3] = {DT_LEFT, DT_RIGHT, DT_CENTER};
    // Only the low seven bits choose the entry: 0x82 becomes 2 and gives DT_CENTER, while a result
    // above 2 falls back to DT_LEFT.
    const unsigned index = unsigned(alignment) & 0x7F;
    return (index < 3 ? kAlignmentFlags[index] : DT_LEFT) | DT_VCENTER | DT_EXPANDTABS;
}

void GetCursorPosition(TPoint& point) {
    POINT p{};
    GetCursorPos(&p);
    point = TPoint{p.x, p.y};
}

// --- Painting graphic children ---------------------------------------------------------

bool IsPaintableGraphic(TControl* control, HDC dc) {
    if (!control || !IsGraphic(control)) return false;
    // Hidden children still count while they are being designed.
    if (!control->Visible() && !ComponentIn(control, csDesigning)) return false;
    if (control->Width() < 1 || control->Height() < 1) return false;
    if (control->ControlStyle().Contains(csNoDesignVisible) || ComponentIn(control, csDestroying)) return false;
    // Buttons of a tool bar are painted by their bar.
    if (const auto* button = dynamic_cast<const TToolButton*>(control))
        if (button->Style() == tbsButton || button->Style() == tbsCheck || button->Style() == tbsDropDown)
            return false;
    // The bounds are relative to the container, so the DC's logical coordinates must be the
    // container's as well.
    const RECT bounds = RectOf(control->BoundsRect());
    return RectVisible(dc, &bounds) != FALSE;
}

void PaintGraphicChildren(HDC dc, TWinControl* container, TPoint offset, bool onlyWhenVisible) {
    if (paintingGraphicChildren || !container) return;
    if (!container->Visible() && !ComponentIn(container, csDesigning) && onlyWhenVisible) return;
    if (container->ControlCount() == 0) return;
    paintingGraphicChildren = true;
    // The destructor clears the flag on each way out, early returns and exceptions included; a
    // flag left set would stop all later painting of graphic children.
    struct TGuard {
        ~TGuard() { paintingGraphicChildren = false; }
    } guard;

    RECT clip{};
    // With an empty clip nothing can be shown, so the container is only told that it is not fully
    // visible and no image is prepared.
    if (GetClipBox(dc, &clip) == NULLREGION || clip.right <= clip.left || clip.bottom <= clip.top) {
        SendSkinCommand(container, SkinCmdSetHalfVisible);
        return;
    }
    TacBackgroundInfo bg;
    // Asked once for the container; the children's places are added to this answer when their
    // backgrounds are filled.
    QueryControlBGInfo(bg, container, false);

    const auto* form = dynamic_cast<const TCustomForm*>(container);
    const bool mdiParent = form && form->FormStyle() == fsMDIForm;
    HDC memory = nullptr;
    HBITMAP image = nullptr;
    HGDIOBJ previousImage = nullptr;
    for (int i = 0; i < container->ControlCount(); ++i) {
        TControl* child = container->Controls(i);
        if (!IsPaintableGraphic(child, dc)) continue;
        if (mdiParent && child->Align() != alNone) child->Perform(SkinMessage, MakeWParam(0, SkinCmdForceRepaint), 0);
        // The memory DC is set up at the first paintable child, so a container without one costs
        // no image.
        if (!memory) {
            image = GraphicChildrenScratch(container->Width(), container->Height());
            memory = CreateCompatibleDC(nullptr);
            previousImage = SelectObject(memory, ToGdiObject(image));
            // All places are filled before the first child paints. Filling them one by one would
            // wipe out what an earlier, overlapping child had already painted.
            for (int j = 0; j < container->ControlCount(); ++j)
                if (TControl* other = container->Controls(j); IsPaintableGraphic(other, dc))
                    FillUnderGraphic(memory, other, bg);
        }
        PaintGraphicChild(memory, dc, container, child);
    }
    if (!memory) return;
    // The key colour is what the child left unpainted: the destination shows through there.
    for (int i = 0; i < container->ControlCount(); ++i) {
        TControl* child = container->Controls(i);
        if (!IsPaintableGraphic(child, dc)) continue;
        const TRect r = child->BoundsRect();
        // Offset moves only the destination: a child at (10, 5) with offset (4, 4) is read from
        // (10, 5) and lands at (14, 9).
        TransparentBlt(dc, r.Left + offset.X, r.Top + offset.Y, r.Width(), r.Height(), memory, r.Left, r.Top,
                       r.Width(), r.Height(), UINT(kKeyColor));
    }
    // The image must leave the DC because it is kept for the next paint, and a bitmap still
    // selected cannot be deleted when a larger one is needed.
    SelectObject(memory, previousImage);
    DeleteDC(memory);
}

HMODULE ThemeLibrary = nullptr;
// Can be null even with the library loaded, when the function is not found in it, so test this
// pointer before a call and not the handle.
TSetWindowThemeProc SetWindowThemeProc = nullptr;

void LoadThemeLibrary() {
    ThemeLibrary = LoadLibraryW(u"UXTHEME");
    // Failure values are turned into null so that the lookup below and FreeThemeLibrary need only
    // a null test.
    if (reinterpret_cast<uintptr_t>(ThemeLibrary) <= 32) ThemeLibrary = nullptr;
    if (ThemeLibrary)
        SetWindowThemeProc = reinterpret_cast<TSetWindowThemeProc>(GetProcAddress(ThemeLibrary, "SetWindowTheme"));
}

void FreeThemeLibrary() {
    // The pointer is cleared before the library goes, since it would point into unloaded code. The
    // exchange clears the handle too, so a second call does nothing.
    SetWindowThemeProc = nullptr;
    if (ThemeLibrary) FreeLibrary(std::exchange(ThemeLibrary, nullptr));
}
