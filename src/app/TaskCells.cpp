// The texts a task gives the task list: computed from the converter at paint
// time in the current-run list, from the stored settings in a finished list.

#include <cmath>

#include "app/DesktopHelpers.h"
#include "app/Tasks.h"
#include "engine/AVConverter.h"
#include "engine/AVUtils.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"

namespace {

// Whole kilobytes, rounded down: 1023 bytes show as 0KB and 2047 as 1KB.
String KilobytesText(int64_t bytes) { return Format("%dKB", {bytes / 1024}); }

// Whole seconds to the nearest, ties to even.
String DurationText(double seconds) { return FormatHMS(static_cast<int64_t>(std::nearbyint(seconds))); }

// A DVD row shows its volume and title. With files, only the first source names the row, however
// many there are, and an empty list gives an empty text.
String FirstColumnText(const TConversionSettings& settings) {
    if (settings.SourceType() == stDvd)
        return Format("dvd[%s:title%d]", {settings.DvdVolume(), settings.DvdTitle()});
    return settings.SourceFiles()->Count() > 0 ? ExtractFileName(settings.SourceFiles()->Strings(0)) : String();
}

} // namespace

// IsConverted is read once per call and picks the source of each figure, so one cell never mixes
// live and stored values.
String TConvertingTask::GetCellText(int column) {
    TConversionSettings& settings = *Settings();
    TAVConverter& converter = *Converter();
    const bool finished = IsConverted();
    switch (column) {
        case 0: return FirstColumnText(settings);
        case 1:
            // The input size is copied into the settings while they still hold 0, so later calls
            // and the finished row read it from there. An answer of 0 is simply asked for again at
            // the next paint.
            if (!finished && settings.SourceFileSize() == 0) settings.SetSourceFileSize(converter.InputSize());
            return KilobytesText(settings.SourceFileSize());
        case 2: return ExtractFileName(settings.TargetFile());
        // A finished row measures the target file on disk at each call.
        case 3: return KilobytesText(finished ? FileSizeOf(settings.TargetFile()) : converter.OutputSize());
        case 4: return settings.Profile();
        case 5: return DurationText(finished ? settings.Duration() : converter.Duration());
        case 6: return finished ? DateTimeToStr(Date()) : Format("%d%%", {converter.ProgressPercent()});
        // At least one decimal and at most two.
        case 7: return finished ? String() : FormatFloat(u"###,###.0#", converter.Bitrate());
        case 8: return finished ? String() : FormatHMS(converter.RemainingSeconds());
        case 9: return finished ? String() : FormatHMS(converter.ElapsedSeconds());
        default: return String();
    }
}
