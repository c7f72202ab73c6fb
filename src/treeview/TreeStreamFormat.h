#pragma once
// The tree stream's layout: a 12-byte magic holding the version, a count of
// top-level nodes (version 2), then one node chunk per node. A chunk is an
// 8-byte header (type, then the byte count of the body; both 32-bit signed,
// little-endian) and its body; a node chunk holds the node's base chunk (with
// the children's node chunks inside it), then optional user and caption
// chunks. Every header read is checked against the enclosing chunk's end and
// the stream's size, so no length in the data can move a reader backwards or
// past what is there.

#include <cstdint>

#include "platform/rtl/Stream.h"
#include "treeview/TreeErrors.h"
#include "treeview/ViewNode.h"

namespace tree_stream {

inline constexpr int kVersion = 2;
inline constexpr int kMagicUnits = 6;
inline constexpr int64_t kMagicSize = kMagicUnits * 2;
// The magic of a stream of Version: its fourth code unit is the version.
inline constexpr char16_t kMagic[kMagicUnits] = {u'\u2045', u'V', u'T', char16_t(kVersion), u' ', u'\u2046'};
inline constexpr int kMagicVersionUnit = 3;

enum TChunkType : int32_t { kNodeChunk = 1, kBaseChunk = 2, kCaptionChunk = 3, kUserChunk = 4 };
inline constexpr int64_t kChunkHeaderSize = 8;
// Base chunk bodies: child count, height, states, align, check state, check type (and 4 reserved bytes).
inline constexpr int64_t kBaseChunkBodySize = 17;
inline constexpr int64_t kVersion1BaseChunkBodySize = 12;
// Readers refuse deeper nesting, which no real tree has and which would exhaust the stack.
inline constexpr int kMaxNesting = 1024;

// The state bits a node keeps through a stream; the others describe an
// operation running in the tree that wrote it.
inline constexpr TNodeStates kTransientStates{nsChecking, nsCutOrCopy, nsDeleting, nsFreeNotify,
                                              nsClearing, nsToggling, nsHeightMeasured};
inline constexpr uint16_t PersistentStates(uint16_t word) { return uint16_t(word & ~kTransientStates.Word()); }

inline int32_t ReadInt32(TStream& stream) {
    int32_t value;
    stream.ReadBuffer(&value, sizeof value);
    return value;
}

inline void WriteInt32(TStream& stream, int32_t value) { stream.WriteBuffer(&value, sizeof value); }

struct TChunkHeader {
    int32_t type;
    int32_t size;
    int64_t end; // stream position after the body
};

// Reads a chunk header that must lie before Limit, with a body that must end
// there too: fewer than 8 bytes before Limit raise Missing, a negative size
// or a body past Limit 2006, a body past the stream's end 2004.
inline TChunkHeader ReadChunkHeader(TStream& stream, int64_t limit, int64_t streamSize, TTreeError missing) {
    const int64_t start = stream.Position();
    if (limit - start < kChunkHeaderSize) RaiseTreeError(missing);
    int32_t words[2]; // type, size
    stream.ReadBuffer(words, sizeof words);
    TChunkHeader header;
    header.type = words[0];
    header.size = words[1];
    if (header.size < 0) RaiseTreeError(TTreeError::DataAfterNodeEnd);
    header.end = start + kChunkHeaderSize + header.size;
    if (header.end > streamSize) RaiseTreeError(TTreeError::StreamTooShort);
    if (header.end > limit) RaiseTreeError(TTreeError::DataAfterNodeEnd);
    return header;
}

// Writes a header with size 0; answers where it starts, for CloseChunk.
inline int64_t OpenChunk(TStream& stream, TChunkType type) {
    const int64_t start = stream.Position();
    WriteInt32(stream, type);
    WriteInt32(stream, 0);
    return start;
}

// Fills in the size of the chunk that starts at Start and ends at the position.
inline void CloseChunk(TStream& stream, int64_t start) {
    const int64_t end = stream.Position();
    stream.SetPosition(start + 4);
    WriteInt32(stream, int32_t(end - start - kChunkHeaderSize));
    stream.SetPosition(end);
}

} // namespace tree_stream
