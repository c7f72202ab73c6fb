#include "engine/DvdNavigation.h"

#include "engine/DvdBlockCheck.h"
#include "engine/DvdCellTimes.h"
#include "engine/DvdLibraries.h"
#include "engine/DvdTitleCheck.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <map>
#include <string>

namespace {

constexpr uint64_t kTicksPerSecond = 90000;
// Events in a row without a block after which a read gives up: navigation
// that loops without data must not hang the reader.
constexpr int kMaxEventsWithoutData = 10000;

double Seconds(uint64_t ticks) { return double(ticks) / kTicksPerSecond; }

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

struct TIfoClose {
    void operator()(ifo_handle_t* ifo) const { DvdLibraries().ifoClose(ifo); }
};
using TIfoPtr = std::unique_ptr<ifo_handle_t, TIfoClose>;

struct TReaderClose {
    void operator()(dvd_reader_t* reader) const { DvdLibraries().DVDClose(reader); }
};
using TReaderPtr = std::unique_ptr<dvd_reader_t, TReaderClose>;

struct TFileClose {
    void operator()(dvd_file_t* file) const { DvdLibraries().DVDCloseFile(file); }
};
using TFilePtr = std::unique_ptr<dvd_file_t, TFileClose>;

// The blocks a started title delivered, by program chain and position, as
// runs: navigation that comes back to one of them loops.
class TDeliveredBlocks {
public:
    void Clear() { runs_.clear(); }
    // Blocks 0 to Last of Chain count as delivered, and no other.
    void Reset(int chain, int64_t last) {
        runs_.clear();
        runs_.emplace(Key(chain, 0), Key(chain, last) + 1);
    }
    // Adds the block; false when it was delivered already.
    bool Add(int chain, int64_t block) {
        const int64_t key = Key(chain, block);
        auto after = runs_.upper_bound(key);
        if (after != runs_.begin()) {
            const auto run = std::prev(after);
            if (key < run->second) return false;
            if (key == run->second) {
                run->second = key + 1;
                if (after != runs_.end() && after->first == run->second) {
                    run->second = after->second;
                    runs_.erase(after);
                }
                return true;
            }
        }
        if (after != runs_.end() && after->first == key + 1) {
            const int64_t end = after->second;
            runs_.erase(after);
            runs_.emplace(key, end);
        } else {
            runs_.emplace(key, key + 1);
        }
        return true;
    }

private:
    static int64_t Key(int chain, int64_t block) { return int64_t(chain) << 32 | block; }
    std::map<int64_t, int64_t> runs_; // first to end
};

class TLibDvdNavigation final : public IDvdNavigation {
public:
    TLibDvdNavigation(dvdnav_t* nav, TReaderPtr reader) : nav_(nav), reader_(std::move(reader)) {
        if (reader_) manager_.reset(dvd_.ifoOpen(reader_.get(), 0));
    }
    ~TLibDvdNavigation() override {
        manager_.reset();
        dvd_.dvdnav_close(nav_);
    }

    int TitleCount() override {
        int32_t titles = 0;
        return dvd_.dvdnav_get_number_of_titles(nav_, &titles) == DVDNAV_STATUS_OK ? titles : 0;
    }

