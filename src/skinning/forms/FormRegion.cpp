// The window region of a skinned form: the skin's key-coloured corners left out.

#include "skinning/forms/SkinProvider.h"

void TsSkinProvider::BuildRegionRects() { ArOR.clear(); }

HRGN TsSkinProvider::RegionFromRects(int, int) { return nullptr; }

void TsSkinProvider::ApplyWindowRegion(bool) {}
