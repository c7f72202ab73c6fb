#include "app/tasks/FinishAlert.h"

#include <malloc.h>

#include <algorithm>
#include <vector>

#include "app/program/DataModule.h"
#include "app/shared/DesktopHelpers.h"
#include "app/shared/MessageBoxes.h"
#include "controls/XcDesktopAlertForm.h"
#include "controls/XcLabel.h"
#include "controls/XcTextFitting.h"
#include "controls/XcWorkAreas.h"
#include "engine/CodecThreads.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/ui/Application.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/graphics/ImageList.h"
#include "platform/ui/graphics/Picture.h"
#include "platform/ui/stdctrls/StdButtons.h"

RTL_PUBLISHED_NONE(TAVDesktopAlert);

namespace {

constexpr int kAlertButtonWidth = 60;
constexpr int kAlertButtonHeight = 23;
constexpr int kFolderButtonTag = 1;
constexpr int kCloseButtonTag = 2;
constexpr int kAlertWidth = 270;
constexpr int kAlertHeight = 150;
// Pixels between the message's last line and the buttons below it.
constexpr int kMessageButtonGap = 4;

String FinishMessage(const String& file) { return Format("%s \u70b9\u6211\u6253\u5f00\u76ee\u5f55.", {file}); }

// File without Count of its characters from its middle, "..." in their place.
String WithoutMiddle(const String& file, size_t count) {
    const std::vector<size_t> starts = CharacterBoundaries(file);
    const size_t characters = starts.size() - 1, kept = characters - std::min(count, characters);
    const size_t head = starts[(kept + 1) / 2], tail = starts[characters - kept / 2];
    return String(file.data(), head) + u"..." + String(file.data() + tail, file.size() - tail);
}

// Picture 0 of Pictures as the alert's picture, laid on the alert's window
// colour: the alert draws it keyed on its bottom-left pixel, and the soft
// edges blend into a ground close to the alert's own instead of a white rim.
void SetAlertPicture(TAVDesktopAlert& alert, TImageList& pictures) {
    TBitmap* bitmap = alert.Image()->Bitmap();
    bitmap->SetSize(pictures.Width(), pictures.Height());
    bitmap->Canvas()->Brush()->SetColor(alert.Colors()->WindowFrom());
    bitmap->Canvas()->FillRect({0, 0, pictures.Width(), pictures.Height()});
    pictures.Draw(bitmap->Canvas(), 0, 0, 0);
}

// Every finish alert not yet freed, oldest first.
std::vector<TAVDesktopAlert*>& LiveAlerts() {
    static std::vector<TAVDesktopAlert*> alerts;
    return alerts;
}

// Stacked alerts beyond the work area's height would lie above its top, out of
// sight: the oldest go (not one under the pointer) so that the new one and
// those below it fit.
void MakeRoomForOneMore() {
    const auto room = size_t(std::max(1, DesktopWorkArea().Height() / kAlertHeight));
    std::vector<TAVDesktopAlert*> open;
    for (TAVDesktopAlert* alert : LiveAlerts())
        if (!alert->Closing()) open.push_back(alert);
    size_t left = open.size();
    for (auto oldest = open.begin(); left >= room && oldest != open.end(); ++oldest) {
        if ((*oldest)->AlertForm()->MouseInside()) continue;
        (*oldest)->CloseAlert();
        --left;
    }
}

} // namespace

TAVDesktopAlert::TAVDesktopAlert(TComponent* owner) : TXcDesktopAlert(owner) {
    OnMessageClick = [this](TObject*) { OpenOutputFolder(); };
    LiveAlerts().push_back(this);
}

TAVDesktopAlert::~TAVDesktopAlert() {
    std::erase(LiveAlerts(), this);
    if (LiveAlerts().empty() && RunningConversions() == 0) malloc_trim(0);
}

size_t TAVDesktopAlert::LiveCount() { return LiveAlerts().size(); }

void TAVDesktopAlert::SetOutputFile(const String& value) { outputFile_ = Trim(value); }

