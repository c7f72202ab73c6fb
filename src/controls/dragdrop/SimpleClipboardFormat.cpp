/*
 * Moves a format's bytes between a medium and the descendant's DecodeBlock and EncodeBlock.
 * Reading finds the size first, then decodes a global block in place, or a stream from a buffer it
 * was copied to. Writing asks BlockSize, encodes into a new global block and hands that over
 * directly or as a stream. The stream is delivered at its end, so it is wrapped in
 * TFixedStreamAdapter, which rewinds before a first read that no seek preceded.
 */
#include "controls/dragdrop/SimpleClipboardFormat.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "platform/rtl/ClassInfo.h"

RTL_PUBLISHED_NONE(TCustomSimpleClipboardFormat);

namespace {

constexpr uint64_t kStreamPieceSize = 0x100000;

// A zeroed movable block holding the encoding of Format; null when it fails.
HGLOBAL EncodeToGlobal(TCustomSimpleClipboardFormat& format, size_t size) {
    HGLOBAL block = GlobalAlloc(GHND, size);
    if (!block) return nullptr;
    auto* data = static_cast<uint8_t*>(GlobalLock(block));
    bool encoded = false;
    try {
        encoded = data && format.EncodeBlock(data, size);
    } catch (...) {
        // An exception counts as a failed encoding, so the block is still unlocked and freed
        // below.
        encoded = false;
    }
    if (data) GlobalUnlock(block);
    if (encoded) return block;
    GlobalFree(block);
    return nullptr;
}

} // namespace

bool TCustomSimpleClipboardFormat::ReadFromMedium(IDataObject&, STGMEDIUM& medium) {
    switch (medium.tymed) {
    case TYMED_HGLOBAL: {
        // GlobalSize can exceed the size first asked for, so DecodeBlock may see extra bytes after
        // the data.
        const SIZE_T size = GlobalSize(medium.hGlobal);
        return size == 0 || ReadMediumBlock(medium, size);
    }
    case TYMED_ISTREAM: {
        STATSTG stat;
        if (!medium.pstm || medium.pstm->Stat(stat, STATFLAG_NONAME) != S_OK) return false;
        return stat.cbSize == 0 || ReadMediumBlock(medium, stat.cbSize);
    }
    default: return false;
    }
}

bool TCustomSimpleClipboardFormat::ReadMediumBlock(const STGMEDIUM& medium, uint64_t size) {
    // Checked while still 64 bits wide, before the casts to size_t and before a buffer of the
    // stream's stated size is allocated.
    if (size < 1 || size > kMaxGlobalSize) return false;
    if (medium.tymed == TYMED_HGLOBAL) {
        const auto* data = static_cast<const uint8_t*>(GlobalLock(medium.hGlobal));
        if (!data) return false;
        bool decoded;
        try {
            decoded = DecodeBlock(data, static_cast<size_t>(size));
        } catch (...) {
            // Without this the block would stay locked when decoding throws.
            GlobalUnlock(medium.hGlobal);
            throw;
        }
        GlobalUnlock(medium.hGlobal);
        return decoded;
    }
    if (medium.tymed != TYMED_ISTREAM || !medium.pstm) return false;
    // With nothrow, a failed allocation returns false and does not raise.
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[static_cast<size_t>(size)]);
    if (!buffer || !CopyMediumBytes(medium, size, buffer.get())) return false;
    return DecodeBlock(buffer.get(), static_cast<size_t>(size));
}

bool TCustomSimpleClipboardFormat::CopyMediumBytes(const STGMEDIUM& medium, uint64_t size, uint8_t* buffer) {
    switch (medium.tymed) {
    case TYMED_HGLOBAL: {
        if (GlobalSize(medium.hGlobal) < size) return false;
        const auto* data = static_cast<const uint8_t*>(GlobalLock(medium.hGlobal));
        if (!data) return false;
        std::memcpy(buffer, data, static_cast<size_t>(size));
        GlobalUnlock(medium.hGlobal);
        return true;
    }
    case TYMED_ISTREAM: {
        if (!medium.pstm || medium.pstm->Seek(0, STREAM_SEEK_SET, nullptr) != S_OK) return false;
        uint64_t done = 0;
        while (done < size) {
            const auto piece = static_cast<ULONG>(std::min(size - done, kStreamPieceSize));
            ULONG read = 0;
            // A read may deliver less than asked, and the loop then goes on from there. Zero bytes
            // before Size is reached is a failure, which also keeps the loop from running forever.
            if (Failed(medium.pstm->Read(buffer + done, piece, &read)) || read == 0) return false;
            done += read;
        }
        return true;
    }
    default: return false;
    }
}

