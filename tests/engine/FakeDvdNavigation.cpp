/*
 * Plays a fake disc's titles through the navigation interface, as blocks of computed bytes.
 * Navigations made by one opener share the disc and look its titles up at each call, while each
 * keeps its own place in the title. Start picks the title and its first block, Read hands out
 * blocks from there, and Seek moves within the title started. The title's end, a block that does
 * not read, or Stop ends the reading until a Start or Seek succeeds.
 */
#include "FakeDvdNavigation.h"

#include <numeric>

namespace {

class TFakeDvdNavigation final : public IDvdNavigation {
public:
    explicit TFakeDvdNavigation(TFakeDisc& disc) : disc_(disc) { ++disc_.open; }
    ~TFakeDvdNavigation() override {
        // Counted off before the callback, which so sees the number without this navigation.
        --disc_.open;
        if (disc_.onClose) disc_.onClose();
    }

    int TitleCount() override { return static_cast<int>(disc_.titles.size()); }

    std::optional<TDvdTitleRecord> ScanTitle(int title) override {
        unreadable_.reset();
        if (disc_.onScan) disc_.onScan(title);
        // The range is checked first because Title throws for a number not on the disc. A title
        // that does not scan leaves no fault, unlike the case below.
        if (title < 1 || title > TitleCount() || !Title(title).scans) return std::nullopt;
        if (!Title(title).informationReads || Title(title).fault) {
            // -1 stands for the title's information, as no block is at fault.
            unreadable_ = TUnreadableDvdTitle{title, -1, Title(title).fault.value_or(TDvdFault::Unreadable)};
            return std::nullopt;
        }
        const TFakeTitle& fake = Title(title);
        TDvdTitleRecord record;
        record.index = title;
        // 3725 seconds become 1 hour, 2 minutes and 5 seconds.
        record.hours = fake.seconds / 3600;
        record.minutes = fake.seconds / 60 % 60;
        record.seconds = fake.seconds % 60;
        for (int chapter = 1; chapter <= static_cast<int>(fake.chapterBlocks.size()); ++chapter)
            record.chapters.push_back({chapter});
        record.audio.resize(static_cast<size_t>(fake.audio));
        record.subtitles.resize(static_cast<size_t>(fake.subtitles));
        return record;
    }

    bool Start(const TDvdTitleRecord& title, int chapter) override {
        Record("start " + std::to_string(title.index) + " " + std::to_string(chapter));
        // Set before the checks, so that a refused start leaves nothing to read.
        ended_ = true;
        unreadable_.reset();
        const TFakeTitle& fake = Title(title.index);
        if (!fake.starts || chapter < 1 || chapter > static_cast<int>(fake.chapterBlocks.size())) return false;
        title_ = title.index;
        ended_ = false;
        // Adds up the chapters before this one: with 10, 20 and 30 blocks, chapter 3 starts at
        // block 30.
        current_ = next_ = std::accumulate(fake.chapterBlocks.begin(), fake.chapterBlocks.begin() + chapter - 1,
                                           int64_t{0});
        return Reads(next_);
    }

    // Its chapters in their order, of unknown length.
    std::vector<TDvdPlayedStretch> Played() override {
        std::vector<TDvdPlayedStretch> stretches;
        const auto& chapters = Title(title_).chapterBlocks;
        for (size_t c = 0; c < chapters.size(); ++c) stretches.push_back({int32_t(c) + 1, chapters[c], 0});
        return stretches;
    }

    int AngleCount() override { return Title(title_).angles; }

    void Stop() override {
        Record("stop");
        ended_ = true;
    }

    void SetAngle(int angle) override { Record("angle " + std::to_string(angle)); }

    int Chapter() override {
        if (ended_) return -1;
        // Walks the chapters with first as the running start. For block 12 of 10, 20 and 30
        // blocks, 12 is not below 10 but is below 30, so chapter 2.
        int64_t first = 0;
        const auto& chapters = Title(title_).chapterBlocks;
        for (size_t c = 0; c < chapters.size(); first += chapters[c++])
            if (current_ < first + chapters[c]) return static_cast<int>(c) + 1;
        return -1;
    }

    int Read(uint8_t* block, int& length) override {
        if (ended_) return -1;
        // Takes no block and leaves length unset. The count runs on across starts and seeks; at 1
        // no call would ever bring a block.
        if (disc_.eventEvery > 0 && ++reads_ % disc_.eventEvery == 0) return 0;
        // The end is tested first, so running off the title is not recorded as a fault.
        if (next_ >= Length() || !Reads(next_)) {
            ended_ = true;
            return -1;
        }
        for (int i = 0; i < kDvdBlockSize; ++i) block[i] = FakeDvdByte(next_, i);
        length = kDvdBlockSize;
        // current_ stays on the block just given, so Chapter still names its chapter when that
        // block was the chapter's last.
        current_ = next_++;
        return 1;
    }

    bool Seek(int64_t block) override {
        Record("seek " + std::to_string(block));
        unreadable_.reset();
        // A refused seek keeps the old place, so reading can go on from there.
        if (!disc_.seeks || block < 0 || block >= Length()) return false;
        // Seeking also revives a title that was read to its end.
        ended_ = false;
        current_ = next_ = block;
        return Reads(block);
    }

    std::optional<TUnreadableDvdTitle> Fault() override { return unreadable_; }

    void GetPosition(int64_t& position, int64_t& length) override {
        position = current_;
        length = Length();
    }

    // Its titles run on one clock.
    int64_t TimeShift() override { return 0; }

private:
    void Record(std::string call) {
        const std::lock_guard lock(disc_.callsLock);
        disc_.calls.push_back(std::move(call));
    }
    // Whether Block of the started title reads; a block that does not ends the title.
    bool Reads(int64_t block) {
        const int64_t from = Title(title_).unreadableFrom;
        if (from < 0 || block < from) return true;
        ended_ = true;
        unreadable_ = TUnreadableDvdTitle{title_, block};
        return false;
    }
    // Titles count from 1; at() throws for a number outside the disc, 0 included.
    const TFakeTitle& Title(int title) const { return disc_.titles.at(static_cast<size_t>(title - 1)); }
    int64_t Length() const {
        const auto& chapters = Title(title_).chapterBlocks;
        return std::accumulate(chapters.begin(), chapters.end(), int64_t{0});
    }

    TFakeDisc& disc_;
    int title_ = 1;
    bool ended_ = true;
    int64_t current_ = 0; // the block Chapter and GetPosition report
    int64_t next_ = 0;    // the block the next Read returns
    int reads_ = 0;
    std::optional<TUnreadableDvdTitle> unreadable_;
};

} // namespace

TDvdNavigationOpener FakeDvdOpener(TFakeDisc& disc) {
    return [&disc](const String&) -> std::unique_ptr<IDvdNavigation> {
        // Looked at on each call, so a test can make a later reopening fail.
        if (!disc.opens) return nullptr;
        return std::make_unique<TFakeDvdNavigation>(disc);
    };
}

uint8_t FakeDvdByte(int64_t block, int offset) {
    // Byte 5 of block 10 is in word 10 * 512 + 1 = 5121, or 0x1401. Words are stored low byte
    // first, so it is that word's second byte, 0x14.
    const auto word = static_cast<uint32_t>(block * (kDvdBlockSize / 4) + offset / 4);
    return static_cast<uint8_t>(word >> (8 * (offset % 4)));
}
