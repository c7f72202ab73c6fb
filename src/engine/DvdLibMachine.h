/*
 * Declares the machine that answers from libdvdnav directly. Open builds one for a disc, Next
 * drives the playback step by step, and the queries report where the machine stands between steps.
 * The commands steer what later calls of Next give.
 */
#pragma once
// The DVD mode's machine on libdvdnav in this process: the DVD reader process
// (ostrel-dvd-reader) runs it. The program itself opens
// TDvdMachine::Open, which reaches it through the reader.

#include "engine/DvdBlockCheck.h"
#include "engine/DvdMachine.h"
#include "engine/DvdNavRestart.h"

struct dvdnav_s;

class TLibDvdMachine final : public TDvdMachine {
public:
    // Null, with the reason in Error, when the disc does not open.
    static std::unique_ptr<TLibDvdMachine> Open(const String& path, String& error);
    TLibDvdMachine(dvdnav_s* nav, TDvdDiscFacts facts);
    ~TLibDvdMachine() override;

    // The reference points into the machine and lasts as long as it does.
    const TDvdVideoFormat& VideoFormat() const noexcept override { return facts_.video; }
    bool HasFirstPlay() const noexcept override { return facts_.firstPlay; }
    TDvdMachineEvent Next(uint8_t* buffer, int& length, int& stillSeconds) override;
    // A still, and likewise a wait, comes back from each Next until it is skipped.
    void SkipStill() override;
    void SkipWait() override;

    TDvdMachineDomain Domain() override;
    bool Widescreen() override;
    void TitleInfo(int& title, int& chapter) override;
    int TitleCount() override;
    int ChapterCount(int title) override;
    int64_t TitleLength(int title) override;
    int64_t CurrentTime() override;
    void AngleInfo(int& current, int& count) override;
    user_ops_t ProhibitedOperations() override;
    int TimeCodeRate() override;
    int ActiveAudio() override;
    int ActiveSubpicture() override;
    int AudioLogical(int physical) override;
    int SubpictureLogical(int physical) override;
    bool KaraokeAudio(int logical) override;
    uint16_t AudioLanguage(int logical) override;
    uint16_t SubpictureLanguage(int logical) override;
    // Start and End are unchanged when this returns false.
    bool UnitTimes(int64_t& start, int64_t& end) override;
    int ButtonCount() override;
    int CurrentButton() override;
    bool ButtonActsWhenSelected(int button) override;
    bool ChosenButtonHighlight(TDvdButtonHighlight& highlight) override;

    bool PlayTitle(int title, int chapter) override;
    // Ticks are 90 kHz, so 60 seconds into a title is 5400000.
    bool PlayAtTime(int title, int64_t ticks) override;
    bool CallMenu(bool titleSetRoot) override;
    bool SelectButton(int button) override;
    bool ActivateButton() override;
    bool SelectAndActivateButton(int button) override;
    bool SetAngle(int angle) override;

private:
    dvdnav_s* nav_;
    // Read once when Open builds the machine, so these answers need no library call later.
    TDvdDiscFacts facts_;
    TDvdNavRestart restart_;
    TScrambleWatch scramble_;
};
