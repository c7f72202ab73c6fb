#pragma once
// The forms that carry a form skin provider, and what a skin change does to
// them: before the change they are snapshotted and frozen (WM_SETREDRAW 0),
// after it they are unfrozen and redrawn or faded from the snapshot to their
// new look. Broadcasts reach the application's forms, the skinned forms, their
// children and the dialogs the window skinning has wrapped.
//
// The forms of a manager are the listed forms that are top-level (no parent
// control, not MDI children), not being destroyed, visible, not minimized and
// have a window whose answer to SkinCmdGetProvider is a provider using
// that manager (its common data's manager, else the default one).
//
// A skin change runs on the GUI thread as
//     PrepareSkinChange(manager);  LockSkinnedForms(manager);
//     ...load and broadcast the new skin...
//     UnlockSkinnedForms(manager, animate);
// and every WM_SETREDRAW 0 sent by the lock is matched by one WM_SETREDRAW 1
// from the unlock, whatever happened to the form (short of its destruction)
// or to the application between.
//
// Start-up loads the program's small and large icons for the title bars;
// shut-down frees them and empties the list.

#include <memory>
#include <vector>

#include "platform/ui/ControlMessages.h"

class TForm;
class TIcon;
class TsSkinManager;

// The forms whose providers exist: a provider adds its form when it is made
// and removes it when it goes. Broadcasts go in the list's order.
extern std::vector<TForm*> SkinnedFormList;
// The program's shell icons (16 and 32 pixels); null before start-up or when
// the shell has none.
extern std::unique_ptr<TIcon> ProgramSmallIcon, ProgramLargeIcon;
// The title-bar height of the last maximized form redrawn after a skin change.
extern int LastMaximizedTitleHeight;

void AddSkinnedForm(TForm* form);
// Removes every entry of Form (the last entry takes each freed place); a form
// not listed leaves the list as it was.
void RemoveSkinnedForm(TForm* form);

// Before a skin change: nothing while the application is minimized or the
// manager is loading or reading. Sets SkinChangeAnimating for the default
// manager when its skin-change animation is active; each form of the manager
// that has a border window gets a fresh snapshot (CoverBmp), the
// snapshot-taken state bit and is marked animating.
void PrepareSkinChange(TsSkinManager* manager);
// A change prepared but not carried out (the manager ended without a skin):
// the frozen forms of the manager are unfrozen without a fade, the snapshots
// are freed and their marks cleared, and SkinChangeAnimating is cleared for
// the default manager, so that the forms are painted again.
void CancelSkinChange(TsSkinManager* manager);
// Freezes the forms of the manager that are on screen: nothing while the
// application is minimized. Each gets the frozen state bit, is marked
// animating, shows its snapshot in its border window and receives
// WM_SETREDRAW 0.
void LockSkinnedForms(TsSkinManager* manager);
// Unfreezes every frozen form of the manager (WM_SETREDRAW 1), then, for the
// ones not minimized and the application not minimized: with Animate, fades
// each from its snapshot (when its manager's skin-change animation is active)
// and redraws it with its frame and border window. Clears the frozen and
// snapshot-taken bits and the animating marks, and SkinChangeAnimating for
// the default manager.
void UnlockSkinnedForms(TsSkinManager* manager, bool animate);

// Sends Message to the application's forms the library does not skin (from the
// last component to the first), to their children and MDI client windows,
// then BroadcastToSkinnedForms. Message.Result holds the last answer.
void BroadcastToAppForms(TMessage& message);
// Sends Message to every listed form not being destroyed, to its children and
// MDI client window, then to every visible window of the dialog wrappers.
void BroadcastToSkinnedForms(TMessage& message);

// The unit's start-up and shut-down (SkinsUnits.h).
void InitializeSkinChangeTransition();
void FinalizeSkinChangeTransition();