bool TCustomSimpleClipboardFormat::WriteToMedium(const FORMATETC& format, STGMEDIUM& medium) {
    size_t size;
    try {
        size = BlockSize();
    } catch (...) {
        return false;
    }
    if (size == 0) return false;
    const DWORD ours = FormatEtc().tymed;
    // -1 has every bit set and would match the stream test, so it is kept out of it and gets a
    // global block.
    const bool anyMedium = format.tymed == static_cast<DWORD>(-1);
    if (!anyMedium && (format.tymed & ours & TYMED_ISTREAM)) {
        HGLOBAL block = EncodeToGlobal(*this, size);
        if (!block) return false;
        TIntfPtr<IStream> stream;
        // TRUE makes the stream own the block and free it on its last release. When creation
        // fails, the block is still ours to free.
        if (CreateStreamOnHGlobal(block, TRUE, stream) != S_OK) {
            GlobalFree(block);
            return false;
        }
        stream->Seek(0, STREAM_SEEK_END, nullptr);
        medium.tymed = TYMED_ISTREAM;
        // Detach passes the reference on to the medium, whose receiver releases it.
        medium.pstm = MakeIntf<TFixedStreamAdapter>(std::move(stream)).Detach();
        return true;
    }
    if (format.tymed & ours & TYMED_HGLOBAL) {
        medium.hGlobal = EncodeToGlobal(*this, size);
        if (!medium.hGlobal) return false;
        medium.tymed = TYMED_HGLOBAL;
        return true;
    }
    return false;
}

HRESULT TFixedStreamAdapter::Read(void* buffer, ULONG count, ULONG* read) {
    // Seek sets positioned_, so this rewind happens once at most and later reads continue where
    // the last one stopped.
    if (!positioned_) Seek(0, STREAM_SEEK_SET, nullptr);
    return stream_->Read(buffer, count, read);
}

HRESULT TFixedStreamAdapter::Write(const void* buffer, ULONG count, ULONG* written) {
    return stream_->Write(buffer, count, written);
}

HRESULT TFixedStreamAdapter::Seek(int64_t move, DWORD origin, uint64_t* newPosition) {
    const HRESULT result = stream_->Seek(move, origin, newPosition);
    positioned_ = true;
    return result;
}

HRESULT TFixedStreamAdapter::CopyTo(IStream* target, uint64_t count, uint64_t* read, uint64_t* written) {
    try {
        // With 100 bytes and the position at 40, the count becomes 60; at 100 it restarts from 0
        // and copies all 100.
        if (static_cast<int64_t>(count) < 0) {
            uint64_t position = 0, size = 0;
            stream_->Seek(0, STREAM_SEEK_CUR, &position);
            stream_->Seek(0, STREAM_SEEK_END, &size);
            if (position >= size) position = 0;
            stream_->Seek(static_cast<int64_t>(position), STREAM_SEEK_SET, nullptr);
            // The seeks above went straight to stream_. Unless marked here, the first Read below
            // would rewind and lose the position.
            positioned_ = true;
            count = size - position;
        }
        std::vector<uint8_t> buffer(static_cast<size_t>(std::min(count, kStreamPieceSize)));
        uint64_t totalRead = 0, totalWritten = 0;
        HRESULT result = S_OK;
        while (count > 0) {
            ULONG got = 0;
            result = Read(buffer.data(), static_cast<ULONG>(std::min<uint64_t>(buffer.size(), count)), &got);
            // Zero bytes read is the end of the stream: the copy stops short and still reports
            // success.
            if (Failed(result) || got == 0) break;
            totalRead += got;
            ULONG put = 0;
            result = target->Write(buffer.data(), got, &put);
            // A target that takes fewer bytes than offered without an error is treated as failed.
            if (Succeeded(result) && put < got) result = E_FAIL;
            totalWritten += put;
            if (Failed(result)) break;
            count -= put;
        }
        // The totals are reported after a failed read or write too, but not when an exception ends
        // the copy.
        if (read) *read = totalRead;
        if (written) *written = totalWritten;
        return Failed(result) ? result : S_OK;
    } catch (...) {
        return E_UNEXPECTED;
    }
}
