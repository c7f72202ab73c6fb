#pragma once
// The start's wait for a task store that another program holds locked: a
// window on top of the others that says which file, why, and that the start
// goes on once the lock is gone, with a button that ends the program instead.

#include <functional>

#include "platform/rtl/String.h"

// Shows Text and asks Unlocked every half second until it answers true; false
// when the user chose to end the program (or closed the window) first.
bool WaitForUnlockedStore(const String& text, const std::function<bool()>& unlocked);
