// The header stream: a marker and version, the columns, then the header's
// own settings, for callers that keep a column layout of their own.

#include "platform/ui/Font.h"
#include "treeview/BaseViewTree.h"
#include "treeview/HeaderStreamIO.h"
#include "treeview/ViewTreeHeader.h"

using namespace header_stream;

namespace {

// The loader takes a negative first integer to mean that a version follows.
constexpr int32_t kHeaderStreamMarker = -1;
// Above 0 the loader also reads the main column and the sorting, above 4 the parent font flag, the
// three heights and the constraints as well.
constexpr int32_t kHeaderStreamVersion = 6;

} // namespace

// The fields carry no names or tags, so LoadFromStream must read them in exactly this order. A new
// field goes at the end, under a higher version that the loader tests for.
void TVTHeader::SaveToStream(TStream& stream) const {
    WriteInt(stream, kHeaderStreamMarker);
    WriteInt(stream, kHeaderStreamVersion);
    columns_->SaveToStream(stream);
    for (int32_t value : {autoSizeIndex_, int32_t(background_), height_, int32_t(SetToWord(options_)), int32_t(style_),
                          int32_t(font_->Color()), font_->Height()})
        WriteInt(stream, value);
    WriteUtf8String(stream, font_->Name());
    WriteInt(stream, int32_t(font_->Pitch()) & 0x7F);
    WriteInt(stream, int32_t(SetToWord(font_->Style()) & 0xFF));
    for (int32_t value : {mainColumn_, sortColumn_, int32_t(sortDirection_), int32_t(parentFont_), maxHeight_,
                          minHeight_, defaultHeight_})
        WriteInt(stream, value);
    // A percentage is one byte in memory but takes a whole 32-bit integer in the stream.
    for (uint8_t percent : constraints_->values_) WriteInt(stream, percent);
}

void TVTHeader::LoadFromStream(TStream& stream) {
    const TVTHeaderOptions oldOptions = options_;
    bool optionsRead = false;
    ChangeStates({hsLoading}, {});
    options_ = {};
    try {
        int version = ReadInt(stream);
        if (version < 0) {
            version = ReadInt(stream);
        } else {
            // Without a marker the integer just read belongs to the columns, so its 4 bytes are
            // given back. A stream that starts with 3 is read again from that 3, and version -1
            // skips both version blocks below.
            stream.Seek(-4, soCurrent);
            version = -1;
        }
        columns_->LoadFromStream(stream, version);
        SetAutoSizeIndex(ReadInt(stream));
        SetBackground(TColor(ReadInt(stream)));
        SetHeight(ReadInt(stream));
        const TVTHeaderOptions loaded = SetFromWord<TVTHeaderOption>(uint32_t(ReadInt(stream)));
        // Put back before the setter runs, so that SetOptions goes from the header's former
        // options to the loaded ones, not from the empty set.
        options_ = oldOptions;
        optionsRead = true;
        SetOptions(loaded);
        SetStyle(TVTHeaderStyle(ReadInt(stream) & 0xFF));
        font_->SetColor(TColor(ReadInt(stream)));
        font_->SetHeight(ReadInt(stream));
        font_->SetName(ReadUtf8String(stream));
        font_->SetPitch(TFontPitch(ReadInt(stream) & 0x7F));
        font_->SetStyle(SetFromWord<TFontStyle>(uint32_t(ReadInt(stream)) & 0xFF));
        if (version > 0) {
            SetMainColumn(ReadInt(stream));
            SetSortColumn(ReadInt(stream));
            SetSortDirection(TSortDirection(ReadInt(stream) & 0xFF));
        }
        if (version > 4) {
            SetParentFont(ReadInt(stream) != 0);
            maxHeight_ = ReadInt(stream);
            minHeight_ = ReadInt(stream);
            defaultHeight_ = ReadInt(stream);
            for (uint8_t& percent : constraints_->values_) percent = uint8_t(ReadInt(stream));
        }
    } catch (...) {
        columns_->ClearColumns();
        // Up to the option word options_ is still empty, so it is restored here. Settings already
        // applied, such as the height, stay as loaded.
        if (!optionsRead) options_ = oldOptions;
        ChangeStates({}, {hsLoading});
        owner_->DoColumnResize(kNoColumn);
        throw;
    }
    ChangeStates({}, {hsLoading});
    owner_->DoColumnResize(kNoColumn);
}
