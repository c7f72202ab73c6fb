#pragma once
// Menus built from tables: each row is an item showing an action under its
// own caption, or a separator.

#include <initializer_list>

#include "platform/rtl/String.h"

class TBasicAction;
class TMenuItem;

struct TMenuTableRow {
    // "-" makes a separator.
    const char16_t* caption;
    TBasicAction* action = nullptr;
    // The picture in the menu's image list; -1: the action's.
    int imageIndex = -1;
};

// Appends an item per row to Parent; answers the last one.
TMenuItem* AddMenuItems(TMenuItem* parent, std::initializer_list<TMenuTableRow> rows);
