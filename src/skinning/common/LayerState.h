#pragma once
// The layer-wide state every room of the window skinning reads: the flag of a
// playing form animation, the window system's texts and the locale's year
// format, read by their units at start-up (SkinningUnits.h).

#include <vector>

#include "platform/rtl/Geometry.h"
#include "platform/rtl/String.h"

// Set while a form animation plays: painting is skipped, not queued.
extern bool AnimationInProgress;

// The window system's texts 905 and 900 (empty where it has none), and the
// rectangles the system texts were measured in.
extern String SystemTexts[2];
extern std::vector<TRect> SystemTextRects;
void LoadSystemTexts();
void ClearSystemTexts();

// The locale's short date format shows the year with four digits.
extern bool FullYearDateFormat;
// Whether a date format shows the year with four digits ("yyyy" in any case).
bool IsFullYearDateFormat(const String& format);
// FullYearDateFormat from the locale's short date format.
void ReadDateFormat();
