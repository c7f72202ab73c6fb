/*
 * Collects the text, font file, colours, position and size of a TOverlayTextFilter. Preload fills
 * the controls from the effect and Store reads them back, rebuilding the text line by line. The
 * line breaks stored here are CR LF; the effect turns them into LF when it writes its filter text.
 */
#include "app/effects/TextFilterForm.h"

#include "app/shared/FormLabels.h"

#include "app/effects/FontFileEdit.h"
#include "app/effects/VideoFilters.h"
#include "controls/XcFilenameEdit.h"
#include "controls/XcValidateEdit.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/comctrls/ColorBox.h"
#include "platform/ui/comctrls/SpinEdit.h"
#include "platform/ui/stdctrls/Edits.h"

TFormTextFilter::TFormTextFilter(TComponent* owner) : TFilterDialog(owner, u"文字水印", 400, 290) {
    BeginLoading();
    PlaceLabel(this, this, u"文本", 12, 12);
    mmoText = Place<TMemo>(this, 80, 12, 308, 80);
    PlaceLabel(this, this, u"字体文件", 12, 108);
    edtFont = Place<TXcFilenameEdit>(this, 80, 104, 308, 22);
    SetUpFontFileEdit(*edtFont);
    PlaceLabel(this, this, u"文字颜色", 12, 142);
    cbbColor = Place<TColorBox>(this, 80, 138, 140, 22);
    cbbColor->SetSelected(clYellow);
    cbbBack = Place<TColorBox>(this, 240, 138, 140, 22);
    cbbBack->SetSelected(clBlue);
    // Store still writes this colour to the effect, where the filter text gives it alpha 00.
    cbbBack->SetVisible(false);
    PlaceLabel(this, this, u"X,Y", 12, 176);
    edtX = AddPositionEdit(80, 172);
    edtY = AddPositionEdit(170, 172);
    PlaceLabel(this, this, u"文字大小", 12, 210);
    edtSize = Place<TSpinEdit>(this, 80, 206, 80, 22);
    edtSize->SetMinValue(1);
    edtSize->SetMaxValue(72);
    // One step of the arrows goes from 16 to 32, not to 17.
    edtSize->SetIncrement(16);
    edtSize->SetValue(16);
    SetActiveControl(mmoText);
    EndLoading();
}

TXcValidateEdit* TFormTextFilter::AddPositionEdit(int left, int top) {
    auto* edit = Place<TXcValidateEdit>(this, left, top, 80, 22);
    // Text positions have a lower bound of 0, unlike the logo's; no upper bound is set here.
    edit->SetHasMinValue(true);
    edit->SetMinValue(0);
    edit->SetEditText(u"0");
    return edit;
}

// Text that Trim reduces to nothing counts as missing.
bool TFormTextFilter::CanConfirm() { return !Trim(mmoText->Text()).empty() && FileExists(edtFont->FileName()); }

void TFormTextFilter::Preload(const TOverlayTextFilter& filter) {
    mmoText->SetText(filter.Text());
    edtFont->SetFileName(filter.FontFile());
    cbbColor->SetSelected(filter.FontColor());
    cbbBack->SetSelected(filter.BgColor());
    edtX->SetValue(filter.X());
    edtY->SetValue(filter.Y());
    edtSize->SetValue(filter.FontSize());
}

void TFormTextFilter::Store(TOverlayTextFilter& filter) {
    String text;
    // The last line gets a break too: the lines "a" and "b" are stored as "a", CR LF, "b", CR LF.
    for (int i = 0; i < mmoText->Lines()->Count(); ++i) text += mmoText->Lines()->Strings(i) + u"\r\n";
    filter.SetText(text);
    filter.SetFontSize(edtSize->Value());
    filter.SetX(edtX->Value().AsInteger());
    filter.SetY(edtY->Value().AsInteger());
    filter.SetFontColor(cbbColor->Selected());
    filter.SetBgColor(cbbBack->Selected());
    filter.SetFontFile(edtFont->FileName());
}

bool TOverlayTextFilter::ExecuteNew() { return ExecuteFilterDialog<TFormTextFilter>(*this, false); }
bool TOverlayTextFilter::ExecuteEdit() { return ExecuteFilterDialog<TFormTextFilter>(*this, true); }
