#pragma once
// The desktop alert that names a converted file when its task has finished:
// clicking the message or "Folder" shows the file in its folder, "Close"
// closes the alert.

#include "controls/XcDesktopAlert.h"

class TButton;

class TAVDesktopAlert : public TXcDesktopAlert {
    RTL_CLASS(TAVDesktopAlert, TXcDesktopAlert);

public:
    // Pixels between the added buttons' bottom and the alert's bottom edge.
    static constexpr int kButtonBottomMargin = 12;

    explicit TAVDesktopAlert(TComponent* owner);
    // The last alert of a batch to go, with no conversion left, gives the memory
    // the batch freed back to the system (each alert stays up for 40 s, so the
    // conversions' own trim comes before the alerts are freed).
    ~TAVDesktopAlert() override;

    const String& OutputFile() const noexcept { return outputFile_; }
    // Kept trimmed.
    void SetOutputFile(const String& value);
    // Shows the alert, then adds "Folder" and "Close"; a message too long
    // to hold above them shows the output file shortened in its middle.
    bool Execute() override;

    // The file in its folder; "%s does not exists." when it is gone.
    void OpenOutputFolder();
    void AlertButtonClick(TObject* sender);
    // Closes and frees the alert.
    void CloseAlert();
    bool Closing() const noexcept { return closing_; }

    // Finish alerts not yet freed (a closed one is freed by a posted message).
    static size_t LiveCount();

private:
    TButton* AddButton(const String& caption, int left, int tag);
    // The message label ends at Bottom, its text held within.
    void FitMessageAbove(int bottom);

    String outputFile_;
    bool closing_ = false;
};

// Shows a finish alert for the target file; the alert frees itself when it
// closes, or goes with the application's components. The oldest alerts close
// when the stack would outgrow the work area's height.
TAVDesktopAlert* ShowFinishAlert(const String& targetFile);
