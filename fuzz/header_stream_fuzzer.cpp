// Feeds arbitrary bytes to a tree's header stream reader. Data that does not
// read may only raise EReadError, with the columns cleared and the header
// out of its loading state; what reads must save a stream that reads back to
// the same columns.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FuzzTarget.h"
#include "TreeFuzzing.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "treeview/BaseViewTree.h"
#include "treeview/ViewTreeHeader.h"

FUZZ_TARGET(header_stream_fuzzer, data, size) {
    StartTreeUnitsOnce();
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
