#pragma once
// The output file the new-conversion wizard proposes: the source's name (or
// the disc's label and the title's number) in the category's folder, with
// the profile's suffix. A name is taken when a file of it exists (itself,
// its partial file or a picture of its sequence: engine/OutputNames.h) or
// another task names it; then the first free "<name>_<n><suffix>" is used.

#include <functional>

#include "platform/rtl/String.h"

// Whether another task names Output as its target.
using TOtherTarget = std::function<bool(const String& output)>;

// "LABEL_2": the output name of title 2 of the disc labelled LABEL.
String DvdOutputName(const String& label, int title);
// The file-name part of Output in Folder.
String OutputInFolder(const String& folder, const String& output);
// Whether Output, as given, names a folder rather than a file: it ends in "/" or is an existing folder.
bool NamesFolder(const String& output);
// Output without Suffix when it ends with it, else without its extension.
String OutputBase(const String& output, const String& suffix);
// Why a task may not write Output: another task names it, or a file of it
// exists that is not the task's own (OwnFiles: the task wrote them). Empty when it may.
String TakenOutputReason(const String& output, const TOtherTarget& otherTarget, bool ownFiles = false);
// Base + Suffix when not taken, else the first of Base_1 + Suffix, Base_2 + Suffix, ... that is not.
String FreeOutputName(const String& base, const String& suffix, const TOtherTarget& otherTarget);
