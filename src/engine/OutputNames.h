#pragma once
// The files an output name stands for. A file is written under its partial
// name beside it and takes its own name only when its conversion ends without
// failure, so that a failed run never leaves a file half replaced. A name
// with a frame-number pattern ("clip-%05d.png") stands for an image sequence:
// one file per picture, each written under its own name.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/rtl/String.h"

// ".NAME.part" in Output's folder.
String PartialOutputName(const String& output);

// A file name's frame-number pattern ("%d" or "%0Nd", "%%" standing for "%")
// split around the number.
struct TFramePattern {
    String head; // the folder and the name before the number
    String tail;
    int width = 0; // digits at least
};
// None when the file-name part of Output holds no pattern, or more than one.
std::optional<TFramePattern> FramePatternOf(const String& output);
String FrameFileName(const TFramePattern& pattern, int64_t number);

// The existing files Output names: itself, its partial name and, for a frame
// pattern, every file of the sequence (any number).
std::vector<String> ExistingOutputFiles(const String& output);
// The bytes the output holds: its file's size or, for a frame pattern, the
// sizes of the sequence's files together (0 for none).
int64_t OutputFilesSize(const String& output);

// What tells the files a run wrote from any that came after: their size and
// time of last change (for a frame pattern, the pictures' sizes together and
// the latest time; a link stands for itself, not for what it names).
struct TOutputStamp {
    int64_t size = 0;
    int64_t time = 0; // nanoseconds since 1970
    bool operator==(const TOutputStamp&) const = default;
};
// None when nothing holds Output's name (or, for a frame pattern, no picture
// of its sequence exists).
std::optional<TOutputStamp> OutputStampOf(const String& output);
// A completed output carries the mark its writer gives it, with its stamp, in
// an extended attribute of its file: the file tells itself as that writer's
// own even when nothing else recorded it. Marking is best effort: false where
// the file system keeps no such attributes.
bool MarkOutput(const String& file, const String& mark, const TOutputStamp& stamp);
// The mark File carries while its stamp is still the one marked; none otherwise.
std::optional<String> OutputMarkOf(const String& file);

// Whether a run writing Output would write over a file: a regular file or a
// link holds its name, or a picture of its sequence exists (not a folder, a
// device, or a URL no file is named after).
bool OutputNameHeld(const String& output);
