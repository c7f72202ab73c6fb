#pragma once
// The combo edit's own completions for the shell's auto-complete: its
// AutoCompleteItems, handed out one by one from a current index.

#include "platform/win/shell/AutoComplete.h"

class TXcCustomComboEdit;

class TAutoCompleteSource : public TImplements<TInterfacedObject, IEnumString> {
public:
    TAutoCompleteSource(TXcCustomComboEdit* edit, int index) noexcept : edit_(edit), index_(index) {}

    HRESULT Next(ULONG count, LPWSTR* strings, ULONG* fetched) override;
    // Past the end the index stops at the count: S_FALSE.
    HRESULT Skip(ULONG count) override;
    HRESULT Reset() override;
    HRESULT Clone(TIntfPtr<IEnumString>& copy) override;

    int Index() const noexcept { return index_; }

private:
    TXcCustomComboEdit* edit_;
    int index_;
};
