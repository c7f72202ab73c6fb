#pragma once
// The pointer of the X server the tests run on, moved and clicked through
// its XTEST extension as a user's mouse would: the server decides which
// window the click reaches. Kept apart from the window system's headers,
// whose names Xlib's would clash with.

// Moves the pointer to (X, Y) on the screen and clicks the left button there;
// false when the server or the extension's library is missing.
bool XTestClickAt(int x, int y);
