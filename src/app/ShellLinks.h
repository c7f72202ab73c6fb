#pragma once
// Addresses the shell shows and opens.

// The project's web site (the about box's link).
inline constexpr const char16_t* kProjectWebAddress = u"https://ostrel.org/converter/";
