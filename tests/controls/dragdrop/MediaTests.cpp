// Blocks travel on global memory or streams: empty blocks read without
// decoding, streams that cannot tell their size or end early yield nothing,
// and a stream written here reads from its start without a seek.

#include <cstring>

#include "DragDropFixture.h"
#include "controls/dragdrop/FeedbackFormats.h"
#include "controls/dragdrop/FileFormats.h"
#include "platform/win/dataxfer/DropFiles.h"
#include "platform/win/dataxfer/Media.h"

namespace {

// A format recording whether it was asked to decode.
class TMediaTestFormat : public TCustomDWORDClipboardFormat {
public:
    TMediaTestFormat() : TCustomDWORDClipboardFormat(CF_TEXT) {}
    // The flag is set before the block is passed on, so a block that the base class refuses counts
    // as decoded too. That separates "was not asked" from "was asked and found no value".
    bool DecodeBlock(const uint8_t* data, size_t size) override {
        decoded = true;
        return TCustomDWORDClipboardFormat::DecodeBlock(data, size);
    }
    bool decoded = false;
};

// A stream over Bytes whose Stat fails when asked, or that reports a larger size than it holds.
class TMediaTestStream : public TImplements<TInterfacedObject, IStream> {
public:
    // The reported size is independent of the bytes held, which lets a case promise 8 bytes and
    // deliver 4.
    TMediaTestStream(std::string bytes, bool statFails, uint64_t reportedSize)
        : bytes_(std::move(bytes)), statFails_(statFails), reportedSize_(reportedSize) {}
    HRESULT Read(void* buffer, ULONG count, ULONG* read) override {
        // A read past the end is cut to what is left and still returns S_OK. Callers have to look
        // at the number of bytes read to notice the end.
        const ULONG n = static_cast<ULONG>(std::min<size_t>(count, bytes_.size() - position_));
        std::memcpy(buffer, bytes_.data() + position_, n);
        position_ += n;
        if (read) *read = n;
        return S_OK;
    }
    HRESULT Write(const void*, ULONG, ULONG*) override { return E_NOTIMPL; }
    HRESULT Seek(int64_t move, DWORD origin, uint64_t* newPosition) override {
        // Moves from the current position or from the end are refused, so code under test can
        // learn the size from Stat but not by seeking to the end.
        if (origin != STREAM_SEEK_SET) return E_NOTIMPL;
        position_ = static_cast<size_t>(move);
        if (newPosition) *newPosition = position_;
        return S_OK;
    }
    HRESULT SetSize(uint64_t) override { return E_NOTIMPL; }
    HRESULT CopyTo(IStream*, uint64_t, uint64_t*, uint64_t*) override { return E_NOTIMPL; }
    HRESULT Commit(DWORD) override { return S_OK; }
    HRESULT Revert() override { return S_OK; }
    HRESULT LockRegion(uint64_t, uint64_t, DWORD) override { return E_NOTIMPL; }
    HRESULT UnlockRegion(uint64_t, uint64_t, DWORD) override { return E_NOTIMPL; }
    HRESULT Stat(STATSTG& stat, DWORD) override {
        if (statFails_) return E_FAIL;
        // The size is the one field filled in; the rest of the structure stays as the caller
        // passed it.
        stat.cbSize = reportedSize_;
        return S_OK;
    }
    HRESULT Clone(TIntfPtr<IStream>&) override { return E_NOTIMPL; }

private:
    std::string bytes_;
    size_t position_ = 0;
    bool statFails_;
    uint64_t reportedSize_;
};

// Detach hands the stream's reference over to the medium, and ReleaseStgMedium gives it back. Each
// medium made here therefore needs one release.
STGMEDIUM StreamMedium(std::string bytes, bool statFails, uint64_t reportedSize) {
    STGMEDIUM medium;
    medium.tymed = TYMED_ISTREAM;
    medium.pstm = MakeIntf<TMediaTestStream>(std::move(bytes), statFails, reportedSize).Detach();
    return medium;
}

STGMEDIUM GlobalMedium(const std::string& bytes) {
    STGMEDIUM medium;
    medium.tymed = TYMED_HGLOBAL;
    // An empty string still gets a handle, to a block of size 0, so that the case tests an empty
    // block and not a missing one.
    medium.hGlobal = bytes.empty() ? GlobalAlloc(GHND, 0) : GlobalFromBytes(bytes);
    return medium;
}

// Stops when nothing was read, since TMediaTestStream goes on returning S_OK at its end and the
// status alone would not finish the loop. The stream is left at its end, which the copying test
// makes use of.
std::string ReadAll(IStream& stream) {
    std::string bytes;
    char buffer[64];
    ULONG read = 0;
    while (stream.Read(buffer, sizeof buffer, &read) == S_OK && read > 0) bytes.append(buffer, read);
    return bytes;
}

} // namespace

