#include "engine/DvdStream.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "engine/DvdPackTimes.h"
#include "engine/DvdReaderProcess.h"
#include "engine/InputFaults.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

namespace {

// How far into the chapter after a range its sound is looked for: sound lies
// less than a second behind its pictures, 1.6 s at a disc's highest rate.
constexpr int kTrailingBlocks = 1024;
constexpr uint8_t kPrivateStream1 = 0xBD;
constexpr uint8_t kPaddingStream = 0xBE;

// The start (90 kHz) of the unit Block is the navigation pack of, when the
// unit is not the first of its video object: pictures of the object come
// before it, and sound of theirs in its blocks.
std::optional<int64_t> UnitStartInsideObject(const uint8_t* block) {
    const std::optional<TDvdUnitTimes> unit = DvdUnitTimes(block);
    if (!unit || unit->objectStart >= unit->start) return std::nullopt;
    return unit->start;
}

// The sound stream of the Size-byte packet at Packet: its stream id, or 0x100
// plus the sub-stream of private stream 1 (AC-3, DTS, LPCM); -1 for others.
int SoundStream(const uint8_t* packet, int size) {
    const uint8_t id = packet[3];
    if (id >= 0xC0 && id <= 0xC7) return id;
    if (id != kPrivateStream1 || size <= 9 + packet[8]) return -1;
    const uint8_t sub = packet[9 + packet[8]];
    return (sub >= 0x80 && sub <= 0x8F) || (sub >= 0xA0 && sub <= 0xA7) ? 0x100 | sub : -1;
}

// Keeps of Pack the sound packets presented before End and those without a
// time that go on from them, and makes every other packet padding. Reached
// tells per sound stream whether a packet of it came at End or later. Whether
// it kept any; nothing of a pack it cannot read whole.
bool KeepSoundBefore(uint8_t* pack, int64_t end, std::map<int, bool>& reached) {
    if (pack[0] != 0 || pack[1] != 0 || pack[2] != 1 || pack[3] != 0xBA) return false;
    bool kept = false;
    for (int at = 14 + (pack[13] & 7); at < kDvdBlockSize;) {
        uint8_t* packet = pack + at;
        if (at + 6 > kDvdBlockSize || packet[0] != 0 || packet[1] != 0 || packet[2] != 1) return false;
        const int size = 6 + (packet[4] << 8 | packet[5]);
        if (at + size > kDvdBlockSize) return false;
        bool keep = false;
        if (const int stream = SoundStream(packet, size); stream >= 0) {
            bool& past = reached[stream];
            if (size >= 14 && (packet[6] & 0xC0) == 0x80 && (packet[7] & 0x80)) past = DvdPacketTime(packet + 9) >= end;
            keep = !past;
        }
        if (keep) kept = true;
        else packet[3] = kPaddingStream;
        at += size;
    }
    return kept;
}

// Where chapters First..Last, started at block Start of a title of Length
// blocks played as Stretches, end: at the first block from Start on of a
// chapter outside them, else at the title's end.
int64_t RangeEnd(const std::vector<TDvdPlayedStretch>& stretches, int64_t start, int64_t length, int first, int last) {
    int64_t at = 0;
    for (const TDvdPlayedStretch& stretch : stretches) {
        if (at >= start && (stretch.chapter < first || stretch.chapter > last)) return std::min(at, length);
        at += stretch.blocks;
    }
    return length;
}

} // namespace

TDvdStream::TDvdStream(const String& path, int title, int angle, int firstChapter, int lastChapter,
                       const TDvdNavigationOpener& open)
    : path_(path), open_(open), angle_(angle), first_(firstChapter), last_(lastChapter), ring_(kRingSize) {
    title_.index = title;
    // Made on the window's thread; the run that opens it may be below the program's priority.
    PrepareDvdReaderStarts();
}

void TDvdStream::Open() {
    if (opened_) return;
    const TDvdCallStopScope scope(stop_);
    if (openFailure_.IsEmpty() && !Interrupted()) try {
            FindRange();
            return;
        } catch (const Exception& error) {
            opened_ = false;
            navigation_.reset();
            ring_.Clear();
            trail_.clear();
            picturesEnd_.reset();
            openFailure_ = error.Message();
            if (const auto* fault = dynamic_cast<const EDvdReadFault*>(&error)) {
                openReaderFailure_ = fault->Where().reader;
                faultWhere_ = fault->Where();
            }
        }
    if (Interrupted()) openFailure_ = fault_;
    fault_ = openFailure_;
    throw Exception(openFailure_);
}

