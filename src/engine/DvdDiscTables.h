#pragma once
// A disc's titles as its information files describe them, read through
// libdvdread alone: what a scan lists of a title, and the cells it plays.
// None of the disc's commands runs, so a disc whose programs jump without
// end still describes its titles.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_types.h>

#include "engine/DvdCellTimes.h"
#include "engine/DvdNavigation.h"
#include "engine/DvdTitleTables.h"

// The libraries' own headers stay out of this one: libdvdnav's repeat names
// the media types publish.
struct TDvdLibraries;

// The navigation packs of Objects, a title set's opened title video objects.
TDvdUnitAt DvdUnitsOf(dvd_file_t* objects);

struct TDvdIfoClose {
    void operator()(ifo_handle_t* ifo) const;
};
using TDvdIfoPtr = std::unique_ptr<ifo_handle_t, TDvdIfoClose>;

class TDvdDiscTables {
public:
    // Opens the disc, VIDEO_TS folder or image at Path (UTF-8).
    explicit TDvdDiscTables(const std::string& path);
    ~TDvdDiscTables();
    TDvdDiscTables(const TDvdDiscTables&) = delete;
    TDvdDiscTables& operator=(const TDvdDiscTables&) = delete;

    // Whether the disc and its video manager's information read.
    bool Opened() const noexcept { return manager_ != nullptr; }
    int TitleCount() const noexcept;
    // Of Title (from 1); 0 when the disc has no such title.
    int AngleCount(int title) const noexcept;
    // Title with its chapters, length and tracks; nothing when the disc has
    // no such title, or, with Fault set, when its title set's information
    // does not read (Unreadable) or does not add up (Damaged).
    std::optional<TDvdTitleRecord> ScanTitle(int title, std::optional<TUnreadableDvdTitle>& fault);
    // The cells Title plays, in order, and the number of its title set,
    // whose title video objects hold them; nothing when the disc has no such
    // title or its information does not read or add up.
    std::optional<std::vector<TDvdTitleCell>> Cells(int title, int& titleSet);
    // The cells of each program chain Title plays (DvdChainCells), by
    // chain; none when its information does not read.
    std::map<int, std::vector<TDvdChainCell>> ChainCells(int title) const;
    // The shifts (DvdCellTimes.h) of Cells of Title's title set played in
    // the order given; none when its video objects do not read.
    std::vector<int64_t> CellShifts(int title, const std::vector<TDvdCellSpan>& cells) const;
    // The program chains Title plays (DvdTitleTables.h); none when its
    // information does not read.
    std::vector<TDvdTitleChain> Chains(int title) const;
    dvd_reader_t* Reader() const noexcept { return reader_; }

private:
    const title_info_t* Title(int title) const noexcept;
    TDvdIfoPtr TitleSet(const title_info_t& title) const;
    // The blocks of title set Number's title video objects; -1 when they do not say.
    int64_t ObjectBlocks(int number) const;

    const TDvdLibraries& dvd_;
    dvd_reader_t* reader_ = nullptr;
    TDvdIfoPtr manager_; // the video manager's information
};
