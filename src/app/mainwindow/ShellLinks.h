#pragma once
// Addresses the shell shows and opens.

// The project's web site (the about box's link).
inline constexpr const char16_t* kProjectWebAddress = u"https://ostrel.org/converter/";

// The product's home page (the "主页" button and menu item, the banner).
inline constexpr const char16_t* kHomePageAddress = u"https://ostrel.org/";

// The support mail link of the hidden error-report item.
inline constexpr const char16_t* kSupportMailLink = u"mailto:support@ostrel.org";