TEST(SimpleClipboardFormatTest, ReadsWholeBlocksFromEitherMedium) {
    const std::string four("\x07\0\0\0", 4);
    // "read" is the result of ReadFromMedium, "decoded" tells whether DecodeBlock was called.
    // Empty blocks are read without being decoded. The stream that reports 8 bytes and holds 4 is
    // refused before decoding, though 4 would be enough for a value. The size of 1 << 40 is one
    // tebibyte, which must lead to a refusal and not to a failed allocation.
    struct Case {
        const char* what;
        STGMEDIUM medium;
        bool read;
        bool decoded;
        DWORD value;
    } cases[] = {
        {"an empty global block", GlobalMedium(""), true, false, 0},
        {"a global block", GlobalMedium(four), true, true, 7},
        {"a stream without a size", StreamMedium(four, true, 4), false, false, 0},
        {"an empty stream", StreamMedium("", false, 0), true, false, 0},
        {"a stream", StreamMedium(four, false, 4), true, true, 7},
        {"a stream ending early", StreamMedium(four, false, 8), false, false, 0},
        {"a stream too large to hold", StreamMedium(four, false, uint64_t{1} << 40), false, false, 0},
    };
    // The cases are not const, because releasing a medium changes it.
    for (Case& c : cases) {
        TMediaTestFormat format;
        // The data object holds nothing, so a value can come from the medium alone.
        const auto data = MakeIntf<TStoredDataObject>();
        EXPECT_EQ(format.ReadFromMedium(*data, c.medium), c.read) << c.what;
        EXPECT_EQ(format.decoded, c.decoded) << c.what;
        EXPECT_EQ(format.Value(), c.value) << c.what;
        // Reading leaves the medium with the caller, who releases it whether or not the read
        // succeeded.
        ReleaseStgMedium(&c.medium);
    }
}

TEST(SimpleClipboardFormatTest, WritesAStreamWhenOneIsNamedElseAGlobalBlock) {
    TPerformedDropEffectClipboardFormat format;
    format.SetValue(DROPEFFECT_COPY);
    // DROPEFFECT_COPY is 1, written as four bytes with the lowest first.
    const std::string expected("\x01\0\0\0", 4);

    // The format's own FORMATETC is used unchanged here, and it leads to a stream.
    FORMATETC both = format.FormatEtc();
    STGMEDIUM medium;
    ASSERT_TRUE(format.SetDataToMedium(both, medium));
    ASSERT_EQ(medium.tymed, TYMED_ISTREAM);
    uint64_t position = 0;
    // The stream is left at its end, yet a plain read starts at its first byte.
    TFixedStreamAdapter* adapter = dynamic_cast<TFixedStreamAdapter*>(medium.pstm);
    ASSERT_NE(adapter, nullptr);
    EXPECT_EQ(ReadAll(*medium.pstm), expected);
    // A move by zero from the current position just asks where the stream is. It comes after
    // ReadAll because the read is meant to be the first use of the stream. Position 4 shows that
    // reading moved it on as usual.
    medium.pstm->Seek(0, STREAM_SEEK_CUR, &position);
    EXPECT_EQ(position, 4u);
    ReleaseStgMedium(&medium);

    FORMATETC any = format.FormatEtc();
    // All bits are set, the one for streams among them, and the answer is still global memory.
    // Checking the stream bit alone would choose the wrong medium here.
    any.tymed = static_cast<DWORD>(-1);
    ASSERT_TRUE(format.SetDataToMedium(any, medium));
    ASSERT_EQ(medium.tymed, TYMED_HGLOBAL);
    EXPECT_EQ(BytesOfMedium(medium), TBytes(expected.begin(), expected.end()));
    ReleaseStgMedium(&medium);

    FORMATETC storage = format.FormatEtc();
    storage.tymed = TYMED_ISTORAGE;
    // A refused request hands over nothing, so no release follows.
    EXPECT_FALSE(format.SetDataToMedium(storage, medium));
}