bool TDvdStream::Opens() {
    try {
        Open();
        return true;
    } catch (const Exception&) {
        return false;
    }
}

void TDvdStream::FindRange() {
    navigation_ = open_(path_);
    if (!navigation_) throw Exception("Can not open DVD");
    std::optional<TDvdTitleRecord> record = navigation_->ScanTitle(title_.index);
    if (!record) {
        NoteUnreadable();
        Raise("Can not open title");
    }
    title_ = std::move(*record);
    const auto chapters = static_cast<int>(title_.chapters.size());
    if (first_ < 1 || first_ > last_ || last_ > chapters) throw Exception("Can not start chapter");

    int64_t length = 0;
    uint8_t block[kDvdBlockSize];
    if (last_ < chapters) {
        FirstBlockOf(last_ + 1, length, block);
        GatherTrailingSound(block);
    }
    startBlock_ = FirstBlockOf(first_, length, block);
    const int64_t endBlock = RangeEnd(navigation_->Played(), startBlock_, length, first_, last_);
    size_ = std::max<int64_t>(0, endBlock - startBlock_) * kDvdBlockSize + static_cast<int64_t>(trail_.size());
    navigation_->SetAngle(angle_);
    opened_ = true;
    if (Seek(0, soBeginning) != 0) Raise("Can not start chapter");
}

int64_t TDvdStream::Size() { return Opens() ? size_ : -1; }

void TDvdStream::ReleaseReading() noexcept {
    navigation_.reset();
    ring_.Clear();
}

bool TDvdStream::Reopen() {
    try {
        navigation_ = open_(path_);
    } catch (const Exception& error) {
        fault_ = error.Message();
        const auto* fault = dynamic_cast<const EDvdReadFault*>(&error);
        faultWhere_ = fault ? std::optional(fault->Where()) : std::nullopt;
        return false;
    }
    if (!navigation_) {
        fault_ = "Can not open DVD";
        faultWhere_.reset();
        return false;
    }
    if (navigation_->Start(title_, first_)) {
        navigation_->SetAngle(angle_);
        return true;
    }
    NoteUnreadable();
    if (fault_.IsEmpty()) fault_ = "Can not start chapter";
    navigation_.reset();
    return false;
}

void TDvdStream::NoteUnreadable() {
    if (const std::optional<TUnreadableDvdTitle> fault = navigation_->Fault()) Fail(*fault);
}

void TDvdStream::Fail(const TUnreadableDvdTitle& where) {
    faultWhere_ = where;
    fault_ = DvdReadFaultMessage(path_, {where});
}

void TDvdStream::Raise(const char* otherwise) const { throw Exception(fault_.IsEmpty() ? String(otherwise) : fault_); }

int64_t TDvdStream::FirstBlockOf(int chapter, int64_t& length, uint8_t* block) {
    if (!navigation_->Start(title_, chapter)) NoteUnreadable();
    else if (ReadChapters(block, kDvdBlockSize, chapter, chapter) > 0) {
        ring_.Clear();
        int64_t position = 0;
        navigation_->GetPosition(position, length);
        return position;
    }
    Raise("Can not start chapter");
}

void TDvdStream::GatherTrailingSound(const uint8_t* next) {
    const std::optional<int64_t> end = UnitStartInsideObject(next);
    if (!end) return;
    const int64_t nextShift = navigation_->TimeShift();
    std::map<int, bool> reached;
    const auto allReached = [&reached] {
        return !reached.empty() && std::all_of(reached.begin(), reached.end(), [](const auto& s) { return s.second; });
    };
    uint8_t block[kDvdBlockSize];
    for (int blocks = 0; blocks < kTrailingBlocks && !allReached(); ++blocks) {
        int length = 0, result;
        while ((result = navigation_->Read(block, length)) == 0) {
        }
        if (result < 0 || length != kDvdBlockSize || navigation_->Chapter() != last_ + 1) break;
        if (!KeepSoundBefore(block, *end, reached)) continue;
        ShiftDvdPackTimes(block, navigation_->TimeShift());
        trail_.insert(trail_.end(), block, block + kDvdBlockSize);
    }
    if (!trail_.empty()) picturesEnd_ = *end + nextShift;
}

