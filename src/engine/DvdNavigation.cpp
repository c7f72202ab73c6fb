#include "engine/DvdNavigation.h"

#include "engine/DvdBlockCheck.h"
#include "engine/DvdDiscTables.h"
#include "engine/DvdLibraries.h"
#include "engine/DvdNavRestart.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <map>
#include <string>

namespace {

// Events in a row without a block after which a read gives up: navigation
// that loops without data must not hang the reader.
constexpr int kMaxEventsWithoutData = 10000;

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
    TLibDvdNavigation(dvdnav_t* nav, const std::string& path) : nav_(nav), tables_(path) {}
    ~TLibDvdNavigation() override { dvd_.dvdnav_close(nav_); }

    int TitleCount() override { return tables_.TitleCount(); }

    // From the disc's tables: the library runs the disc's first-play
    // program before it describes a title, and that may jump without end.
    std::optional<TDvdTitleRecord> ScanTitle(int title) override {
        faultTitle_ = title;
        return tables_.ScanTitle(title, fault_);
    }

    bool Start(const TDvdTitleRecord& title, int chapter) override {
        Stop();
        restart_.BeforePlay(nav_);
        if (dvd_.dvdnav_part_play(nav_, title.index, chapter) != DVDNAV_STATUS_OK) return false;
        title_ = title.index;
        faultTitle_ = title.index;
        ended_ = false;
        fault_.reset();
        chains_ = tables_.Chains(title_);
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
        scramble_.Reset();
        cell_ = 0;
        cellShifts_.reset();
        chains_.clear();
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
    // after it, in the program chain being played: start the block's chain,
    // search again further back until the landing is not past the block,
    // then read forward to it.
    bool Seek(int64_t block) override {
        if (title_ == 0 || block < 0) return false;
        const TChainStart chain = ChainStartOf(block);
        if ((ended_ || (chain.number != 0 && Chain() != chain.number)) && !StartPart(chain.firstPart)) return false;
        fault_.reset();
        int64_t target = block - chain.offset, step = 1;
        for (;;) {
            delivered_.Clear();
            scramble_.Reset();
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

    // The library counts positions in the program chain being played; a
    // title over several chains counts them on from the chains before it.
    void GetPosition(int64_t& position, int64_t& length) override {
        uint32_t pos = 0, len = 0;
        dvd_.dvdnav_get_position(nav_, &pos, &len);
        position = pos;
        length = len;
        if (chains_.size() < 2) return;
        const int chain = Chain();
        length = 0;
        for (const TDvdTitleChain& each : chains_) {
            if (each.number == chain) position += length;
            length += each.blocks;
        }
    }

    int64_t TimeShift() override {
        if (title_ == 0) return 0;
        if (!cellShifts_) cellShifts_ = tables_.CellShifts(title_);
        const auto shifts = cellShifts_->find(Chain());
        if (shifts == cellShifts_->end()) return 0;
        return cell_ >= 1 && cell_ <= int(shifts->second.size()) ? shifts->second[size_t(cell_ - 1)] : 0;
    }

private:
    int64_t Position() {
        int64_t position, length;
        GetPosition(position, length);
        return position;
    }

    // Plays Part (from 1) of the started title, for a seek.
    bool StartPart(int part) {
        TDvdTitleRecord title;
        title.index = title_;
        return Start(title, part);
    }

    // The program chain that holds block Block of the started title, the
    // title's first part in it, and the chain's first block in the title;
    // chain 0 and part 1 when the title's tables do not tell.
    struct TChainStart {
        int number = 0;
        int firstPart = 1;
        int64_t offset = 0;
    };
    TChainStart ChainStartOf(int64_t block) const {
        TChainStart start;
        int64_t offset = 0;
        for (const TDvdTitleChain& chain : chains_) {
            start = {chain.number, chain.firstPart, offset};
            if (block < offset + chain.blocks) break;
            offset += chain.blocks;
        }
        return start;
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
        // A title that ends in a stretch of scrambled packs short of encryption is damaged there.
        if (scramble_.End() == TScrambleWatch::TVerdict::Damaged)
            fault_ = TUnreadableDvdTitle{faultTitle_, scramble_.FaultAt(), TDvdFault::Unreadable};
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
        restart_.Note(event);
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
            switch (scramble_.Note(block, len, position)) {
            case TScrambleWatch::TVerdict::Pass: break;
            case TScrambleWatch::TVerdict::Hold: return 0;
            case TScrambleWatch::TVerdict::Encrypted: return Fail(TDvdFault::Encrypted, scramble_.FaultAt());
            case TScrambleWatch::TVerdict::Damaged: return Fail(TDvdFault::Unreadable, scramble_.FaultAt());
            }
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

    const TDvdLibraries& dvd_ = DvdLibraries();
    dvdnav_t* nav_;
    TDvdDiscTables tables_;
    TDvdNavRestart restart_;
    int title_ = 0;   // started; 0: none
    int faultTitle_ = 0; // scanned or started last
    bool ended_ = true;
    int eventsWithoutData_ = 0;
    std::optional<TUnreadableDvdTitle> fault_; // of the last failure, when it was the disc's
    TDeliveredBlocks delivered_;
    TScrambleWatch scramble_;
    // The cell of the block read last (from 1; 0 before the first), and the
    // shifts of the cells of the started title's program chains, by chain,
    // once asked.
    int cell_ = 0;
    std::optional<std::map<int, std::vector<int64_t>>> cellShifts_;
    std::vector<TDvdTitleChain> chains_; // the started title plays, in order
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
    return std::make_unique<TLibDvdNavigation>(nav, name);
}
