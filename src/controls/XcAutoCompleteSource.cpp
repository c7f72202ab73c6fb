/*
 * Hands a combo edit's completion strings to the shell through IEnumString, asking the edit for
 * its list anew at each step from the current index.
 */
#include "controls/XcAutoCompleteSource.h"

#include <algorithm>
#include <cstring>

#include "controls/XcComboEdit.h"
#include "platform/rtl/TaskAllocator.h"

namespace {

int CompletionCount(TXcCustomComboEdit* edit) { return edit->AutoCompleteItems()->Count(); }

} // namespace

HRESULT TAutoCompleteSource::Next(ULONG count, LPWSTR* strings, ULONG* fetched) {
    if (!strings) return E_FAIL;
    ULONG delivered = 0;
    while (delivered < count && index_ < CompletionCount(edit_)) {
        const String item = edit_->AutoCompleteItems()->Strings(index_);
        // The caller of IEnumString frees each string with CoTaskMemFree, so it gets its own copy
        // from the COM allocator, terminator included.
        auto* block = static_cast<LPWSTR>(CoTaskMemAlloc((item.size() + 1) * sizeof(char16_t)));
        if (!block) {
            if (fetched) *fetched = delivered;
            return E_OUTOFMEMORY;
        }
        std::memcpy(block, item.c_str(), (item.size() + 1) * sizeof(char16_t));
        strings[delivered++] = block;
        ++index_;
    }
    if (fetched) *fetched = delivered;
    return delivered == count ? S_OK : S_FALSE;
}

HRESULT TAutoCompleteSource::Skip(ULONG count) {
    const int total = CompletionCount(edit_);
    // Added in 64 bits, so a large count cannot overflow the index. From index 3 of 5, skipping 4
    // aims at 7, stores 5 and answers S_FALSE.
    const int64_t target = int64_t(index_) + count;
    index_ = int(std::min<int64_t>(target, total));
    return target > total ? S_FALSE : S_OK;
}

HRESULT TAutoCompleteSource::Reset() {
    index_ = 0;
    return S_OK;
}

HRESULT TAutoCompleteSource::Clone(TIntfPtr<IEnumString>& copy) {
    try {
        // The copy starts at the same index and then moves independently.
        copy = MakeIntf<TAutoCompleteSource>(edit_, index_);
        return S_OK;
    } catch (...) {
        return E_UNEXPECTED;
    }
}
