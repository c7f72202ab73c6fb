/*
 * Builds the logo effect's dialog and carries its values to and from a TLogoFilter. ExecuteNew and
 * ExecuteEdit both go through ExecuteFilterDialog and differ only in the flag they pass. Preload
 * and Store mirror each other, so a new field needs a line in both.
 */
#include "app/effects/LogoFilterForm.h"

#include "app/shared/FormLabels.h"

#include "app/effects/VideoFilters.h"
#include "controls/XcFilenameEdit.h"
#include "platform/rtl/Files.h"
#include "platform/ui/comctrls/SpinEdit.h"

TFormLogoFilter::TFormLogoFilter(TComponent* owner) : TFilterDialog(owner, u"LOGO图片水印", 400, 190) {
    BeginLoading();
    PlaceLabel(this, this, u"图片文件", 12, 16);
    edtLogo = Place<TXcFilenameEdit>(this, 80, 12, 308, 22);
    edtLogo->SetDialogKind(dkOpenPicture);
    edtLogo->SetFilter(u"PNG files (*.png)|*.png");
    // FileName() is tested with FileExists and stored as it stands, so the edit is told to add no
    // quotes.
    edtLogo->SetAddQuotes(false);
    PlaceLabel(this, this, u"X", 12, 52);
    edtX2 = Place<TSpinEdit>(this, 80, 48, 80, 22);
    PlaceLabel(this, this, u"Y", 184, 52);
    edtY2 = Place<TSpinEdit>(this, 204, 48, 80, 22);
    edtX2->SetValue(0);
    edtY2->SetValue(0);
    PlaceLabel(this, this, u"图片左上角在源画面中的像素位置，可为负；画面之外的部分不显示。", 12, 84);
    SetActiveControl(edtLogo);
    EndLoading();
}

bool TFormLogoFilter::CanConfirm() { return FileExists(edtLogo->FileName()); }

String TFormLogoFilter::Problem() {
    // A problem with X hides one with Y; an empty text means both positions are acceptable.
    const String problem = PlaceProblem(edtX2, u"X");
    return problem.IsEmpty() ? PlaceProblem(edtY2, u"Y") : problem;
}

void TFormLogoFilter::Preload(const TLogoFilter& filter) {
    edtX2->SetValue(filter.X());
    edtY2->SetValue(filter.Y());
    edtLogo->SetFileName(filter.LogoFile());
}

void TFormLogoFilter::Store(TLogoFilter& filter) {
    filter.SetX(edtX2->Value());
    filter.SetY(edtY2->Value());
    filter.SetLogoFile(edtLogo->FileName());
}

bool TLogoFilter::ExecuteNew() { return ExecuteFilterDialog<TFormLogoFilter>(*this, false); }
bool TLogoFilter::ExecuteEdit() { return ExecuteFilterDialog<TFormLogoFilter>(*this, true); }
