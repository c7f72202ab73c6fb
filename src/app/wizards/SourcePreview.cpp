/*
 * Builds the preview's controls around one filter graph and moves sources through it. OpenPreview
 * and ReopenPreview both go through OpenGraph, which empties the graph, hands the prepared source
 * to the player and leaves the graph active but not playing. The navigation actions then play,
 * pause or set marks, and UpdateNavigation fits their enabled state to the graph's. A mark is kept
 * twice, as the seek bar's selection and as a label's text, so both must change together.
 * faultsTold_ has to be set before OpenGraph, which reads it when opening fails.
 */
#include "app/wizards/SourcePreview.h"

#include <algorithm>
#include <array>

#include "app/shared/FormLabels.h"
#include "app/shared/MessageBoxes.h"
#include "app/wizards/DvdListingWords.h"
#include "app/wizards/StoppableTitleStream.h"
#include "engine/AVUtils.h"
#include "engine/DvdStream.h"
#include "engine/InputFaults.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/comctrls/StatusBar.h"
#include "platform/ui/comctrls/ToolBar.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/graphics/ImageList.h"
#include "platform/ui/stdctrls/Label.h"
#include "platform/ui/stdctrls/Panel.h"
#include "preview/AVPlayer.h"
#include "preview/FilterGraph.h"
#include "preview/SeekBar.h"
#include "preview/VideoWindow.h"

namespace {

constexpr int kNaviImageSize = 16;
constexpr TColor kNaviMaskColor = clFuchsia;
constexpr int64_t kMsPerDay = 86'400'000;

// The values double as indexes into ilNavi, so BuildNavigation must add the pictures in this same
// order.
enum TNaviImage { niPlay, niPause, niStart, niEnd };

// The navigation pictures: a play triangle, pause bars and the two cut brackets.
void DrawNaviImage(TCanvas& canvas, TNaviImage image) {
    // The whole square is filled with the mask colour first; AddMasked later turns what the shape
    // leaves uncovered transparent.
    canvas.Brush()->SetColor(kNaviMaskColor);
    canvas.FillRect({0, 0, kNaviImageSize, kNaviImageSize});
    canvas.Brush()->SetColor(image == niPlay ? TColor(0x2E8B57) : TColor(0x404040));
    canvas.Pen()->SetColor(canvas.Brush()->Color());
    switch (image) {
    case niPlay: {
        const std::array<TPoint, 3> triangle = {TPoint{4, 2}, TPoint{13, 8}, TPoint{4, 14}};
        canvas.Polygon(triangle);
        break;
    }
    case niPause:
        canvas.FillRect({4, 3, 7, 14});
        canvas.FillRect({9, 3, 12, 14});
        break;
    case niStart:
        canvas.FillRect({4, 2, 6, 14});
        canvas.FillRect({4, 2, 10, 4});
        canvas.FillRect({4, 12, 10, 14});
        break;
    case niEnd:
        canvas.FillRect({10, 2, 12, 14});
        canvas.FillRect({6, 2, 12, 4});
        canvas.FillRect({6, 12, 12, 14});
        break;
    }
}

// Ms in whole seconds, halves to the even second.
int64_t RoundedSeconds(int64_t ms) {
    int64_t seconds = ms / 1000;
    const int64_t rest = ms % 1000;
    // 2500 ms stays at 2 because 2 is even, 3500 ms goes up to 4, and 2501 ms goes up to 3.
    if (rest > 500 || (rest == 500 && seconds % 2 != 0)) ++seconds;
    return seconds;
}

// Format with its first hour field replaced by Hours as literal text.
String WithLiteralHours(const String& format, int64_t hours) {
    const std::u16string& text = format.Std();
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // Quoted text in a format is literal, so an "h" inside it is no hour field. A quote that
        // never closes ends the search and the format comes back unchanged.
        if (c == u'"' || c == u'\'') {
            const size_t close = text.find(c, i + 1);
            if (close == std::u16string::npos) break;
            i = close;
            continue;
        }
        if (c != u'h' && c != u'H') continue;
        size_t end = i;
        while (end < text.size() && (text[end] == u'h' || text[end] == u'H')) ++end;
        // A run of two or more h's pads to two digits, a single one does not. The number goes back
        // in quotes so that FormatDateTime copies it as it is: "h:nn:ss" with 27 hours becomes
        // "27" in quotes followed by ":nn:ss".
        const String digits = end - i >= 2 ? Format(u"%.2d", {hours}) : IntToStr(hours);
        return String(text.substr(0, i)) + u"\"" + digits + u"\"" + String(text.substr(end));
    }
    return format;
}

} // namespace

