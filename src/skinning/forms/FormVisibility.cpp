// Showing and hiding of a skinned form, from its messages.

#include "platform/ui/Forms.h"
#include "skinning/forms/SkinProvider.h"

void TsSkinProvider::WMShowWindow(TMessage& message) { CallOldWndProc(message); }
void TsSkinProvider::WMWindowPosChanged(TMessage& message) { CallOldWndProc(message); }
void TsSkinProvider::CMShowingChanged(TMessage& message) {
    if (EditorPreviewMode && Form->Showing() && Form->HandleAllocated()) SendEditorHandshake(Form->Handle());
    CallOldWndProc(message);
}
