/*
 * Builds the options dialog in code, fills its controls from the settings and writes them back
 * once the user confirms. ShowOptionsDialog sets the order: construct, Preload, show modally, then
 * Store, and it saves only when Store reports a change. The tree finds pages by index, so its
 * nodes have to agree with the order in which the pages join the page list. Ok runs through an
 * action that first checks the output folder, while Cancel closes at once and leaves the settings
 * untouched.
 */
#include "app/mainwindow/OptionsForm.h"
#include "app/shared/FormLabels.h"

#include <algorithm>
#include <iterator>
#include <memory>

#include "app/program/AppConfiguration.h"
#include "app/program/OutputFolder.h"
#include "controls/XcDirectoryEdit.h"
#include "controls/XcPageList.h"
#include "controls/XcPageListTreeView.h"
#include "controls/XcTrackBar.h"
#include "platform/rtl/Format.h"
#include "platform/ui/Actions.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/stdctrls/ComboBox.h"
#include "platform/ui/stdctrls/Label.h"
#include "platform/ui/stdctrls/StdButtons.h"

namespace {

// The dialog's layout, in pixels of its client area.
constexpr int kOptionsClientWidth = 480;
constexpr int kOptionsClientHeight = 300;
constexpr int kOptionsTreeWidth = 120;
constexpr int kOptionsButtonBarHeight = 44;
constexpr int kOptionsButtonWidth = 80;
constexpr int kOptionsButtonHeight = 25;
constexpr int kOptionsMargin = 12;
// What is left beside the tree after a margin on both sides: 480 - 120 - 24 = 336 pixels.
constexpr int kOptionsPageWidth = kOptionsClientWidth - kOptionsTreeWidth - 2 * kOptionsMargin;

// Creates a control, places it and puts it on its parent. The owner frees it, so callers keep only
// a plain pointer.
template <class T>
T* PlaceOptionsControl(TComponent* owner, TWinControl* parent, int left, int top, int width, int height) {
    auto* control = new T(owner);
    control->SetBounds(left, top, width, height);
    control->SetParent(parent);
    return control;
}

} // namespace

// The page list and its pages exist before the tree is tied to them, and the buttons before the
// tab order names them. The first node is selected only after EndLoading, when everything it leads
// to is built.
TFormOptions::TFormOptions(TComponent* owner) : TForm(owner) {
    BeginLoading();
    SetCaption(u"Options");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(kOptionsClientWidth);
    SetClientHeight(kOptionsClientHeight);

    plOptions = PlaceOptionsControl<TXcPageList>(this, this, kOptionsTreeWidth + kOptionsMargin, kOptionsMargin,
                                                 kOptionsPageWidth, kOptionsClientHeight - kOptionsButtonBarHeight - kOptionsMargin);
    pgGeneral = new TXcStandardPage(this);
    pgGeneral->SetParent(plOptions);
    pgPerformance = new TXcStandardPage(this);
    pgPerformance->SetParent(plOptions);
    BuildGeneralPage();
    BuildPerformancePage();

    tvOptions = PlaceOptionsControl<TXcSettingsTreeView>(this, this, kOptionsMargin, kOptionsMargin,
                                                         kOptionsTreeWidth - kOptionsMargin,
                                                         kOptionsClientHeight - kOptionsButtonBarHeight - kOptionsMargin);
    tvOptions->SetPageList(plOptions);
    // Index 0 is the general page and 1 the performance page, the order in which they were given
    // to plOptions above. A new page needs a node with the matching index.
    static_cast<TXcPageIndexNode*>(tvOptions->Items()->Add(nullptr, u"常规"))->SetPageIndex(0);
    static_cast<TXcPageIndexNode*>(tvOptions->Items()->Add(nullptr, u"性能"))->SetPageIndex(1);
    BuildButtons();
    // Tab goes in reading order: the tree, the page, OK, Cancel.
    TWinControl* const order[] = {tvOptions, plOptions, btnOk, btnCancel};
    for (int i = 0; i < int(std::size(order)); ++i) order[i]->SetTabOrder(i);
    SetActiveControl(tvOptions);
    EndLoading();
    tvOptions->SetSelected(tvOptions->Items()->GetFirstNode());
}

void TFormOptions::BuildGeneralPage() {
    PlaceLabel(this, pgGeneral, u"输出路径：", 8, 12);
    edtOutputFolder = PlaceOptionsControl<TXcDirectoryEdit>(this, pgGeneral, 8, 32, kOptionsPageWidth - 16, 22);
    edtOutputFolder->SetDialogKind(dkWin32);
    chkAlert = PlaceOptionsControl<TCheckBox>(this, pgGeneral, 8, 68, kOptionsPageWidth - 16, 20);
    chkAlert->SetCaption(u"Show Alert When Conversion Completed");
}

