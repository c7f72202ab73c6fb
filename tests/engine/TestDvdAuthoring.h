#pragma once
// What the fixture makers of test discs share (TestDvd*.cpp) beside what
// TestDvd.h declares (DiscWorkFolder, AuthorDisc): the authoring tools run,
// and the pictures spumux reads.

#include <string>
#include <vector>

#include "platform/rtl/String.h"

// Runs Command in Dir, its errors in the file Log there; raises Exception
// when it fails.
void RunDiscTool(const std::string& dir, const std::string& command, const char* log);

// A rectangle of a picture: x0 and y0 inside it, x1 and y1 just past it.
struct TTestDvdArea {
    int x0, y0, x1, y1;
};
// A PNG of Width x Height, transparent but for white Areas.
void WriteButtonPicture(const std::string& path, int width, int height, const std::vector<TTestDvdArea>& areas);
