/*
 * Builds a label for a form; Owner frees it, while Parent is the control it is shown in.
 */
#include "app/shared/FormLabels.h"

#include "platform/ui/stdctrls/Label.h"

TLabel* PlaceLabel(TComponent* owner, TWinControl* parent, const String& caption, int left, int top) {
    auto* label = new TLabel(owner);
    label->SetParent(parent);
    label->SetLeft(left);
    label->SetTop(top);
    label->SetCaption(caption);
    return label;
}
