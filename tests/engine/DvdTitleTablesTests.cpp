// A title set's tables as libdvdread reads them, built by hand: the times
// and cells they give a title.

#include <gtest/gtest.h>

#include <vector>

#include "engine/DvdTitleTables.h"

namespace {

// Fields are binary-coded decimal, so 0x23 is 23 minutes. The top two bits of the last byte name
// the rate and the rest the frames: 0x40 | 0x12 is 12 frames of 90000 / 25 = 3600 ticks, 0xC0 |
// 0x29 is 29 frames of 3003. Without a rate the 24 frames add nothing.
TEST(DvdTitleTables, PlaybackTimesCountTheirFramesAtTheRateTheyName) {
    const struct {
        dvd_time_t time;
        uint64_t ticks;
    } cases[] = {
        {{0x01, 0x23, 0x45, 0x40 | 0x12}, (3600 + 23 * 60 + 45) * 90000ull + 12 * 3600}, // 25 a second
        {{0x00, 0x00, 0x02, 0xC0 | 0x29}, 2 * 90000ull + 29 * 3003},                     // 30000 / 1001
        {{0x10, 0x59, 0x59, 0x00 | 0x24}, (10 * 3600 + 59 * 60 + 59) * 90000ull},         // no rate: no frames
    };
    for (const auto& c : cases) EXPECT_EQ(DvdTimeTicks(c.time), c.ticks) << int(c.time.hour) << ":" << int(c.time.second);
}

// One program chain of three programs: cells 1, 2-3 (an angle block of
// two) and 4; each cell lasts its number of seconds at 25 pictures a second.
class DvdTitleCellsTest : public testing::Test {
protected:
    // Wires the tables together by pointers into the fixture's own members. The title has no
    // chapters until Chapters is called.
    DvdTitleCellsTest() {
        for (int i = 0; i < 4; ++i) {
            cell_playback_t& cell = cells_[i];
            cell.first_sector = uint32_t(100 * i);
            // Both sectors belong to the cell, so it has 50 blocks, and 50 more lie unused before
            // the next.
            cell.last_sector = uint32_t(100 * i + 49);
            // i + 1 seconds and no frames, so the first cell lasts 90000 ticks and the fourth
            // 360000.
            cell.playback_time = {0, 0, uint8_t(i + 1), 0x40};
        }
        cells_[1].block_type = cells_[2].block_type = BLOCK_TYPE_ANGLE_BLOCK;
        cells_[1].block_mode = BLOCK_MODE_FIRST_CELL;
        cells_[2].block_mode = BLOCK_MODE_LAST_CELL;
        cells_[1].interleaved = cells_[2].interleaved = 1;
        chain_.nr_of_programs = 3;
        chain_.nr_of_cells = 4;
        chain_.program_map = programs_;
        chain_.cell_playback = cells_;
        search_.pgc = &chain_;
        chains_.nr_of_pgci_srp = 1;
        chains_.pgci_srp = &search_;
        title_.ptt = parts_.data();
        partTable_.nr_of_srpts = 1;
        partTable_.title = &title_;
        titleSet_.vts_ptt_srpt = &partTable_;
        titleSet_.vts_pgcit = &chains_;
    }

    // The title's chapters start at these programs of the chain.
    void Chapters(std::vector<int> programs) {
        parts_.clear();
        for (const int program : programs) parts_.push_back({1, uint16_t(program)});
        // Filling the vector may have moved its storage, so the table's pointer is taken again.
        title_.ptt = parts_.data();
        title_.nr_of_ptts = uint16_t(parts_.size());
    }

