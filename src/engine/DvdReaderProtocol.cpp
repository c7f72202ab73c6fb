#include "engine/DvdReaderProtocol.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>

namespace {

// Far beyond the largest message: a batch of blocks (DvdReaderNavigation.cpp).
constexpr uint32_t kLongestDvdMessage = 4 << 20;

// The most a DVD-Video title has of each.
constexpr uint32_t kMostDvdChapters = 999;
constexpr uint32_t kMostDvdAudioTracks = 8;
constexpr uint32_t kMostDvdSubtitleTracks = 32;
// Beyond any title's blocks (the library counts them in 32 bits), and any
// time shift (90 kHz) of its cells, with room to add one to a pack's time.
constexpr int64_t kMostDvdBlocks = int64_t(1) << 32;
constexpr int64_t kMostDvdTimeShift = int64_t(1) << 40;
// A title's time is told in hours, minutes and seconds of two digits each.
constexpr double kMostDvdTitleSeconds = 100 * 3600;

// Whether Seconds is a time within a title.
bool TitleTime(double seconds) { return std::isfinite(seconds) && seconds >= 0 && seconds < kMostDvdTitleSeconds; }

using TClock = std::chrono::steady_clock;

// Waits until Socket has bytes to read or Deadline passes; whether it has.
bool AwaitBytes(int socket, const std::optional<TClock::time_point>& deadline) {
    for (;;) {
        int timeout = -1;
        if (deadline) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - TClock::now()).count();
            timeout = static_cast<int>(std::max<int64_t>(0, left));
        }
        pollfd waited{socket, POLLIN, 0};
        const int ready = poll(&waited, 1, timeout);
        if (ready > 0) return true;
        if (ready == 0) return false;
        if (errno != EINTR) return true; // the read that follows reports it
    }
}

// Reads Size bytes; Closed when the other end ends first.
TDvdReceived ReceiveBytes(int socket, void* data, size_t size, const std::optional<TClock::time_point>& deadline) {
    auto* at = static_cast<uint8_t*>(data);
    while (size > 0) {
        if (!AwaitBytes(socket, deadline)) return TDvdReceived::Late;
        const ssize_t got = recv(socket, at, size, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return TDvdReceived::Closed;
        at += got;
        size -= size_t(got);
    }
    return TDvdReceived::Message;
}

} // namespace

TDvdMessageWriter& TDvdMessageWriter::PutBytes(const void* data, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    bytes_.insert(bytes_.end(), bytes, bytes + size);
    return *this;
}

TDvdMessageWriter& TDvdMessageWriter::PutString(const String& text) {
    const std::string utf8 = text.ToUtf8();
    Put(uint32_t(utf8.size()));
    return PutBytes(utf8.data(), utf8.size());
}

TDvdMessageWriter& TDvdMessageWriter::PutTitle(const TDvdTitleRecord& title) {
    Put(int32_t(title.index)).Put(int32_t(title.angleCount));
    Put(int32_t(title.hours)).Put(int32_t(title.minutes)).Put(int32_t(title.seconds));
    Put(uint32_t(title.chapters.size()));
    for (const TDvdChapterItem& chapter : title.chapters) Put(chapter);
    Put(uint32_t(title.audio.size()));
    for (const TDvdAudioItem& audio : title.audio)
        PutString(audio.language).PutString(audio.format).Put(int32_t(audio.channels));
    Put(uint32_t(title.subtitles.size()));
    for (const TDvdSubtitleItem& subtitle : title.subtitles) PutString(subtitle.language);
    return *this;
}

TDvdMessageWriter& TDvdMessageWriter::PutFault(const std::optional<TUnreadableDvdTitle>& fault) {
    Put(fault.has_value());
    return fault ? Put(int32_t(fault->title)).Put(int64_t(fault->block)).Put(fault->fault) : *this;
}

void TDvdMessageReader::Need(size_t size) const {
    if (size > bytes_.size() - at_) throw EDvdReaderMessage("A message of the DVD reader ends early");
}

void TDvdMessageReader::GetBytes(void* data, size_t size) {
    Need(size);
    if (size > 0) std::memcpy(data, bytes_.data() + at_, size);
    at_ += size;
}

bool TDvdMessageReader::GetBool() {
    uint8_t byte = 0;
    GetBytes(&byte, 1);
    if (byte > 1) throw EDvdReaderMessage("A truth of the DVD reader neither true nor false");
    return byte == 1;
}

void TDvdMessageReader::CheckPlace(const TDvdPlace& place) {
    // Position -1: a block of a cell the title does not play, or none.
    if (place.position < -1 || place.position > kMostDvdBlocks || place.length < 0 || place.length > kMostDvdBlocks ||
        place.timeShift < -kMostDvdTimeShift || place.timeShift > kMostDvdTimeShift)
        throw EDvdReaderMessage("A place of the DVD reader outside any disc");
}

