/*
 * Decides whether an output is long enough to count as whole by comparing its probed duration with
 * the span the source could supply.
 */
#include "app/tasks/CompleteOutput.h"

#include <algorithm>
#include <optional>

#include "engine/AVProbe.h"
#include "platform/rtl/Exceptions.h"

namespace {

constexpr double kMicro = 1000000.0;
// What a run stopped near its end may lack and still count whole.
constexpr double kSlackSeconds = 0.5;
constexpr double kSlackShare = 0.01;

} // namespace

std::optional<double> MediaDuration(const String& file) {
    try {
        TAVProbe probe;
        probe.SetFileName(file);
        probe.SetActive(true);
        return probe.Duration() > 0 ? std::optional(probe.Duration()) : std::nullopt;
    } catch (const Exception&) {
        // A file that cannot be probed counts like one without a positive duration: neither is
        // whole.
        return std::nullopt;
    }
}

bool OutputLastsWholeSpan(const String& output, const String& source, int64_t startTime, int64_t recordingTime) {
    const std::optional<double> sourceDuration = MediaDuration(source);
    if (!sourceDuration) return false;
    const double start = double(std::max<int64_t>(startTime, 0)) / kMicro;
    // Times arrive in microseconds. A 60 s source started at 50 s with 30 s asked for gives a span
    // of 10 s.
    const double span = std::min(double(recordingTime) / kMicro, *sourceDuration - start);
    if (!(span > 0)) return false;
    const std::optional<double> outputDuration = MediaDuration(output);
    // A 20 s span needs 19.5 s, a 200 s span 198 s; the share outweighs the fixed slack above 50
    // s.
    return outputDuration && *outputDuration >= span - std::max(kSlackSeconds, span * kSlackShare);
}
