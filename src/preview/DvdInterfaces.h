#pragma once
// The DVD graph: a builder that makes a graph playing a disc, and the two
// interfaces its navigator hands out, one to steer the playback and one to
// ask where it stands. Titles, chapters and buttons count from 1; audio,
// subpicture streams from 0; angles from 1. Calls come from the GUI thread.

#include "platform/media/MediaInterfaces.h"

inline constexpr TGUID CLSID_DvdGraphBuilder = TGUID::Parse("{7A3C5E10-2D4B-4F61-8A9C-0B1E2D3F4B07}");

class IDvdGraphBuilder : public virtual IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{7A3C5E10-2D4B-4F61-8A9C-0B1E2D3F4A19}");
    // The graph the builder made and builds in.
    virtual HRESULT GetFiltergraph(TIntfPtr<IGraphBuilder>& graph) = 0;
    // An interface of the navigator (IDvdControl2, IDvdInfo2, ...) in *Obj;
    // E_NOINTERFACE before a disc was rendered.
    virtual HRESULT GetDvdInterface(const TGUID& iid, void** obj) = 0;
    // Opens the disc at Path (a mount point, a VIDEO_TS folder or an image)
    // and renders its pictures and sound into the renderers of the graph (a
    // sound renderer is made when none is there). VFW_E_DVD_RENDERFAIL when
    // the disc does not open; S_FALSE when a stream found no renderer.
    virtual HRESULT RenderDvdVideoVolume(const String& path) = 0;
};

// Where the playback stands.
struct DVD_PLAYBACK_LOCATION2 {
    ULONG TitleNum = 0;
    ULONG ChapterNum = 0;
    DVD_HMSF_TIMECODE TimeCode{};
    // DVD_TIMECODE_FLAGS: what the time code's frames count.
    ULONG TimeCodeFlags = 0;
};

class IDvdControl2 : public virtual IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{7A3C5E10-2D4B-4F61-8A9C-0B1E2D3F4A1A}");
    // Results: S_OK, E_INVALIDARG for a number outside the disc, VFW_E_DVD_OPERATION_INHIBITED
    // when the disc forbids the operation now, VFW_E_DVD_INVALIDDOMAIN for an operation
    // the current domain does not offer.
    virtual HRESULT PlayTitle(ULONG title) = 0;
    virtual HRESULT PlayChapterInTitle(ULONG title, ULONG chapter) = 0;
    virtual HRESULT PlayAtTimeInTitle(ULONG title, const DVD_HMSF_TIMECODE& time) = 0;
    // Plays Count chapters from Chapter, then stops (EC_DVD_CHAPTER_AUTOSTOP).
    virtual HRESULT PlayChaptersAutoStop(ULONG title, ULONG chapter, ULONG count) = 0;
    // Plays from Start to End of the title, then stops (EC_DVD_PLAYPERIOD_AUTOSTOP).
    virtual HRESULT PlayPeriodInTitleAutoStop(ULONG title, const DVD_HMSF_TIMECODE& start,
                                              const DVD_HMSF_TIMECODE& end) = 0;
    // Ends the playback: the domain becomes Stop.
    virtual HRESULT StopPlayback() = 0;
    // The title's root menu (from a title) or the disc's title menu.
    virtual HRESULT ShowMenu(DVD_DOMAIN menu) = 0;
    virtual HRESULT SelectAudioStream(ULONG stream) = 0;
    virtual HRESULT SelectSubpictureStream(ULONG stream) = 0;
    virtual HRESULT SetSubpictureState(bool shown) = 0;
    virtual HRESULT SelectAngle(ULONG angle) = 0;
    virtual HRESULT SelectButton(ULONG button) = 0;
    virtual HRESULT ActivateButton() = 0;
    virtual HRESULT SelectAndActivateButton(ULONG button) = 0;
};

class IDvdInfo2 : public virtual IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{7A3C5E10-2D4B-4F61-8A9C-0B1E2D3F4A1B}");
    virtual HRESULT GetCurrentDomain(DVD_DOMAIN* domain) = 0;
    // The title, chapter and time in the title playing (0 outside a title).
    virtual HRESULT GetCurrentLocation(DVD_PLAYBACK_LOCATION2* location) = 0;
    virtual HRESULT GetTotalTitleTime(DVD_HMSF_TIMECODE* time) = 0;
    virtual HRESULT GetNumberOfTitles(ULONG* titles) = 0;
    virtual HRESULT GetNumberOfChapters(ULONG title, ULONG* chapters) = 0;
    virtual HRESULT GetCurrentAudio(ULONG* available, ULONG* current) = 0;
    virtual HRESULT GetCurrentSubpicture(ULONG* available, ULONG* current, bool* shown) = 0;
    virtual HRESULT GetCurrentAngle(ULONG* available, ULONG* current) = 0;
    virtual HRESULT GetCurrentButton(ULONG* available, ULONG* current) = 0;
    // The user operations the disc forbids now (VALID_UOP_FLAG bits); 0 allows all.
    virtual HRESULT GetCurrentUOPS(ULONG* prohibited) = 0;
    // The two-letter code of a stream's language in a 16-bit value (see
    // DvdLanguage.h), 0 when the disc gives none; E_INVALIDARG for no such stream.
    virtual HRESULT GetAudioLanguage(ULONG stream, WORD* language) = 0;
    virtual HRESULT GetSubpictureLanguage(ULONG stream, WORD* language) = 0;
};
