#pragma once
// The wizards' preview: plays a source in a video window, shows where it is,
// and marks the start and end of the part to convert on the seek bar's
// selection: the graph's position in units of the bar's timer interval.

#include <cstdint>

#include "platform/ui/Forms.h"

class TAction;
class TActionList;
class TAVPlayer;
class TDSTrackBar;
class TFilterGraph;
class TImageList;
class TLabel;
class TPanel;
class TStatusBar;
class TToolBar;
class TToolButton;
class TVideoWindow;
struct TPreparedSource;

class TFramePreview : public TFrame {
public:
    explicit TFramePreview(TComponent* owner);

    // Opens Source (a file name or a stream URL) into a built, stopped graph;
    // a source the player cannot open is reported and leaves the marks.
    void OpenPreview(const String& source);
    // Opens Source, read already (plyPlayer's PrepareSource, then its Load on
    // a worker thread), as OpenPreview does, but the marks stay where they lie
    // within its length; marks past it, or marks when it does not open, are
    // cleared with their texts, and a box says so. FaultsTold: what the
    // source does not read was told already, and no box tells it again.
    void ReopenPreview(TPreparedSource source, bool faultsTold);
    // Stops and clears an active graph.
    void StopPreview();
    // Words in the status bar while the source to come is read (empty: none), until a source opens.
    void ShowWaiting(const String& words);
    // Makes room on the bar for the marks' texts after they changed or were hidden.
    void FitMarks();

    TFilterGraph* FilterGraph;
    TVideoWindow* VideoWindow;
    TAVPlayer* plyPlayer;
    TPanel* pnlTime;
    TDSTrackBar* tbTime;
    TStatusBar* StatusBar;
    TToolBar* tbNavi;
    TPanel* pnlTop;
    TLabel* lblCaption;
    TLabel* lblStart;
    TLabel* lblEnd;
    TImageList* ilNavi;
    TActionList* alNavi;
    TAction* actPlay;
    TAction* actSetStart;
    TAction* actSetEnd;

private:
    void BuildNavigation();
    TAction* AddAction(int imageIndex, std::function<void()> execute);
    void UpdateNavigation();
    // Opens Source into a built, stopped graph; whether it opened.
    bool OpenGraph(TPreparedSource source);
    // Why Source did not open, naming it as the user knows it.
    String OpenFailureWords(const String& source) const;
    void ClearMarks();
    // Where the graph stands, in the bar's units, after the bar was moved there:
    // marks never take a bar whose range or position the graph has not set.
    int GraphPositionOnBar();
    // The mark at Position on the bar, "Start[0:1:15]" and the like for Caption "Start".
    String MarkText(const String& caption, int position) const;
    void ShowPosition(int64_t currentMs, int64_t stopMs);
    // At the end of the playing: a source that ended its data early says why.
    void TellWhyItEnded();

    // What OpenPreview opened.
    String source_;
    bool faultsTold_ = false;
    TToolButton* startGap_ = nullptr;
    TToolButton* endGap_ = nullptr;
};

// Milliseconds as the long time format shows a time of day, except that the
// hours go on counting past a day.
String FormatElapsedTime(int64_t ms);
