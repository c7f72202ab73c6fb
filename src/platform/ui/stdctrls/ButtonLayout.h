#pragma once
// Where a button's glyph sits beside its caption; the tree's header columns
// place their images the same way.

#include "platform/rtl/TypeInfo.h"

enum class TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
using enum TButtonLayout;
RTL_ENUM(TButtonLayout, blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom);
