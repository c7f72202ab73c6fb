#include "controls/XcDragCursors.h"

#include "platform/ui/Screen.h"

void AliasDragCursors() {
    try {
        TScreen& screen = Screen();
        for (TCursor alias : {crXcMultiDrag, crXcMultiDragLink, crXcMultiDragCopy})
            screen.SetCursors(alias, screen.Cursors(crMultiDrag));
        screen.SetCursors(crXcDrag, screen.Cursors(crDrag));
    } catch (const std::exception&) {
        // A desktop without cursors: the numbers keep the default one.
    }
}
