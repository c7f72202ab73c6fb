#pragma once
// The output file the new-conversion wizard proposes: the source's name (or
// the disc's label and the title's number) in the category's folder.

#include "platform/rtl/String.h"

// "LABEL_2": the output name of title 2 of the disc labelled LABEL.
String DvdOutputName(const String& label, int title);
// The file-name part of Output in Folder.
String OutputInFolder(const String& folder, const String& output);
