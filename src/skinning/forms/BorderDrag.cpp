// Moving and sizing a skinned form by a rubber band drawn on the screen.

#include "skinning/forms/SkinProvider.h"

void TsSkinProvider::StartBorderDrag(int, int) {}
void TsSkinProvider::DrawDragFrame(int, int) {}
void TsSkinProvider::EndBorderDrag(int, int) {}
