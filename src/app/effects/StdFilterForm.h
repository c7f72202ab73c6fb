#pragma once
// The standard effects' dialog: flips, a turn by a degree, a filled box. The
// box's place and size are in the source picture's pixels; a box without a
// width or height, or beyond any picture, is refused.

#include "app/effects/FilterDialog.h"

class TCheckBox;
class TColorBox;
class TPanel;
class TSpinEdit;
class TVideoStdFilter;

class TFormStdFilter : public TFilterDialog {
public:
    explicit TFormStdFilter(TComponent* owner);

    void Preload(const TVideoStdFilter& filter);
    void Store(TVideoStdFilter& filter);

    TCheckBox* chkVFlip;
    TCheckBox* chkHFlip;
    TCheckBox* chkNegate;
    TCheckBox* chkRotate;
    TSpinEdit* edtDegree;
    TCheckBox* chkDrawBox;
    TPanel* pnlBox;
    TSpinEdit* edtX;
    TSpinEdit* edtY;
    TSpinEdit* edtWidth;
    TSpinEdit* edtHeight;
    TColorBox* cbColor;

protected:
    bool CanConfirm() override;
    String Problem() override;
    // The angle only with the turn, the box's values only with the box.
    void UpdateControls() override;

private:
    TCheckBox* AddCheckBox(const String& caption, int left, int top);
};
