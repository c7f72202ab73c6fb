/*
 * Holds the installed scalers in one atomic pointer, so threads can read and swap it without a
 * lock.
 */
#include "platform/media/PictureScaler.h"

#include <atomic>

namespace {
std::atomic<IPictureScalers*> InstalledScalers{nullptr};
}

IPictureScalers* PictureScalers() { return InstalledScalers.load(); }

IPictureScalers* SetPictureScalers(IPictureScalers* scalers) { return InstalledScalers.exchange(scalers); }