bool TAVDesktopAlert::Execute() {
    const bool shown = TXcDesktopAlert::Execute();
    TButton* folder = AddButton(u"Folder", 105, kFolderButtonTag);
    folder->OnClick = [this](TObject* sender) { AlertButtonClick(sender); };
    TButton* close = AddButton(u"Close", 195, kCloseButtonTag);
    close->OnClick = [this](TObject*) { CloseAlert(); };
    FitMessageAbove(folder->Top() - kMessageButtonGap);
    return shown;
}

void TAVDesktopAlert::FitMessageAbove(int bottom) {
    TXcFormDesktopAlert* form = AlertForm();
    TXcLabel* label = form->MessageLabel();
    // Sized to its text, a long message would run under the buttons.
    label->SetAutoSize(false);
    label->SetHeight(std::max(0, bottom - label->Top()));
    const auto fits = [&] { return form->MessageTextHeight() <= label->Height(); };
    if (fits()) return;
    // The fewest characters taken from the path's middle that let the message fit.
    size_t low = 1, high = CharacterBoundaries(outputFile_).size() - 1;
    while (low < high) {
        const size_t middle = (low + high) / 2;
        SetMessageText(FinishMessage(WithoutMiddle(outputFile_, middle)));
        if (fits()) high = middle;
        else low = middle + 1;
    }
    SetMessageText(FinishMessage(WithoutMiddle(outputFile_, low)));
}

TButton* TAVDesktopAlert::AddButton(const String& caption, int left, int tag) {
    TXcFormDesktopAlert* form = AlertForm();
    auto* button = new TButton(form);
    button->SetParent(form);
    button->SetCaption(caption);
    button->SetTag(tag);
    button->SetBounds(left, form->ClientHeight() - kButtonBottomMargin - kAlertButtonHeight, kAlertButtonWidth,
                      kAlertButtonHeight);
    return button;
}

void TAVDesktopAlert::OpenOutputFolder() {
    if (FileExists(outputFile_)) ExploreSelectFile(outputFile_, true);
    else ShowError(Format("%s does not exists.", {outputFile_}));
}

void TAVDesktopAlert::AlertButtonClick(TObject* sender) {
    TXcCustomDesktopAlertStyleHandler* style = StyleOptions();
    const uint32_t endInterval = style->EndInterval();
    style->SetEndInterval(0);
    if (static_cast<TComponent*>(sender)->Tag() == kFolderButtonTag) OpenOutputFolder();
    style->SetEndInterval(endInterval);
    if (!AlertForm()->MouseInside()) style->StartHideAnimation();
}

void TAVDesktopAlert::CloseAlert() {
    closing_ = true;
    TXcFormDesktopAlert* form = AlertForm();
    TCloseAction action = TCloseAction::caFree;
    if (form->OnClose) form->OnClose(form, action);
}

TAVDesktopAlert* ShowFinishAlert(const String& targetFile) {
    MakeRoomForOneMore();
    // Owned by the application, so one still up when the program ends goes with it.
    auto* alert = new TAVDesktopAlert(&Application());
    alert->SetAutoFree(true);
    alert->SetHeaderText(u"\u4efb\u52a1\u5b8c\u6210");
    alert->SetOutputFile(targetFile);
    alert->SetMessageText(FinishMessage(targetFile));
    if (TdmGlobal* module = dmGlobal(); module && module->ilImages() && module->ilImages()->Count() > 0)
        SetAlertPicture(*alert, *module->ilImages());
    alert->SetOptions({daoCanClick, daoCanMove, daoCanMoveAnywhere, daoCanClose});
    alert->Location()->SetAlwaysResetPosition(false);
    alert->Location()->SetPosition(dapBottomRight);
    alert->Location()->SetWidth(kAlertWidth);
    alert->Location()->SetHeight(kAlertHeight);
    alert->SetAlertStyle(asFade);
    alert->StyleOptions()->SetDisplayDuration(40000);
    alert->Execute();
    return alert;
}
