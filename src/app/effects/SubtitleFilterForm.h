#pragma once
// The burned-in subtitles' dialog: the subtitle file, its character set, the
// font file and the colour.

#include "app/effects/FilterDialog.h"

class TColorBox;
class TComboBox;
class TSubtitleFilter;
class TXcFilenameEdit;

class TFormSubtitleFilter : public TFilterDialog {
public:
    explicit TFormSubtitleFilter(TComponent* owner);

    void Preload(const TSubtitleFilter& filter);
    void Store(TSubtitleFilter& filter);

    TXcFilenameEdit* edtSubtitle;
    TXcFilenameEdit* edtFont;
    TColorBox* cbColor;
    TComboBox* cbbCodePage;

protected:
    bool CanConfirm() override;
};

// The character sets the code-page list offers, in its order.
extern const char16_t* const kSubtitleCodePages[67];
