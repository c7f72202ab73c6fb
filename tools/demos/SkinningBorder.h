#pragma once
// A skinned form with the skin's extended border, title and shadow for the
// skinning demo: the manager's extended borders switched on (the skin's
// border 7 pixels wide, its title 30 high, a shadow of 10, 8, 12 and 14
// pixels), the title-bar form of SkinningTitleBar.h shown at (120, 90), whose
// frame and title bar its border window draws with per-pixel alpha around it. Written as
// our window system composes the desktop (<output>-border.png) while layered
// windows are offered; the form goes and the switch is off again afterwards.

#include <QString>

class TsSkinManager;

// False when the form got no border window or the picture could not be written.
bool ShowBorderForm(const QString& outputPath, TsSkinManager* manager);
