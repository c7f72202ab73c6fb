/*
 * Takes a run from empty to ready to transcode. Each step leaves its result in the run, where the
 * later ones find it, so the calls cannot be freely reordered. What was opened before a failure
 * stays owned by the run.
 */
#include "engine/ConversionRun.h"

#include "engine/AVUtils.h"
#include "engine/ConvertOptions.h"
#include "engine/FilterGraphs.h"
#include "platform/rtl/Conversions.h"

void OpenConversion(TConversionRun& run, TAVConvertOptions& options, const TStrings& inputFiles,
                    const TStrings& outputFiles, TOutputParameters& remembered,
                    const std::function<void(double)>& durationFound) {
    for (int i = 0; i < inputFiles.Count(); ++i)
        if (const auto duration = OpenInputFile(run, options, inputFiles, i, remembered)) durationFound(*duration);
    BuildStreamMaps(run, *options.StreamMaps());

    run.options.SetBitrates(options.AudioOptions()->Bitrate(), options.VideoOptions()->Bitrate());
    // Has to precede Apply, which takes the CodecOptions lines: a count of 4 puts "threads=4"
    // there, replacing the value of a "threads" line already present.
    if (options.ThreadCount() != 1) options.SetCodecOption("threads", IntToStr(options.ThreadCount()));

    const TStrings& complexFilters = *options.FilterOptions()->ComplexFilters();
    for (int i = 0; i < complexFilters.Count(); ++i) AddComplexGraph(run, complexFilters.Strings(i).ToUtf8());
    run.options.Apply(*options.CodecOptions());
    ConfigureComplexGraphs(run);
    for (int i = 0; i < outputFiles.Count(); ++i) OpenOutputFile(run, options, outputFiles.Strings(i), remembered);
}