String FormatElapsedTime(int64_t ms) {
    // Negative times show as zero, which also keeps the remainder below from going negative.
    ms = std::max<int64_t>(ms, 0);
    const String& format = FormatSettings().LongTimeFormat;
    // A TDateTime counts in days, so the time of day is a fraction of one: 6 hours is 0.25.
    const TDateTime timeOfDay = double(ms % kMsPerDay) / double(kMsPerDay);
    if (ms < kMsPerDay) return FormatDateTime(format, timeOfDay);
    // For 90,000,000 ms the time of day is 1 hour, but the literal put in the hour field is 25, so
    // "h:nn:ss" shows 25:00:00.
    return FormatDateTime(WithLiteralHours(format, ms / 3'600'000), timeOfDay);
}

TFramePreview::TFramePreview(TComponent* owner) : TFrame(owner) {
    SetBounds(0, 0, 360, 330);
    // The graph first, so the window, the player and the bar find it.
    FilterGraph = new TFilterGraph(this);
    FilterGraph->SetGraphEdit(false);
    FilterGraph->SetLinearVolume(true);
    FilterGraph->OnGraphComplete = [this](TObject*, HRESULT, IBaseFilter*) { TellWhyItEnded(); };
    VideoWindow = new TVideoWindow(this);
    VideoWindow->SetMode(vmVMR);
    VideoWindow->VMROptions()->SetStreams(1);
    VideoWindow->SetColor(clBlack);
    VideoWindow->SetAlign(TAlign::alClient);
    // The picture takes no keys: Tab passes it by.
    VideoWindow->SetTabStop(false);
    VideoWindow->SetFilterGraph(FilterGraph);
    plyPlayer = new TAVPlayer(this);
    plyPlayer->SetFilterGraph(FilterGraph);

    pnlTop = new TPanel(this);
    pnlTop->SetBounds(0, 0, 360, 22);
    pnlTop->SetAlign(TAlign::alTop);
    pnlTop->SetBevelOuter(bvNone);
    pnlTop->SetCaption(u"");
    pnlTop->SetParent(this);
    lblCaption = PlaceLabel(this, pnlTop, u"Preview", 6, 4);

    StatusBar = new TStatusBar(this);
    // This one panel is shared: ShowWaiting and ShowPosition overwrite each other's text in it.
    StatusBar->Panels()->Add()->SetWidth(240);
    StatusBar->SetTop(310);
    StatusBar->SetAlign(TAlign::alBottom);
    StatusBar->SetParent(this);

    BuildNavigation();

    pnlTime = new TPanel(this);
    pnlTime->SetBounds(0, 250, 360, 30);
    pnlTime->SetAlign(TAlign::alBottom);
    pnlTime->SetBevelOuter(bvNone);
    pnlTime->SetCaption(u"");
    pnlTime->SetParent(this);
    tbTime = new TDSTrackBar(this);
    tbTime->SetFrequency(60);
    tbTime->SetAlign(TAlign::alClient);
    tbTime->SetParent(pnlTime);
    tbTime->SetFilterGraph(FilterGraph);
    tbTime->SetOnTimer([this](TObject*, int64_t currentMs, int64_t stopMs) { ShowPosition(currentMs, stopMs); });

    VideoWindow->SetParent(this);
    // Called last because it uses pnlTime as well as the actions made in BuildNavigation.
    UpdateNavigation();
}

