#pragma once
// How a skinned control shows that it is disabled: its whole image keeps
// 40 % of itself and takes 60 % of what lies under it.

#include "platform/rtl/Geometry.h"
#include "skins/CacheInfo.h"

class TBitmap;

// Fades Image into the background under it: the background's image at its
// offset (which for a parent's background already is the control's place in
// it) moved by Pos when it has one, else its colour. Pixels of the key colour
// 0xFF00FF are left as they are.
void FadeDisabledImage(TBitmap* Image, const TCacheInfo& ParentBG, TPoint Pos);
