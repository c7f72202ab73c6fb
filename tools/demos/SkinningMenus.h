#pragma once
// Skinned menus for the skinning demo, over the skinned frame form: a popup
// menu of every kind of item (a caption item, images, a shortcut, a text
// after a tab, check marks and a radio item, a divider, a disabled item and
// a submenu, opened) with the extra line (<output>-popup.png), and the
// form's own skinned system menu (<output>-sysmenu.png). Each menu is saved
// while it is open and then closed.

#include <QString>

class TsSkinManager;
class TsSkinProvider;

// False when a menu did not come up or a screen could not be saved.
bool ShowSkinnedMenus(const QString& outputPath, TsSkinManager* manager, TsSkinProvider* provider);
