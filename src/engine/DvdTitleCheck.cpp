#include "engine/DvdTitleCheck.h"

#include <algorithm>
#include <iterator>
#include <type_traits>

namespace {

constexpr uint16_t kAudioEnabled = 0x8000;
constexpr uint32_t kSubpictureEnabled = 0x80000000;

// The program chains a title's chapters lie in, each once; nothing when one is missing.
std::optional<std::vector<const pgc_t*>> ProgramChains(const ifo_handle_t& titleSet, int titleInSet) {
    const vts_ptt_srpt_t* parts = titleSet.vts_ptt_srpt;
    const pgcit_t* chains = titleSet.vts_pgcit;
    if (!parts || !chains || titleInSet < 1 || titleInSet > parts->nr_of_srpts) return std::nullopt;
    const ttu_t& title = parts->title[titleInSet - 1];
    std::vector<const pgc_t*> found;
    for (int part = 0; part < title.nr_of_ptts; ++part) {
        const int number = title.ptt[part].pgcn;
        if (number < 1 || number > chains->nr_of_pgci_srp || !chains->pgci_srp[number - 1].pgc) return std::nullopt;
        const pgc_t* chain = chains->pgci_srp[number - 1].pgc;
        if (std::find(found.begin(), found.end(), chain) == found.end()) found.push_back(chain);
    }
    if (found.empty()) return std::nullopt;
    return found;
}

// The blocks of Chain's cells; nothing when a cell does not lie inside the Objects blocks.
std::optional<int64_t> CellBlocks(const pgc_t& chain, int64_t objects) {
    if (chain.nr_of_cells > 0 && !chain.cell_playback) return std::nullopt;
    int64_t blocks = 0;
    for (int i = 0; i < chain.nr_of_cells; ++i) {
        const cell_playback_t& cell = chain.cell_playback[i];
        if (cell.first_sector > cell.last_sector || (objects >= 0 && cell.last_sector >= objects)) return std::nullopt;
        blocks += int64_t(cell.last_sector) - cell.first_sector + 1;
    }
    return blocks;
}

// Adds to Streams the logical streams (0 to Count - 1) Enabled says are
// on; false when one is on that only the first Described are described.
template <class Enabled>
bool AddEnabled(int count, int described, Enabled enabled, std::vector<int>& streams) {
    for (int stream = 0; stream < count; ++stream) {
        if (!enabled(stream)) continue;
        if (stream >= described) return false;
        if (std::find(streams.begin(), streams.end(), stream) == streams.end()) streams.push_back(stream);
    }
    return true;
}

} // namespace

std::optional<TDvdTitleTracks> CheckDvdTitle(const ifo_handle_t& titleSet, int titleInSet, int64_t objectBlocks) {
    const vtsi_mat_t* attributes = titleSet.vtsi_mat;
    const std::optional<std::vector<const pgc_t*>> chains = ProgramChains(titleSet, titleInSet);
    if (!attributes || !chains) return std::nullopt;
    const int audio = std::min<int>(attributes->nr_of_vts_audio_streams, std::size(attributes->vts_audio_attr));
    const int subtitles = std::min<int>(attributes->nr_of_vts_subp_streams, std::size(attributes->vts_subp_attr));
    TDvdTitleTracks tracks;
    int64_t blocks = 0;
    for (const pgc_t* chain : *chains) {
        const std::optional<int64_t> cells = CellBlocks(*chain, objectBlocks);
        if (!cells) return std::nullopt;
        blocks += *cells;
        // The chain is packed: its controls are read by value.
        const auto audioOn = [chain](int stream) { return (chain->audio_control[stream] & kAudioEnabled) != 0; };
        const auto subtitleOn = [chain](int stream) { return (chain->subp_control[stream] & kSubpictureEnabled) != 0; };
        if (!AddEnabled(std::extent_v<decltype(pgc_t::audio_control)>, audio, audioOn, tracks.audio) ||
            !AddEnabled(std::extent_v<decltype(pgc_t::subp_control)>, subtitles, subtitleOn, tracks.subtitles))
            return std::nullopt;
    }
    if (blocks == 0) return std::nullopt;
    return tracks;
}
