#pragma once
// The grid wrappers. A grid paints its own cells, so these edit wrappers
// leave the cells alone: they recolour the grid through its published
// properties, reached by name (a dotted path such as
// "ControlLook.FixedGradientFrom" walks through class properties), so that
// one wrapper serves every grid class that has some of them; a property the
// grid lacks is skipped. Every property the wrapper may change is saved as
// it stands when the wrapper attaches (system colours and clNone as they
// are) and exactly that value is written back on release. Data-aware grids
// (those publishing "DataSource") keep their vertical bar in step with the
// record position during a thumb drag. A grid of the standard family gets a
// new window when its skin manager removes the skin, so that it is drawn
// afresh in its own colours.
//
//   auto* grid = new TacGridWnd(control->Handle(), &data, manager, u"EDIT");
//   ...
//   TacMainWnd* w = grid; DetachWnd(control->Handle(), true, false, w);

#include <vector>

#include "platform/rtl/TypeInfo.h"
#include "skinning/wrappers/EditWnd.h"

// The drawing style of grids that draw their fixed cells in one of three ways.
enum class TGridDrawingStyle { gdsClassic, gdsThemed, gdsGradient };
using enum TGridDrawingStyle;
RTL_ENUM(TGridDrawingStyle, gdsClassic, gdsThemed, gdsGradient);

// Class names of data-aware grids that move to the thumb's position
// themselves when a thumb drag ends: they get no extra SB_THUMBPOSITION then.
// Filled by whoever lists the grid classes to skin; empty by default.
std::vector<String>& GridsEndingThumbDragsThemselves();

class TacGridWnd : public TacEditWnd {
public:
    TacGridWnd(HWND AHandle, TsCommonData* ASkinData = nullptr, TsSkinManager* ASkinManager = nullptr,
               const String& SkinSection = String(), bool Repaint = true);
    // Still on its window: the grid's properties are given back.
    ~TacGridWnd() override;

    // A property's value as read when the wrapper attached.
    struct TSavedProp {
        String Path;
        int64_t Value = 0;
    };
    std::vector<TSavedProp> Saved;

    void SaveStdParams() override;
    void RestoreStdParams() override;
    void SetSkinParams() override;
    void acWndProc(TMessage& Message) override;

protected:
    // The owner's value at Path when it has the property (an integer,
    // enumeration or set-less ordinal), saved once.
    void SaveProp(const String& Path);
    // The saved value of Path; false when it was not saved.
    bool SavedValue(const String& Path, int64_t& Value) const;
    // Writes Value to the owner's property at Path when it has it and the
    // value differs.
    void WriteProp(const String& Path, int64_t Value);
    bool OwnerHas(const String& Path) const;
    // Every saved property written back, last saved first.
    void WriteSavedBack();

private:
    // A grid of the standard family: a drawing style and the gradient of its fixed cells.
    bool StandardFamily() const;
    void SaveGridProps();
    void SetGridSkinParams();
};

class TacGridEhWnd : public TacGridWnd {
public:
    TacGridEhWnd(HWND AHandle, TsCommonData* ASkinData = nullptr, TsSkinManager* ASkinManager = nullptr,
                 const String& SkinSection = String(), bool Repaint = true);

    bool Fixed3D = false;          // "OptionsEh" held "dghFixed3D" when attached
    bool Fixed3DRemoved = false;   // the wrapper took it out

    void SaveStdParams() override;
    void RestoreStdParams() override;
    void SetSkinParams() override;
    void acWndProc(TMessage& Message) override;

private:
    void SaveEhProps();
    void SetEhSkinParams();
};
