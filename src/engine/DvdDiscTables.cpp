#include "engine/DvdDiscTables.h"

#include <cctype>

#include "engine/DvdLibraries.h"
#include "engine/DvdTitleCheck.h"

namespace {

// The two letters of a language code, when its kind (1) says it holds one.
String Language(unsigned kind, uint16_t code) {
    const char letters[] = {char(code >> 8), char(code & 0xFF)};
    if (kind != 1 || !std::isalpha(static_cast<unsigned char>(letters[0])) ||
        !std::isalpha(static_cast<unsigned char>(letters[1])))
        return String();
    return String(std::string(letters, 2));
}

String AudioFormat(unsigned format) {
    switch (format) {
    case 0: return u"AC-3";
    case 2: return u"MPEG-1";
    case 3: return u"MPEG-2";
    case 4: return u"LPCM";
    case 6: return u"DTS";
    case 7: return u"SDDS";
    default: return String();
    }
}

double Seconds(uint64_t ticks) { return double(ticks) / kDvdTicksPerSecond; }

// Chapters, length and tracks of Record from its cells and the tracks its program chains enable.
void Describe(TDvdTitleRecord& record, const std::vector<TDvdTitleCell>& cells, const ifo_handle_t& titleSet,
              const TDvdTitleTracks& tracks) {
    uint64_t start = 0;
    for (const TDvdTitleCell& cell : cells) {
        if (record.chapters.empty() || record.chapters.back().number != cell.chapter)
            record.chapters.push_back({cell.chapter, Seconds(start), 0});
        start += cell.ticks;
        record.chapters.back().duration = Seconds(start) - record.chapters.back().start;
    }
    const auto seconds = static_cast<int>(start / kDvdTicksPerSecond);
    record.hours = seconds / 3600;
    record.minutes = seconds / 60 % 60;
    record.seconds = seconds % 60;
    const vtsi_mat_t& attributes = *titleSet.vtsi_mat;
    for (const int stream : tracks.audio) {
        const audio_attr_t& track = attributes.vts_audio_attr[stream];
        record.audio.push_back(
            {Language(track.lang_type, track.lang_code), AudioFormat(track.audio_format), track.channels + 1});
    }
    for (const int stream : tracks.subtitles) {
        const subp_attr_t& track = attributes.vts_subp_attr[stream];
        record.subtitles.push_back({Language(track.type, track.lang_code)});
    }
}

} // namespace

TDvdUnitAt DvdUnitsOf(dvd_file_t* objects) {
    return [objects](uint32_t sector) -> std::optional<TDvdUnitTimes> {
        uint8_t unit[kDvdBlockSize];
        if (sector > INT32_MAX || DvdLibraries().DVDReadBlocks(objects, int(sector), 1, unit) != 1) return std::nullopt;
        return DvdUnitTimes(unit);
    };
}

void TDvdIfoClose::operator()(ifo_handle_t* ifo) const { DvdLibraries().ifoClose(ifo); }

TDvdDiscTables::TDvdDiscTables(const std::string& path)
    : dvd_(DvdLibraries()), reader_(dvd_.DVDOpen2(nullptr, &SilentReaderLogger(), path.c_str())) {
    if (reader_) manager_.reset(dvd_.ifoOpen(reader_, 0));
}

TDvdDiscTables::~TDvdDiscTables() {
    manager_.reset();
    if (reader_) dvd_.DVDClose(reader_);
}

int TDvdDiscTables::TitleCount() const noexcept {
    return manager_ && manager_->tt_srpt ? manager_->tt_srpt->nr_of_srpts : 0;
}

int TDvdDiscTables::AngleCount(int title) const noexcept {
    const title_info_t* info = Title(title);
    return info ? info->nr_of_angles : 0;
}

std::optional<TDvdTitleRecord> TDvdDiscTables::ScanTitle(int title, std::optional<TUnreadableDvdTitle>& fault) {
    fault.reset();
    const title_info_t* info = Title(title);
    if (!info) return std::nullopt;
    const TDvdIfoPtr titleSet = TitleSet(*info);
    if (!titleSet) {
        fault = TUnreadableDvdTitle{title, -1};
        return std::nullopt;
    }
    // What the title set says of the title is checked before it is gone by.
    const std::optional<TDvdTitleTracks> tracks =
        CheckDvdTitle(*titleSet, info->vts_ttn, ObjectBlocks(info->title_set_nr));
    const std::optional<std::vector<TDvdTitleCell>> cells = DvdTitleCells(*titleSet, info->vts_ttn);
    if (!tracks || !cells) {
        fault = TUnreadableDvdTitle{title, -1, TDvdFault::Damaged};
        return std::nullopt;
    }
    TDvdTitleRecord record;
    record.index = title;
    Describe(record, *cells, *titleSet, *tracks);
    return record;
}

std::optional<std::vector<TDvdTitleCell>> TDvdDiscTables::Cells(int title, int& titleSet) {
    const title_info_t* info = Title(title);
    const TDvdIfoPtr information = info ? TitleSet(*info) : nullptr;
    if (!information || !CheckDvdTitle(*information, info->vts_ttn, ObjectBlocks(info->title_set_nr)))
        return std::nullopt;
    titleSet = info->title_set_nr;
    return DvdTitleCells(*information, info->vts_ttn);
}

std::map<int, std::vector<TDvdChainCell>> TDvdDiscTables::ChainCells(int title) const {
    std::map<int, std::vector<TDvdChainCell>> cells;
    const title_info_t* info = Title(title);
    const TDvdIfoPtr titleSet = info ? TitleSet(*info) : nullptr;
    if (!titleSet) return cells;
    for (const TDvdTitleChain& chain : DvdTitleChains(*titleSet, info->vts_ttn))
        cells[chain.number] = DvdChainCells(*titleSet, info->vts_ttn, chain.number);
    return cells;
}

std::vector<int64_t> TDvdDiscTables::CellShifts(int title, const std::vector<TDvdCellSpan>& cells) const {
    const title_info_t* info = Title(title);
    if (!info) return {};
    const std::unique_ptr<dvd_file_t, decltype(dvd_.DVDCloseFile)> objects(
        dvd_.DVDOpenFile(reader_, info->title_set_nr, DVD_READ_TITLE_VOBS), dvd_.DVDCloseFile);
    if (!objects) return {};
    return DvdCellShifts(cells, DvdUnitsOf(objects.get()));
}

std::vector<TDvdTitleChain> TDvdDiscTables::Chains(int title) const {
    const title_info_t* info = Title(title);
    const TDvdIfoPtr titleSet = info ? TitleSet(*info) : nullptr;
    return titleSet ? DvdTitleChains(*titleSet, info->vts_ttn) : std::vector<TDvdTitleChain>();
}

const title_info_t* TDvdDiscTables::Title(int title) const noexcept {
    if (title < 1 || title > TitleCount() || !manager_->tt_srpt->title) return nullptr;
    return &manager_->tt_srpt->title[title - 1];
}

TDvdIfoPtr TDvdDiscTables::TitleSet(const title_info_t& title) const {
    return TDvdIfoPtr(dvd_.ifoOpen(reader_, title.title_set_nr));
}

int64_t TDvdDiscTables::ObjectBlocks(int number) const {
    dvd_stat_t stat{};
    if (dvd_.DVDFileStat(reader_, number, DVD_READ_TITLE_VOBS, &stat) != 0) return -1;
    return int64_t(stat.size) / kDvdBlockSize;
}
