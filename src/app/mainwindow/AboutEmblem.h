#pragma once
// The program's emblem, drawn: a rounded tile in two blues with a film strip
// and a play triangle turning into an arrow (one picture becoming another).

#include "platform/ui/CustomControl.h"

class TAboutEmblem : public TGraphicControl {
public:
    explicit TAboutEmblem(TComponent* owner);

protected:
    void Paint() override;
};
