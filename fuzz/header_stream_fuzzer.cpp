// Feeds arbitrary bytes to a tree's header stream reader. Data that does not
// read may only raise EReadError, with the columns cleared and the header
// out of its loading state; what reads must save a stream that reads back to
// the same columns.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/UnitRegistry.h"
#include "platform/ui/UiUnits.h"
#include "treeview/BaseViewTree.h"
#include "treeview/TreeUnits.h"
#include "treeview/ViewTreeHeader.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

void StartOnce() {
    static const bool started = [] {
        RegisterUiUnits();
        RegisterTreeUnits();
        InitializeUnits();
        std::atexit(FinalizeUnits);
        return true;
    }();
    Require(started);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartOnce();
    TBaseViewTree tree(nullptr);
    TVTHeader* header = tree.Header();
    TBytesStream in(TBytes(data, data + size));
    try {
        header->LoadFromStream(in);
    } catch (const EReadError&) {
        Require(header->Columns()->Count() == 0);
        Require(!header->States().Contains(hsLoading));
        return 0;
    }
    Require(!header->States().Contains(hsLoading));
    TBytesStream saved;
    header->SaveToStream(saved);
    saved.SetPosition(0);
    TBaseViewTree again(nullptr);
    again.Header()->LoadFromStream(saved);
    Require(again.Header()->Columns()->Equals(*header->Columns()));
    return 0;
}
