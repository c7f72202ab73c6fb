#include "engine/DvdInfo.h"

#include <algorithm>
#include <string>

#include "engine/DvdTitleTables.h"
#include "platform/rtl/Exceptions.h"

namespace {

template <class T>
T* ItemAt(const std::vector<std::unique_ptr<T>>& list, int index) {
    if (index < 0 || index >= static_cast<int>(list.size()))
        throw EListError("List index out of bounds (" + String(std::to_string(index)) + ")");
    return list[static_cast<size_t>(index)].get();
}

// One object per item of Items, each standing for its item.
template <class T, class Item>
std::vector<std::unique_ptr<T>> ObjectsOf(const std::vector<Item>& items) {
    std::vector<std::unique_ptr<T>> objects;
    objects.reserve(items.size());
    for (const Item& item : items) objects.push_back(std::make_unique<T>(item));
    return objects;
}

// Blocks read at most to come from where a seek landed to the block that did
// not seek: a seek lands at the start of its unit of blocks, less than a
// second of the title before the block asked for.
constexpr int kMostBlocksToTheFault = 4096;

// With block Read of the started title read (or its start) and Unread not,
// the fault of the first block after Read that does not read: the stretch
// between them halved while a seek tells, then read up to Unread. A stretch
// cut off or worn unreadable is named where a reading from the title's
// start meets it.
std::optional<TUnreadableDvdTitle> FirstUnreadable(IDvdNavigation& navigation, int64_t read, int64_t unread,
                                                   std::optional<TUnreadableDvdTitle> fault) {
    while (unread - read > 1) {
        const int64_t middle = read + (unread - read) / 2;
        if (navigation.Seek(middle)) {
            read = middle;
            continue;
        }
        const std::optional<TUnreadableDvdTitle> there = navigation.Fault();
        if (!there || there->fault != TDvdFault::Unreadable) return fault;
        unread = middle;
        fault = there;
    }
    if (!navigation.Seek(read)) return fault;
    uint8_t block[kDvdBlockSize];
    int64_t position = read, length = 0;
    for (int blocks = 0; blocks < kMostBlocksToTheFault && position < unread; ++blocks) {
        int size = 0, result;
        while ((result = navigation.Read(block, size)) == 0) {
        }
        if (result < 0) {
            const std::optional<TUnreadableDvdTitle> there = navigation.Fault();
            return there && there->fault == TDvdFault::Unreadable ? there : fault;
        }
        navigation.GetPosition(position, length);
    }
    return fault;
}

// The fault of the started title of Length blocks where it does not read at
// a few blocks spread over it, without reading it whole: an image cut short
// reads at the start of a title, not at its end; an encrypted title's first
// block is its clear navigation pack, and a copy may be scrambled in part
// only. Nothing when they read, or when the navigation tells no fault.
std::optional<TUnreadableDvdTitle> SpreadBlocksFault(IDvdNavigation& navigation, int64_t length) {
    if (length <= 0) return std::nullopt;
    int64_t read = 0;
    for (const int64_t block : {std::min<int64_t>(1, length - 1), length / 2, length - 1}) {
        if (navigation.Seek(block)) {
            read = block;
            continue;
        }
        const std::optional<TUnreadableDvdTitle> fault = navigation.Fault();
        if (!fault || fault->fault != TDvdFault::Unreadable) return fault;
        return FirstUnreadable(navigation, read, block, fault);
    }
    return std::nullopt;
}

// Gives Record the length of Played, when it tells one.
void SetPlayedLength(TDvdTitleRecord& record, const std::vector<TDvdPlayedStretch>& played) {
    int64_t ticks = 0;
    for (const TDvdPlayedStretch& stretch : played) ticks += stretch.ticks;
    if (ticks <= 0) return;
    const auto seconds = static_cast<int>(ticks / kDvdTicksPerSecond);
    record.hours = seconds / 3600;
    record.minutes = seconds / 60 % 60;
    record.seconds = seconds % 60;
}

} // namespace

TDvdTitle::TDvdTitle(TDvdTitleRecord record, std::vector<TDvdPlayedStretch> played)
    : record_(std::move(record)), played_(std::move(played)), chapters_(ObjectsOf<TDvdChapter>(record_.chapters)),
      audio_(ObjectsOf<TDvdAudio>(record_.audio)), subtitles_(ObjectsOf<TDvdSubtitle>(record_.subtitles)) {}

double TDvdTitle::ChaptersSeconds(int first, int last) const {
    const auto from = std::find_if(played_.begin(), played_.end(),
                                   [first](const TDvdPlayedStretch& stretch) { return stretch.chapter == first; });
    int64_t ticks = 0;
    for (auto stretch = from; stretch != played_.end() && stretch->chapter >= first && stretch->chapter <= last; ++stretch)
        ticks += stretch->ticks;
    if (ticks > 0) return double(ticks) / kDvdTicksPerSecond;
    double seconds = 0;
    for (int chapter = std::max(first, 1); chapter <= std::min(last, ChapterCount()); ++chapter)
        seconds += Chapters(chapter - 1)->Duration();
    return seconds;
}

TDvdChapter* TDvdTitle::Chapters(int index) const { return ItemAt(chapters_, index); }

TDvdAudio* TDvdTitle::Audio(int index) const { return ItemAt(audio_, index); }

TDvdSubtitle* TDvdTitle::Subtitles(int index) const { return ItemAt(subtitles_, index); }

TDvdInfo::TDvdInfo(const String& path, const TDvdNavigationOpener& open, std::stop_token stop) : path_(path) {
    const std::unique_ptr<IDvdNavigation> navigation = open(path);
    if (!navigation) throw Exception("Can not open DVD");
    // The kind of fault noted, if any.
    const auto note = [&](std::optional<TUnreadableDvdTitle> fault, int title) -> std::optional<TDvdFault> {
        if (!fault) return std::nullopt;
        fault->title = title;
        unreadable_.push_back(*fault);
        return fault->fault;
    };
    const auto noteUnreadable = [&](int title) { return note(navigation->Fault(), title); };
    const int count = std::min(navigation->TitleCount(), kMostDvdTitles);
    for (int title = 1; title <= count && !stop.stop_requested(); ++title) {
        std::optional<TDvdTitleRecord> record = navigation->ScanTitle(title);
        if (!record || !navigation->Start(*record, 1)) {
            noteUnreadable(title);
            continue;
        }
        record->angleCount = std::clamp(navigation->AngleCount(), 0, kMostDvdAngles);
        std::vector<TDvdPlayedStretch> played = navigation->Played();
        if (played.empty() && noteUnreadable(title)) continue;
        SetPlayedLength(*record, played);
        int64_t position = 0, length = 0;
        navigation->GetPosition(position, length);
        const bool encrypted = note(SpreadBlocksFault(*navigation, length), title) == TDvdFault::Encrypted;
        navigation->Stop();
        if (!encrypted) titles_.push_back(std::make_unique<TDvdTitle>(std::move(*record), std::move(played)));
    }
}

TDvdTitle* TDvdInfo::Titles(int index) const { return ItemAt(titles_, index); }

String TDvdInfo::Damage() const { return unreadable_.empty() ? String() : DvdReadFaultMessage(path_, unreadable_); }
