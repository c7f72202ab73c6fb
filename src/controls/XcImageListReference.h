#pragma once
// A component's reference to an image list it does not own, with the change
// link that tells the component when the list changes. The holder clears
// the reference in its Notification when the list is removed.

#include "platform/ui/graphics/ImageList.h"

// Moves Reference to Value: the owner's free notification and the change
// link go with it. False (nothing done) when Value is already held or
// Owner is null.
bool AssignImageListReference(TComponent* owner, TCustomImageList* value, TCustomImageList*& reference,
                              TChangeLink* link);
