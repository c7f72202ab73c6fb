/*
 * Plays a disc through a libdvdnav session and translates what comes out into events, state and
 * commands. Open first opens the session, then reads the disc's fixed facts through a libdvdread
 * reader of its own. Next turns one step of the session into one event, while the state queries
 * ask libdvdnav through the session's handle. PlayTitle, PlayAtTime and CallMenu call the
 * session's BeforePlay first, since a play after a stop needs the navigation reset.
 */
#include "engine/DvdLibMachine.h"

#include <cstdlib>

#include "engine/DvdLibraries.h"

namespace {

// The video standard and shape of the disc's menus, or of its first title set
// on a disc without menus (PAL 4:3 when it does not say), and whether it has
// a first-play program.
TDvdDiscFacts ReadDiscFacts(const std::string& path) {
    const TDvdLibraries& dvd = DvdLibraries();
    TDvdDiscFacts facts;
    dvd_reader_t* reader = dvd.DVDOpen2(nullptr, &SilentReaderLogger(), path.c_str());
    // Facts keep their defaults, a first-play program included, when the disc gives no reader;
    // Open does not fail for that.
    if (!reader) return facts;
    // Format code 1 is PAL and 0 NTSC; aspect code 3 is 16:9 and 0 is 4:3.
    const auto take = [&facts](const video_attr_t& video) {
        facts.video.pal = video.video_format == 1;
        facts.video.widescreen = video.display_aspect_ratio == 3;
    };
    bool managerMenus = false;
    // Number 0 is the video manager, and 1 below is the first title set. A manager that does not
    // open leaves firstPlay true and the video facts to the title set.
    if (ifo_handle_t* manager = dvd.ifoOpen(reader, 0)) {
        const vmgi_mat_t* attributes = manager->vmgi_mat;
        // A disc without menus leaves the manager's video attributes empty.
        managerMenus = attributes && attributes->vmgm_vobs != 0;
        if (managerMenus) take(attributes->vmgm_video_attr);
        facts.firstPlay = manager->first_play_pgc != nullptr;
        dvd.ifoClose(manager);
    }
    if (!managerMenus) {
        if (ifo_handle_t* titleSet = dvd.ifoOpen(reader, 1)) {
            if (const vtsi_mat_t* attributes = titleSet->vtsi_mat) take(attributes->vts_video_attr);
            dvd.ifoClose(titleSet);
        }
    }
    dvd.DVDClose(reader);
    return facts;
}

} // namespace

std::unique_ptr<TLibDvdMachine> TLibDvdMachine::Open(const String& path, String& error) {
    std::unique_ptr<TDvdNavSession> session = TDvdNavSession::Open(path, error);
    if (!session) return nullptr;
    return std::make_unique<TLibDvdMachine>(std::move(session), ReadDiscFacts(path.ToUtf8()));
}

// The handle is taken from session_, as the parameter is empty once moved from; the session still
// owns and closes it.
TLibDvdMachine::TLibDvdMachine(std::unique_ptr<TDvdNavSession> session, TDvdDiscFacts facts)
    : session_(std::move(session)), nav_(session_->Nav()), facts_(facts) {}

// Faults are judged before the event code, because a held or damaged block still carries
// DVDNAV_BLOCK_OK or DVDNAV_NAV_PACKET and would pass for a good one. An unreadable or endless
// step leaves length unwritten.
TDvdMachineEvent TLibDvdMachine::Next(uint8_t* buffer, int& length, int& stillSeconds) {
    const TDvdNavStep step = session_->Next(buffer);
    if (step.kind == TDvdNavStep::TKind::Unreadable) return TDvdMachineEvent::ReadError;
    // Navigation that loops without a block ends as the disc's own end does.
    if (step.kind == TDvdNavStep::TKind::Endless) return TDvdMachineEvent::Stop;
    length = step.length;
    // A block held under judgement is no event yet; damage is a block that does not read.
    if (step.held) return TDvdMachineEvent::Other;
    if (step.blockFault)
        return *step.blockFault == TDvdFault::Encrypted ? TDvdMachineEvent::Scrambled : TDvdMachineEvent::ReadError;
    switch (step.event) {
    case DVDNAV_BLOCK_OK: return TDvdMachineEvent::Block;
    case DVDNAV_NAV_PACKET: return TDvdMachineEvent::NavPacket;
    case DVDNAV_STILL_FRAME:
        // For a still the buffer holds the library's event structure instead of a disc block.
        stillSeconds = reinterpret_cast<const dvdnav_still_event_t*>(buffer)->length;
        return TDvdMachineEvent::Still;
    case DVDNAV_WAIT: return TDvdMachineEvent::Wait;
    case DVDNAV_SPU_CLUT_CHANGE: return TDvdMachineEvent::Palette;
    case DVDNAV_HIGHLIGHT: return TDvdMachineEvent::Highlight;
    case DVDNAV_VTS_CHANGE:
    case DVDNAV_CELL_CHANGE:
    case DVDNAV_AUDIO_STREAM_CHANGE:
    case DVDNAV_SPU_STREAM_CHANGE: return TDvdMachineEvent::Location;
    case DVDNAV_HOP_CHANNEL: return TDvdMachineEvent::Hop;
    case DVDNAV_STOP: return TDvdMachineEvent::Stop;
    default: return TDvdMachineEvent::Other;
    }
}

