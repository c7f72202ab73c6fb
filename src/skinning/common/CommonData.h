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
    bool ManagerStored() const noexcept { return FSkinManager != nullptr; }
    const String& SkinSection() const noexcept { return FSkinSection; }
    void SetSkinSection(const String& value);

    // Public.
    bool Updating() const;
    void SetUpdating(bool value) noexcept { FUpdating = value; }
    int HUEOffset() const noexcept { return FHUEOffset; }
    void SetHUEOffset(int value);
    int Saturation() const noexcept { return FSaturation; }
    void SetSaturation(int value);

    void UpdateIndexes();
    void Invalidate(bool updateNow = false);
    void BeginUpdate();
    void EndUpdate(bool repaint = false);
    void Loaded();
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

bool NeedsOwnCache(const TsCommonData& data);
bool IsActiveState(const TsCommonData& data);
void UpdateCtrlColors(TsCommonData& data, bool repaint);
void UpdateBGType(TsCommonData& data);
// 0 not plain, 1 plain, 2 cannot tell yet.
int CalcPlainPaint(TsCommonData& data);
void UpdatePlainPaint(TsCommonData& data, bool tellChildren);
void FillBGInfo(TsCommonData& data, TacBackgroundInfo& info, int state, HWND wnd = nullptr);
TColor GetCtrlColor(TsCommonData& data, int state = 0, HWND wnd = nullptr);
bool ParentNeedsMoveRepaint(const TsCommonData& data);
void ShowGlowFor(TsCommonData& data, bool hideIfShown = false, HWND wnd = nullptr);
void PrepareCacheBmp(TsCommonData& data);
int MaxBorderWidth(const TsCommonData& data);
void GetParentCacheInfo(TsCommonData& data, TCacheInfo& cache);
void GetWndParentCacheInfo(HWND wnd, TCacheInfo& cache);
void SetDefaultSection(TsCommonData& data);

// Copies the cache of Data from the top left of Source to Destination of DC,
// leaving out the children of Control (or the child windows of Window) that
// stand over it; with RefreshCorners the cache's corners are first taken again
// from the parent.
void CopyCacheToDC(TControl* control, TsCommonData& data, const TRect& source, int yOffset, int xOffset,
                   bool refreshCorners, HDC dc, const TRect& destination);
void CopyCacheToWndDC(HWND window, TsCommonData& data, const TRect& source, int yOffset, int xOffset,
                      bool refreshCorners, HDC dc, const TRect& destination);
