#pragma once
// The shell's three message boxes. Every error the shell reports goes through
// ShowError. Any thread may call them: the box is shown on the GUI thread and
// the caller waits for the answer.

#include <exception>

#include "platform/rtl/String.h"

// "Warning" with Yes and No and the question icon; true for Yes.
bool AskWarning(const String& text);
// "Information" with the information icon.
void ShowInformation(const String& text);
// "Error" with the error icon.
void ShowError(const String& text);
// What Error says, for a box: an Exception's own message, another's what().
String ErrorText(const std::exception& error);
