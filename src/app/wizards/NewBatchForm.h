#pragma once
// The batch wizard: many files converted with one set of choices. Page 1
// lists the files (each at most once) and takes the profile, the output
// folder and the category; page 2 the effects. "开始转!" applies the profile
// with the processors shared among the files; the settings then list every
// file and the main window makes one task per file. The category and profile
// chosen last come back in the next batch, apart from the new-conversion
// wizard's.

#include <memory>

#include "platform/ui/Forms.h"

class TAction;
class TActionList;
class TAVConverter;
class TButton;
class TConversionSettings;
class TFilterPage;
class TListBox;
class TOpenDialog;
class TProfileChoice;
class TStrings;
class TTimer;
class TViewTreeEdit;
class TXcDirectoryEdit;
class TXcFormStorage;
class TXcWizard;
class TXcWizardInteriorPage;

class TFormNewBatch : public TForm {
public:
    explicit TFormNewBatch(TComponent* owner);

    // A file, an output folder and a profile.
    bool CanFinishBatch();
    // The settings of the confirmed wizard.
    std::unique_ptr<TConversionSettings> BuildBatchSettings();
    // Appends the files not listed yet; tells of those chosen under another name than the listed one.
    void AddFiles(const TStrings& files);

    TXcWizard* wizNewConversion;
    TXcWizardInteriorPage* pgSettings;
    TXcWizardInteriorPage* pgFilter;
    TListBox* lstFiles;
    TActionList* alBatch;
    TAction* actAdd;
    TAction* actDelete;
    TButton* btnAdd;
    TButton* btnDelete;
    TProfileChoice* ProfileChoice;
    TXcDirectoryEdit* edtSavePath;
    TViewTreeEdit* edtCategory;
    TFilterPage* FilterPage;
    TOpenDialog* dlgOpen;
    TTimer* tmrUpdate;
    TAVConverter* cnvAV;
    TXcFormStorage* fstorConversion;

private:
    void BuildSettingsPage();
    void BuildFilterPage();
    TXcWizardInteriorPage* AddPage(const String& title);
    void DeleteSelectedFiles();
    // Stops, after the box that says why, at an output folder that is no
    // output folder (OutputFolderFault); else applies the profile. The effects
    // are taken once, when the settings are built.
    void Finish(bool& stop);
};

// Runs the batch wizard; the settings on "开始转!", else null.
std::unique_ptr<TConversionSettings> RunNewBatchWizard();
