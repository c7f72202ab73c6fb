// A title set's tables as libdvdread hands them over, every array as long
// as its count says, their values untrusted bytes: each title checked,
// its cells and program chains listed, and its cells placed on one clock
// with navigation packs' times taken from the input. The library's own
// reading of the disc is the DVD reader process's business; this is ours.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "FuzzTarget.h"
#include "engine/DvdCellTimes.h"
#include "engine/DvdTitleCheck.h"
#include "engine/DvdTitleTables.h"

namespace {

// The input taken value by value; zeros once it runs out.
class TTaken {
public:
    TTaken(const uint8_t* data, size_t size) : data_(data), left_(size) {}

    template <class T>
    T Take() {
        T value{};
        const size_t size = sizeof value < left_ ? sizeof value : left_;
        std::memcpy(&value, data_, size);
        data_ += size;
        left_ -= size;
        return value;
    }

private:
    const uint8_t* data_;
    size_t left_;
};

// Few enough that an input reads quickly; enough for chapters across chains.
constexpr unsigned kMostChains = 6;
constexpr unsigned kMostCells = 12;
constexpr unsigned kMostTitles = 4;
constexpr unsigned kMostParts = 12;

struct TChain {
    pgc_t chain{};
    std::vector<pgc_program_map_t> programs;
    std::vector<cell_playback_t> cells;
};

void TakeChain(TTaken& in, TChain& made) {
    pgc_t& chain = made.chain;
    chain.nr_of_programs = in.Take<uint8_t>() % (kMostCells + 2);
    chain.nr_of_cells = in.Take<uint8_t>() % (kMostCells + 1);
    const auto audio = in.Take<uint8_t>();
    const auto subtitles = in.Take<uint32_t>();
    for (int stream = 0; stream < 8; ++stream) chain.audio_control[stream] = (audio >> stream & 1) ? 0x8000 : 0;
    for (int stream = 0; stream < 32; ++stream)
        chain.subp_control[stream] = (subtitles >> stream & 1) ? 0x80000000u : 0;
    for (int i = 0; i < chain.nr_of_programs; ++i) made.programs.push_back(in.Take<uint8_t>() % (kMostCells + 2));
    for (int i = 0; i < chain.nr_of_cells; ++i) {
        cell_playback_t cell{};
        const auto kind = in.Take<uint8_t>();
        cell.block_mode = kind & 3;
        cell.block_type = kind >> 2 & 3;
        cell.interleaved = kind >> 4 & 1;
        cell.playback_time = in.Take<dvd_time_t>();
        // Small sectors meet the title set's size as often as they pass it.
        cell.first_sector = in.Take<uint16_t>();
        cell.last_vobu_start_sector = in.Take<uint16_t>();
        cell.last_sector = (kind & 0x80) ? in.Take<uint32_t>() : in.Take<uint16_t>();
        made.cells.push_back(cell);
    }
    // As the library leaves them: none for no programs or cells.
    chain.program_map = made.programs.empty() ? nullptr : made.programs.data();
    chain.cell_playback = made.cells.empty() ? nullptr : made.cells.data();
}

} // namespace

FUZZ_TARGET(dvd_title_tables_fuzzer, data, size) {
    TTaken in(data, size);
    vtsi_mat_t attributes{};
    attributes.nr_of_vts_audio_streams = in.Take<uint8_t>();
    attributes.nr_of_vts_subp_streams = in.Take<uint8_t>();
    const auto objectBlocks = int64_t(in.Take<int16_t>());

    std::vector<TChain> chains(in.Take<uint8_t>() % (kMostChains + 1));
    std::vector<pgci_srp_t> pointers(chains.size());
    for (size_t i = 0; i < chains.size(); ++i) {
        TakeChain(in, chains[i]);
        // The library may leave a chain it could not read out.
        pointers[i].pgc = (in.Take<uint8_t>() & 7) != 0 ? &chains[i].chain : nullptr;
    }
    pgcit_t chainTable{};
    chainTable.nr_of_pgci_srp = uint16_t(pointers.size());
    chainTable.pgci_srp = pointers.data();

    std::vector<std::vector<ptt_info_t>> parts(in.Take<uint8_t>() % (kMostTitles + 1));
    std::vector<ttu_t> titles(parts.size());
    for (size_t t = 0; t < parts.size(); ++t) {
        parts[t].resize(in.Take<uint8_t>() % (kMostParts + 1));
        for (ptt_info_t& part : parts[t]) {
            part.pgcn = in.Take<uint8_t>() % (kMostChains + 2);
            part.pgn = in.Take<uint8_t>() % (kMostCells + 2);
        }
        titles[t].nr_of_ptts = uint16_t(parts[t].size());
        titles[t].ptt = parts[t].empty() ? nullptr : parts[t].data();
    }
    vts_ptt_srpt_t partTable{};
    partTable.nr_of_srpts = uint16_t(titles.size());
    partTable.title = titles.data();

    ifo_handle_t titleSet{};
    titleSet.vtsi_mat = &attributes;
    titleSet.vts_ptt_srpt = &partTable;
    titleSet.vts_pgcit = &chainTable;

    // Navigation packs whose times are taken from the input, 32-bit as a pack holds them.
    TDvdCellClock clock([&in](uint32_t) -> std::optional<TDvdUnitTimes> {
        if ((in.Take<uint8_t>() & 3) == 0) return std::nullopt;
        return TDvdUnitTimes{in.Take<uint32_t>(), in.Take<uint32_t>(), in.Take<uint32_t>()};
    });
    for (int title = 0; title <= int(titles.size()) + 1; ++title) {
        if (const std::optional<TDvdTitleTracks> tracks = CheckDvdTitle(titleSet, title, objectBlocks)) {
            for (const int stream : tracks->audio) Require(stream >= 0 && stream < 8, "an audio track not described");
            for (const int stream : tracks->subtitles)
                Require(stream >= 0 && stream < 32, "a subtitle track not described");
        }
        if (const std::optional<std::vector<TDvdTitleCell>> cells = DvdTitleCells(titleSet, title))
            for (const TDvdTitleCell& cell : *cells) Require(cell.chapter >= 1, "a cell before the first chapter");
        for (const TDvdTitleChain& chain : DvdTitleChains(titleSet, title)) {
            Require(chain.number >= 1 && chain.number <= int(pointers.size()), "a chain not in the table");
            for (const TDvdChainCell& cell : DvdChainCells(titleSet, title, chain.number)) {
                Require(cell.chapter >= 0 && cell.chapter <= titles[size_t(title - 1)].nr_of_ptts,
                        "a chapter the title does not have");
                clock.Place(cell.span);
            }
        }
    }
    return 0;
}