int64_t TDvdStream::Read(void* buffer, int64_t count) {
    const TDvdCallStopScope scope(stop_);
    if (atEnd_ || count <= 0 || !Opens()) return 0;
    if (!navigation_ && Seek(position_, soBeginning) < 0) return 0;
    if (trailRead_ < 0) {
        // Blocks that do not read end the data, and so does the range's known size.
        const int64_t rangeLeft = size_ - static_cast<int64_t>(trail_.size()) - position_;
        if (const int64_t read = ReadChapters(buffer, std::min(count, rangeLeft), first_, last_);
            read > 0 || !fault_.IsEmpty()) {
            position_ += read;
            return read;
        }
        trailRead_ = 0;
    }
    const int64_t taken = std::min(count, static_cast<int64_t>(trail_.size()) - trailRead_);
    if (taken <= 0) return 0;
    std::memcpy(buffer, trail_.data() + trailRead_, static_cast<size_t>(taken));
    trailRead_ += taken;
    position_ += taken;
    return taken;
}

int64_t TDvdStream::ReadChapters(void* buffer, int64_t count, int first, int last) {
    if (count <= 0) return 0;
    const auto wanted = static_cast<int32_t>(std::min<int64_t>(count, ring_.Size() - 1));
    const auto inRange = [first, last](int chapter) { return chapter >= first && chapter <= last; };
    uint8_t block[kDvdBlockSize];
    // The place of the reading's last read error.
    int64_t errorPlace = -1;
    // A block is read only while the ring has room for it, so none is dropped.
    while (ring_.DataSize(true) < wanted && ring_.FreeSpace(true) > kDvdBlockSize && !Interrupted() &&
           inRange(navigation_->Chapter())) {
        int length = 0, result;
        while ((result = navigation_->Read(block, length)) == 0) {
        }
        if (result < 0) {
            NoteUnreadable();
            // Errors that do not move the reading on would go on without end.
            int64_t place = 0, titleLength = 0;
            navigation_->GetPosition(place, titleLength);
            if (inRange(navigation_->Chapter()) && (place <= errorPlace || place >= titleLength)) {
                Fail({title_.index, place, TDvdFault::Damaged});
                break;
            }
            errorPlace = place;
            continue;
        }
        // A block without a byte brings the reading no further: the reader is at fault.
        if (length <= 0) {
            Fail({title_.index, -1, TDvdFault::Reader, 0,
                  TDvdReaderFailure{TDvdReaderFault::Garbled, DvdReaderProgram()}});
            break;
        }
        // The first block of the chapter after the range ends it.
        if (!inRange(navigation_->Chapter())) continue;
        if (length == kDvdBlockSize) ShiftDvdPackTimes(block, navigation_->TimeShift());
        ring_.Write(block, std::clamp(length, 0, kDvdBlockSize));
    }
    const int32_t taken = std::min(wanted, ring_.DataSize(true));
    ring_.Read(buffer, taken);
    return taken;
}

int64_t TDvdStream::Seek(int64_t offset, TSeekOrigin origin) {
    const TDvdCallStopScope scope(stop_);
    if (origin != soBeginning || offset < 0 || !Opens()) return -1;
    ring_.Clear();
    fault_ = String();
    faultWhere_.reset();
    offset = std::min(offset, size_);
    position_ = offset;
    atEnd_ = offset == size_;
    if (atEnd_) return offset;
    const int64_t rangeSize = size_ - static_cast<int64_t>(trail_.size());
    trailRead_ = offset < rangeSize ? -1 : offset - rangeSize;
    if (trailRead_ >= 0) return offset;
    if (Interrupted() || (!navigation_ && !Reopen())) return -1;
    const int64_t block = offset / kDvdBlockSize;
    if (!(block == 0 ? navigation_->Start(title_, first_) : navigation_->Seek(startBlock_ + block))) {
        NoteUnreadable();
        return -1;
    }
    if (const int64_t rest = offset % kDvdBlockSize) {
        uint8_t skipped[kDvdBlockSize];
        position_ -= rest;
        Read(skipped, rest);
    }
    return offset;
}

bool TDvdStream::Interrupted() {
    if (!stop_.Stopped()) return false;
    fault_ = Fmt("The reading of %s was stopped", InputName());
    faultWhere_.reset();
    return true;
}

String TDvdStream::InputName() const { return Fmt("%s (title %d)", path_, title_.index); }
