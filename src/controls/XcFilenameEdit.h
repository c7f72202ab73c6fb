#pragma once
// The file picker: its button runs an open or save dialog (also for
// pictures) and FileName reads and writes the path. With AddQuotes a path
// with a blank is shown in double quotes; reading gives it back bare: the
// quoted token when the text starts with a double quote, else the whole
// trimmed text. A name written or chosen reads back as it was, quotes and line
// breaks in it too, until the text is edited. An existing folder reads with a
// trailing "/".

#include <memory>

#include "controls/XcFileDirEdit.h"
#include "platform/ui/dialogs/Dialogs.h"

enum class TFileDialogKind { dkOpen, dkSave, dkOpenPicture, dkSavePicture };
using enum TFileDialogKind;
RTL_ENUM(TFileDialogKind, dkOpen, dkSave, dkOpenPicture, dkSavePicture);

class TXcFilenameEdit : public TXcFileDirEdit {
    RTL_CLASS(TXcFilenameEdit, TXcFileDirEdit);

public:
    static constexpr char16_t kDefaultTitle[] = u"Browse";
    static constexpr char16_t kDefaultFilter[] = u"All files (*.*)|*.*";

    explicit TXcFilenameEdit(TComponent* owner);
    ~TXcFilenameEdit() override;

    TFileDialogKind DialogKind() const noexcept { return dialogKind_; }
    // A new dialog of the kind, with every setting of the old one.
    void SetDialogKind(TFileDialogKind value);
    TOpenDialog* Dialog() const noexcept { return dialog_.get(); }
    bool AddQuotes() const noexcept { return addQuotes_; }
    void SetAddQuotes(bool value) noexcept { addQuotes_ = value; }

    String FileName();
    // Raises EComboEditError "Invalid file name - <value>" for an invalid one.
    void SetFileName(const String& value);

    String DefaultExt() const { return dialog_->DefaultExt(); }
    void SetDefaultExt(const String& value) { dialog_->SetDefaultExt(value); }
    String DialogTitle() const { return dialog_->Title(); }
    void SetDialogTitle(const String& value) { dialog_->SetTitle(value); }
    TFileEditStyle FileEditStyle() const { return dialog_->FileEditStyle(); }
    void SetFileEditStyle(TFileEditStyle value) { dialog_->SetFileEditStyle(value); }
    String Filter() const { return dialog_->Filter(); }
    void SetFilter(const String& value) { dialog_->SetFilter(value); }
    int FilterIndex() const { return dialog_->FilterIndex(); }
    void SetFilterIndex(int value) { dialog_->SetFilterIndex(value); }
    String InitialDir() const { return dialog_->InitialDir(); }
    void SetInitialDir(const String& value) { dialog_->SetInitialDir(value); }
    TStrings* HistoryList() const { return dialog_->HistoryList(); }
    void SetHistoryList(TStrings* value) { dialog_->SetHistoryList(value); }
    TOpenOptions DialogOptions() const { return dialog_->Options(); }
    // ofAllowMultiSelect lets drops fill the dialog's Files; without it they are cleared.
    void SetDialogOptions(TOpenOptions value);

    void OpenDropDown(bool disableEdit) override;

protected:
    String GetLongName() override;
    String GetShortName() override;
    String GetLocalizedName() override;
    void ReceptFileDir(const String& name) override;
    void ClearFileList() override;
    int StandardGlyphIndex() override;

    // Value in double quotes when AddQuotes and it holds a blank (and is not quoted yet).
    String QuotedForDisplay(const String& value) const;

private:
    std::unique_ptr<TOpenDialog> NewDialog(TFileDialogKind kind);
    void ShowFileName(const String& name);

    TFileDialogKind dialogKind_ = dkOpen;
    bool addQuotes_ = true;
    std::unique_ptr<TOpenDialog> dialog_;
};

// The file name a file edit's text stands for (see TXcFilenameEdit).
String FileNameOfEditText(const String& text, bool addQuotes);
