#include "app/shared/MenuItems.h"

#include "platform/ui/Menus.h"

TMenuItem* AddMenuItems(TMenuItem* parent, std::initializer_list<TMenuTableRow> rows) {
    TMenuItem* item = nullptr;
    for (const TMenuTableRow& row : rows) {
        item = new TMenuItem(parent->Owner());
        // The action first: its caption gives way to the row's.
        if (row.action) item->SetAction(row.action);
        item->SetCaption(row.caption);
        if (row.imageIndex >= 0) item->SetImageIndex(row.imageIndex);
        parent->Add(item);
    }
    return item;
}