void TLibDvdMachine::SkipStill() { session_->SkipStill(); }
void TLibDvdMachine::SkipWait() { session_->SkipWait(); }

TDvdMachineDomain TLibDvdMachine::Domain() {
    const TDvdLibraries& dvd = DvdLibraries();
    if (dvd.dvdnav_is_domain_fp(nav_)) return TDvdMachineDomain::FirstPlay;
    if (dvd.dvdnav_is_domain_vmgm(nav_)) return TDvdMachineDomain::ManagerMenu;
    if (dvd.dvdnav_is_domain_vtsm(nav_)) return TDvdMachineDomain::TitleSetMenu;
    return TDvdMachineDomain::Title;
}

bool TLibDvdMachine::Widescreen() { return DvdLibraries().dvdnav_get_video_aspect(nav_) != 0; }

void TLibDvdMachine::TitleInfo(int& title, int& chapter) {
    int32_t t = 0, part = 0;
    if (DvdLibraries().dvdnav_current_title_info(nav_, &t, &part) != DVDNAV_STATUS_OK) t = part = 0;
    title = t;
    chapter = part;
}

int TLibDvdMachine::TitleCount() {
    int32_t titles = 0;
    return DvdLibraries().dvdnav_get_number_of_titles(nav_, &titles) == DVDNAV_STATUS_OK ? titles : 0;
}

int TLibDvdMachine::ChapterCount(int title) {
    int32_t parts = 0;
    return DvdLibraries().dvdnav_get_number_of_parts(nav_, title, &parts) == DVDNAV_STATUS_OK ? parts : 0;
}

int64_t TLibDvdMachine::TitleLength(int title) {
    uint64_t* times = nullptr;
    uint64_t duration = 0;
    // The library allocates the chapter times and leaves them to the caller to free; here only the
    // duration is used. It returns the number of chapters described, so 0 means failure.
    const uint32_t described = DvdLibraries().dvdnav_describe_title_chapters(nav_, title, &times, &duration);
    std::free(times);
    return described > 0 ? int64_t(duration) : 0;
}

int64_t TLibDvdMachine::CurrentTime() { return DvdLibraries().dvdnav_get_current_time(nav_); }

void TLibDvdMachine::AngleInfo(int& current, int& count) {
    int32_t c = 0, n = 0;
    if (DvdLibraries().dvdnav_get_angle_info(nav_, &c, &n) != DVDNAV_STATUS_OK) c = n = 0;
    current = c;
    count = n;
}

user_ops_t TLibDvdMachine::ProhibitedOperations() { return DvdLibraries().dvdnav_get_restrictions(nav_); }

int TLibDvdMachine::TimeCodeRate() {
    const pci_t* pci = DvdLibraries().dvdnav_get_current_nav_pci(nav_);
    // The top two bits of the frames byte hold the rate: 0xD2 gives 3 and 0x52 gives 1, with 12
    // frames in both.
    return pci ? pci->pci_gi.e_eltm.frame_u >> 6 : 0;
}

int TLibDvdMachine::ActiveAudio() { return DvdLibraries().dvdnav_get_active_audio_stream(nav_); }
int TLibDvdMachine::ActiveSubpicture() { return DvdLibraries().dvdnav_get_active_spu_stream(nav_); }

int TLibDvdMachine::AudioLogical(int physical) {
    // The stream number goes to the library as a byte, so it must lie in 0 to 255: 256 would ask
    // for stream 0.
    return DvdLibraries().dvdnav_get_audio_logical_stream(nav_, uint8_t(physical));
}

int TLibDvdMachine::SubpictureLogical(int physical) {
    return DvdLibraries().dvdnav_get_spu_logical_stream(nav_, uint8_t(physical));
}

bool TLibDvdMachine::KaraokeAudio(int logical) {
    audio_attr_t attributes{};
    return DvdLibraries().dvdnav_get_audio_attr(nav_, uint8_t(logical), &attributes) == DVDNAV_STATUS_OK &&
           attributes.application_mode == 1;
}

uint16_t TLibDvdMachine::AudioLanguage(int logical) {
    return DvdLibraries().dvdnav_audio_stream_to_lang(nav_, uint8_t(logical));
}

uint16_t TLibDvdMachine::SubpictureLanguage(int logical) {
    return DvdLibraries().dvdnav_spu_stream_to_lang(nav_, uint8_t(logical));
}

