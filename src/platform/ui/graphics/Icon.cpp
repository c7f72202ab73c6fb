/*
 * Wraps one owned icon handle as a graphic. Loading, assigning and setting a handle all end in
 * Take, which destroys the old handle, measures the new one and reports the change. While there is
 * no handle, the size fields hold the size wanted from the next load.
 */
#include "platform/ui/graphics/Icon.h"

#include <vector>

#include "platform/rtl/ResourceStrings.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/graphics/GraphicStrings.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/icons/IconFiles.h"
#include "platform/win/icons/Icons.h"
#include "platform/win/message/Messages.h"

RTL_PUBLISHED_NONE(TIcon);

TIcon::~TIcon() {
    if (handle_) DestroyIcon(handle_);
}

void TIcon::Take(HICON handle) {
    if (handle_) DestroyIcon(handle_);
    handle_ = handle;
    ICONINFO info{};
    if (handle && GetIconInfo(handle, &info)) {
        BITMAP mask{};
        GetObjectW(ToGdiObject(info.hbmMask), sizeof mask, &mask);
        width_ = mask.bmWidth;
        // Without a colour bitmap the mask holds two images stacked, so a 32 x 64 mask means a
        // height of 32.
        height_ = info.hbmColor ? mask.bmHeight : mask.bmHeight / 2;
        // GetIconInfo creates these bitmaps for the caller, so they would leak if not deleted
        // here.
        if (info.hbmColor) DeleteObject(ToGdiObject(info.hbmColor));
        DeleteObject(ToGdiObject(info.hbmMask));
    } else {
        width_ = height_ = 0;
    }
    Changed();
}

void TIcon::SetSize(int width, int height) {
    if (width == width_ && height == height_) return;
    if (handle_) throw EInvalidGraphicOperation(LoadResString(SChangeIconSize));
    width_ = width;
    height_ = height;
}

void TIcon::SetHandle(HICON value) {
    if (value != handle_) Take(value);
}

// Ownership passes to the caller, who must destroy the handle; OnChange is not called.
HICON TIcon::ReleaseHandle() {
    const HICON handle = handle_;
    handle_ = nullptr;
    width_ = height_ = 0;
    return handle;
}

void TIcon::Assign(TPersistent* source) {
    if (!source) return SetHandle(nullptr);
    if (auto* icon = dynamic_cast<TIcon*>(source)) {
        // Copied because both objects destroy their own handle.
        if (icon != this) Take(icon->handle_ ? CopyIcon(icon->handle_) : nullptr);
        return;
    }
    TGraphic::Assign(source);
}

void TIcon::Draw(TCanvas* canvas, const TRect& rect) {
    if (!handle_) return;
    DrawIconEx(canvas->Handle(), rect.Left, rect.Top, handle_, rect.Width(), rect.Height(), 0, nullptr, DI_NORMAL);
}

void TIcon::LoadFromStream(TStream& stream) {
    std::vector<uint8_t> file(size_t(stream.Size() - stream.Position()));
    stream.ReadBuffer(file.data(), int64_t(file.size()));
    const HICON handle = ReadIconFile(file, handle_ ? 0 : width_, handle_ ? 0 : height_);
    // Thrown before Take, so a failed load keeps the current icon.
    if (!handle) throw EInvalidGraphic(LoadResString(SInvalidIcon));
    Take(handle);
}

void TIcon::SaveToStream(TStream& stream) {
    if (!handle_) return;
    const std::vector<uint8_t> file = WriteIconFile(handle_);
    stream.WriteBuffer(file.data(), int64_t(file.size()));
}

// The window does not take ownership of the handle, so the icon has to outlive its use there. An
// empty icon clears both sizes.
void SetWindowIcons(HWND window, const TIcon& icon) {
    const HICON handle = icon.Empty() ? nullptr : icon.Handle();
    SendMessageW(window, WM_SETICON, ICON_BIG, LPARAM(handle));
    SendMessageW(window, WM_SETICON, ICON_SMALL, LPARAM(handle));
}
