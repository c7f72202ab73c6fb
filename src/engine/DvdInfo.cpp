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

// Whether the started title of Length blocks reads at a few blocks spread
// over it, without reading it whole: an image cut short reads at the start of
// a title, not at its end; an encrypted title's first block is its clear
// navigation pack, and a copy may be scrambled in part only.
bool ReadsAtSpreadBlocks(IDvdNavigation& navigation, int64_t length) {
    if (length <= 0) return true;
    const int64_t firstContent = std::min<int64_t>(1, length - 1);
    for (const int64_t block : {firstContent, length / 2, length - 1})
        if (!navigation.Seek(block)) return false;
    return true;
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
    const auto noteUnreadable = [&](int title) -> std::optional<TDvdFault> {
        std::optional<TUnreadableDvdTitle> fault = navigation->Fault();
        if (!fault) return std::nullopt;
        fault->title = title;
        unreadable_.push_back(*fault);
        return fault->fault;
    };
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
        const bool encrypted = !ReadsAtSpreadBlocks(*navigation, length) && noteUnreadable(title) == TDvdFault::Encrypted;
        navigation->Stop();
        if (!encrypted) titles_.push_back(std::make_unique<TDvdTitle>(std::move(*record), std::move(played)));
    }
}

TDvdTitle* TDvdInfo::Titles(int index) const { return ItemAt(titles_, index); }

String TDvdInfo::Damage() const { return unreadable_.empty() ? String() : DvdReadFaultMessage(path_, unreadable_); }
