#pragma once
// The file name extensions of the media the loaded FFmpeg libraries read, by
// kind, for the open dialogs' filters. FFmpeg's demuxers name the extensions
// they read; its muxers name those they write and, by their MIME type, the
// kind of media in them. An extension counts when a loaded demuxer reads its
// container: it names the extension, or it is the muxer's own container (by the
// muxer's name or its MIME subtype: "audio/ogg" is read by "ogg"). Its kind is
// the MIME type's ("video/", "audio/", "image/") of the first muxer that writes
// it with one, else of the demuxer that names it when all that demuxer's types
// agree; the picture-sequence format's extensions are pictures. A few names
// whose kind the MIME types get wrong or do not give (".m4a" of "video/mp4",
// ".ogg", ".rm", ".mxf") have theirs fixed here. Extensions of
// no known kind (subtitles, texts, raw streams) are left out.

#include <vector>

#include "platform/rtl/String.h"

struct TReadableExtensions {
    // Lower case, without the dot, each sorted and in one list only.
    std::vector<String> video;
    std::vector<String> audio;
    std::vector<String> pictures;
};

// Loads the libraries first; raises EAVLibError when they do not load.
TReadableExtensions ReadableExtensions();
