#pragma once
// DVD-Video sources a user names by a path rather than by a drive: a disc
// image, a folder holding VIDEO_TS, a VIDEO_TS folder, or the VIDEO_TS.IFO
// file inside one. They convert through the disc reader, as a drive does.

#include <filesystem>
#include <optional>

#include "app/wizards/DvdCombo.h"

// Whether Folder holds VIDEO_TS/VIDEO_TS.IFO (the names in any case).
bool HoldsDvdVideo(const std::filesystem::path& folder);

// Whether Path names a disc as DvdVideoAt takes it (an ISO 9660 or UDF
// image, a DVD-Video folder or its info file), looked at without opening it.
bool NamesDisc(const String& path);

// The disc Path names, or nothing when it names none: the device is the name
// of the image or of the disc's folder, the mount point the path the disc
// reader opens, the label an image's volume name (else the device without
// its extension). An image is asked of the disc reader, which may take as long
// as its bound (the wizard asks on a worker), and one it does not open raises
// an Exception naming the image and why; a folder is only looked at.
std::optional<TDvdDrive> DvdVideoAt(const String& path);
