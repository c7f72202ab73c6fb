#pragma once
// A skinned form whose caption carries a title bar, for the skinning demo:
// at the left a button with a picture and a menu button that drops a menu,
// two tabs of one group (the first down) and a disabled button; at the right
// an information label, a spacer and a help button; the form's caption
// between the groups. Shown once drawn by the window system's own paths (no
// layered windows, <output>-titlebar.png) and again inside the skin's
// extended border and shadow (SkinningBorder.h).

#include <memory>

class TForm;
class TPopupMenu;
class TsSkinProvider;
class TsTitleBar;

struct TTitleBarForm {
    std::unique_ptr<TForm> form;
    TPopupMenu* menu = nullptr;        // owned by the form
    TsTitleBar* bar = nullptr;         // owned by the form
    TsSkinProvider* provider = nullptr; // owned by the form
};

// The form at (120, 90), 520 x 340, shown.
TTitleBarForm MakeTitleBarForm();

// Puts the pointer over the first item, which turns hot.
void PointAtFirstTitleItem(const TTitleBarForm& made);
