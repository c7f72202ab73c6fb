#pragma once
// Stand-ins for a form's skin provider and its border window that do
// nothing; tests derive from them to record or answer the calls they look at.

#include "skins/WindowSkinningServices.h"

class TSkinProviderDouble : public TacSkinProviderCore {
public:
    void StartMinimizeAnimation() override {}
    bool StartRestoreAnimation() override { return false; }
    void RebuildRegion() override {}
    void ApplyRegion() override {}
    int MaximizedTitleHeight() override { return 0; }
    void DropSysMenu(int, int) override {}
};

class TBorderFormDouble : public TacBorderFormCore {
public:
    HRGN MakeRgn() override { return nullptr; }
    void UpdateExBordersPos(bool, uint8_t) override {}
};
