/*
 * Wraps the application's message box in fixed captions and icons, and turns exceptions into text
 * for them.
 */
#include "app/shared/MessageBoxes.h"

#include "platform/rtl/Exceptions.h"
#include "platform/ui/Application.h"
#include "platform/win/Constants.h"

bool AskWarning(const String& text) {
    return Application().MessageBox(text, u"Warning", MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void ShowInformation(const String& text) { Application().MessageBox(text, u"Information", MB_ICONINFORMATION); }

void ShowError(const String& text) { Application().MessageBox(text, u"Error", MB_ICONERROR); }

// The cast needs a reference to the original exception; a sliced copy would lose the own message.
String ErrorText(const std::exception& error) {
    const auto* own = dynamic_cast<const Exception*>(&error);
    return own ? own->Message() : String(error.what());
}
