#pragma once
// Test discs whose menus offer a choice.

#include "TestDvdAuthoring.h"
#include "platform/rtl/String.h"

// The two buttons of TestDvdTwoButtonMenuFolder's menu, side by side.
inline constexpr TTestDvdArea kTestDvdLeftButton{120, 250, 320, 330};
inline constexpr TTestDvdArea kTestDvdRightButton{400, 250, 600, 330};

// A PAL disc whose first-play program opens a 4:3 menu of the video manager
// without sound: one cell of 2 s (more pictures than the DVD mode queues
// ahead) shown as a still without end, its subpicture
// drawing nothing but the chosen button's highlight, white. Button 1 (left)
// plays title 1, button 2 (right) title 2; each is the other's neighbour
// either way. Title set 1: titles 1 and 2 (3 s each, one English audio
// track, pictures numbered from 0; each ends the playback). Authored with
// spumux and dvdauthor on the first call; its VIDEO_TS folder's parent.
String TestDvdTwoButtonMenuFolder();
