#pragma once
// Captions of the shell's hand-built forms.

#include "platform/rtl/String.h"

class TComponent;
class TLabel;
class TWinControl;

// A label owned by Owner showing Caption at Left, Top of Parent.
TLabel* PlaceLabel(TComponent* owner, TWinControl* parent, const String& caption, int left, int top);
