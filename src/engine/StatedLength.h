#pragma once
// The length a media file's container states in bytes, against the bytes the
// file holds: a file that holds fewer was cut short (a half download), however
// whole its streams look to the demuxer.

#include "platform/rtl/String.h"

// Whether the file at Path holds fewer bytes than its container states: a
// WAV's data chunk, an AVI's RIFF chunks (its header and index with them), an
// MP4 or QuickTime file's top-level boxes, a Matroska file's segment or the
// file size an FLV's metadata gives, running past the file's end. A length the container marks unknown
// (a streaming WAV's data size of 0 or 0xFFFFFFFF, a box that runs to the
// end), a container of no stated length and anything not a plain file say no.
bool ShorterThanStated(const String& path);
