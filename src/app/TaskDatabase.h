#pragma once
// The task database "av.cfg" of the data folder: its schema and its creation
// when the folder has none.

#include "platform/rtl/String.h"

// "Categories" (the default category 1 with the default output folder, at the
// top of the explorer) and "Conversions", with the mapper's declared types.
extern const char16_t* const kTaskDatabaseSchema;

// Creates the database at Path from the schema unless a file is there. The
// file is written under a temporary name beside it and renamed once complete,
// so a half-written database is never taken for the real one.
void CreateTaskDatabase(const String& path);
