#pragma once
// The box that tells the runs that failed. A failure that comes while
// conversions still run or wait for a slot waits for them, so that the
// failures of a batch are told together in one box, which names each source
// with its cause (the first few, and how many more).

#include <memory>

#include "platform/rtl/String.h"

class TRunFailureNotice {
public:
    TRunFailureNotice();
    // Failures not told yet go with the notice; a telling it had queued does nothing.
    ~TRunFailureNotice();
    TRunFailureNotice(const TRunFailureNotice&) = delete;
    TRunFailureNotice& operator=(const TRunFailureNotice&) = delete;

    // GUI thread.
    void Add(const String& source, const String& cause);
    // The damage of title Title of the disc at Disc was told in a box (the
    // wizard's list of the disc's titles): a run of the title that fails
    // for its damage is not told again. GUI thread.
    void NoteDamageTold(const String& disc, int title);
    bool DamageTold(const String& disc, int title) const;

private:
    struct TState;
    std::shared_ptr<TState> state_;
};

// Tells that the run of Source failed with Cause, through the data module's
// notice (at once when there is no data module).
void TellRunFailure(const String& source, const String& cause);
