#include "app/tasks/TaskCells.h"

#include <algorithm>
#include <cmath>

#include "app/tasks/Tasks.h"
#include "engine/AVConverter.h"
#include "engine/AVUtils.h"
#include "engine/ConversionProgress.h"
#include "engine/OutputNames.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"

namespace {

String KilobytesText(int64_t bytes) { return Format("%dKB", {bytes / 1024}); }

String KilobytesText(std::optional<int64_t> bytes) { return bytes ? KilobytesText(*bytes) : String(); }

// Whether the converter's run is writing its output (under its partial name).
bool Writing(const TAVConverter& converter) {
    const int state = converter.State();
    return state == cvRunning || state == cvPaused || state == cvStopRequested;
}

// Whole seconds to the nearest, ties to even.
String DurationText(double seconds) { return FormatHMS(static_cast<int64_t>(std::nearbyint(seconds))); }

// What a task converts of a source that lasts SourceSeconds: the span between its cut marks.
String ConvertedDurationText(const TConversionSettings& settings, double sourceSeconds) {
    const TAVConvertOptions& options = *settings.ConvertOptions();
    return DurationText(ConvertedSeconds(sourceSeconds, options.StartTime(), options.RecordingTime()));
}

String FirstColumnText(const TConversionSettings& settings) {
    if (settings.SourceType() == stDvd)
        return Format("dvd[%s:title%d]", {settings.DvdVolume(), settings.DvdTitle()});
    return settings.SourceFiles()->Count() > 0 ? ExtractFileName(settings.SourceFiles()->Strings(0)) : String();
}

} // namespace

std::optional<int64_t> TargetFilesSize(const String& target) {
    const String partial = PartialOutputName(target);
    for (const String& file : ExistingOutputFiles(target))
        if (file != partial) return OutputFilesSize(target);
    return std::nullopt;
}

int64_t SourceFileBytes(const TConversionSettings& settings) {
    if (settings.SourceType() != stFile || settings.SourceFiles()->Count() == 0) return 0;
    return std::max<int64_t>(0, FileSize(settings.SourceFiles()->Strings(0)));
}

TConversionFigures ConversionFigures(const TAVConverter& converter) {
    TConversionFigures figures{.inputSize = converter.InputSize(),
                               .duration = converter.Duration(),
                               .progressPercent = converter.ProgressPercent(),
                               .bitrate = converter.Bitrate(),
                               .remainingSeconds = converter.RemainingSeconds(),
                               .elapsedSeconds = converter.ElapsedSeconds()};
    if (Writing(converter) && converter.OutputSize() > 0) figures.outputSize = converter.OutputSize();
    return figures;
}

TConversionFigures StoredConversionFigures(const TConversionSettings& settings, std::optional<int64_t> outputSize) {
    TConversionFigures figures;
    figures.inputSize = settings.SourceFileSize();
    figures.duration = settings.Duration();
    // A run that never knew its duration never opened its output.
    if (settings.Duration() > 0) figures.outputSize = outputSize;
    figures.remainingSeconds = kUnknownRemainingSeconds;
    return figures;
}

double SourceDuration(const TConversionSettings& settings, double runDuration) {
    return settings.SourceType() == stDvd && settings.Duration() > 0 ? settings.Duration() : runDuration;
}

String CurrentTaskCellText(const TConversionSettings& settings, const TConversionFigures& figures, int column) {
    switch (column) {
        case 0: return FirstColumnText(settings);
        case 1: {
            const int64_t size = settings.SourceFileSize() ? settings.SourceFileSize() : figures.inputSize;
            return size > 0 ? KilobytesText(size) : String();
        }
        case 2: return ExtractFileName(settings.TargetFile());
        case 3: return KilobytesText(figures.outputSize);
        case 4: return settings.Profile();
        case 5: return ConvertedDurationText(settings, SourceDuration(settings, figures.duration));
        case 6: return Format("%d%%", {figures.progressPercent});
        case 7: return FormatFloat(u"###,###.0#", figures.bitrate);
        // Blank while unknown rather than the converter's placeholder.
        case 8: return figures.remainingSeconds == kUnknownRemainingSeconds ? String() : FormatHMS(figures.remainingSeconds);
        case 9: return FormatHMS(figures.elapsedSeconds);
        default: return String();
    }
}

String FinishedTaskCellText(const TConversionSettings& settings, TDateTime date, std::optional<int64_t> outputSize,
                            int column) {
    switch (column) {
        case 0: return FirstColumnText(settings);
        case 1: return KilobytesText(settings.SourceFileSize());
        case 2: return ExtractFileName(settings.TargetFile());
        case 3: return KilobytesText(outputSize);
        case 4: return settings.Profile();
        case 5: return ConvertedDurationText(settings, settings.Duration());
        case 6: return DateTimeToStr(date);
        default: return String();
    }
}

String TConvertingTask::GetCellText(int column) {
    TConversionSettings& settings = *Settings();
    if (column == 0 && !SettingsError().IsEmpty()) return u"（设置已损坏）";
    // The sizes of files come after the paint, which shows them once they are read.
    if (!FileSizesRead()) RequestFileSizes();
    if (IsConverted()) return FinishedTaskCellText(settings, Date(), KeptOutputSize(), column);
    TConversionFigures figures = HasRun() ? ConversionFigures(*Converter()) : StoredConversionFigures(settings, KeptOutputSize());
    // A stopped run shows where it stopped.
    if (!Busy() && Status() == stStopped) {
        figures.progressPercent = settings.StoppedPercent();
        figures.elapsedSeconds = settings.StoppedSeconds();
        figures.remainingSeconds = kUnknownRemainingSeconds;
    }
    // The input's size is kept once the converter knows it (ReadFileSizes keeps the file's before its run).
    if (column == 1 && settings.SourceFileSize() == 0) settings.SetSourceFileSize(figures.inputSize);
    // Between runs the output is what its files held when the run ended: none after a failed run.
    if (column == 3 && HasRun() && !Writing(*Converter())) figures.outputSize = KeptOutputSize();
    return CurrentTaskCellText(settings, figures, column);
}
