#include "engine/DvdStream.h"

#include <algorithm>

#include "engine/InputFaults.h"
#include "platform/rtl/Exceptions.h"

TDvdStream::TDvdStream(const String& path, int title, int angle, int firstChapter, int lastChapter,
                       const TDvdNavigationOpener& open)
    : path_(path), ring_(kRingSize) {
    navigation_ = open(path);
    if (!navigation_) throw Exception("Can not open DVD");
    std::optional<TDvdTitleRecord> record = navigation_->ScanTitle(title);
    title_.index = title;
    if (!record) {
        NoteUnreadable();
        Raise("Can not open title");
    }
    title_ = std::move(*record);
    const auto chapters = static_cast<int>(title_.chapters.size());
    if (firstChapter < 1 || firstChapter > lastChapter || lastChapter > chapters)
        throw Exception("Can not start chapter");
    first_ = firstChapter;
    last_ = lastChapter;

    int64_t length = 0, endBlock = 0;
    if (last_ < chapters) endBlock = FirstBlockOf(last_ + 1, length);
    startBlock_ = FirstBlockOf(first_, length);
    if (last_ == chapters) endBlock = length;
    size_ = std::max<int64_t>(0, endBlock - startBlock_) * kDvdBlockSize;
    navigation_->SetAngle(angle);
    if (Seek(0, soBeginning) != 0) Raise("Can not start chapter");
}

void TDvdStream::NoteUnreadable() {
    if (int64_t block = -1; navigation_->Unreadable(block))
        fault_ = DvdReadFaultMessage(path_, {{title_.index, block}});
}

void TDvdStream::Raise(const char* otherwise) const { throw Exception(fault_.IsEmpty() ? String(otherwise) : fault_); }

int64_t TDvdStream::FirstBlockOf(int chapter, int64_t& length) {
    uint8_t block[kDvdBlockSize];
    if (!navigation_->Start(title_, chapter)) NoteUnreadable();
    else if (ReadChapters(block, kDvdBlockSize, chapter, chapter) > 0) {
        ring_.Clear();
        int64_t position = 0;
        navigation_->GetPosition(position, length);
        return position;
    }
    Raise("Can not start chapter");
}

int64_t TDvdStream::Read(void* buffer, int64_t count) {
    return atEnd_ ? 0 : ReadChapters(buffer, count, first_, last_);
}

int64_t TDvdStream::ReadChapters(void* buffer, int64_t count, int first, int last) {
    if (count <= 0) return 0;
    const auto wanted = static_cast<int32_t>(std::min<int64_t>(count, ring_.Size() - 1));
    const auto inRange = [first, last](int chapter) { return chapter >= first && chapter <= last; };
    uint8_t block[kDvdBlockSize];
    // A block is read only while the ring has room for it, so none is dropped.
    while (ring_.DataSize(true) < wanted && ring_.FreeSpace(true) > kDvdBlockSize &&
           inRange(navigation_->Chapter())) {
        int length = 0, result;
        while ((result = navigation_->Read(block, length)) == 0) {
        }
        if (result < 0) NoteUnreadable();
        // The first block of the chapter after the range ends it.
        if (result < 0 || !inRange(navigation_->Chapter())) continue;
        ring_.Write(block, std::clamp(length, 0, kDvdBlockSize));
    }
    const int32_t taken = std::min(wanted, ring_.DataSize(true));
    ring_.Read(buffer, taken);
    return taken;
}

int64_t TDvdStream::Seek(int64_t offset, TSeekOrigin origin) {
    if (origin != soBeginning || offset < 0) return -1;
    ring_.Clear();
    fault_ = String();
    offset = std::min(offset, size_);
    atEnd_ = offset == size_;
    if (atEnd_) return offset;
    const int64_t block = offset / kDvdBlockSize;
    if (!(block == 0 ? navigation_->Start(title_, first_) : navigation_->Seek(startBlock_ + block))) {
        NoteUnreadable();
        return -1;
    }
    if (const int64_t rest = offset % kDvdBlockSize) {
        uint8_t skipped[kDvdBlockSize];
        Read(skipped, rest);
    }
    return offset;
}
