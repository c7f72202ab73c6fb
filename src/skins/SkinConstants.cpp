/*
 * Start-up swaps the static initial values for the working ones and loads the texts; shut-down
 * restores those initial values.
 */
#include "skins/SkinConstants.h"

#include "platform/win/Constants.h"
#include "platform/win/system/SystemMetrics.h"
#include "skins/Bitmap32Blend.h"
#include "skins/SkinTexts.h"

TCacheInfo SkinEmptyCacheInfo{nullptr, 0, 0, 0, false};
TColor SkinKeyColor = 0;
int ScrollArrowSize = kDefaultScrollArrowSize;

void InitializeSkinConstants() {
    SkinEmptyCacheInfo = EmptyCacheInfo();
    SkinKeyColor = kKeyColor;
    // Read once here, so a later change of the system metric goes unnoticed until the next
    // start-up.
    ScrollArrowSize = GetSystemMetrics(SM_CXHSCROLL);
    LoadSkinTexts();
}

void FinalizeSkinConstants() {
    FreeSkinTexts();
    SkinEmptyCacheInfo = TCacheInfo{nullptr, 0, 0, 0, false};
    SkinKeyColor = 0;
    ScrollArrowSize = kDefaultScrollArrowSize;
}
