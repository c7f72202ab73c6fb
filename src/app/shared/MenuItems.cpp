#include "app/shared/MenuItems.h"

#include "platform/ui/Menus.h"

TMenuItem* AddMenuItems(TMenuItem* parent, std::initializer_list<TMenuEntry> entries) {
    TMenuItem* item = nullptr;
    for (const TMenuEntry& entry : entries) {
        item = new TMenuItem(parent->Owner());
        // The action first: its caption gives way to the entry's.
        if (entry.action) item->SetAction(entry.action);
        item->SetCaption(entry.caption);
        if (entry.imageIndex >= 0) item->SetImageIndex(entry.imageIndex);
        parent->Add(item);
    }
    return item;
}
