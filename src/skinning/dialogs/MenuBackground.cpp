// The prepared backgrounds of popup menus: the section, the icon line, the
// border and the extra line, cached by menu; the menu window's region and
// border strips.

#include "skinning/dialogs/SkinableMenus.h"

#include "platform/ui/graphics/Bitmap.h"

int IconLineWidth = 0;
int MenuGlyphWidth = 0;
std::vector<TacMenuInfo> MenuInfoList;

void ClearMenuInfoList() {
    for (TacMenuInfo& info : MenuInfoList) delete info.Bmp;
    MenuInfoList.clear();
}

int TsSkinableMenus::SkinBorderWidth() { return FSkinBorderWidth < 0 ? 0 : FSkinBorderWidth; }
TacMenuInfo TsSkinableMenus::GetMenuInfo(TMenuItem*, int, int, HWND) { return TacMenuInfo{}; }
TBitmap* TsSkinableMenus::PrepareMenuBG(TMenuItem*, int, int, HWND) { return nullptr; }
void TsSkinableMenus::DrawWndBorder(HWND, TBitmap*) {}
int TsSkinableMenus::ExtraWidth(const TacMenuInfo&) const { return 0; }
void TsSkinableMenus::ClearMenuCache() { ClearMenuInfoList(); }
bool TsSkinableMenus::ExtraLineQuery(TMenuItem*) { return false; }