void TFramePreview::BuildNavigation() {
    ilNavi = new TImageList(this);
    ilNavi->SetSize(kNaviImageSize, kNaviImageSize);
    for (TNaviImage image : {niPlay, niPause, niStart, niEnd}) {
        TBitmap picture;
        picture.SetSize(kNaviImageSize, kNaviImageSize);
        DrawNaviImage(*picture.Canvas(), image);
        ilNavi->AddMasked(&picture, kNaviMaskColor);
    }
    alNavi = new TActionList(this);
    alNavi->SetImages(ilNavi);
    actPlay = AddAction(niPlay, [this] {
        // One action both plays and pauses: a stopped or paused graph plays, any other state
        // pauses.
        const TFilterGraphState state = FilterGraph->GraphState();
        if (state == gsStopped || state == gsPaused) FilterGraph->Play();
        else FilterGraph->Pause();
    });
    actSetStart = AddAction(niStart, [this] {
        // The bar is brought to the graph's position first, so the mark falls where the picture is
        // and not where the bar last stood.
        const int position = GraphPositionOnBar();
        tbTime->SetSelStart(position);
        lblStart->SetCaption(MarkText(u"Start", position));
        FitMarks();
    });
    actSetEnd = AddAction(niEnd, [this] {
        const int position = GraphPositionOnBar();
        tbTime->SetSelEnd(position);
        lblEnd->SetCaption(MarkText(u"End", position));
        FitMarks();
    });

    tbNavi = new TToolBar(this);
    tbNavi->SetImages(ilNavi);
    tbNavi->SetShowHint(true);
    tbNavi->SetTop(280);
    tbNavi->SetAlign(TAlign::alBottom);
    tbNavi->SetHeight(26);
    tbNavi->SetParent(this);
    lblStart = new TLabel(this);
    lblStart->SetCaption(u"Start[0:0:0]");
    lblEnd = new TLabel(this);
    lblEnd->SetCaption(u"End[0:0:0]");
    // Buttons join the bar's right end: added in their order. Each mark's
    // text sits on a separator as wide as the text.
    auto addButton = [this](TAction* action) {
        auto* button = new TToolButton(this);
        if (action) button->SetAction(action);
        else button->SetStyle(TToolButtonStyle::tbsSeparator);
        button->SetParent(tbNavi);
        return button;
    };
    addButton(actPlay);
    addButton(nullptr);
    addButton(actSetStart);
    // The separators after the two mark buttons are kept, since FitMarks sizes them and lays the
    // labels over them.
    startGap_ = addButton(nullptr);
    addButton(actSetEnd);
    endGap_ = addButton(nullptr);
    lblStart->SetParent(tbNavi);
    lblEnd->SetParent(tbNavi);
    // Needs both gaps and both labels to exist, so it comes after all the buttons.
    FitMarks();
}

void TFramePreview::FitMarks() {
    constexpr int kMarkPadding = 4;
    for (const auto& [gap, label] : {std::pair{startGap_, lblStart}, std::pair{endGap_, lblEnd}}) {
        gap->SetVisible(label->Visible());
        // A label 60 wide gets a gap of 68, with 4 free on either side.
        gap->SetWidth(label->Width() + 2 * kMarkPadding);
    }
    // The labels are placed in a second pass because a gap's Left depends on the widths before it;
    // placed earlier, the End text could lie where its gap used to be.
    tbNavi->Realign();
    for (const auto& [gap, label] : {std::pair{startGap_, lblStart}, std::pair{endGap_, lblEnd}})
        label->SetBounds(gap->Left() + kMarkPadding, (tbNavi->ClientHeight() - label->Height()) / 2, label->Width(),
                         label->Height());
}

TAction* TFramePreview::AddAction(int imageIndex, std::function<void()> execute) {
    TAction* action = NewListAction(alNavi, String(), std::move(execute));
    action->SetImageIndex(imageIndex);
    action->OnUpdate = [this](TObject*) { UpdateNavigation(); };
    return action;
}

void TFramePreview::UpdateNavigation() {
    const bool active = FilterGraph->Active();
    // An inactive graph is not asked for its state; gsUninitialized makes both tests below false,
    // which disables the mark actions and the seek bar's panel.
    const TFilterGraphState state = active ? FilterGraph->GraphState() : gsUninitialized;
    const bool stoppedOrPaused = state == gsStopped || state == gsPaused;
    const bool showing = state == gsPaused || state == gsPlaying;
    actPlay->SetEnabled(active);
    actPlay->SetImageIndex(stoppedOrPaused ? niPlay : niPause);
    actPlay->SetHint(state == gsPaused ? u"Play" : u"Pause");
    // Marks need a graph that is paused or playing; one just opened and still stopped offers only
    // Play.
    actSetStart->SetEnabled(active && showing);
    actSetEnd->SetEnabled(active && showing);
    pnlTime->SetEnabled(showing);
}

int TFramePreview::GraphPositionOnBar() {
    tbTime->ShowGraphPosition();
    return tbTime->Position();
}

String TFramePreview::MarkText(const String& caption, int position) const {
    // Widened before multiplying so that a long source does not overflow int. At an interval of
    // 500 ms, position 151 is 75,500 ms, which rounds to 76 seconds.
    const int64_t ms = int64_t(position) * tbTime->TimerInterval();
    return caption + u"[" + FormatHMS(RoundedSeconds(ms)) + u"]";
}