    std::optional<TDvdTitleRecord> ScanTitle(int title) override {
        fault_.reset();
        faultTitle_ = title;
        int32_t parts = 0;
        if (dvd_.dvdnav_get_number_of_parts(nav_, title, &parts) != DVDNAV_STATUS_OK || parts <= 0) return std::nullopt;
        // What the title set says of the title is checked before the library goes by it.
        const TIfoPtr titleSet = TitleSet(title);
        std::optional<TDvdTitleTracks> tracks;
        if (titleSet) {
            const title_info_t& info = manager_->tt_srpt->title[title - 1];
            tracks = CheckDvdTitle(*titleSet, info.vts_ttn, ObjectBlocks(info.title_set_nr));
            if (!tracks) {
                fault_ = TUnreadableDvdTitle{title, -1, TDvdFault::Damaged};
                return std::nullopt;
            }
        }
        uint64_t* times = nullptr;
        uint64_t duration = 0;
        const uint32_t described = dvd_.dvdnav_describe_title_chapters(nav_, title, &times, &duration);
        const std::unique_ptr<uint64_t, decltype(&std::free)> ownedTimes(times, &std::free);
        if (described == 0) {
            if (!titleSet) fault_ = TUnreadableDvdTitle{title, -1};
            return std::nullopt;
        }

        TDvdTitleRecord record;
        record.index = title;
        // Times are where each chapter ends; a chapter they do not describe ends with the title.
        uint64_t start = 0;
        for (int chapter = 1; chapter <= parts; ++chapter) {
            const uint64_t end = std::max(chapter <= int(described) ? times[chapter - 1] : duration, start);
            record.chapters.push_back({chapter, Seconds(start), Seconds(end - start)});
            start = end;
        }
        const auto seconds = static_cast<int>(duration / kTicksPerSecond);
        record.hours = seconds / 3600;
        record.minutes = seconds / 60 % 60;
        record.seconds = seconds % 60;
        if (tracks) DescribeStreams(record, *titleSet, *tracks);
        return record;
    }

    bool Start(const TDvdTitleRecord& title, int chapter) override {
        Stop();
        if (dvd_.dvdnav_part_play(nav_, title.index, chapter) != DVDNAV_STATUS_OK) return false;
        title_ = title.index;
        faultTitle_ = title.index;
        ended_ = false;
        fault_.reset();
        return FetchPending() && Positioned();
    }

    int AngleCount() override {
        int32_t angles = 0;
        return dvd_.dvdnav_get_number_of_angles(nav_, title_, &angles) == DVDNAV_STATUS_OK ? angles : 0;
    }

    // dvdnav_stop would leave a stop event that ends the next title played.
    void Stop() override {
        title_ = 0;
        ended_ = true;
        pending_ = false;
        fault_.reset();
        delivered_.Clear();
        cell_ = 0;
        cellShifts_.clear();
    }

    void SetAngle(int angle) override { dvd_.dvdnav_angle_change(nav_, angle); }

    int Chapter() override {
        int32_t title = 0, part = 0;
        if (ended_ || dvd_.dvdnav_current_title_info(nav_, &title, &part) != DVDNAV_STATUS_OK || title != title_)
            return -1;
        return part;
    }

    int Read(uint8_t* block, int& length) override {
        if (!pending_) return Next(block, length);
        std::memcpy(block, pendingBlock_, static_cast<size_t>(pendingLength_));
        length = pendingLength_;
        pending_ = false;
        return 1;
    }

    // Sector searches land on a unit boundary near the target, before or
    // after it: search again further back until the landing is not past the
    // block, then read forward to it.
    bool Seek(int64_t block) override {
        if (title_ == 0 || block < 0) return false;
        if (ended_ && !Restart()) return false;
        fault_.reset();
        int64_t target = block, step = 1;
        for (;;) {
            delivered_.Clear();
            if (dvd_.dvdnav_sector_search(nav_, target, SEEK_SET) != DVDNAV_STATUS_OK || !FetchPending()) return false;
            const int64_t landed = Position();
            if (landed <= block) break;
            if (target == 0) return false;
            step = std::max(step * 2, landed - block);
            target = std::max<int64_t>(0, target - step);
        }
        while (Position() < block)
            if (!FetchPending()) return false;
        return Positioned();
    }

    std::optional<TUnreadableDvdTitle> Fault() override { return fault_; }

    void GetPosition(int64_t& position, int64_t& length) override {
        uint32_t pos = 0, len = 0;
        dvd_.dvdnav_get_position(nav_, &pos, &len);
        position = pos;
        length = len;
    }

