/*
 * Holds the layer's shared state and fills the parts that come from the system: two texts from
 * User32's string table and the year format of the locale's short date.
 */
#include "skinning/common/LayerState.h"

#include "platform/rtl/Format.h"
#include "platform/win/system/Modules.h"

bool AnimationInProgress = false;
String SystemTexts[2];
std::vector<TRect> SystemTextRects;
bool FullYearDateFormat = false;

void LoadSystemTexts() {
    const HMODULE user32 = LoadLibraryW(u"User32");
    if (!user32) return;
    const UINT ids[2] = {905, 900};
    for (int i = 0; i < 2; ++i) {
        char16_t buffer[256];
        const int length = LoadStringW(user32, ids[i], buffer, 256);
        // LoadStringW answers 0 for a text that is not there, which leaves an empty string.
        SystemTexts[i] = String(buffer, size_t(length > 0 ? length : 0));
    }
    FreeLibrary(user32);
}

void ClearSystemTexts() {
    for (String& text : SystemTexts) text.clear();
    SystemTextRects.clear();
}

bool IsFullYearDateFormat(const String& format) { return Pos(u"YYYY", UpperCase(format)) > 0; }

void ReadDateFormat() { FullYearDateFormat = IsFullYearDateFormat(FormatSettings().ShortDateFormat); }
