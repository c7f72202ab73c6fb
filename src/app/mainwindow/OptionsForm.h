#pragma once
// The options dialog: the settings tree chooses between the general page
// (output folder, finish alert) and the performance page (priority, codec
// threads); Ok stores the four settings and saves them (which applies the
// priority at once) when one of them changed, Cancel changes nothing. Ok
// refuses an output folder that is no output folder (OutputFolderFault),
// naming why, and leaves the dialog up with the folder's text selected.

#include "platform/ui/Forms.h"

class TAction;
class TActionList;
class TAVConfiguration;
class TButton;
class TCheckBox;
class TComboBox;
class TXcDirectoryEdit;
class TXcPageList;
class TXcSettingsTreeView;
class TXcStandardPage;
class TXcTrackBar;

class TFormOptions : public TForm {
public:
    explicit TFormOptions(TComponent* owner);

    // The controls show Settings.
    void Preload(const TAVConfiguration& settings);
    // Settings take what the controls show; false, with nothing stored, when they hold it already.
    bool Store(TAVConfiguration& settings) const;

    TXcSettingsTreeView* tvOptions = nullptr;
    TXcPageList* plOptions = nullptr;
    TXcStandardPage* pgGeneral = nullptr;
    TXcStandardPage* pgPerformance = nullptr;
    TXcDirectoryEdit* edtOutputFolder = nullptr;
    TCheckBox* chkAlert = nullptr;
    TXcTrackBar* tbPriority = nullptr;
    TComboBox* cbbThreadCnt = nullptr;
    TButton* btnCancel = nullptr;
    TButton* btnOk = nullptr;
    TActionList* alOptions = nullptr;
    TAction* actOk = nullptr;

private:
    void BuildGeneralPage();
    // False, after the box that says why, for an output folder that cannot be one.
    bool AcceptsOutputFolder();
    void BuildPerformancePage();
    void BuildButtons();
};

// Shows the dialog modally over GlobalConfiguration; true when it was confirmed.
bool ShowOptionsDialog();
