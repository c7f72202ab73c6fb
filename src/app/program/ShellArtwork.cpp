/*
 * Loads the shell's picture strips into the data module's image lists and its banner into a
 * picture. Each strip must yield as many pictures as its enum counts, because the enum values are
 * the indexes into the list.
 */
#include "app/program/ShellArtwork.h"

#include "app/program/DataModule.h"
#include "engine/ConversionSettings.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/graphics/ImageList.h"
#include "platform/ui/graphics/Picture.h"

// A status cast to int can then index ilList directly; reordering either enum alone stops the
// build instead of showing wrong pictures.
static_assert(liRunning == int(stRunning) && liPaused == int(stPaused) && liError == int(stError) &&
                  liFinished == int(stFinished) && liWaiting == int(stWaiting) && liStopped == int(stStopped),
              "The task list's pictures follow the task statuses");

namespace {

// A strip with one picture too many fails the assertion just as a missing one does.
void LoadStrip(TImageList* list, const char16_t* resource, int count) {
    const bool loaded = list->ResourceLoad(rtBitmap, resource, clNone);
    RTL_ASSERT(loaded && list->Count() == count, "A picture strip of the shell is missing or incomplete");
}

} // namespace

void LoadShellImages(TdmGlobal& module) {
    LoadStrip(module.ilExplorer(), kExplorerImagesResource, kExplorerImageCount);
    LoadStrip(module.ilToolbar(), kToolbarImagesResource, kToolbarImageCount);
    LoadStrip(module.ilList(), kListImagesResource, kListImageCount);
    LoadStrip(module.ilImages(), kPictureImagesResource, kPictureImageCount);
}

void LoadShellBanner(TPicture& picture) { picture.Bitmap()->LoadFromResourceName(nullptr, kShellBannerResource); }
