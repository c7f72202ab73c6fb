#include "engine/DvdNavigation.h"

#include "engine/DvdDiscTables.h"
#include "engine/DvdLibraries.h"
#include "engine/DvdNavSession.h"
#include "engine/DvdPlayedCells.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

namespace {

class TLibDvdNavigation final : public IDvdNavigation {
public:
    TLibDvdNavigation(std::unique_ptr<TDvdNavSession> session, const std::string& path)
        : session_(std::move(session)), nav_(session_->Nav()), tables_(path) {}

    int TitleCount() override { return tables_.TitleCount(); }

    // From the disc's tables: the library runs the disc's first-play
    // program before it describes a title, and that may jump without end.
    std::optional<TDvdTitleRecord> ScanTitle(int title) override {
        faultTitle_ = title;
        return tables_.ScanTitle(title, fault_);
    }

    bool Start(const TDvdTitleRecord& title, int chapter) override {
        Stop();
        const bool walked = walked_ == std::pair(title.index, chapter) ||
                            (walked_ == std::pair(title.index, 1) && played_.PlaysStartOf(chapter));
        if (!walked) {
            Walk(title.index, 1);
            if (!played_.PlaysStartOf(chapter)) Walk(title.index, chapter);
        }
        return Play(title.index, chapter);
    }

    std::vector<TDvdPlayedStretch> Played() override {
        return title_ == 0 ? std::vector<TDvdPlayedStretch>() : played_.Stretches();
    }

    int AngleCount() override {
        int32_t angles = 0;
        return dvd_.dvdnav_get_number_of_angles(nav_, title_, &angles) == DVDNAV_STATUS_OK ? angles : 0;
    }

