/*
 * Two constant tables run in parallel: one index gives a control kind's default class list and its
 * name.
 */
#include "skins/SkinData.h"

const std::array<const char16_t*, kThirdPartyKindCount> DefaultThirdPartyLists{
    u" ", u"TButton", u" ", u" ", u" ", u" ", u" ", u" ", u" ", u" ", u" ",
    u" ", u" ", u" ", u" ", u" ", u" ", u" ", u" ", u" ", u" ",
};

// Reordering these names alone would break the pairing: index 1 must stay Button to match TButton
// above.
const std::array<const char16_t*, kThirdPartyKindCount> ThirdPartyKindNames{
    u"Edit",     u"Button",      u"BitBtn",     u"CheckBox",    u"ComboBox",  u"Grid",          u"GroupBox",
    u"ListView", u"Panel",       u"TreeView",   u"wwEdit",      u"GridEh",    u"ViewTree",      u"PageControl",
    u"TabControl", u"ToolBar",   u"StatusBar",  u"SpeedButton", u"ScrollControl", u"UpDownBtn", u"ScrollBar",
};
