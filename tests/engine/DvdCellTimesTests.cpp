#include "engine/DvdCellTimes.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

// A cell of Blocks blocks from First whose first unit starts at Start and
// whose last unit ends at End; times below 0: its navigation packs do not read.
struct TTestCell {
    uint32_t first, blocks;
    int64_t start, end;
    unsigned blockMode = BLOCK_MODE_NOT_IN_BLOCK;
    unsigned blockType = BLOCK_TYPE_NONE;
};

// The shifts of Chains' cells, the chains played one after the other.
std::vector<int64_t> Shifts(const std::vector<std::vector<TTestCell>>& chains) {
    std::map<uint32_t, TDvdUnitTimes> units;
    std::vector<TDvdCellSpan> spans;
    for (const std::vector<TTestCell>& cells : chains)
        for (const TTestCell& cell : cells) {
            const TDvdCellSpan span{cell.first, cell.first + cell.blocks - 10,
                                    cell.blockType == BLOCK_TYPE_ANGLE_BLOCK && cell.blockMode != BLOCK_MODE_FIRST_CELL};
            spans.push_back(span);
            if (cell.start < 0) continue;
            // Units of the same length, so a cell's last unit starts where its first would end.
            units[span.firstSector] = {cell.start, cell.start + 100, cell.start};
            units[span.lastUnitSector] = {cell.end - 100, cell.end, cell.start};
        }
    return DvdCellShifts(spans, [&units](uint32_t sector) -> std::optional<TDvdUnitTimes> {
        const auto found = units.find(sector);
        if (found == units.end()) return std::nullopt;
        return found->second;
    });
}

TEST(DvdCellTimes, EachCellRunsOnFromTheEndOfTheCellPlayedBeforeIt) {
    constexpr unsigned kAngles = BLOCK_TYPE_ANGLE_BLOCK;
    const struct {
        const char* name;
        std::vector<std::vector<TTestCell>> chains;
        std::vector<int64_t> shifts;
    } cases[] = {
        {"one stream three times",
         {{{0, 475, 48600, 499138}, {475, 475, 48600, 499138}, {950, 475, 48600, 499138}}},
         {0, 450538, 901076}},
        {"cells of one clock", {{{0, 100, 1000, 5000}, {100, 100, 5000, 9000}, {200, 50, 9000, 9500}}}, {0, 0, 0}},
        {"a later object starting later", {{{0, 100, 1000, 5000}, {100, 100, 900000, 904000}}}, {0, 5000 - 900000}},
        {"a cell whose navigation does not read",
         {{{0, 100, 1000, 5000}, {100, 100, -1, -1}, {200, 100, 1000, 5000}}},
         {0, 0, 0}},
        {"an angle block",
         {{{0, 100, 0, 100},
           {100, 100, 1000, 1100, BLOCK_MODE_FIRST_CELL, kAngles},
           {200, 100, 5000, 5100, BLOCK_MODE_IN_BLOCK, kAngles},
           {300, 100, 7000, 7100, BLOCK_MODE_LAST_CELL, kAngles},
           {400, 100, 0, 50}}},
         {0, -900, -4900, -6900, 200}},
        {"a chain played after another",
         {{{0, 475, 48600, 499138}}, {{475, 200, 48600, 120000}, {675, 275, 120000, 499138}}},
         {0, 450538, 450538}},
    };
    for (const auto& c : cases) EXPECT_EQ(Shifts(c.chains), c.shifts) << c.name;
}

} // namespace