void TDvdMessageReader::CheckStretch(const TDvdPlayedStretch& stretch) {
    // Chapter 0: cells outside the title's chapters.
    if (stretch.chapter < 0 || uint32_t(stretch.chapter) > kMostDvdChapters || stretch.blocks < 0 ||
        stretch.blocks > kMostDvdBlocks || stretch.ticks < 0 || stretch.ticks > kMostDvdTimeShift)
        throw EDvdReaderMessage("A stretch of the DVD reader outside any title");
}

String TDvdMessageReader::GetString() {
    const auto size = Get<uint32_t>();
    Need(size);
    const String text(std::string(reinterpret_cast<const char*>(bytes_.data() + at_), size));
    at_ += size;
    return text;
}

TDvdTitleRecord TDvdMessageReader::GetTitle() {
    TDvdTitleRecord title;
    title.index = Get<int32_t>();
    title.angleCount = Get<int32_t>();
    title.hours = Get<int32_t>();
    title.minutes = Get<int32_t>();
    title.seconds = Get<int32_t>();
    if (title.index < 1 || title.index > kMostDvdTitles || title.angleCount < 0 || title.angleCount > kMostDvdAngles ||
        title.hours < 0 || title.hours > 99 || title.minutes < 0 || title.minutes > 59 || title.seconds < 0 ||
        title.seconds > 59)
        throw EDvdReaderMessage("A DVD title whose number, angles or length no title has");
    // Each count is checked against the most a title has and the bytes left
    // before anything is made for it.
    const auto count = [this](size_t smallest, uint32_t most) {
        const auto items = Get<uint32_t>();
        if (items > most) throw EDvdReaderMessage("A DVD title with more items than a title has");
        Need(items * smallest);
        return items;
    };
    for (uint32_t i = count(sizeof(TDvdChapterItem), kMostDvdChapters); i > 0; --i) {
        const auto chapter = Get<TDvdChapterItem>();
        if (chapter.number < 1 || chapter.number > int(kMostDvdChapters) || !TitleTime(chapter.start) ||
            !TitleTime(chapter.duration) || !TitleTime(chapter.start + chapter.duration))
            throw EDvdReaderMessage("A DVD chapter whose number or times no title has");
        title.chapters.push_back(chapter);
    }
    for (uint32_t i = count(12, kMostDvdAudioTracks); i > 0; --i) {
        TDvdAudioItem audio;
        audio.language = GetString();
        audio.format = GetString();
        audio.channels = Get<int32_t>();
        title.audio.push_back(std::move(audio));
    }
    for (uint32_t i = count(4, kMostDvdSubtitleTracks); i > 0; --i) title.subtitles.push_back({GetString()});
    return title;
}

std::optional<TUnreadableDvdTitle> TDvdMessageReader::GetFault() {
    if (!Get<bool>()) return std::nullopt;
    TUnreadableDvdTitle fault;
    fault.title = Get<int32_t>();
    fault.block = Get<int64_t>();
    fault.fault = Get<TDvdFault>();
    // The reader tells what it found on the disc: Crashed, Stopped and Reader are the program's words for the reader.
    const bool told = fault.fault == TDvdFault::Unreadable || fault.fault == TDvdFault::Encrypted ||
                      fault.fault == TDvdFault::Damaged || fault.fault == TDvdFault::Endless;
    if (!told || fault.title < 0 || fault.title > kMostDvdTitles || fault.block < -1 || fault.block > kMostDvdBlocks)
        throw EDvdReaderMessage("A fault of the DVD reader no disc has");
    return fault;
}

bool SendDvdMessage(int socket, const TDvdMessageWriter& message) {
    const auto size = static_cast<uint32_t>(message.Bytes().size());
    std::vector<uint8_t> framed(sizeof size);
    std::memcpy(framed.data(), &size, sizeof size);
    framed.insert(framed.end(), message.Bytes().begin(), message.Bytes().end());
    const uint8_t* at = framed.data();
    size_t left = framed.size();
    while (left > 0) {
        // A reader that is gone must not end the program with SIGPIPE.
        const ssize_t sent = send(socket, at, left, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        at += sent;
        left -= size_t(sent);
    }
    return true;
}

TDvdReceived ReceiveDvdMessage(int socket, std::vector<uint8_t>& bytes, std::optional<std::chrono::milliseconds> bound) {
    std::optional<TClock::time_point> deadline;
    if (bound) deadline = TClock::now() + *bound;
    uint32_t size = 0;
    if (const TDvdReceived got = ReceiveBytes(socket, &size, sizeof size, deadline); got != TDvdReceived::Message)
        return got;
    if (size > kLongestDvdMessage) return TDvdReceived::Overlong;
    bytes.resize(size);
    return ReceiveBytes(socket, bytes.data(), size, deadline);
}
