#include "app/tasks/TaskCells.h"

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

// Whole seconds to the nearest, ties to even.
String DurationText(double seconds) { return FormatHMS(static_cast<int64_t>(std::nearbyint(seconds))); }

String FirstColumnText(const TConversionSettings& settings) {
    if (settings.SourceType() == stDvd)
        return Format("dvd[%s:title%d]", {settings.DvdVolume(), settings.DvdTitle()});
    return settings.SourceFiles()->Count() > 0 ? ExtractFileName(settings.SourceFiles()->Strings(0)) : String();
}

} // namespace

TConversionFigures ConversionFigures(const TAVConverter& converter) {
    return {converter.InputSize(),        converter.OutputSize(), converter.Duration(),       converter.ProgressPercent(),
            converter.Bitrate(),          converter.RemainingSeconds(), converter.ElapsedSeconds()};
}

TConversionFigures StoredConversionFigures(const TConversionSettings& settings) {
    TConversionFigures figures;
    figures.inputSize = settings.SourceFileSize();
    figures.duration = settings.Duration();
    // A run that never knew its duration never opened its output.
    if (settings.Duration() > 0) figures.outputSize = OutputFilesSize(settings.TargetFile());
    figures.remainingSeconds = kUnknownRemainingSeconds;
    return figures;
}

String CurrentTaskCellText(const TConversionSettings& settings, const TConversionFigures& figures, int column) {
    switch (column) {
        case 0: return FirstColumnText(settings);
        case 1: return KilobytesText(settings.SourceFileSize() ? settings.SourceFileSize() : figures.inputSize);
        case 2: return ExtractFileName(settings.TargetFile());
        case 3: return KilobytesText(figures.outputSize);
        case 4: return settings.Profile();
        case 5: return DurationText(figures.duration);
        case 6: return Format("%d%%", {figures.progressPercent});
        case 7: return FormatFloat(u"###,###.0#", figures.bitrate);
        // Blank while unknown rather than the converter's placeholder.
        case 8: return figures.remainingSeconds == kUnknownRemainingSeconds ? String() : FormatHMS(figures.remainingSeconds);
        case 9: return FormatHMS(figures.elapsedSeconds);
        default: return String();
    }
}

String FinishedTaskCellText(const TConversionSettings& settings, TDateTime date, int column) {
    switch (column) {
        case 0: return FirstColumnText(settings);
        case 1: return KilobytesText(settings.SourceFileSize());
        case 2: return ExtractFileName(settings.TargetFile());
        case 3: return KilobytesText(OutputFilesSize(settings.TargetFile()));
        case 4: return settings.Profile();
        case 5: return DurationText(settings.Duration());
        case 6: return DateTimeToStr(date);
        default: return String();
    }
}

String TConvertingTask::GetCellText(int column) {
    TConversionSettings& settings = *Settings();
    if (column == 0 && !SettingsError().IsEmpty()) return u"（设置已损坏）";
    if (IsConverted()) return FinishedTaskCellText(settings, Date(), column);
    const TConversionFigures figures = HasRun() ? ConversionFigures(*Converter()) : StoredConversionFigures(settings);
    // The input's size is kept once the converter knows it.
    if (column == 1 && settings.SourceFileSize() == 0) settings.SetSourceFileSize(figures.inputSize);
    return CurrentTaskCellText(settings, figures, column);
}
