#pragma once
// The rubber band of a form whose ResizeMode is rmBorder: while the mouse is
// held, an inverted frame on the screen shows where the form will go, and the
// form moves or takes its new size once, at the release. One drag at a time.
//
//   WM_SYSCOMMAND SC_MOVE / SC_SIZE | edge   captures the mouse, DragStarting
//   StartBorderDrag(x, y)                    DragActive, the frame drawn
//   WM_MOUSEMOVE -> FollowBorderDrag         the frame erased and drawn anew
//   EndBorderDrag(x, y)                      the frame erased, the form moved

#include "platform/win/Types.h"

class TsSkinProvider;

// WM_SYSCOMMAND's drag-move by the mouse (SC_MOVE with HTCAPTION in its low bits).
inline constexpr WPARAM kSysCommandDragMove = 0xF012;

// A frame is being dragged.
extern bool DragActive;
// The drag was asked for and the first mouse move has not arrived yet.
extern bool DragStarting;
// True: the form is moved; false: it is sized.
extern bool DragMoving;
// The border being sized (HTLEFT ... HTBOTTOMRIGHT); any other value sizes
// the bottom and right edges.
extern int DragHitCode;
// Set while a press on the form's frame starts the drag: the system command
// it sends then only prepares the drag and runs no move or size loop.
extern bool DragFromPress;
// The desktop window and its window DC, drawn on inverted (R2_NOT).
extern HWND DragDesktopWnd;
extern HDC DragDC;
// The frame in screen coordinates (for an MDI child: in its parent's).
extern int DragLeft, DragTop, DragRight, DragBottom;
// The last mouse position.
extern int DragStartX, DragStartY;
// The form's size constraints.
extern int DragMinWidth, DragMinHeight;

// The drag state a WM_SYSCOMMAND SC_MOVE or SC_SIZE asks for: the mouse
// captured for the form, the edge taken from the command's low bits (a
// WMSZ_ value, 0 for none).
void PrepareBorderDrag(TsSkinProvider& provider, WPARAM command);
// A mouse move during a drag, at the screen point (X, Y).
void FollowBorderDrag(TsSkinProvider& provider, int x, int y);
