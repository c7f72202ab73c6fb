// The binary records of the columns inside the header stream.

#include "treeview/BaseViewTree.h"
#include "platform/rtl/UpdateBracket.h"
#include "treeview/HeaderStreamIO.h"
#include "treeview/ViewTreeHeader.h"

using namespace header_stream;

namespace {

// The fixed fields of a column record after its two strings (width .. alignment).
constexpr int64_t kColumnRecordMinimum = 4 + 4 + 11 * 4;

// Column options as stored by a stream of Version.
TVTColumnOptions ColumnOptionsOfVersion(uint32_t bits, int version) {
    // Drops the bits beyond the stored width for that version. Below version 2, bits 0 to 3 stay
    // and bits 4 to 7 move up by one, leaving bit 4 clear: 0x35 becomes 0x05 | 0x60 = 0x65. Old
    // bit 7 would land on bit 8 and is masked off.
    if (version >= 3) bits &= 0xFFFF;
    else if (version == 2) bits &= 0xFF;
    else bits = ((bits & 0x0F) | ((bits & 0xF0) << 1)) & 0xFF; // no coParentColor then
    return SetFromWord<TVTColumnOption>(bits);
}

} // namespace

// The reads must keep the order of the writes in SaveToStream. A version 0 record ends after the
// options; versions 1, 2 and 6 each append to it.
void TViewTreeColumn::LoadFromStream(TStream& stream, int version) {
    SetText(ReadWideString(stream));
    SetHint(ReadWideString(stream));
    SetWidth(ReadInt(stream));
    SetMinWidth(ReadInt(stream));
    SetMaxWidth(ReadInt(stream));
    SetStyle(TViewTreeColumnStyle(ReadInt(stream) & 0xFF));
    SetImageIndex(ReadInt(stream));
    SetLayout(TVTHeaderColumnLayout(ReadInt(stream) & 0xFF));
    SetMargin(ReadInt(stream));
    SetSpacing(ReadInt(stream));
    SetBiDiMode(TBiDiMode(ReadInt(stream) & 0xFF));
    SetOptions(ColumnOptionsOfVersion(uint32_t(ReadInt(stream)), version));
    if (version > 0) {
        SetTag(ReadInt(stream));
        SetAlignment(TAlignment(ReadInt(stream) & 0xFF));
        if (version > 1) SetColor(TColor(ReadInt(stream)));
        // The option bits read above tell whether this value is present, so the options have to be
        // set first.
        if (version > 5 && options_.Contains(coUseCaptionAlignment))
            SetCaptionAlignment(TAlignment(ReadInt(stream) & 0xFF));
    }
}

// Writes without a version check, so a record with coUseCaptionAlignment reads back correctly only
// as version 6 or later.
void TViewTreeColumn::SaveToStream(TStream& stream) const {
    WriteWideString(stream, text_);
    WriteWideString(stream, hint_);
    for (int value : {width_, minWidth_, maxWidth_, int(style_), imageIndex_, int(layout_), margin_, spacing_,
                      int(biDiMode_), int(SetToWord(options_)), tag_, int(alignment_), int(color_)})
        WriteInt(stream, value);
    if (options_.Contains(coUseCaptionAlignment)) WriteInt(stream, int(captionAlignment_));
}

void TViewTreeColumns::LoadFromStream(TStream& stream, int version) {
    ClearColumns();
    const int32_t count = ReadInt(stream);
    if (count > 0) {
        // Every record holds at least its fixed fields and a position entry.
        RequireBytes(stream, count, kColumnRecordMinimum + 4);
        InUpdateBracket(*this, [&] {
            for (int i = 0; i < count; ++i) AddColumn()->LoadFromStream(stream, version);
            std::vector<TColumnIndex> positions(std::size_t(count), 0);
            std::vector<bool> seen(std::size_t(count), false);
            for (TColumnIndex& index : positions) {
                index = ReadInt(stream);
                // Accepts only a permutation of the column indices: with three columns 2, 0, 1
                // passes, while 2, 0, 2 fails at the third entry. ReadFailure must not return, as
                // the next line uses the index.
                if (index < 0 || index >= count || seen[std::size_t(index)]) ReadFailure();
                seen[std::size_t(index)] = true;
            }
            positionToIndex_ = std::move(positions);
            needPositionsFix_ = false;
            RecomputeLeftEdges(true);
        });
    }
    if (version > 4) defaultWidth_ = ReadInt(stream);
}

// The position list goes out without a length of its own. LoadFromStream reads one entry per
// column, so positionToIndex_ must hold exactly Count() entries.
void TViewTreeColumns::SaveToStream(TStream& stream) const {
    WriteInt(stream, Count());
    for (int i = 0; i < Count(); ++i) Items(i)->SaveToStream(stream);
    for (TColumnIndex index : positionToIndex_) WriteInt(stream, index);
    WriteInt(stream, defaultWidth_);
}
