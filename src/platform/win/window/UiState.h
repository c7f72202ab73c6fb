#pragma once
// The keyboard cues (focus rectangles, accelerator underlines) as the default
// window procedure keeps them. A top-level window holds the state of its whole
// tree: WM_QUERYUISTATE answers it anywhere in the tree, WM_CHANGEUISTATE
// passes up to the top-level window, which applies it; a change that alters
// the state repaints the tree and goes down it as WM_UPDATEUISTATE.
// UIS_INITIALIZE hides the cues after mouse use and shows them after keyboard
// use. Internal to the window system.

#include "platform/win/core/Window.h"

// The default answer to WM_QUERYUISTATE, WM_CHANGEUISTATE and WM_UPDATEUISTATE.
LRESULT DefaultUiState(TWindow* w, UINT message, WPARAM wParam);
