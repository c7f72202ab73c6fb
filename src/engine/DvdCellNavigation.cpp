// OpenDvdCellNavigation: a title's blocks read cell by cell as the title
// set's tables list them. Positions count the title's blocks in that order.
#include "engine/DvdNavigation.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "engine/DvdBlockCheck.h"
#include "engine/DvdDiscTables.h"
#include "engine/DvdLibraries.h"

namespace {

struct TDvdFileClose {
    void operator()(dvd_file_t* file) const { DvdLibraries().DVDCloseFile(file); }
};

class TDvdCellNavigation final : public IDvdNavigation {
public:
    explicit TDvdCellNavigation(const std::string& path) : tables_(path) {}

    bool Opened() const noexcept { return tables_.Opened(); }

    int TitleCount() override { return tables_.TitleCount(); }

    std::optional<TDvdTitleRecord> ScanTitle(int title) override {
        faultTitle_ = title;
        return tables_.ScanTitle(title, fault_);
    }

    // Cells that interleave with others' (angle blocks, shared units) hold
    // blocks of those too, which only the units' navigation packs tell apart:
    // such a title does not start here.
    bool Start(const TDvdTitleRecord& title, int chapter) override {
        Stop();
        faultTitle_ = title.index;
        int titleSet = 0;
        std::optional<std::vector<TDvdTitleCell>> cells = tables_.Cells(title.index, titleSet);
        if (!cells || std::any_of(cells->begin(), cells->end(), [](const TDvdTitleCell& c) { return c.interleaved; }))
            return false;
        const auto first = std::find_if(cells->begin(), cells->end(),
                                         [chapter](const TDvdTitleCell& cell) { return cell.chapter == chapter; });
        if (first == cells->end()) return false;
        objects_.reset(dvd_.DVDOpenFile(tables_.Reader(), titleSet, DVD_READ_TITLE_VOBS));
        if (!objects_) {
            fault_ = TUnreadableDvdTitle{title.index, -1};
            return false;
        }
        cells_ = std::move(*cells);
        for (const TDvdTitleCell& cell : cells_) {
            starts_.push_back(length_);
            length_ += int64_t(cell.lastBlock) - cell.firstBlock + 1;
        }
        shifts_ = CellShifts();
        started_ = title.index;
        return Fetch(starts_[size_t(first - cells_.begin())]);
    }

    std::vector<TDvdPlayedStretch> Played() override {
        std::vector<TDvdPlayedStretch> stretches;
        for (const TDvdTitleCell& cell : cells_) {
            if (stretches.empty() || stretches.back().chapter != cell.chapter) stretches.push_back({cell.chapter, 0, 0});
            stretches.back().blocks += int64_t(cell.lastBlock) - cell.firstBlock + 1;
            stretches.back().ticks += int64_t(cell.ticks);
        }
        return stretches;
    }

    int AngleCount() override { return tables_.AngleCount(started_); }

    void Stop() override {
        started_ = 0;
        ended_ = true;
        pending_ = false;
        fault_.reset();
        objects_.reset();
        cells_.clear();
        starts_.clear();
        shifts_.clear();
        position_ = length_ = 0;
    }

    // A title that starts here has one angle's cells only.
    void SetAngle(int) override {}

    int Chapter() override { return ended_ ? -1 : cells_[CellAt(position_)].chapter; }

    int Read(uint8_t* block, int& length) override {
        if (ended_ || (!pending_ && !Fetch(position_ + 1))) return -1;
        pending_ = false;
        std::memcpy(block, pendingBlock_, kDvdBlockSize);
        length = kDvdBlockSize;
        return 1;
    }

    bool Seek(int64_t block) override {
        if (started_ == 0 || block < 0) return false;
        fault_.reset();
        return Fetch(block);
    }

    std::optional<TUnreadableDvdTitle> Fault() override { return fault_; }

    void GetPosition(int64_t& position, int64_t& length) override {
        position = position_;
        length = length_;
    }

    int64_t TimeShift() override { return ended_ ? 0 : shifts_[CellAt(position_)]; }

private:
    // What moves each cell's times on to run on from the cell before it (DvdCellTimes.h).
    std::vector<int64_t> CellShifts() {
        std::vector<TDvdCellSpan> spans;
        for (const TDvdTitleCell& cell : cells_) spans.push_back({cell.firstBlock, cell.lastUnitBlock});
        return DvdCellShifts(spans, DvdUnitsOf(objects_.get()));
    }

    size_t CellAt(int64_t position) const {
        return size_t(std::upper_bound(starts_.begin(), starts_.end(), position) - starts_.begin()) - 1;
    }

    // Reads block Position of the started title ahead, for the next Read (or
    // the first after it that the scramble watch does not hold); false past
    // the title's end or when the block does not read.
    bool Fetch(int64_t position) {
        TScrambleWatch scramble;
        for (pending_ = false;; ++position) {
            ended_ = started_ == 0 || position >= length_;
            if (ended_) {
                // The title ends in a stretch of scrambled packs short of encryption.
                if (scramble.End() == TScrambleWatch::TVerdict::Damaged) Fail(TDvdFault::Unreadable, scramble.FaultAt());
                return false;
            }
            position_ = position;
            const TDvdTitleCell& cell = cells_[CellAt(position)];
            const int64_t block = cell.firstBlock + (position - starts_[CellAt(position)]);
            if (dvd_.DVDReadBlocks(objects_.get(), int(block), 1, pendingBlock_) != 1)
                return Fail(TDvdFault::Unreadable, position);
            switch (scramble.Note(pendingBlock_, kDvdBlockSize, position)) {
            case TScrambleWatch::TVerdict::Pass: pending_ = true; return true;
            case TScrambleWatch::TVerdict::Hold: break;
            case TScrambleWatch::TVerdict::Encrypted: return Fail(TDvdFault::Encrypted, scramble.FaultAt());
            case TScrambleWatch::TVerdict::Damaged: return Fail(TDvdFault::Unreadable, scramble.FaultAt());
            }
        }
    }

    bool Fail(TDvdFault fault, int64_t position) {
        fault_ = TUnreadableDvdTitle{faultTitle_, position, fault};
        ended_ = true;
        return false;
    }

    const TDvdLibraries& dvd_ = DvdLibraries();
    TDvdDiscTables tables_;
    int started_ = 0;    // 0: none
    int faultTitle_ = 0; // scanned or started last
    std::optional<TUnreadableDvdTitle> fault_;
    std::unique_ptr<dvd_file_t, TDvdFileClose> objects_; // the started title's video objects
    std::vector<TDvdTitleCell> cells_;
    std::vector<int64_t> starts_; // the position of each cell's first block
    std::vector<int64_t> shifts_; // of each cell's times
    int64_t length_ = 0;
    int64_t position_ = 0; // of the block read last, or fetched ahead
    bool ended_ = true;
    bool pending_ = false;
    uint8_t pendingBlock_[kDvdBlockSize];
};

} // namespace

std::unique_ptr<IDvdNavigation> OpenDvdCellNavigation(const String& path) {
    const std::string name = path.ToUtf8();
    // libdvdread reports a missing path on the standard error and leaks.
    std::error_code error;
    if (!std::filesystem::exists(name, error)) return nullptr;
    auto navigation = std::make_unique<TDvdCellNavigation>(name);
    if (!navigation->Opened()) return nullptr;
    return navigation;
}