void TFramePreview::ShowPosition(int64_t currentMs, int64_t stopMs) {
    StatusBar->Panels()->Items(0)->SetText(u"Position: " + FormatElapsedTime(currentMs) + u" Duration: " +
                                           FormatElapsedTime(stopMs));
}

void TFramePreview::TellWhyItEnded() {
    // An empty fault means there is nothing to explain, so an ordinary end passes silently, as
    // does a source whose faults were already told.
    if (const String fault = plyPlayer->ReadFault(); !fault.IsEmpty() && !faultsTold_)
        ShowError(Format(u"预览只能播放到这里，后面的内容读不出：%s", {fault}));
}

void TFramePreview::OpenPreview(const String& source) {
    // Clears what an earlier ReopenPreview may have left, or this source's faults would go
    // unreported.
    faultsTold_ = false;
    TPreparedSource prepared = plyPlayer->PrepareSource(source);
    prepared.Load();
    // Leaving here on failure is what keeps the earlier marks.
    if (!OpenGraph(std::move(prepared))) return;
    tbTime->SetSelEnd(0);
    tbTime->SetSelStart(0);
}

void TFramePreview::ReopenPreview(TPreparedSource source, bool faultsTold) {
    faultsTold_ = faultsTold;
    // Both marks are read before the graph is replaced, so the check below judges them as the user
    // left them.
    const int start = tbTime->SelStart();
    const int end = tbTime->SelEnd();
    const bool opened = OpenGraph(std::move(source));
    // With no marks set there is nothing to check or clear, whether or not the source opened.
    if (start == 0 && end == 0) return;
    if (opened) {
        // Brings the bar up to date with the new graph before its Max is compared.
        tbTime->ShowGraphPosition();
        // The larger of the two is tested because nothing forces start before end. Marks at 100
        // and 400 on a bar reaching 300 are both cleared.
        if (std::max(start, end) <= tbTime->Max()) return;
    }
    ClearMarks();
    ShowInformation(u"剪切标记超出了预览内容的长度，已清除。");
}

bool TFramePreview::OpenGraph(TPreparedSource source) {
    // The old graph is deactivated and emptied before the player builds the new one in it.
    FilterGraph->SetActive(false);
    FilterGraph->ClearGraph();
    ShowWaiting(String());
    // The name is saved before source is moved away; the failure path below still needs it.
    source_ = source.name;
    if (!plyPlayer->OpenPrepared(std::move(source))) {
        // Silence needs both conditions: the faults were told already and the stream has a read
        // fault. A failure of another kind still gets its box.
        if (!faultsTold_ || StreamReadFault(source_).IsEmpty()) ShowError(OpenFailureWords(source_));
        return false;
    }
    // Activated but not run; playing waits for actPlay.
    FilterGraph->SetActive(true);
    return true;
}

String TFramePreview::OpenFailureWords(const String& source) const {
    // A stream stands for what the user chose (a disc's title): its name, never its URL.
    if (const String name = InputNameOf(source); name != source) {
        const std::shared_ptr<TStream> stream = StreamFromURL(source);
        // A title arrives either as a TDvdStream itself or inside a TStoppableTitleStream; for
        // other streams title stays null. The pointer is borrowed, so stream must outlive its use.
        const auto* title = dynamic_cast<const TDvdStream*>(stream.get());
        if (const auto* stoppable = dynamic_cast<const TStoppableTitleStream*>(stream.get())) title = &stoppable->Title();
        // The DVD reader's own failure, when there is one, is preferred to the player's error.
        const bool readerFailed = title && title->OpenReaderFailure();
        return Format(u"无法预览%s：%s",
                      {name, readerFailed ? DvdReaderFaultWords(*title->OpenReaderFailure()) : plyPlayer->OpenError()});
    }
    return Format(u"can not open the file %s! %s", {source, plyPlayer->OpenError()});
}

void TFramePreview::ClearMarks() {
    tbTime->SetSelEnd(0);
    tbTime->SetSelStart(0);
    // The texts are rewritten along with the selection, and FitMarks follows because their widths
    // may change.
    lblStart->SetCaption(MarkText(u"Start", 0));
    lblEnd->SetCaption(MarkText(u"End", 0));
    FitMarks();
}

void TFramePreview::ShowWaiting(const String& words) { StatusBar->Panels()->Items(0)->SetText(words); }

void TFramePreview::StopPreview() {
    // An inactive graph is left as it is, so repeated calls do no harm.
    if (!FilterGraph->Active()) return;
    FilterGraph->Stop();
    FilterGraph->SetActive(false);
    FilterGraph->ClearGraph();
}
