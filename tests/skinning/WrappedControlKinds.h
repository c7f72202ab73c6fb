#pragma once
// One control of each kind a form's control adapter wraps, for programs that
// show or time a skinned form full of them: the manager's class-name lists
// filled with their classes, and the controls made in turn into a grid of
// cells. Kinds without a control of the framework (grid, tab control,
// up-down) are small controls of their window classes here. Include it in one
// source of a program (it defines the classes' published parts).
//
//   skinningtest::ListWrappedKinds(manager);
//   skinningtest::MakeWrappedControls(form, TRect{0, 0, 1000, 600}, 50);

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/ui/Canvas.h"
#include "platform/ui/CustomControl.h"
#include "platform/ui/comctrls/ListView.h"
#include "platform/ui/comctrls/PageControl.h"
#include "platform/ui/comctrls/StatusBar.h"
#include "platform/ui/comctrls/ToolBar.h"
#include "platform/ui/comctrls/TreeView.h"
#include "platform/ui/stdctrls/BitBtn.h"
#include "platform/ui/stdctrls/ComboBox.h"
#include "platform/ui/stdctrls/Edits.h"
#include "platform/ui/stdctrls/Label.h"
#include "platform/ui/stdctrls/Panel.h"
#include "platform/ui/stdctrls/ScrollBar.h"
#include "platform/ui/stdctrls/SpeedButton.h"
#include "platform/ui/stdctrls/StdButtons.h"
#include "platform/win/User.h"
#include "platform/win/controls/CommonControlConstants.h"
#include "skins/SkinManager.h"

