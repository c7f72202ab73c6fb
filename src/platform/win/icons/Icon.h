#pragma once
// Icon and cursor objects behind their handles. Internal.

#include <cstdint>
#include <memory>
#include <span>

#include "platform/win/icons/IconImage.h"

struct TIconObject {
    TIconImage image;
    POINT hotSpot{};
    bool isIcon = true;
    bool monochrome = false; // made from a mask alone: GetIconInfo answers it so
    bool shared = false;     // loaded by LoadIconW and the like: never destroyed
    // The ICO or CUR resource it was decoded from (resources live as long as
    // the program); empty for an icon made otherwise.
    std::span<const uint8_t> resource;
};

HICON AddIcon(std::unique_ptr<TIconObject> icon);
// Null for null, markers, stale and destroyed handles. An icon does not change
// once made; only a destroy from another thread may pull it away.
const TIconObject* FindIcon(HICON icon) noexcept;
inline const TIconObject* FindCursor(HCURSOR cursor) noexcept { return FindIcon(reinterpret_cast<HICON>(cursor)); }
// Live icons, shared ones not counted: for catching leaks.
size_t LiveIcons();
// A hot spot At of a FromWidth x FromHeight picture, moved with the picture
// stretched to Width x Height; one outside goes to the nearest pixel.
POINT ScaledHotSpot(POINT at, int fromWidth, int fromHeight, int width, int height);
