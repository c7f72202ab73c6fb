/*
 * Flattens a DVD title set's navigation tables into lists: the cells a title plays, the program
 * chains it goes through, and one chain's cells with their positions. ChainOf and FirstCellOf
 * check each number, counted from 1, before it serves as an index, and ChapterCells uses them to
 * give each chapter a half-open range of cells. A bad chapter makes DvdTitleCells return nothing,
 * while DvdTitleChains passes over the part and DvdChainCells still lists the chain with its
 * chapters left at 0.
 */
#include "engine/DvdTitleTables.h"

#include <algorithm>

namespace {

// The high four bits are the tens: 0x59 gives 5 * 10 + 9 = 59.
int Bcd(uint8_t value) { return (value >> 4) * 10 + (value & 0x0F); }

// The cells [First, End) of Chain (from 0) that one of its chapters plays.
struct TChapterCells {
    // Points into the title set's own tables, so a range must not outlive them.
    const pgc_t* chain = nullptr;
    int first = 0;
    int end = 0;
};

// The program chain Number (from 1) of Chains; null when it is not there.
const pgc_t* ChainOf(const pgcit_t& chains, int number) {
    if (number < 1 || number > chains.nr_of_pgci_srp) return nullptr;
    const pgc_t* chain = chains.pgci_srp[number - 1].pgc;
    // Cells may be missing only when the chain counts none, so callers can index cell_playback up
    // to nr_of_cells.
    return chain && chain->program_map && (chain->cell_playback || chain->nr_of_cells == 0) ? chain : nullptr;
}

// The first cell (from 0) of Program (from 1) of Chain; -1 when there is none.
int FirstCellOf(const pgc_t& chain, int program) {
    if (program < 1 || program > chain.nr_of_programs) return -1;
    // The map holds cell numbers from 1; an entry of 0 becomes -1 here and fails the range check.
    const int cell = chain.program_map[program - 1] - 1;
    return cell >= 0 && cell < chain.nr_of_cells ? cell : -1;
}

// Gives one range per part in order, so a range's index + 1 is its chapter number.
std::optional<std::vector<TChapterCells>> ChapterCells(const ifo_handle_t& titleSet, int titleInSet) {
    const vts_ptt_srpt_t* parts = titleSet.vts_ptt_srpt;
    if (!parts || !titleSet.vts_pgcit || titleInSet < 1 || titleInSet > parts->nr_of_srpts) return std::nullopt;
    const ttu_t& title = parts->title[titleInSet - 1];
    if (title.nr_of_ptts == 0 || !title.ptt) return std::nullopt;
    std::vector<TChapterCells> chapters;
    for (int part = 0; part < title.nr_of_ptts; ++part) {
        const ptt_info_t& at = title.ptt[part];
        const pgc_t* chain = ChainOf(*titleSet.vts_pgcit, at.pgcn);
        const int first = chain ? FirstCellOf(*chain, at.pgn) : -1;
        if (first < 0) return std::nullopt;
        int end = chain->nr_of_cells;
        if (part + 1 < title.nr_of_ptts) {
            const ptt_info_t& next = title.ptt[part + 1];
            // With programs starting at cells 0 and 3, the first chapter is [0, 3). The maximum
            // keeps one cell in the range when the map puts the next program at the same or an
            // earlier cell.
            if (next.pgcn == at.pgcn && next.pgn > at.pgn) end = std::max(first + 1, FirstCellOf(*chain, next.pgn));
        }
        chapters.push_back({chain, first, end});
    }
    return chapters;
}

} // namespace

// For 01:02:03 and a last byte of 0x52 (rate 1, 12 frames): 3723 * 90000 + 12 * 3600 = 335113200
// ticks.
uint64_t DvdTimeTicks(const dvd_time_t& time) {
    const uint64_t seconds = uint64_t(Bcd(time.hour)) * 3600 + uint64_t(Bcd(time.minute)) * 60 + Bcd(time.second);
    const int frames = Bcd(time.frame_u & 0x3F);
    uint64_t frameTicks = 0;
    switch (time.frame_u >> 6) {
    case 1: frameTicks = kDvdTicksPerSecond / 25; break;
    // Multiplying first keeps the division exact, at 3003 ticks a frame.
    case 3: frameTicks = kDvdTicksPerSecond * 1001 / 30000; break;
    default: break;
    }
    return seconds * kDvdTicksPerSecond + uint64_t(frames) * frameTicks;
}

