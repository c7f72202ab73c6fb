#include "platform/media/PulseSimple.h"

#include <memory>

#include "platform/rtl/DynamicLibrary.h"

// Loads the library once and returns the same table of entry points on each call. Both results sit
// in local statics, so a failure is remembered as well and not tried again.
const TPulseSimple* PulseSimple() {
    // Declared before the table, so it is destroyed after it.
    static const std::unique_ptr<TDynamicLibrary> library = TDynamicLibrary::TryLoad(u"libpulse-simple.so.0");
    static const std::unique_ptr<TPulseSimple> api = []() -> std::unique_ptr<TPulseSimple> {
        if (!library) return nullptr;
        auto bound = std::make_unique<TPulseSimple>();
        bound->New = library->TryResolve<decltype(bound->New)>("pa_simple_new");
        bound->Free = library->TryResolve<decltype(bound->Free)>("pa_simple_free");
        bound->Write = library->TryResolve<decltype(bound->Write)>("pa_simple_write");
        bound->Read = library->TryResolve<decltype(bound->Read)>("pa_simple_read");
        bound->Flush = library->TryResolve<decltype(bound->Flush)>("pa_simple_flush");
        bound->GetLatency = library->TryResolve<decltype(bound->GetLatency)>("pa_simple_get_latency");
        // One missing symbol drops the whole table, so callers need not test single pointers.
        const bool complete = bound->New && bound->Free && bound->Write && bound->Read &&
                              bound->Flush && bound->GetLatency;
        return complete ? std::move(bound) : nullptr;
    }();
    return api.get();
}
