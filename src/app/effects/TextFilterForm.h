#pragma once
// The text's dialog: the text, its font file, colour, size and place.

#include "app/effects/FilterDialog.h"

class TColorBox;
class TMemo;
class TOverlayTextFilter;
class TSpinEdit;
class TXcFilenameEdit;
class TXcValidateEdit;

class TFormTextFilter : public TFilterDialog {
public:
    explicit TFormTextFilter(TComponent* owner);

    void Preload(const TOverlayTextFilter& filter);
    void Store(TOverlayTextFilter& filter);

    TMemo* mmoText;
    TXcFilenameEdit* edtFont;
    TColorBox* cbbColor;
    TColorBox* cbbBack; // the box colour, kept but not shown
    TXcValidateEdit* edtX;
    TXcValidateEdit* edtY;
    TSpinEdit* edtSize;

protected:
    bool CanConfirm() override;

private:
    TXcValidateEdit* AddPositionEdit(int left, int top);
};
