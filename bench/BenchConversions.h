#pragma once
// Four conversions of one generated clip, shared by the benchmarks that set
// the shell's tasks against bare converters: the clip, the settings a task
// is given and the bare converters' run that is the reference.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/TestMedia.h"
#include "engine/AVConverter.h"
#include "engine/AVProfileList.h"
#include "engine/ConversionSettings.h"
#include "platform/rtl/String.h"
#include "platform/rtl/SyncObjs.h"

inline constexpr int kBenchConversions = 4;
inline const char16_t* const kBenchProfile = u"MP4 视频 兼容旧设备 (MPEG-4 + AAC, 原始尺寸)";

// The clip: Frames tenths of a second of 320 x 240 MPEG-4 with stereo sound.
inline String WriteBenchClip(const std::filesystem::path& folder, int frames) {
    const String clip = String((folder / "clip.nut").string());
    WriteTestMedia(clip, {VideoTrack(320, 240), AudioTrack(2)}, frames);
    return clip;
}

// Settings converting Clip with the profile described as kBenchProfile into category 1.
inline void SetBenchSettings(TConversionSettings& settings, TAVProfileList& profiles, const String& clip) {
    settings.SourceFiles()->Add(clip);
    settings.SetProfile(kBenchProfile);
    settings.SetCategoryId(1);
    for (int i = 0; i < profiles.Count(); ++i)
        if (profiles.Items(i)->Description() == kBenchProfile) {
            TAVConverter scratch(nullptr);
            profiles.Items(i)->ApplyToConverter(scratch);
            settings.SetConvertOptions(scratch.ConvertOptions());
        }
}

// Output I of a kind of run ("bare", "task") in Folder.
inline String BenchOutput(const std::filesystem::path& folder, const char* kind, int i) {
    return String((folder / (std::string(kind) + std::to_string(i) + ".mp4")).string());
}

inline void RemoveBenchOutputs(const std::filesystem::path& folder) {
    for (const char* kind : {"bare", "task"})
        for (int i = 0; i < kBenchConversions; ++i) std::filesystem::remove(BenchOutput(folder, kind, i).ToUtf8());
}

// The reference: four converters with the settings' options and empty
// handlers on Semaphore; Serve runs the main thread's posted calls until its
// argument says the converters are done.
inline void RunBareConverters(TConversionSettings& settings, const String& clip,
                              const std::filesystem::path& folder, TSemaphore& semaphore,
                              const std::function<void(const std::function<bool()>&)>& serve) {
    std::vector<std::unique_ptr<TAVConverter>> converters;
    int done = 0;
    for (int i = 0; i < kBenchConversions; ++i) {
        auto& converter = converters.emplace_back(std::make_unique<TAVConverter>(nullptr));
        converter->SetConvertOptions(settings.ConvertOptions());
        converter->InputFiles()->Add(clip);
        converter->OutputFiles()->Add(BenchOutput(folder, "bare", i));
        converter->OnProgress = [](TObject*) {};
        converter->OnLog = [](TObject*, int, const String&) {};
        converter->OnComplete = [&](TObject*) { ++done; };
        converter->StartConversion(&semaphore);
    }
    serve([&] { return done == kBenchConversions; });
}
