#pragma once
// The skin state of one skinned thing — a control, a form (through its
// provider), a frame (through its adapter), a wrapped window or an item of the
// child-control adapter — and what it does: the section with its indexes in
// the loaded skin, the cached image, the flags that say whether the cache is
// current, whether the thing is updating, focused, under the mouse or being
// printed, and whether it may take the fast plain path. Its owner publishes it
// as "SkinData" and routes the skin message and the common window messages to
// HandleSkinCommand and HandleCommonMessage, which work on it.
//
//   auto data = std::make_unique<TsCommonData>(edit, true);
//   data->SetSkinSection(u"edit");          // stored as "EDIT", indexes follow the skin
//   if (data->Skinned()) PaintBorderCache(data.get(), edit->Handle(), false);

#include "platform/rtl/Geometry.h"
#include "platform/rtl/String.h"
#include "platform/ui/Colors.h"
#include "platform/win/Types.h"
#include "skins/CacheInfo.h"
#include "skins/WindowSkinningServices.h"

class TControl;
class TObject;
class TsSkinManager;

class TsCommonData : public TacCommonDataCore {
    RTL_CLASS(TsCommonData, TacCommonDataCore);

public:
    // With CreateCacheBmp a 0 x 0 32-bit cache bitmap is made at once.
    explicit TsCommonData(TObject* owner = nullptr, bool createCacheBmp = false);
    ~TsCommonData() override;

    // Published.
    bool CustomColor() const noexcept { return FCustomColor; }
    void SetCustomColor(bool value);
    bool CustomFont() const noexcept { return FCustomFont; }
    void SetCustomFont(bool value);
    void SetSkinManager(TsSkinManager* value);
    bool ManagerStored() const noexcept { return OwnSkinManager() != nullptr; }
    const String& SkinSection() const noexcept { return FSkinSection; }
    void SetSkinSection(const String& value);

    // Public.
    bool Updating() const;
    // The stored updating flag takes what Updating answers now.
    void RefreshUpdating() { SetUpdating(Updating()); }
    int HUEOffset() const noexcept { return FHUEOffset; }
    void SetHUEOffset(int value);
    int Saturation() const noexcept { return FSaturation; }
    void SetSaturation(int value);

    void UpdateIndexes();
    void Invalidate(bool updateNow = false);
    void BeginUpdate();
    void EndUpdate(bool repaint = false);
    void Loaded();

    // Hides the glow shown around the owner, if any.
    void RemoveGlow();
};

// The skin data a window answered to SkinCmdGetSkinData, or null.
TsCommonData* SkinDataOfAnswer(LRESULT answer);
// The answer a window gives to SkinCmdGetSkinData for Data.
LRESULT SkinDataAnswer(TsCommonData* data);

// The section a control kind gets when none is set; empty for a kind the
// table does not name (the owner's class name is used then).
String DefaultSectionOfKind(int coc);

// True for null data, urgent painting, unskinned data, no or a disabled owner
// control; otherwise whether the section is transparent and the parent must
// repaint it when moved (the parent's answer to SkinCmdNeedsMoveRepaint).
bool RepaintIfMoved(const TsCommonData* data);

// The thing paints through its own cache: it is not plain, or it shows an
// active state (focused, or under the mouse for a kind that is no container).
bool NeedsOwnCache(const TsCommonData& data);
bool IsActiveState(const TsCommonData& data);
// An edit-like kind with a window takes the section's colour and font colour
// (turned by HUEOffset and Saturation) unless CustomColor / CustomFont.
void UpdateCtrlColors(TsCommonData& data, bool repaint);
// 0x4 for an image; 2, 1 or 3 added for a gradient whose first step's mode is 0, 1 or 2.
void UpdateBGType(TsCommonData& data);
// 0 not plain, 1 plain, 2 cannot tell yet (a see-through thing whose parent
// has no window to ask).
int CalcPlainPaint(TsCommonData& data);
// Frames, panels, forms and page controls (and providers) work out the plain
// bit; TellChildren sends SkinCmdGetCtrlState with lParam 1 to every child.
void UpdatePlainPaint(TsCommonData& data, bool tellChildren);
// The answer to SkinCmdGetBackground. Info's X and Y are the asker's place in
// the thing on the way in; an image answer leaves them as the asker's place
// in the answered image (a see-through thing adds its own place in its parent
// before passing the question on). R is in the asker's coordinates: a drawing
// answer fills R of Info.DC with the colour, or copies the image from the
// asker's place plus R's corner.
void FillBGInfo(TsCommonData& data, TacBackgroundInfo& info, int state, HWND wnd = nullptr);
// The background colour of the thing: the section's, mixed toward the colour
// under it by the state's transparency (out of 100); the owner's own colour
// when unskinned or with CustomColor on an opaque section.
TColor GetCtrlColor(TsCommonData& data, int state = 0, HWND wnd = nullptr);
bool ParentNeedsMoveRepaint(const TsCommonData& data);
// Shows the section's glow around the owner while the mouse is above it
// (its index in GlowID), or removes a shown one when the mouse left, the left
// button is down or HideIfShown asks.
void ShowGlowFor(TsCommonData& data, bool hideIfShown = false, HWND wnd = nullptr);
// Makes the 32-bit cache (once) and sizes it to the owner control.
void PrepareCacheBmp(TsCommonData& data);
// The widest margin of the border mask; 0 without one or for a mask drawn without its normal state.
int MaxBorderWidth(const TsCommonData& data);
// What the parent shows under the owner control, the owner's place in it as
// X and Y; unskinned or without a parent: not ready, the thing's own colour.
void GetParentCacheInfo(TsCommonData& data, TCacheInfo& cache);
// The same for a window through its parent window; EmptyCacheInfo without one.
void GetWndParentCacheInfo(HWND wnd, TCacheInfo& cache);
// Indexes again when a section is set, else the section of the kind (COC),
// or the owner's class name (upper-cased by the setter), or "UNKNOWN".
void SetDefaultSection(TsCommonData& data);

// Copies the cache of Data from the top left of Source to Destination of DC,
// leaving out the children of Control (or the child windows of Window) that
// stand over it; with RefreshCorners the cache's corners are first taken again
// from the parent.
void CopyCacheToDC(TControl* control, TsCommonData& data, const TRect& source, int yOffset, int xOffset,
                   bool refreshCorners, HDC dc, const TRect& destination);
void CopyCacheToWndDC(HWND window, TsCommonData& data, const TRect& source, int yOffset, int xOffset,
                      bool refreshCorners, HDC dc, const TRect& destination);
