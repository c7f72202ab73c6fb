#pragma once
// Layered windows shown (or not) for a test's length: the presenter's
// translucency, the "user32" layered entries the skin engine finds with it,
// its flag and the glow blend as the skinning's start-up sets them; all put
// back afterwards.

#include "platform/win/Constants.h"
#include "platform/win/system/Modules.h"
#include "platform/win/paint/Surface.h"
#include "skinning/common/Glow.h"
#include "skins/SkinGraphicsValues.h"

namespace skinningtest {

class TLayeredDesktop {
public:
    explicit TLayeredDesktop(bool layered)
        : translucent_(HeadlessTranslucency()), update_(UpdateLayeredWindowEntry),
          attributes_(SetLayeredWindowAttributesEntry), supported_(LayeredWindowsSupported), blend_(GlowBlend) {
        SetHeadlessTranslucency(layered);
        GlowBlend = BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        const HMODULE user32 = GetModuleHandleW(u"user32");
        UpdateLayeredWindowEntry =
            reinterpret_cast<TUpdateLayeredWindowProc>(GetProcAddress(user32, "UpdateLayeredWindow"));
        SetLayeredWindowAttributesEntry =
            reinterpret_cast<TSetLayeredWindowAttributesProc>(GetProcAddress(user32, "SetLayeredWindowAttributes"));
        LayeredWindowsSupported = UpdateLayeredWindowEntry != nullptr;
    }
    ~TLayeredDesktop() {
        UpdateLayeredWindowEntry = update_;
        SetLayeredWindowAttributesEntry = attributes_;
        LayeredWindowsSupported = supported_;
        GlowBlend = blend_;
        SetHeadlessTranslucency(translucent_);
    }
    TLayeredDesktop(const TLayeredDesktop&) = delete;
    TLayeredDesktop& operator=(const TLayeredDesktop&) = delete;

private:
    bool translucent_;
    TUpdateLayeredWindowProc update_;
    TSetLayeredWindowAttributesProc attributes_;
    bool supported_;
    BLENDFUNCTION blend_;
};

} // namespace skinningtest
