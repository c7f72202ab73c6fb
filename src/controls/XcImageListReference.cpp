/*
 * Moves a borrowed image list pointer, and the change link registered on it, from the old list to
 * the new one.
 */
#include "controls/XcImageListReference.h"

#include "support/storage/XcUtils.h"

bool AssignImageListReference(TComponent* owner, TCustomImageList* value, TCustomImageList*& reference,
                              TChangeLink* link) {
    // Kept because the next call overwrites reference.
    TCustomImageList* old = reference;
    if (!AssignComponentReference(owner, value, reference)) return false;
    if (old && link) old->UnRegisterChanges(link);
    if (value && link) value->RegisterChanges(link);
    return true;
}
