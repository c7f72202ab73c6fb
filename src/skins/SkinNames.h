#pragma once
// Section and key names of skin options that the skin engine itself looks for.

#include "platform/rtl/String.h"

inline const String kGlobalInfo = u"GLOBALINFO";
inline const String kParentClass = u"PARENTCLASS";
inline const String kVersion = u"VERSION";
inline const String kMasterBitmap = u"MASTERBITMAP";
inline const String kBordersMask = u"BORDERSMASK";
inline const String kPattern = u"PATTERN";
inline const String kHotPattern = u"HOTPATTERN";
inline const String kGlyphMask = u"GLYPHMASK";
inline const String kImgTopLeft = u"IMGTOPLEFT";
inline const String kImgTopRight = u"IMGTOPRIGHT";
inline const String kImgBottomLeft = u"IMGBTMLEFT";
inline const String kImgBottomRight = u"IMGBTMRIGHT";