TEST(SimpleClipboardFormatTest, CopyingAllOfAStreamAtItsEndCopiesItWhole) {
    TFileClipboardFormat format;
    format.Files().Add(u"/a");
    STGMEDIUM medium;
    ASSERT_TRUE(format.SetDataToMedium(format.FormatEtc(), medium));
    TIntfPtr<IStream> copy;
    // With no handle given the stream allocates its own memory, and TRUE makes it free that memory
    // on its last release.
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, copy), S_OK);
    uint64_t read = 0, written = 0;
    // The largest 64-bit number asks for everything up to the end. A copy that began at the
    // stream's current position, its end, would move 0 bytes; expected are the 28 of the block: 20
    // of header and 4 units for "/a" and its two terminators.
    ASSERT_EQ(medium.pstm->CopyTo(copy.get(), static_cast<uint64_t>(-1), &read, &written), S_OK);
    EXPECT_EQ(read, format.BlockSize());
    EXPECT_EQ(written, read);
    ReleaseStgMedium(&medium);
}

TEST(SimpleClipboardFormatTest, CopiesTheFirstBytesOfAGlobalBlockOrAStream) {
    const std::string bytes("\x01\x02\x03\x04", 4);
    // Names a storage without holding one. It serves to show that this kind of medium is refused
    // by its type.
    STGMEDIUM storage{};
    storage.tymed = TYMED_ISTORAGE;
    // Asking for fewer bytes than the medium holds is fine, asking for more fails as a whole. The
    // case read to its end first proves that the copy starts at the first byte and not at the
    // current position.
    struct Case {
        const char* what;
        STGMEDIUM medium;
        bool readToEndFirst;
        uint64_t size;
        bool copied;
    } cases[] = {
        {"a whole global block", GlobalMedium(bytes), false, 4, true},
        {"the start of a global block", GlobalMedium(bytes), false, 3, true},
        {"more than a global block holds", GlobalMedium(bytes), false, 5, false},
        {"a whole stream", StreamMedium(bytes, false, 4), false, 4, true},
        {"a stream read to its end before", StreamMedium(bytes, false, 4), true, 4, true},
        {"more than a stream holds", StreamMedium(bytes, false, 4), false, 6, false},
        {"a storage", storage, false, 4, false},
    };
    for (Case& c : cases) {
        if (c.readToEndFirst) ReadAll(*c.medium.pstm);
        // Eight bytes leave room for the largest size asked for, 6.
        uint8_t buffer[8] = {};
        EXPECT_EQ(TCustomSimpleClipboardFormat::CopyMediumBytes(c.medium, c.size, buffer), c.copied) << c.what;
        // The buffer is compared after a success alone, as nothing is promised about its content
        // after a failure.
        if (c.copied) {
            EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), c.size), bytes.substr(0, c.size)) << c.what;
        }
        // The storage case has no object behind it, so there is nothing to release.
        if (c.medium.tymed != TYMED_ISTORAGE) ReleaseStgMedium(&c.medium);
    }
}
