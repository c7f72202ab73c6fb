#pragma once
// Addresses the shell opens (the home page is the program's own: HomePage.h).

// The support mail link of the hidden error-report item.
inline constexpr const char16_t* kSupportMailLink = u"mailto:support@ostrel.org";