namespace skinningtest {

// A grid of cells with both scroll bars.
class TWrappedKindGrid : public TCustomControl {
    RTL_CLASS(TWrappedKindGrid, TCustomControl);

public:
    explicit TWrappedKindGrid(TComponent* owner) : TCustomControl(owner) {}

protected:
    void CreateParams(TCreateParams& params) override {
        TCustomControl::CreateParams(params);
        params.Style |= WS_HSCROLL | WS_VSCROLL;
    }
    void Paint() override {
        Canvas()->Brush()->SetColor(clWindow);
        Canvas()->FillRect(TRect{0, 0, ClientWidth(), ClientHeight()});
        for (int x = 0; x < ClientWidth(); x += 40) Canvas()->MoveTo(x, 0), Canvas()->LineTo(x, ClientHeight());
        for (int y = 0; y < ClientHeight(); y += 20) Canvas()->MoveTo(0, y), Canvas()->LineTo(ClientWidth(), y);
    }
};
RTL_PUBLISHED_NONE(TWrappedKindGrid);

// The common tab control with two tabs.
class TWrappedKindTabs : public TWinControl {
    RTL_CLASS(TWrappedKindTabs, TWinControl);

public:
    explicit TWrappedKindTabs(TComponent* owner) : TWinControl(owner) {}

protected:
    void CreateParams(TCreateParams& params) override {
        TWinControl::CreateParams(params);
        CreateSubClass(params, u"SysTabControl32");
    }
    void CreateWnd() override {
        TWinControl::CreateWnd();
        int index = 0;
        for (const char16_t* text : {u"常规", u"高级"}) {
            TCITEMW item{};
            item.mask = TCIF_TEXT;
            item.pszText = const_cast<char16_t*>(text);
            SendMessageW(Handle(), TCM_INSERTITEMW, index++, LPARAM(&item));
        }
    }
};
RTL_PUBLISHED_NONE(TWrappedKindTabs);

// The common up-down control.
class TWrappedKindUpDown : public TWinControl {
    RTL_CLASS(TWrappedKindUpDown, TWinControl);

public:
    explicit TWrappedKindUpDown(TComponent* owner) : TWinControl(owner) {}

protected:
    void CreateParams(TCreateParams& params) override {
        TWinControl::CreateParams(params);
        CreateSubClass(params, u"msctls_updown32");
    }
};
RTL_PUBLISHED_NONE(TWrappedKindUpDown);

// A kind: the class-name list that names it (-1: none, labels are recoloured
// by their class) and how one is made on Parent.
struct TWrappedKind {
    int list;
    const char16_t* className;
    TControl* (*make)(TWinControl* parent);
};

template <class T>
T* MakeOn(TWinControl* parent) {
    auto* control = new T(parent);
    control->SetParent(parent);
    return control;
}

inline const std::vector<TWrappedKind>& WrappedKinds() {
    static const std::vector<TWrappedKind> kinds = {
        {0, u"TEdit",
         [](TWinControl* p) -> TControl* {
             auto* c = MakeOn<TEdit>(p);
             c->SetText(u"编辑框");
             return c;
         }},
        {1, u"TButton",
         [](TWinControl* p) -> TControl* {
             auto* c = MakeOn<TButton>(p);
             c->SetCaption(u"按钮");
             return c;
         }},
        {2, u"TBitBtn",
         [](TWinControl* p) -> TControl* {
             auto* c = MakeOn<TBitBtn>(p);
             c->SetKind(bkOK);
             return c;
         }},
        {3, u"TCheckBox",
         [](TWinControl* p) -> TControl* {
             auto* c = MakeOn<TCheckBox>(p);
             c->SetCaption(u"复选框");
             c->SetChecked(true);
             return c;
         }},
        {4, u"TComboBox",
         [](TWinControl* p) -> TControl* {
             auto* c = MakeOn<TComboBox>(p);
             c->Items()->Add(u"组合框");
             c->SetItemIndex(0);
             return c;
         }},
        {5, u"TWrappedKindGrid", [](TWinControl* p) -> TControl* { return MakeOn<TWrappedKindGrid>(p); }},
        {6, u"TGroupBox",
         [](TWinControl* p) -> TControl* {
             auto* c = MakeOn<TGroupBox>(p);
             c->SetCaption(u"分组框");
             return c;
         }},
        {7, u"TListView",
         [](TWinControl* p) -> TControl* {
             auto* c = MakeOn<TListView>(p);
             c->Items()->Add()->SetCaption(u"列表项");
             return c;
         }},
        {8, u"TPanel",
         [](TWinControl* p) -> TControl* {
             auto* c = MakeOn<TPanel>(p);
             c->SetCaption(u"面板");
             return c;
         }},
        {9, u"TTreeView",
         [](TWinControl* p) -> TControl* {
             auto* c = MakeOn<TTreeView>(p);
             c->Items()->Add(nullptr, u"树节点");
             return c;
         }},
        {13, u"TPageControl",
         [](TWinControl* p) -> TControl* {
             auto* c = MakeOn<TPageControl>(p);
             auto* sheet = new TTabSheet(c);
             sheet->SetCaption(u"页");
             sheet->SetPageControl(c);
             return c;
         }},
        {14, u"TWrappedKindTabs", [](TWinControl* p) -> TControl* { return MakeOn<TWrappedKindTabs>(p); }},
        {15, u"TToolBar",
         [](TWinControl* p) -> TControl* {
             auto* c = MakeOn<TToolBar>(p);
             c->SetAlign(alNone);
             return c;
         }},
        {16, u"TStatusBar",
         [](TWinControl* p) -> TControl* {
             auto* c = MakeOn<TStatusBar>(p);
             c->SetAlign(alNone);
             c->SetSimplePanel(true);
             c->SetSimpleText(u"状态栏");
             return c;
         }},
        {17, u"TSpeedButton",
         [](TWinControl* p) -> TControl* {
             auto* c = new TSpeedButton(p);
             c->SetParent(p);
             c->SetCaption(u"快速按钮");
             return c;
         }},
        {19, u"TWrappedKindUpDown", [](TWinControl* p) -> TControl* { return MakeOn<TWrappedKindUpDown>(p); }},
        {20, u"TScrollBar", [](TWinControl* p) -> TControl* { return MakeOn<TScrollBar>(p); }},
        {-1, u"TLabel",
         [](TWinControl* p) -> TControl* {
             auto* c = new TLabel(p);
             c->SetParent(p);
             c->SetCaption(u"标签");
             return c;
         }},
    };
    return kinds;
}

// Each kind's class in its list of Manager.
inline void ListWrappedKinds(TsSkinManager& manager) {
    for (const TWrappedKind& kind : WrappedKinds())
        if (kind.list >= 0 && manager.ThirdLists[size_t(kind.list)]->IndexOf(kind.className) < 0)
            manager.ThirdLists[size_t(kind.list)]->Add(kind.className);
}

// Count controls of the kinds in turn on Parent, one a cell of a grid filling
// Area, each a little inside its cell.
inline std::vector<TControl*> MakeWrappedControls(TWinControl* parent, const TRect& area, int count) {
    const int columns = std::max(1, int(std::ceil(std::sqrt(count * double(area.Width()) / area.Height()))));
    const int rows = (count + columns - 1) / columns;
    const int cellWidth = area.Width() / columns, cellHeight = area.Height() / rows;
    std::vector<TControl*> controls;
    for (int i = 0; i < count; ++i) {
        TControl* control = WrappedKinds()[size_t(i) % WrappedKinds().size()].make(parent);
        const int left = area.Left + (i % columns) * cellWidth, top = area.Top + (i / columns) * cellHeight;
        control->SetBounds(left + 6, top + 6, cellWidth - 12, std::min(cellHeight - 12, 90));
        controls.push_back(control);
    }
    return controls;
}

} // namespace skinningtest
