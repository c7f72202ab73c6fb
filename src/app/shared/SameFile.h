#pragma once
// Whether two file names name one file, for refusing an output that would
// overwrite its own source.

#include <string>

#include "platform/rtl/String.h"

// The same resolved path (links, "." and ".." and relative names followed),
// or the same device and inode when both exist; an empty name names no file.
bool SameFile(const String& a, const String& b);
// A text that two names share exactly when SameFile holds for them: the
// device and inode of a file that exists, else the resolved path. For
// telling many names apart with one look at each.
std::string SameFileKey(const String& name);
