#pragma once
// The logo's dialog: the picture file and where its top left corner goes, in
// the source picture's pixels; a place beyond any picture is refused.

#include "app/effects/FilterDialog.h"

class TLogoFilter;
class TSpinEdit;
class TXcFilenameEdit;

class TFormLogoFilter : public TFilterDialog {
public:
    explicit TFormLogoFilter(TComponent* owner);

    void Preload(const TLogoFilter& filter);
    void Store(TLogoFilter& filter);

    TSpinEdit* edtX2;
    TSpinEdit* edtY2;
    TXcFilenameEdit* edtLogo;

protected:
    bool CanConfirm() override;
    String Problem() override;
};
