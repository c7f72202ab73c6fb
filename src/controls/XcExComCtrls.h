#pragma once
// The extended bases of the framework's tree view and track bar.

#include "controls/XcExControl.h"
#include "platform/ui/comctrls/TrackBar.h"
#include "platform/ui/comctrls/TreeView.h"

class TXcExCustomTreeView : public TXcExControl<TCustomTreeView> {
    RTL_CLASS(TXcExCustomTreeView, TCustomTreeView);

public:
    using TXcExControl<TCustomTreeView>::TXcExControl;
};

class TXcExTrackBar : public TXcExControl<TTrackBar> {
    RTL_CLASS(TXcExTrackBar, TTrackBar);

public:
    using TXcExControl<TTrackBar>::TXcExControl;
};
