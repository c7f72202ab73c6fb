#pragma once
// The drag cursors of the extended controls, by number: each takes the
// shape of a framework drag cursor.

#include "platform/ui/Cursors.h"

inline constexpr TCursor crXcMultiDrag = 368;
inline constexpr TCursor crXcDrag = 369;
inline constexpr TCursor crXcMultiDragLink = 370;
inline constexpr TCursor crXcMultiDragCopy = 371;

// Gives the four numbers their shapes in Screen's cursors; failures leave
// them without one.
void AliasDragCursors();
