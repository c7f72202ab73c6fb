#pragma once
// The text of the task store's notice while it is up; empty otherwise.

#include "app/program/StoreLockNotice.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Screen.h"
#include "platform/ui/stdctrls/Label.h"

inline String StoreNotice() {
    for (int i = 0; i < Screen().FormCount(); ++i)
        if (TCustomForm* form = Screen().Forms(i); form->Name() == kStoreWaitNoticeName && form->Visible())
            for (int k = 0; k < form->ComponentCount(); ++k)
                if (auto* label = dynamic_cast<TLabel*>(form->Components(k))) return label->Caption();
    return String();
}
