#pragma once

#include "platform/rtl/String.h"

// The family name a font file declares (its first face), or "" when the
// file is not a font fontconfig can read.
String FontFileFamily(const String& path);