bool TLibDvdMachine::UnitTimes(int64_t& start, int64_t& end) {
    const pci_t* pci = DvdLibraries().dvdnav_get_current_nav_pci(nav_);
    if (!pci) return false;
    start = pci->pci_gi.vobu_s_ptm;
    end = pci->pci_gi.vobu_e_ptm;
    return true;
}

int TLibDvdMachine::ButtonCount() {
    const pci_t* pci = DvdLibraries().dvdnav_get_current_nav_pci(nav_);
    // A zero hli_ss says the unit has no highlight information, so btn_ns is not read.
    // CurrentButton and ButtonActsWhenSelected rely on this 0.
    return pci && pci->hli.hl_gi.hli_ss ? pci->hli.hl_gi.btn_ns : 0;
}

int TLibDvdMachine::CurrentButton() {
    int32_t button = 0;
    // ButtonCount comes first so that a button number the library still remembers is not reported
    // where there are no buttons.
    if (ButtonCount() == 0 || DvdLibraries().dvdnav_get_current_highlight(nav_, &button) != DVDNAV_STATUS_OK) return 0;
    return button;
}

bool TLibDvdMachine::ButtonActsWhenSelected(int button) {
    const pci_t* pci = DvdLibraries().dvdnav_get_current_nav_pci(nav_);
    // Buttons count from 1 and btnit from 0, so button 3 reads btnit[2]. The range test precedes
    // the index and, with a count of 0, turns every button away.
    return pci && button >= 1 && button <= ButtonCount() && pci->hli.btnit[button - 1].auto_action_mode != 0;
}

bool TLibDvdMachine::ChosenButtonHighlight(TDvdButtonHighlight& highlight) {
    const int button = CurrentButton();
    pci_t* pci = DvdLibraries().dvdnav_get_current_nav_pci(nav_);
    dvdnav_highlight_area_t area{};
    // The 0 asks for the look of a selected button; 1 would ask for the activated one.
    if (button == 0 || !pci || DvdLibraries().dvdnav_get_highlight_area(pci, button, 0, &area) != DVDNAV_STATUS_OK)
        return false;
    // The upper half of the palette word holds the colours and the lower the contrasts: 0x3210FF80
    // splits into 0x3210 and 0xFF80.
    highlight = {area.sx, area.sy, area.ex, area.ey, uint16_t(area.palette >> 16), uint16_t(area.palette)};
    return true;
}

bool TLibDvdMachine::PlayTitle(int title, int chapter) {
    session_->BeforePlay();
    const TDvdLibraries& dvd = DvdLibraries();
    return (chapter == 0 ? dvd.dvdnav_title_play(nav_, title) : dvd.dvdnav_part_play(nav_, title, chapter)) ==
           DVDNAV_STATUS_OK;
}

bool TLibDvdMachine::PlayAtTime(int title, int64_t ticks) {
    session_->BeforePlay();
    const TDvdLibraries& dvd = DvdLibraries();
    // Ticks must not be negative, as the cast would make them a huge time. False can also mean
    // that the fallback below started the title but its search failed.
    if (dvd.dvdnav_time_play(nav_, title, uint64_t(ticks)) == DVDNAV_STATUS_OK) return true;
    // Outside a title the machine has no program chain to search: start the title first.
    return dvd.dvdnav_title_play(nav_, title) == DVDNAV_STATUS_OK &&
           dvd.dvdnav_time_search(nav_, uint64_t(ticks)) == DVDNAV_STATUS_OK;
}

bool TLibDvdMachine::CallMenu(bool titleSetRoot) {
    session_->BeforePlay();
    return DvdLibraries().dvdnav_menu_call(nav_, titleSetRoot ? DVD_MENU_Root : DVD_MENU_Title) == DVDNAV_STATUS_OK;
}

bool TLibDvdMachine::SelectButton(int button) {
    const TDvdLibraries& dvd = DvdLibraries();
    // The library looks the button up in the packet passed, here the current one, so the number
    // refers to that unit's menu.
    return dvd.dvdnav_button_select(nav_, dvd.dvdnav_get_current_nav_pci(nav_), button) == DVDNAV_STATUS_OK;
}

bool TLibDvdMachine::ActivateButton() {
    const TDvdLibraries& dvd = DvdLibraries();
    return dvd.dvdnav_button_activate(nav_, dvd.dvdnav_get_current_nav_pci(nav_)) == DVDNAV_STATUS_OK;
}

bool TLibDvdMachine::SelectAndActivateButton(int button) {
    const TDvdLibraries& dvd = DvdLibraries();
    return dvd.dvdnav_button_select_and_activate(nav_, dvd.dvdnav_get_current_nav_pci(nav_), button) ==
           DVDNAV_STATUS_OK;
}

bool TLibDvdMachine::SetAngle(int angle) { return DvdLibraries().dvdnav_angle_change(nav_, angle) == DVDNAV_STATUS_OK; }
