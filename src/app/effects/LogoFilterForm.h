#pragma once
// The logo's dialog: the picture file and where it goes.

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
};
