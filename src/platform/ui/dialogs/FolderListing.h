#pragma once
// What the file and folder dialogs list: a folder's entries (hidden ones
// on request), folders first and names in the order people expect
// (CompareFileNames), and the dialog filter's patterns that pick the files;
// the paths the dialogs go to.

#include <cstdint>
#include <vector>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/String.h"

// An absolute path without "." and ".." parts and without a trailing '/' (but "/").
String NormalizedPath(const String& path);
// A name typed relative to Folder ("~" is the home folder), normalized.
String ResolvedPath(const String& folder, const String& name);
// The folder above Folder; "/" for "/".
String ParentFolder(const String& folder);

// One choice of a dialog filter: "Video files|*.mp4;*.mkv" gives the
// description and two masks.
struct TFileFilter {
    String description;
    std::vector<String> masks;
};

// The pairs of "description|masks|description|masks"; a last description
// without masks is dropped, blanks around masks are trimmed.
std::vector<TFileFilter> ParseFileFilter(const String& filter);
// Whether Name matches one of Masks, ignoring case ("*.*": every name);
// no masks match every name.
bool MatchesFileFilter(const String& name, const std::vector<String>& masks);

struct TFolderEntry {
    String name;
    bool folder = false;
    int64_t size = 0;
    TDateTime modified = 0;
};

// The entries of Folder (the hidden ones, whose names start with a dot, only
// with Hidden), folders first, each group in CompareFileNames order; empty
// when the folder cannot be read.
std::vector<TFolderEntry> ReadFolder(const String& folder, bool hidden = false);
// The entries shown under Masks: every folder, and the files that match.
std::vector<const TFolderEntry*> FilterFolder(const std::vector<TFolderEntry>& entries,
                                              const std::vector<String>& masks);