void TFormOptions::BuildPerformancePage() {
    PlaceLabel(this, pgPerformance, u"Thread Priority", 8, 12);
    tbPriority = PlaceOptionsControl<TXcTrackBar>(this, pgPerformance, 8, 32, kOptionsPageWidth - 16, 32);
    tbPriority->SetMin(0);
    tbPriority->SetMax(5);
    tbPriority->SetPosition(TPerformanceOptions::kDefaultThreadPrority);
    tbPriority->SetToolTips(true);
    PlaceLabel(this, pgPerformance, u"Low", 12, 66);
    TLabel* high = PlaceLabel(this, pgPerformance, u"High", 0, 66);
    // The label's width is known only once it exists, so it is moved afterwards to end 12 pixels
    // from the page's right edge, as Low starts 12 from the left. A label 30 wide goes to 336 - 12
    // - 30 = 294.
    high->SetLeft(kOptionsPageWidth - 12 - high->Width());

    PlaceLabel(this, pgPerformance, u"Thread Count", 8, 100);
    cbbThreadCnt = PlaceOptionsControl<TComboBox>(this, pgPerformance, 8, 120, 200, 22);
    cbbThreadCnt->SetStyle(csDropDownList);
    // Automatic has to stay the first item: the item index is itself the thread count, 0 for
    // automatic and 3 for three threads. Preload and Store use it without conversion.
    cbbThreadCnt->Items()->Add(u"Automatic(use all CPU(s))");
    for (int count = 1; count <= TPerformanceOptions::kMaxThreadCount; ++count)
        cbbThreadCnt->Items()->Add(Format(u"%d", {count}));
    cbbThreadCnt->SetItemIndex(0);
}

void TFormOptions::BuildButtons() {
    alOptions = new TActionList(this);
    actOk = new TAction(this);
    actOk->SetActionList(alOptions);
    actOk->SetCaption(u"Ok");
    // Without a modal result the dialog stays open, so a refused folder can be corrected.
    actOk->OnExecute = [this](TObject*) {
        if (AcceptsOutputFolder()) SetModalResult(mrOk);
    };

    // Centres the buttons in the bar at the bottom: 300 - 44 + (44 - 25) / 2 = 265 in whole
    // pixels. Cancel starts at 480 - 12 - 80 = 388 and Ok, 8 pixels before it, at 300.
    const int top = kOptionsClientHeight - kOptionsButtonBarHeight + (kOptionsButtonBarHeight - kOptionsButtonHeight) / 2;
    const int cancelLeft = kOptionsClientWidth - kOptionsMargin - kOptionsButtonWidth;
    btnCancel = PlaceOptionsControl<TButton>(this, this, cancelLeft, top, kOptionsButtonWidth, kOptionsButtonHeight);
    btnCancel->SetCaption(u"Cancel");
    btnCancel->SetCancel(true);
    btnCancel->SetModalResult(mrCancel);
    btnOk = PlaceOptionsControl<TButton>(this, this, cancelLeft - 8 - kOptionsButtonWidth, top, kOptionsButtonWidth,
                                         kOptionsButtonHeight);
    btnOk->SetAction(actOk);
    btnOk->SetDefault(true);
}

// On refusal the general page is brought up first, since the user may be on the other page and the
// folder's edit must be showing to take the focus.
bool TFormOptions::AcceptsOutputFolder() {
    if (!OutputFolderRefused(edtOutputFolder->DirectoryText())) return true;
    tvOptions->SetSelected(tvOptions->Items()->GetFirstNode());
    edtOutputFolder->SetFocus();
    edtOutputFolder->SelectAll();
    return false;
}

void TFormOptions::Preload(const TAVConfiguration& settings) {
    const TPerformanceOptions& performance = *settings.PerformanceOptions();
    // The clamp keeps the index within the list whatever count is stored: -1 shows as automatic,
    // and a count above the maximum as the maximum.
    cbbThreadCnt->SetItemIndex(std::clamp(performance.ThreadCount(), 0, TPerformanceOptions::kMaxThreadCount));
    tbPriority->SetPosition(performance.ThreadPrority());
    // Shows the folder in use, which may differ from the stored one; the browse dialog starts
    // there too.
    const String outputFolder = OutputFolderInUse(settings);
    edtOutputFolder->SetDirectoryText(outputFolder);
    edtOutputFolder->SetInitialDir(outputFolder);
    chkAlert->SetChecked(settings.ShowAlert());
}

bool TFormOptions::Store(TAVConfiguration& settings) const {
    TPerformanceOptions& performance = *settings.PerformanceOptions();
    const String outputFolder = edtOutputFolder->DirectoryText();
    // Compares with the stored values, not with what Preload showed. If the folder in use differs
    // from the stored one, confirming without an edit still stores it.
    if (performance.ThreadCount() == cbbThreadCnt->ItemIndex() && performance.ThreadPrority() == tbPriority->Position() &&
        settings.OutputFolder() == outputFolder && settings.ShowAlert() == chkAlert->Checked())
        return false;
    performance.SetThreadCount(cbbThreadCnt->ItemIndex());
    performance.SetThreadPrority(tbPriority->Position());
    settings.SetOutputFolder(outputFolder);
    settings.SetShowAlert(chkAlert->Checked());
    return true;
}

// The result tells that Ok was pressed, not that something changed. The form has no owner, so the
// unique_ptr frees it on every way out.
bool ShowOptionsDialog() {
    TAVConfiguration& settings = *GlobalConfiguration();
    const auto form = std::make_unique<TFormOptions>(nullptr);
    form->Preload(settings);
    if (form->ShowModal() != mrOk) return false;
    if (form->Store(settings)) settings.SaveConfiguration();
    return true;
}