    // The first cell of each program, counted from 1; program 2 runs over cells 2 and 3 because
    // program 3 starts at 4.
    pgc_program_map_t programs_[3] = {1, 2, 4};
    cell_playback_t cells_[4] = {};
    pgc_t chain_ = {};
    pgci_srp_t search_ = {};
    pgcit_t chains_ = {};
    std::vector<ptt_info_t> parts_;
    ttu_t title_ = {};
    vts_ptt_srpt_t partTable_ = {};
    ifo_handle_t titleSet_ = {};
};

TEST_F(DvdTitleCellsTest, AChapterRunsToTheNextChaptersProgramAndAnAngleBlockPlaysItsFirstCell) {
    struct Cell {
        int chapter;
        uint32_t first;
        bool interleaved;
        uint64_t ticks;
    };
    // With chapters at programs 1 and 3, chapter 1 takes programs 1 and 2: cell 1 and, of the
    // angle block, cell 2 at block 100. Cell 3, at block 200, appears in no case.
    const struct {
        std::vector<int> programs;
        std::vector<Cell> cells;
    } cases[] = {
        {{1, 2, 3}, {{1, 0, false, 90000}, {2, 100, true, 180000}, {3, 300, false, 360000}}},
        {{1, 3}, {{1, 0, false, 90000}, {1, 100, true, 180000}, {2, 300, false, 360000}}},
        // A chapter after it in another order ends with the chain.
        {{2, 1}, {{1, 100, true, 180000}, {1, 300, false, 360000}, {2, 0, false, 90000}, {2, 100, true, 180000},
                  {2, 300, false, 360000}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "chapters at programs " << c.programs[0] << ", " << c.programs[1]);
        Chapters(c.programs);
        const std::optional<std::vector<TDvdTitleCell>> cells = DvdTitleCells(titleSet_, 1);
        ASSERT_TRUE(cells.has_value());
        ASSERT_EQ(cells->size(), c.cells.size());
        for (size_t i = 0; i < cells->size(); ++i) {
            EXPECT_EQ((*cells)[i].chapter, c.cells[i].chapter) << i;
            EXPECT_EQ((*cells)[i].firstBlock, c.cells[i].first) << i;
            EXPECT_EQ((*cells)[i].lastBlock, c.cells[i].first + 49) << i;
            EXPECT_EQ((*cells)[i].interleaved, c.cells[i].interleaved) << i;
            EXPECT_EQ((*cells)[i].ticks, c.cells[i].ticks) << i;
        }
    }
}

TEST_F(DvdTitleCellsTest, ChaptersThatNameWhatIsNotThereGiveNoCells) {
    // Program 4 of a chain of three, program 0 where they count from 1, and a title without
    // chapters.
    for (const std::vector<int>& programs : {std::vector<int>{1, 4}, std::vector<int>{0}, std::vector<int>{}}) {
        Chapters(programs);
        EXPECT_FALSE(DvdTitleCells(titleSet_, 1).has_value()) << programs.size();
    }
    Chapters({1});
    // The part table holds one title.
    EXPECT_FALSE(DvdTitleCells(titleSet_, 2).has_value());
    // Chapter 1 now names chain 2 where there is only one.
    parts_[0].pgcn = 2;
    EXPECT_FALSE(DvdTitleCells(titleSet_, 1).has_value());
    // Program 3 now starts at cell 5 of a chain of four. The part is set back to chain 1, so that
    // only the cell is out of range.
    programs_[2] = 5;
    parts_[0] = {1, 3};
    EXPECT_FALSE(DvdTitleCells(titleSet_, 1).has_value());
}

// The title plays a second chain of one cell (blocks 1000 to 1099) first,
// then the fixture's, and names a third that is not there.
TEST_F(DvdTitleCellsTest, ATitlesChainsAreThoseItsPartsNameInTheirOrderOnceEach) {
    cell_playback_t other = {};
    other.first_sector = 1000;
    other.last_sector = 1099;
    pgc_t second = {};
    second.nr_of_programs = 1;
    second.nr_of_cells = 1;
    pgc_program_map_t program = 1;
    second.program_map = &program;
    second.cell_playback = &other;
    // A part names a chain by its place here, from 1: the fixture's chain is 1, the new one 2.
    pgci_srp_t both[2] = {search_, {}};
    both[1].pgc = &second;
    chains_.nr_of_pgci_srp = 2;
    chains_.pgci_srp = both;
    // Chain 2 comes first as part 1 names it, then chain 1 from part 2. Part 3 names the absent
    // chain and is passed over; parts 4 and 5 name chains already listed.
    parts_ = {{2, 1}, {1, 1}, {3, 1}, {1, 3}, {2, 1}};
    title_.ptt = parts_.data();
    title_.nr_of_ptts = uint16_t(parts_.size());

    const std::vector<TDvdTitleChain> chains = DvdTitleChains(titleSet_, 1);
    ASSERT_EQ(chains.size(), 2u);
    EXPECT_EQ(chains[0].number, 2);
    EXPECT_EQ(chains[0].firstPart, 1);
    EXPECT_EQ(chains[0].blocks, 100);
    EXPECT_EQ(chains[1].number, 1);
    EXPECT_EQ(chains[1].firstPart, 2);
    // Blocks 0 to 349, the gaps between cells included; the cells alone would make 200.
    EXPECT_EQ(chains[1].blocks, 350);
}

} // namespace
