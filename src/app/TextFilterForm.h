#pragma once
// The text's dialog: the text, its font file, colour, size and place.

#include "app/FilterDialog.h"

class TColorBox;
class TEdit;
class TMemo;
class TOverlayTextFilter;
class TSpinEdit;
class TXcFilenameEdit;

class TFormTextFilter : public TFilterDialog {
public:
    explicit TFormTextFilter(TComponent* owner);

    void Preload(const TOverlayTextFilter& filter);
    void Store(TOverlayTextFilter& filter);

    TMemo* mmoText;
    TXcFilenameEdit* edtFont;
    TColorBox* cbbColor;
    TColorBox* cbbBack; // the box colour, kept but not shown
    TEdit* edtX;
    TEdit* edtY;
    TSpinEdit* edtSize;

protected:
    bool CanConfirm() override;

private:
    TEdit* AddPositionEdit(int left, int top);
};
