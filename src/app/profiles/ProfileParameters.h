#pragma once
// The profile editor's frame: the parameters of one profile. A custom
// profile takes every change at once; a fixed one is shown in disabled
// controls with what it applies, so nothing writes into it. The encoder and
// format lists offer what the loaded libraries can write with
// (ProfileCheck.h); a profile's entry they cannot is shown with the reason.

#include "platform/ui/Forms.h"

class TAVProfile;
class TComboBox;
class TEdit;
class TGroupBox;
class TPanel;

class TFrameProfile : public TFrame {
public:
    explicit TFrameProfile(TComponent* owner);

    TAVProfile* Profile() const noexcept { return profile_; }
    // Shows Profile (null: nothing, every control disabled).
    void SetProfile(TAVProfile* profile);

    // Called after a change was taken into the profile.
    TNotifyEvent OnProfileChanged;

    TPanel* pnlTop;
    TEdit* edtExtension;
    TComboBox* cbbFormat;
    TEdit* edtDescript;
    TGroupBox* grpAudio;
    TComboBox* cbbSampleRate;
    TComboBox* cbbAudioEncoder;
    TComboBox* cbbChannels;
    TComboBox* cbbAudioBitrate;
    TGroupBox* grpVideo;
    TComboBox* cbbFrameSize;
    TComboBox* cbbVideoEncoder;
    TComboBox* cbbFrameRate;
    TComboBox* cbbVideoBitrate;

private:
    TComboBox* AddCombo(TWinControl* parent, const String& caption, int left, int top);
    TEdit* AddEdit(TWinControl* parent, const String& caption, int left, int top, int width);
    void EnableAll(bool enabled);
    void ShowFixedProfile(const TAVProfile& profile);
    void ProfileChanged(TObject* sender);

    TAVProfile* profile_ = nullptr;
    bool loading_ = false;
};

// The item of Combo whose text is Text; -1 when there is none.
int ComboItemOf(const TComboBox& combo, const String& text);
