// The frame image of a skinned form: everything the form shows outside its
// child controls, composed from the skin into the cache of its skin data.

#include "skinning/forms/SkinProvider.h"

#include "platform/ui/Forms.h"
#include "platform/ui/graphics/Bitmap.h"
#include "skinning/common/CommonData.h"

void TsSkinProvider::PaintAll() {
    TsCommonData* data = SkinData();
    if (!Form || !data->BGChanged) return;
    if (!data->FCacheBmp) {
        data->FCacheBmp = new TBitmap();
        data->FCacheBmp->SetPixelFormat(pf32bit);
    }
    data->FCacheBmp->SetSize(CaptionWidth(), Form->Height());
    data->BGChanged = false;
    FirstInitialized = true;
}

void TsSkinProvider::PaintTitleIcon() {}

void TsSkinProvider::SaveButtonStrip(bool) {}

void TsSkinProvider::RestoreButtonStrip() {}
