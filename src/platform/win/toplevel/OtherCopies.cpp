/*
 * Passes on the presenter's list of the other copies' dialogs.
 */
#include "platform/win/toplevel/OtherCopies.h"

#include "platform/win/paint/Surface.h"

std::vector<RECT> OtherCopiesDialogs() { return Presenter()->OtherCopiesDialogs(); }
