#pragma once
// The texts a task gives the task list's cells: a task of the current run
// shows what its converter reports (its stored figures until it runs here), a
// finished one its stored settings. A paint looks at no file: the sizes of
// files are the task's kept ones (TAVTask::ReadFileSizes, read outside a
// paint), blank for a source or an output that was not there.

#include <cstdint>
#include <optional>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/String.h"

class TAVConverter;
class TConversionSettings;

// What a converter reports of its run.
struct TConversionFigures {
    int64_t inputSize = 0; // bytes; 0: not known
    // Bytes; none while no output file is there.
    std::optional<int64_t> outputSize = std::nullopt;
    double duration = 0;    // seconds
    int progressPercent = 0;
    double bitrate = 0; // kbit/s
    int64_t remainingSeconds = 0;
    int64_t elapsedSeconds = 0;
};

// What Converter reports; the output's size while its run writes the output
// and has told its size.
TConversionFigures ConversionFigures(const TAVConverter& converter);
// What is stored of the runs of a task not run since the program started: the
// source's size, the duration and OutputSize, the target's kept size (none for
// a run that never knew its duration, and so never opened its output).
TConversionFigures StoredConversionFigures(const TConversionSettings& settings, std::optional<int64_t> outputSize);
// The seconds of the source a task's row knows: of a DVD title, the length
// the disc lists for the chosen chapters (kept in Settings by the wizard),
// which a title that does not read whole keeps; else RunDuration, what the
// run found. The row shows the span its cut marks take of them.
double SourceDuration(const TConversionSettings& settings, double runDuration);
// The text of Column (0-9) of a task of the current run; the source's size is
// the one Settings keep, else the figures'.
String CurrentTaskCellText(const TConversionSettings& settings, const TConversionFigures& figures, int column);
// The text of Column (0-9) of a task finished at Date whose output's kept size is OutputSize.
String FinishedTaskCellText(const TConversionSettings& settings, TDateTime date, std::optional<int64_t> outputSize,
                            int column);
// The bytes of the files Target names, its partial file left aside; none when there is none.
std::optional<int64_t> TargetFilesSize(const String& target);
// The size of the source file as it is now; 0 for none (or a DVD title).
int64_t SourceFileBytes(const TConversionSettings& settings);
