#pragma once
// The titles of a DVD-Video disc, folder or image, as a scan finds them, each
// with its chapters, audio tracks and subtitle tracks.

#include <memory>
#include <stop_token>
#include <vector>

#include "engine/DvdNavigation.h"
#include "engine/InputFaults.h"
#include "platform/rtl/TObject.h"

// The items below stand for entries of their title's record and live as long as it.
class TDvdChapter : public TObject {
public:
    explicit TDvdChapter(const TDvdChapterItem& item) : item_(item) {}

    // From 1.
    int Number() const noexcept { return item_.number; }
    // Seconds from the title's start.
    double Start() const noexcept { return item_.start; }
    double Duration() const noexcept { return item_.duration; }

private:
    const TDvdChapterItem& item_;
};

class TDvdAudio : public TObject {
public:
    explicit TDvdAudio(const TDvdAudioItem& item) : item_(item) {}

    // Two letters ("en"); empty when the disc names none.
    const String& Language() const noexcept { return item_.language; }
    // "AC-3", "MPEG-1", "MPEG-2", "LPCM", "DTS" or "SDDS"; empty when unknown.
    const String& Format() const noexcept { return item_.format; }
    int Channels() const noexcept { return item_.channels; }

private:
    const TDvdAudioItem& item_;
};

class TDvdSubtitle : public TObject {
public:
    explicit TDvdSubtitle(const TDvdSubtitleItem& item) : item_(item) {}

    // Two letters; empty when the disc names none.
    const String& Language() const noexcept { return item_.language; }

private:
    const TDvdSubtitleItem& item_;
};

class TDvdTitle : public TObject {
public:
    // Played: the title's blocks as it plays from its first chapter
    // (IDvdNavigation::Played), none when not told.
    explicit TDvdTitle(TDvdTitleRecord record, std::vector<TDvdPlayedStretch> played = {});

    // The title's number on the disc (from 1), which TDvdStream takes.
    int Index() const noexcept { return record_.index; }
    int Hours() const noexcept { return record_.hours; }
    int Minutes() const noexcept { return record_.minutes; }
    int Seconds() const noexcept { return record_.seconds; }
    // The seconds a conversion of chapters First..Last (from 1) reads: as the
    // title plays from chapter First's first stretch among those it plays
    // from its first chapter, until it leaves them; where it does not play
    // chapter First or tells no times, the chapters' own durations.
    double ChaptersSeconds(int first, int last) const;
    int AngleCount() const noexcept { return record_.angleCount; }
    int ChapterCount() const noexcept { return static_cast<int>(chapters_.size()); }
    int AudioCount() const noexcept { return static_cast<int>(audio_.size()); }
    int SubtitleCount() const noexcept { return static_cast<int>(subtitles_.size()); }
    // Indexes from 0, in the disc's order; raise EListError out of range.
    TDvdChapter* Chapters(int index) const;
    TDvdAudio* Audio(int index) const;
    TDvdSubtitle* Subtitles(int index) const;

private:
    const TDvdTitleRecord record_;
    const std::vector<TDvdPlayedStretch> played_;
    std::vector<std::unique_ptr<TDvdChapter>> chapters_;
    std::vector<std::unique_ptr<TDvdAudio>> audio_;
    std::vector<std::unique_ptr<TDvdSubtitle>> subtitles_;
};

class TDvdInfo : public TObject {
public:
    // Scans every title (the first 99, the most a disc has; a title's
    // angles count to 9 at most), gives it the length it plays from its
    // first chapter, where its navigation tells it, and reads its first and
    // last blocks; a title that cannot be scanned or started, whose
    // information does not add up or whose packs are scrambled is left out,
    // so list positions may differ from title numbers. Once Stop is requested no further title is scanned.
    // Raises Exception "Can not open DVD", or the opener's own.
    explicit TDvdInfo(const String& path, const TDvdNavigationOpener& open = OpenDvdNavigation,
                      std::stop_token stop = {});

    const String& Path() const noexcept { return path_; }
    int TitleCount() const noexcept { return static_cast<int>(titles_.size()); }
    // Index from 0; raises EListError out of range.
    TDvdTitle* Titles(int index) const;
    // The titles the scan found not to read (a damaged disc, an image cut
    // short, an encrypted disc, information that does not add up), listed or
    // left out, in disc order, a block that does not read named where a
    // reading from the title's start meets it; DvdReadFaultMessage for them,
    // empty when there are none.
    const std::vector<TUnreadableDvdTitle>& Unreadable() const noexcept { return unreadable_; }
    String Damage() const;

private:
    String path_;
    std::vector<std::unique_ptr<TDvdTitle>> titles_;
    std::vector<TUnreadableDvdTitle> unreadable_;
};
