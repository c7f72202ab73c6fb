#pragma once
// Taking a test's wrapper off its window while the fixture keeps a list of
// the wrappers it made (and releases what is left in its tear-down).

#include <vector>

#include "skinning/wrappers/MainWnd.h"

namespace skinningtest {

// Detaches and frees Wrapper and clears every other entry of Wrappers that
// held it, so the tear-down does not release it again.
template <class W>
void ReleaseWrapper(std::vector<W*>& wrappers, W*& wrapper) {
    if (!wrapper) return;
    for (W*& w : wrappers)
        if (w == wrapper && &w != &wrapper) w = nullptr;
    TacMainWnd* base = wrapper;
    DetachWnd(base->CtrlHandle, true, false, base);
    wrapper = nullptr;
}

} // namespace skinningtest
