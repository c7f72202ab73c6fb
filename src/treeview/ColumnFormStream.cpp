// The columns in a form stream: the tree keeps its header's collection as
// its own "Columns" (no "Header." in front), each column its caption and
// hint as "WideText" and "WideHint", only when not empty.

#include "platform/rtl/Filer.h"
#include "treeview/BaseViewTree.h"
#include "treeview/ViewTreeHeader.h"

void TViewTreeColumn::DefineProperties(TFiler* filer) {
    TCollectionItem::DefineProperties(filer);
    filer->DefineProperty(
        u"WideText", [this](TReader& reader) { SetText(reader.ReadString()); },
        [this](TWriter& writer) { writer.WriteString(text_); }, !text_.empty());
    filer->DefineProperty(
        u"WideHint", [this](TReader& reader) { SetHint(reader.ReadString()); },
        [this](TWriter& writer) { writer.WriteString(hint_); }, !hint_.empty());
}

void TVTHeader::ReadColumns(TReader& reader) {
    ChangeStates({hsLoading}, {});
    try {
        columns_->ClearColumns();
        reader.ReadCollection(columns_.get());
    } catch (...) {
        ChangeStates({}, {hsLoading});
        throw;
    }
    ChangeStates({}, {hsLoading});
}

void TVTHeader::WriteColumns(TWriter& writer) { writer.WriteCollection(columns_.get()); }

void TBaseViewTree::DefineProperties(TFiler* filer) {
    TCustomControl::DefineProperties(filer);
    TVTHeader* header = Header();
    filer->DefineProperty(
        u"Columns", [header](TReader& reader) { header->ReadColumns(reader); },
        [header](TWriter& writer) { header->WriteColumns(writer); }, header->Columns()->Count() > 0);
}
