#pragma once
// Whether two file names name one file, for the tasks' outputs and the batch
// wizard's file list.

#include "platform/rtl/String.h"

// The same path once the folders are resolved (links, "." and "..", relative
// names), or the same device and inode when both exist.
bool SameFile(const String& a, const String& b);
