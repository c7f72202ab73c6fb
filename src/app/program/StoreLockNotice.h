#pragma once
// The task store's notices. At the start, a wait for a store that another
// program holds locked: a window on top of the others that says which file,
// why, and that the start goes on once the lock is gone, with a button that
// ends the program instead. While the program runs, a notice without buttons
// that stays up while writes wait for the store (TKeptWrites) and says which
// file, why and what waits; it never takes the activation from the window the
// user works in, so that a menu open there stays open as it comes and changes.

#include <functional>
#include <memory>

#include "platform/rtl/String.h"

class TForm;

// Shows Text and asks Unlocked every half second until it answers true; false
// when the user chose to end the program (or closed the window) first.
bool WaitForUnlockedStore(const String& text, const std::function<bool()>& unlocked);

// The name of the running program's notice window.
inline constexpr const char16_t* kStoreWaitNoticeName = u"StoreWaitNotice";

// The running program's notice, not shown yet; it shows Text (ShowStoreWaitNotice).
std::unique_ptr<TForm> MakeStoreWaitNotice();
// Puts Text in the notice, sized to it, and shows it when it is not up.
void ShowStoreWaitNotice(TForm& notice, const String& text);
