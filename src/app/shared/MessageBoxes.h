#pragma once
// The shell's three message boxes. Every error the shell reports goes through
// ShowError. Any thread may call them: the box is shown on the GUI thread and
// the caller waits for the answer.

#include <exception>
#include <vector>

#include "platform/rtl/String.h"

// "Warning" with Yes and No and the question icon; true for Yes.
bool AskWarning(const String& text);
// "Information" with the information icon.
void ShowInformation(const String& text);
// "Error" with the error icon.
void ShowError(const String& text);
// What Error says, for a box: an Exception's own message, another's what().
String ErrorText(const std::exception& error);

// While the program's windows go at its end, a box has no window to stand on:
// an error reported meanwhile through ShowErrorAtEnd waits in this scope's
// list, and ShowWaiting shows the list once the windows are gone. Without
// such a scope ShowErrorAtEnd shows its box at once.
class TErrorsAtEnd {
public:
    TErrorsAtEnd();
    ~TErrorsAtEnd();
    TErrorsAtEnd(const TErrorsAtEnd&) = delete;
    TErrorsAtEnd& operator=(const TErrorsAtEnd&) = delete;
    // Shows the errors reported so far, in their order.
    void ShowWaiting();

private:
    friend void ShowErrorAtEnd(const String& text);
    TErrorsAtEnd* previous_;
    std::vector<String> waiting_;
};
void ShowErrorAtEnd(const String& text);