std::optional<std::vector<TDvdTitleCell>> DvdTitleCells(const ifo_handle_t& titleSet, int titleInSet) {
    const std::optional<std::vector<TChapterCells>> chapters = ChapterCells(titleSet, titleInSet);
    if (!chapters) return std::nullopt;
    std::vector<TDvdTitleCell> cells;
    for (size_t chapter = 0; chapter < chapters->size(); ++chapter) {
        const TChapterCells& span = (*chapters)[chapter];
        for (int i = span.first; i < span.end; ++i) {
            const cell_playback_t& cell = span.chain->cell_playback[i];
            // An angle block holds one cell per angle, the first angle's first.
            if (cell.block_type == BLOCK_TYPE_ANGLE_BLOCK && cell.block_mode != BLOCK_MODE_FIRST_CELL) continue;
            cells.push_back({int(chapter) + 1, cell.first_sector, cell.last_sector, cell.last_vobu_start_sector,
                             cell.interleaved != 0,
                             DvdTimeTicks(cell.playback_time)});
        }
    }
    return cells;
}

std::vector<TDvdTitleChain> DvdTitleChains(const ifo_handle_t& titleSet, int titleInSet) {
    std::vector<TDvdTitleChain> chains;
    const vts_ptt_srpt_t* parts = titleSet.vts_ptt_srpt;
    if (!parts || !titleSet.vts_pgcit || titleInSet < 1 || titleInSet > parts->nr_of_srpts ||
        !parts->title[titleInSet - 1].ptt)
        return chains;
    const ttu_t& title = parts->title[titleInSet - 1];
    for (int part = 0; part < title.nr_of_ptts; ++part) {
        const int number = title.ptt[part].pgcn;
        const pgc_t* chain = ChainOf(*titleSet.vts_pgcit, number);
        // An empty chain must go before its first and last cells are indexed below.
        if (!chain || chain->nr_of_cells == 0 ||
            std::any_of(chains.begin(), chains.end(), [number](const TDvdTitleChain& c) { return c.number == number; }))
            continue;
        // Signed 64-bit arithmetic lets a last block before the first give a negative count, which
        // becomes 0 instead of wrapping round.
        const int64_t blocks = int64_t(chain->cell_playback[chain->nr_of_cells - 1].last_sector) -
                               chain->cell_playback[0].first_sector + 1;
        chains.push_back({number, part + 1, std::max<int64_t>(0, blocks)});
    }
    return chains;
}

std::vector<TDvdChainCell> DvdChainCells(const ifo_handle_t& titleSet, int titleInSet, int number) {
    std::vector<TDvdChainCell> cells;
    const pgc_t* chain = titleSet.vts_pgcit ? ChainOf(*titleSet.vts_pgcit, number) : nullptr;
    if (!chain) return cells;
    // One entry per cell; ranges from ChapterCells end within nr_of_cells, and where two overlap
    // the later part wins.
    std::vector<int> chapters(size_t(chain->nr_of_cells), 0);
    if (const std::optional<std::vector<TChapterCells>> parts = ChapterCells(titleSet, titleInSet))
        for (size_t part = 0; part < parts->size(); ++part)
            if ((*parts)[part].chain == chain)
                for (int i = (*parts)[part].first; i < (*parts)[part].end; ++i) chapters[size_t(i)] = int(part) + 1;
    int64_t start = 0;
    int standsFor = 0;
    for (int i = 0; i < chain->nr_of_cells; ++i) {
        const cell_playback_t& cell = chain->cell_playback[i];
        const bool otherAngle = cell.block_type == BLOCK_TYPE_ANGLE_BLOCK && cell.block_mode != BLOCK_MODE_FIRST_CELL;
        // With an angle block over cells 2 to 4 of five, the values are 1, 2, 2, 2, 5.
        if (!otherAngle) standsFor = i + 1;
        const int64_t blocks = std::max<int64_t>(0, int64_t(cell.last_sector) - cell.first_sector + 1);
        cells.push_back({{cell.first_sector, cell.last_vobu_start_sector, otherAngle}, start, blocks, standsFor,
                         cell.cell_cmd_nr != 0, chapters[size_t(i)], DvdTimeTicks(cell.playback_time)});
        // Cells of other angles count too, so later cells start after the whole angle block.
        start += blocks;
    }
    return cells;
}
