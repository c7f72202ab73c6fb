// The string tree's caption chunk: the main column's text as UTF-16 code
// units without a terminator, written after a node's other chunks and handed
// to NewText when read.

#include "platform/rtl/Stream.h"
#include "treeview/TreeStreamFormat.h"
#include "treeview/ViewStringTree.h"

void TCustomViewStringTree::WriteNodeChunks(TStream& stream, PViewNode node) {
    TBaseViewTree::WriteNodeChunks(stream, node);
    if (!TreeOptions()->StringOptions().Contains(toSaveCaptions) || !node->states.Contains(nsInitialized)) return;
    const String text = Text(node, MainColumn());
    if (text.IsEmpty()) return;
    const int64_t start = tree_stream::OpenChunk(stream, tree_stream::kCaptionChunk);
    stream.WriteBuffer(text.c_str(), int64_t(text.Length()) * 2);
    tree_stream::CloseChunk(stream, start);
}

bool TCustomViewStringTree::ReadTreeChunk(TStream& stream, int version, PViewNode node, int chunkType,
                                          int chunkSize) {
    if (chunkType != tree_stream::kCaptionChunk)
        return TBaseViewTree::ReadTreeChunk(stream, version, node, chunkType, chunkSize);
    if (chunkSize % 2) RaiseTreeError(TTreeError::DataAfterNodeEnd);
    std::u16string text(std::size_t(chunkSize / 2), u'\0');
    stream.ReadBuffer(text.data(), chunkSize);
    NewText(node, MainColumn(), String(text));
    return true;
}
