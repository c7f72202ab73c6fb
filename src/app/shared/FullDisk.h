#pragma once
// The words that tell the user a file's disk is full: a write the disk
// refused names only the system's cause ("No space left on device"), and a
// database that does not open there only "disk I/O error".

#include "platform/rtl/String.h"

// "它所在的磁盘已满（只剩 N KB）。" when Folder's disk has less room left than
// a write of the program's own files takes; empty otherwise.
String FullDiskWords(const String& folder);
