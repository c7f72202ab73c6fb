#pragma once
// The extended form base. Focus rectangles follow the framework's rule: a
// form that becomes showing hides them unless the keyboard was used last,
// and moving the focus by keyboard shows them.

#include "controls/XcExControl.h"
#include "platform/ui/Forms.h"

class TXcExForm : public TXcExControl<TForm> {
    RTL_CLASS(TXcExForm, TForm);

public:
    using TXcExControl<TForm>::TXcExControl;
};
