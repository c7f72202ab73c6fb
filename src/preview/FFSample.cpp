#include "preview/FFSample.h"

#include <cstring>

#include "platform/rtl/Exceptions.h"

std::unique_ptr<TFFSample> CopyToSample(const void* bytes, int size, double start, double stop) {
    void* data = avlib::av_malloc(static_cast<size_t>(size > 0 ? size : 1));
    if (!data) throw EOutOfMemory("Out of memory");
    if (bytes)
        std::memcpy(data, bytes, static_cast<size_t>(size));
    else
        std::memset(data, 0, static_cast<size_t>(size));
    return std::make_unique<TFFSample>(data, start, stop, size);
}
