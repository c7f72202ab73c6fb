#pragma once
// The desktop window manager, bound at run time: its library ("DWMAPI.DLL",
// kept in DwmLibrary) is loaded by the first call that needs it and each entry
// point is looked up by name on first use; a lookup that failed is tried again
// on the next call. Every call degrades to a harmless answer where the
// library, an entry point or composition is missing: no composition, E_NOTIMPL
// for attributes, no previews, nothing done for blur, transitions and refresh.
// The platform's library answers composition as the desktop has it (on while
// a compositing manager runs, Composition.h) and lacks every other entry.
//
// The skin engine reaches the binding through its services
// (WindowSkinningServices.h, SkinningServices.h): IsDwmCompositionEnabled,
// SetDwmWindowAttribute, RefreshIconicBitmaps, SendIconicThumbnail and
// SendIconicLivePreview hand over to the calls at the end of this header.
//
//   DisableDwmTransitions(form->Handle(), true);   // nothing without composition

#include <functional>
#include <memory>

#include "platform/rtl/Interfaces.h"
#include "platform/win/Types.h"

// The desktop window manager's blur record.
struct DWM_BLURBEHIND {
    DWORD dwFlags = 0;
    BOOL fEnable = 0;
    HRGN hRgnBlur = nullptr;
    BOOL fTransitionOnMaximized = 0;
};
inline constexpr DWORD DWM_BB_ENABLE = 1;
inline constexpr DWORD DWM_BB_BLURREGION = 2;
inline constexpr DWORD DWM_SIT_DISPLAYFRAME = 1;
inline constexpr DWORD DWMWA_TRANSITIONS_FORCEDISABLED = 3;
inline constexpr DWORD DWMWA_FORCE_ICONIC_REPRESENTATION = 7;
inline constexpr DWORD DWMWA_HAS_ICONIC_BITMAP = 10;

// The entry points as the library has them.
using TDwmIsCompositionEnabledProc = HRESULT (*)(BOOL* enabled);
using TDwmSetWindowAttributeProc = HRESULT (*)(HWND window, DWORD attribute, const void* value, DWORD size);
using TDwmEnableBlurBehindWindowProc = HRESULT (*)(HWND window, const DWM_BLURBEHIND* blur);
using TDwmInvalidateIconicBitmapsProc = HRESULT (*)(HWND window);
using TDwmSetIconicThumbnailProc = HRESULT (*)(HWND window, HBITMAP bitmap, DWORD flags);
using TDwmSetIconicLivePreviewBitmapProc = HRESULT (*)(HWND window, HBITMAP bitmap, POINT* clientOffset,
                                                       DWORD flags);

// Where the binding finds the library and its entry points. The system's
// loader (LoadLibraryW, GetProcAddress, FreeLibrary) serves unless another is
// put in place, as tests do with entry points of their own.
class IDwmModuleLookup {
public:
    virtual ~IDwmModuleLookup() = default;
    // The library loaded, or 0.
    virtual HMODULE Load(LPCWSTR name) = 0;
    // The named entry point of the library, or null.
    virtual FARPROC Entry(HMODULE library, const char* name) = 0;
    virtual void Free(HMODULE library) = 0;
};

// Puts Lookup in place (null: the system's loader) and answers the one it
// replaces. The library loaded through that one is freed and every entry
// point it gave is forgotten.
IDwmModuleLookup* SetDwmModuleLookup(IDwmModuleLookup* lookup);

class TBitmap;
class TacSkinProviderCore;

// The library while it is loaded, else 0.
extern HMODULE DwmLibrary;

// Loads the library when DwmLibrary is 0; a failed load leaves 0 and is tried again next time.
void LoadDwmLibrary();
// Frees a loaded library (DwmLibrary back to 0) and forgets its entry points.
void FreeDwmLibrary();
// Only while the desktop is composed: sets the window's forced disabling of
// transitions to 1 (Disable) or 0.
void DisableDwmTransitions(HWND window, bool disable);
// Only when the library is loaded and its blur entry point is known already:
// switches blur behind the window (Region, or the whole window for 0) on or
// off. The answer is ignored.
void EnableBlurBehind(HWND window, bool enable, HRGN region = nullptr);

// Whether the desktop is composed (loads the library).
bool DwmComposing();
// The window's attribute set through the library; E_NOTIMPL without it.
HRESULT DwmAttribute(HWND window, DWORD attribute, const void* value, DWORD size);
// Asks for the window's iconic pictures again; never loads the library.
void RefreshDwmIconicBitmaps(HWND window);
// A picture of the whole form with its controls, or null when it cannot be captured.
using TFormSnapshotter = std::function<std::unique_ptr<TBitmap>(TacSkinProviderCore* provider)>;
// The form's task-bar thumbnail fitted into Width x Height, and its live
// preview: from the provider's frame image, then from a snapshot where one
// can be taken. False when nothing was sent.
bool SendDwmIconicThumbnail(HWND window, TacSkinProviderCore* provider, int width, int height,
                            const TFormSnapshotter& takeSnapshot);
bool SendDwmIconicLivePreview(HWND window, TacSkinProviderCore* provider, const TFormSnapshotter& takeSnapshot);