    // dvdnav_stop would leave a stop event that ends the next title played.
    void Stop() override {
        title_ = 0;
        ended_ = true;
        unplayed_ = false;
        pending_ = false;
        fault_.reset();
        delivered_ = -1;
        session_->ForgetHeld();
        cell_ = 0;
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

    bool Seek(int64_t block) override {
        const int cell = title_ == 0 ? -1 : played_.At(block);
        if (cell < 0) return false;
        const int chain = played_.Chain(cell);
        if ((ended_ || Chain() != chain) && !Play(title_, FirstPartOf(chain))) return false;
        return SearchTo(cell, block);
    }

    std::optional<TUnreadableDvdTitle> Fault() override { return fault_; }

    void GetPosition(int64_t& position, int64_t& length) override {
        position = Position();
        length = played_.Blocks();
    }

    int64_t TimeShift() override {
        if (title_ == 0) return 0;
        if (!shifts_)
            shifts_ = played_.Shifts([this](const std::vector<TDvdCellSpan>& cells) {
                return tables_.CellShifts(title_, cells);
            });
        const auto shift = shifts_->find({Chain(), cell_});
        return shift == shifts_->end() ? 0 : shift->second;
    }

private:
    // Walks the cells Title plays from Chapter.
    void Walk(int title, int chapter) {
        played_ = TDvdPlayedCells::Walk(*session_, title, chapter, tables_.ChainCells(title));
        walked_ = {title, chapter};
        shifts_.reset();
    }

    // Plays Part (from 1) of Title among the cells walked. A part whose
    // first cell the walk did not play starts where the next cell it plays
    // in its chain does.
    bool Play(int title, int part) {
        Stop();
        session_->BeforePlay();
        if (dvd_.dvdnav_part_play(nav_, title, part) != DVDNAV_STATUS_OK) return false;
        title_ = title;
        faultTitle_ = title;
        ended_ = false;
        fault_.reset();
        chains_ = tables_.Chains(title_);
        if (FetchPending()) return Positioned();
        if (!unplayed_) return false;
        const int next = played_.NextInChain(Chain(), cell_);
        ended_ = next < 0;
        return !ended_ && SearchTo(next, played_.Start(next));
    }

    // The title position of the block the last Read returned or of the
    // pending one; -1 in a cell the title does not play.
    int64_t Position() {
        uint32_t position = 0, length = 0;
        dvd_.dvdnav_get_position(nav_, &position, &length);
        return played_.Position(Chain(), cell_, position);
    }

    // The started title's first part in program chain Chain.
    int FirstPartOf(int chain) const {
        const auto found = std::find_if(chains_.begin(), chains_.end(),
                                        [chain](const TDvdTitleChain& c) { return c.number == chain; });
        return found == chains_.end() ? 1 : found->firstPart;
    }

    // Positions at block Block of the title, in played cell Cell of the
    // chain being played. Sector searches land on a unit boundary near the
    // target, before or after it: search again further back, not before
    // the cell, until the landing is not past the block, then read forward
    // to it.
    bool SearchTo(int cell, int64_t block) {
        fault_.reset();
        const int64_t cellStart = played_.ChainStart(cell);
        int64_t target = cellStart + (block - played_.Start(cell)), step = 1;
        for (;;) {
            delivered_ = -1;
            session_->ForgetHeld();
            if (dvd_.dvdnav_sector_search(nav_, target, SEEK_SET) != DVDNAV_STATUS_OK || !FetchPending()) return false;
            const int64_t landed = Position();
            if (landed <= block) break;
            if (target == cellStart) return false;
            step = std::max(step * 2, landed - block);
            target = std::max(cellStart, target - step);
        }
        while (Position() < block)
            if (!FetchPending()) return false;
        return Positioned();
    }

    // The program chain being played.
    int Chain() {
        int32_t title = 0, chain = 0, program = 0;
        return dvd_.dvdnav_current_title_program(nav_, &title, &chain, &program) == DVDNAV_STATUS_OK ? chain : 0;
    }

    // After a Start or Seek: the blocks before the pending one count as
    // delivered, so that navigation coming back to them ends the title.
    bool Positioned() {
        delivered_ = Position();
        return true;
    }

    int End() {
        ended_ = true;
        // A title that ends in a stretch of scrambled packs short of encryption is damaged there.
        if (const std::optional<TDvdFault> fault = session_->EndFault())
            fault_ = TUnreadableDvdTitle{faultTitle_, session_->FaultAt(), *fault};
        // The walk found where the navigation ends the title, in its last played cell: a reading that
        // stops before that cell went astray on damaged blocks.
        else if (!fault_ && delivered_ >= 0 && delivered_ < LastCellStart())
            fault_ = TUnreadableDvdTitle{faultTitle_, delivered_, TDvdFault::Damaged};
        return -1;
    }

    // The title position of the last cell the title plays.
    int64_t LastCellStart() const {
        return played_.Blocks() > 0 ? played_.Start(played_.At(played_.Blocks() - 1)) : 0;
    }

    int Fail(TDvdFault fault, int64_t block) {
        fault_ = TUnreadableDvdTitle{faultTitle_, block, fault};
        return End();
    }

    int Next(uint8_t* block, int& length) {
        if (ended_) return -1;
        const TDvdNavStep step = session_->Next(block, [this] { return Position(); });
        // Within a title the navigation fails on blocks that do not read, and stays on the block.
        if (step.kind == TDvdNavStep::TKind::Unreadable) return Fail(TDvdFault::Unreadable, Position());
        if (step.kind == TDvdNavStep::TKind::Endless) return End();
        switch (step.event) {
        case DVDNAV_STOP: return End();
        case DVDNAV_CELL_CHANGE: {
            dvdnav_cell_change_event_t change;
            std::memcpy(&change, block, sizeof change);
            cell_ = change.cellN;
            break;
        }
        case DVDNAV_STILL_FRAME: session_->SkipStill(); break;
        case DVDNAV_WAIT: session_->SkipWait(); break;
        default: break;
        }
        int32_t title = 0, part = 0;
        if (dvd_.dvdnav_current_title_info(nav_, &title, &part) != DVDNAV_STATUS_OK || title != title_) return End();
        if (!step.IsBlock()) return 0;
        const int64_t position = Position();
        unplayed_ = position < 0;
        // A title whose navigation comes back to what it delivered, or
        // leaves the cells it plays, has been read once.
        if (unplayed_ || position <= delivered_ || position >= played_.Blocks()) return End();
        delivered_ = position;
        if (step.held) return 0;
        if (step.blockFault) return Fail(*step.blockFault, session_->FaultAt());
        length = step.length;
        return 1;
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
    std::unique_ptr<TDvdNavSession> session_;
    dvdnav_t* nav_;
    TDvdDiscTables tables_;
    // The cells the title of Walked plays from its chapter, and their shifts once asked.
    std::pair<int, int> walked_;
    TDvdPlayedCells played_;
    std::optional<TDvdPlayedCells::TShifts> shifts_;
    int title_ = 0;   // started; 0: none
    int faultTitle_ = 0; // scanned or started last
    bool ended_ = true;
    bool unplayed_ = false; // ended on a block of a cell the title does not play
    std::optional<TUnreadableDvdTitle> fault_; // of the last failure, when it was the disc's
    int64_t delivered_ = -1; // the title position of the block delivered last
    int cell_ = 0; // of the block read last, in its chain (from 1; 0 before the first)
    std::vector<TDvdTitleChain> chains_; // the started title plays, in order
    // The block fetched ahead by Start and Seek, returned by the next Read.
    bool pending_ = false;
    uint8_t pendingBlock_[kDvdBlockSize];
    int pendingLength_ = 0;
};

} // namespace

std::unique_ptr<IDvdNavigation> OpenLibDvdNavigation(const String& path) {
    String error;
    std::unique_ptr<TDvdNavSession> session = TDvdNavSession::Open(path, error);
    if (!session) return nullptr;
    // Positions cover the whole title, not only the current program.
    DvdLibraries().dvdnav_set_PGC_positioning_flag(session->Nav(), 1);
    return std::make_unique<TLibDvdNavigation>(std::move(session), path.ToUtf8());
}
