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
