/*
 * Holds the shared behaviour of pictures: file loading and saving open a stream and hand it to the
 * virtual stream methods, and changes are funnelled through Changed.
 */
#include "platform/ui/graphics/Graphic.h"

#include "platform/rtl/Filer.h"
#include "platform/rtl/Streams.h"

RTL_PUBLISHED_NONE(TGraphic);

void TGraphic::DefineProperties(TFiler* filer) {
    TPersistent::DefineProperties(filer);
    filer->DefineBinaryProperty(
        u"Data", [this](TStream& stream) { LoadFromStream(stream); }, [this](TStream& stream) { SaveToStream(stream); },
        !Empty());
}

void TGraphic::SetSize(int width, int height) {
    SetWidth(width);
    SetHeight(height);
}

void TGraphic::SetTransparent(bool value) {
    if (value == transparent_) return;
    transparent_ = value;
    Changed();
}

void TGraphic::SetModified(bool value) {
    // Setting true notifies OnChange even if the flag was already set; clearing it is silent.
    if (value) Changed();
    else modified_ = false;
}

void TGraphic::Changed() {
    // The flag is set first, so a handler that asks Modified sees the change.
    modified_ = true;
    if (OnChange) OnChange(this);
}

void TGraphic::Progress(TProgressStage stage, uint8_t percentDone, bool redrawNow, const TRect& rect,
                        const String& message) {
    if (OnProgress) OnProgress(this, stage, percentDone, redrawNow, rect, message);
}

void TGraphic::LoadFromFile(const String& fileName) {
    TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(stream);
}

void TGraphic::SaveToFile(const String& fileName) {
    TFileStream stream(fileName, fmCreate);
    SaveToStream(stream);
}
