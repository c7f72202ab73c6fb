/*
 * Registers the graphics texts, classes and file extensions at start-up and withdraws them at
 * shut-down.
 */
#include "platform/ui/graphics/GraphicsUnit.h"

#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/graphics/GraphicStrings.h"
#include "platform/ui/graphics/Icon.h"
#include "platform/ui/graphics/JPEGImage.h"
#include "platform/ui/graphics/Picture.h"

void InitializeGraphicClasses() {
    // The texts come first because the format descriptions below are loaded from them.
    RegisterResStrings(kGraphicStrings);
    RegisterClasses({TBitmap::StaticClass(), TIcon::StaticClass(), TJPEGImage::StaticClass(), TPicture::StaticClass()});
    RegisterFileFormat(u"bmp", LoadResString(SVBitmaps), TBitmap::StaticClass());
    RegisterFileFormat(u"ico", LoadResString(SVIcons), TIcon::StaticClass());
    RegisterFileFormat(u"jpg", LoadResString(SVJpegImages), TJPEGImage::StaticClass());
    RegisterFileFormat(u"jpeg", LoadResString(SVJpegImages), TJPEGImage::StaticClass());
}

void FinalizeGraphicClasses() {
    // Shut-down runs the other way: file formats go before the classes they refer to, and the
    // texts go last.
    UnregisterGraphicClass(TJPEGImage::StaticClass());
    UnregisterGraphicClass(TIcon::StaticClass());
    UnregisterGraphicClass(TBitmap::StaticClass());
    UnRegisterClass(TPicture::StaticClass());
    UnRegisterClass(TJPEGImage::StaticClass());
    UnRegisterClass(TIcon::StaticClass());
    UnRegisterClass(TBitmap::StaticClass());
    UnregisterResStrings(kGraphicStrings);
}