    int64_t TimeShift() override {
        if (title_ == 0) return 0;
        const int chain = Chain();
        auto shifts = cellShifts_.find(chain);
        if (shifts == cellShifts_.end()) shifts = cellShifts_.emplace(chain, CellShifts(chain)).first;
        return cell_ >= 1 && cell_ <= int(shifts->second.size()) ? shifts->second[size_t(cell_ - 1)] : 0;
    }

private:
    int64_t Position() {
        int64_t position, length;
        GetPosition(position, length);
        return position;
    }

    // Plays the started title again after its end, for a seek.
    bool Restart() {
        TDvdTitleRecord title;
        title.index = title_;
        return Start(title, 1);
    }

    // The program chain being played.
    int Chain() {
        int32_t title = 0, chain = 0, program = 0;
        return dvd_.dvdnav_current_title_program(nav_, &title, &chain, &program) == DVDNAV_STATUS_OK ? chain : 0;
    }

    // After a Start or Seek: the blocks before the pending one count as
    // delivered, so that navigation coming back to them ends the title.
    bool Positioned() {
        delivered_.Reset(Chain(), Position());
        return true;
    }

    int End() {
        ended_ = true;
        return -1;
    }

    int Fail(TDvdFault fault, int64_t block) {
        fault_ = TUnreadableDvdTitle{faultTitle_, block, fault};
        return End();
    }

    int Next(uint8_t* block, int& length) {
        if (ended_) return -1;
        int32_t event = 0, len = 0;
        // Within a title the navigation fails on blocks that do not read, and stays on the block.
        if (dvd_.dvdnav_get_next_block(nav_, block, &event, &len) != DVDNAV_STATUS_OK)
            return Fail(TDvdFault::Unreadable, Position());
        switch (event) {
        case DVDNAV_STOP: return End();
        case DVDNAV_CELL_CHANGE: {
            dvdnav_cell_change_event_t change;
            std::memcpy(&change, block, sizeof change);
            cell_ = change.cellN;
            break;
        }
        case DVDNAV_STILL_FRAME: dvd_.dvdnav_still_skip(nav_); break;
        case DVDNAV_WAIT: dvd_.dvdnav_wait_skip(nav_); break;
        default: break;
        }
        int32_t title = 0, part = 0;
        if (dvd_.dvdnav_current_title_info(nav_, &title, &part) != DVDNAV_STATUS_OK || title != title_) return End();
        if (event == DVDNAV_BLOCK_OK || event == DVDNAV_NAV_PACKET) {
            eventsWithoutData_ = 0;
            int64_t position = 0, size = 0;
            GetPosition(position, size);
            // A title whose navigation comes back to what it delivered, or
            // runs past its size, loops: it has been read once.
            if ((size > 0 && position >= size) || !delivered_.Add(Chain(), position)) return End();
            if (event == DVDNAV_BLOCK_OK && DvdBlockScrambled(block, len)) return Fail(TDvdFault::Encrypted, position);
            length = len;
            return 1;
        }
        return ++eventsWithoutData_ > kMaxEventsWithoutData ? End() : 0;
    }

    // Reads the next block ahead into the pending one; whether there was one.
    bool FetchPending() {
        pending_ = false;
        int result;
        while ((result = Next(pendingBlock_, pendingLength_)) == 0) {
        }
        pending_ = result > 0;
        return pending_;
    }

    // The shifts of the cells of the started title's program chain Chain
    // (DvdCellTimes.h); none when its information or video objects do not read.
    std::vector<int64_t> CellShifts(int chain) {
        const TIfoPtr titleSet = TitleSet(title_);
        if (!titleSet || !titleSet->vts_pgcit || chain < 1 || chain > titleSet->vts_pgcit->nr_of_pgci_srp) return {};
        const pgc_t* cells = titleSet->vts_pgcit->pgci_srp[chain - 1].pgc;
        const TFilePtr objects(
            dvd_.DVDOpenFile(reader_.get(), manager_->tt_srpt->title[title_ - 1].title_set_nr, DVD_READ_TITLE_VOBS));
        if (!cells || !objects) return {};
        return DvdCellShifts(*cells, [&](uint32_t sector) -> std::optional<TDvdUnitTimes> {
            uint8_t unit[kDvdBlockSize];
            if (sector > INT32_MAX || dvd_.DVDReadBlocks(objects.get(), int(sector), 1, unit) != 1) return std::nullopt;
            return DvdUnitTimes(unit);
        });
    }

