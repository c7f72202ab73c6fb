/*
 * Loads five PNG resources into one global image list and frees it again.
 */
#include "skinning/wrappers/EditButtonGlyphs.h"

#include <memory>

#include "platform/rtl/Resources.h"
#include "skins/AlphaImageList.h"

TsAlphaImageList* EditButtonGlyphs = nullptr;
const char16_t* const EditButtonGlyphNames[5] = {u"SF", u"SR", u"SD", u"SE", u"SC"};

void LoadEditButtonGlyphs() {
    auto glyphs = std::make_unique<TsAlphaImageList>(nullptr);
    glyphs->SetSize(48, 16);
    for (const char16_t* name : EditButtonGlyphNames) {
        TResourceStream stream(name, RT_RCDATA);
        TsImgListItem* item = glyphs->Items()->Add();
        item->ImgData.LoadFromStream(stream);
        item->SetImageFormat(ifPNG);
        item->SetPixelFormat(pf32bit);
    }
    glyphs->GenerateStdList();
    // The global is set only after every image has loaded, so an exception on the way frees the
    // half-filled list and leaves the pointer as it was.
    EditButtonGlyphs = glyphs.release();
}

void FreeEditButtonGlyphs() {
    delete EditButtonGlyphs;
    EditButtonGlyphs = nullptr;
}
