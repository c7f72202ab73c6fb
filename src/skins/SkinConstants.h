#pragma once
// Values the skin library shares, set by its constants unit at start-up
// (SkinsUnits.h) and read everywhere afterwards; shut-down puts back the
// values they had before.

#include "platform/ui/Colors.h"
#include "skins/CacheInfo.h"

// The cache info of a control with nothing known under it (EmptyCacheInfo());
// all zero before start-up.
extern TCacheInfo SkinEmptyCacheInfo;
// The key colour of skin images (kKeyColor); 0 before start-up.
extern TColor SkinKeyColor;
// The width of a horizontal scroll bar's arrow button: the window system's
// SM_CXHSCROLL from start-up on, 16 (the classic size) before.
extern int ScrollArrowSize;
inline constexpr int kDefaultScrollArrowSize = 16;

// The constants unit: the values above and the library texts (SkinTexts.h).
void InitializeSkinConstants();
void FinalizeSkinConstants();