    // The information of Title's title set; null when the disc does not say
    // which it is or it does not read.
    TIfoPtr TitleSet(int title) {
        if (!manager_ || !manager_->tt_srpt || title < 1 || title > manager_->tt_srpt->nr_of_srpts) return nullptr;
        return TIfoPtr(dvd_.ifoOpen(reader_.get(), manager_->tt_srpt->title[title - 1].title_set_nr));
    }

    // The blocks of title set Number's title video objects; -1 when they do not say.
    int64_t ObjectBlocks(int number) {
        dvd_stat_t stat{};
        if (dvd_.DVDFileStat(reader_.get(), number, DVD_READ_TITLE_VOBS, &stat) != 0) return -1;
        return int64_t(stat.size) / kDvdBlockSize;
    }

    // The audio and subtitle tracks the title's program chains enable, as its title set describes them.
    static void DescribeStreams(TDvdTitleRecord& record, const ifo_handle_t& titleSet, const TDvdTitleTracks& tracks) {
        const vtsi_mat_t& attributes = *titleSet.vtsi_mat;
        for (const int stream : tracks.audio) {
            const audio_attr_t& track = attributes.vts_audio_attr[stream];
            record.audio.push_back({Language(track.lang_type, track.lang_code), AudioFormat(track.audio_format),
                                    track.channels + 1});
        }
        for (const int stream : tracks.subtitles) {
            const subp_attr_t& track = attributes.vts_subp_attr[stream];
            record.subtitles.push_back({Language(track.type, track.lang_code)});
        }
    }

    const TDvdLibraries& dvd_ = DvdLibraries();
    dvdnav_t* nav_;
    TReaderPtr reader_;
    TIfoPtr manager_; // the video manager's information, for the title sets
    int title_ = 0;   // started; 0: none
    int faultTitle_ = 0; // scanned or started last
    bool ended_ = true;
    int eventsWithoutData_ = 0;
    std::optional<TUnreadableDvdTitle> fault_; // of the last failure, when it was the disc's
    TDeliveredBlocks delivered_;
    // The cell of the block read last (from 1; 0 before the first), and the
    // shifts of the cells of the started title's program chains, by chain.
    int cell_ = 0;
    std::map<int, std::vector<int64_t>> cellShifts_;
    // The block fetched ahead by Start and Seek, returned by the next Read.
    bool pending_ = false;
    uint8_t pendingBlock_[kDvdBlockSize];
    int pendingLength_ = 0;
};

} // namespace

std::unique_ptr<IDvdNavigation> OpenLibDvdNavigation(const String& path) {
    const std::string name = path.ToUtf8();
    // libdvdread reports a missing path on the standard error and leaks.
    std::error_code error;
    if (!std::filesystem::exists(name, error)) return nullptr;
    const TDvdLibraries& dvd = DvdLibraries();
    dvdnav_t* nav = nullptr;
    if (dvd.dvdnav_open2(&nav, nullptr, &SilentNavigationLogger(), name.c_str()) != DVDNAV_STATUS_OK) return nullptr;
    // Positions cover the whole title, not only the current program.
    dvd.dvdnav_set_PGC_positioning_flag(nav, 1);
    return std::make_unique<TLibDvdNavigation>(nav, TReaderPtr(dvd.DVDOpen2(nullptr, &SilentReaderLogger(), name.c_str())));
}
