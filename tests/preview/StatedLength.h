#pragma once
// Media files whose headers state another length than their pictures and sound have, as
// files cut short or mended by hand do.

#include "platform/rtl/String.h"

// Multiplies every length an AVI, MP4 or Matroska file states in its headers (the file's and
// each stream's) by Factor; the packets stay as they are. Raises Exception for another file.
void ScaleStatedLength(const String& path, double factor);
