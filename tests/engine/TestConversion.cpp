/*
 * Runs one TAVConverter conversion to its end and turns the outcome into a string. The converter's
 * callbacks set done and error while the calling thread pumps CheckSynchronize until done is set
 * or the deadline passes.
 */
#include "TestConversion.h"

#include <atomic>
#include <chrono>
#include <mutex>

#include "engine/AVConverter.h"
#include "platform/rtl/Threads.h"

String Convert(const String& input, const String& output, const std::function<void(TAVConvertOptions&)>& set,
               const std::function<void()>& started) {
    TAVConverter converter(nullptr);
    converter.InputFiles()->Add(input);
    converter.OutputFiles()->Add(output);
    TAVConvertOptions& options = *converter.ConvertOptions();
    options.VideoOptions()->SetVideoCodecName("mpeg4");
    options.VideoOptions()->SetVideoQscale(2);
    options.AudioOptions()->SetAudioCodecName("aac");
    // Runs after the defaults above, so a test may replace the codecs or the quantiser.
    if (set) set(options);
    std::mutex mutex;
    String error;
    std::atomic<bool> done = false;
    // A failed opening ends the run without OnComplete.
    converter.OnError = [&](TObject*, const String& message, const String& log, bool& handled) {
        // The text is stored before done is set, so the waiting loop cannot end on done and read a
        // half-written error.
        std::lock_guard lock(mutex);
        error = message + ":" + log;
        handled = true;
        done = true;
    };
    converter.OnComplete = [&](TObject*) { done = true; };
    converter.StartConversion(nullptr);
    if (started) started();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!done && std::chrono::steady_clock::now() < deadline) CheckSynchronize(10);
    if (!done) return "no completion within 120 s";
    std::lock_guard lock(mutex);
    // A run that fails part-way completes, failed.
    return error.IsEmpty() && converter.Failed() ? converter.ErrorMessage() : error;
}
