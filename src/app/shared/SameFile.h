#pragma once
// Whether two file names name one file, for refusing an output that would
// overwrite its own source.

#include "platform/rtl/String.h"

// The same resolved path (links, "." and ".." and relative names followed),
// or the same device and inode when both exist; an empty name names no file.
bool SameFile(const String& a, const String& b);
