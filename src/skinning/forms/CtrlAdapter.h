#pragma once
// TacCtrlAdapter gives skinning to the child controls of one skinned form
// that have none of their own: windowed controls whose class names stand in
// the skin manager's class-name lists get the wrapper of their list, speed
// buttons a graphic handler, labels the skin's font colour, nested frames a
// frame adapter and nested forms a provider. The form's provider owns it.
//
//   provider->Adapter = new TacCtrlAdapter(provider);
//   provider->Adapter->AddAllItems(nullptr);        // scans the form
//   delete provider->Adapter;                        // every control gets its own back
//
// Nothing is done unless the manager's SkinningRules hold srThirdParty. A
// control whose Tag is -98 (the subsystem's own helper windows) is never
// touched.

#include <vector>

#include "platform/rtl/Persistent.h"
#include "platform/rtl/String.h"

class TComponent;
class TControl;
class TWinControl;
class TSpeedButton;
class TsCommonData;
class TsSkinProvider;
class TsSkinManager;
class TacMainWnd;
class TacSpeedButtonHandler;
class TacCtrlAdapter;
struct TMessage;

// The Tag of controls the adapter never skins.
inline constexpr int kNeverSkinnedTag = -98;

class TacAdapterItem : public TPersistent {
    RTL_CLASS(TacAdapterItem, TPersistent);

public:
    TacAdapterItem();
    ~TacAdapterItem() override;
    TacAdapterItem(const TacAdapterItem&) = delete;
    TacAdapterItem& operator=(const TacAdapterItem&) = delete;

    // Attaches the wrapper of the first class-name list that holds Control's class.
    virtual void DoHook(TWinControl* control);

    TWinControl* WinCtrl = nullptr;
    TsCommonData* SkinData = nullptr;  // owned; COC 227
    int OldFontColor = -1;
    TacCtrlAdapter* Adapter = nullptr;
    TacMainWnd* ScrollWnd = nullptr;   // owned; null when none
};

class TacGraphItem : public TPersistent {
    RTL_CLASS(TacGraphItem, TPersistent);

public:
    TacGraphItem();
    ~TacGraphItem() override;
    TacGraphItem(const TacGraphItem&) = delete;
    TacGraphItem& operator=(const TacGraphItem&) = delete;

    virtual void DoHook(TControl* control);

    TControl* Ctrl = nullptr;
    TsCommonData* SkinData = nullptr;  // owned; COC 227
    TacCtrlAdapter* Adapter = nullptr;
    TacSpeedButtonHandler* Handler = nullptr;  // owned; null when none
};

using TacAdapterItems = std::vector<TacAdapterItem*>;
using TacGraphItems = std::vector<TacGraphItem*>;

class TacCtrlAdapter : public TPersistent {
    RTL_CLASS(TacCtrlAdapter, TPersistent);

public:
    explicit TacCtrlAdapter(TsSkinProvider* provider);
    ~TacCtrlAdapter() override;
    TacCtrlAdapter(const TacCtrlAdapter&) = delete;
    TacCtrlAdapter& operator=(const TacCtrlAdapter&) = delete;

    virtual bool IsControlSupported(TComponent* component);
    // The item at Index, null outside 0 .. Count - 1.
    virtual TacAdapterItem* GetItem(int index);
    // Always null.
    virtual TsCommonData* GetCommonData(int index);
    virtual void AddNewItem(TSpeedButton* control);
    // With DefaultSection.
    virtual void AddNewItem(TWinControl* control);
    virtual void AddNewItem(TWinControl* control, const String& skinSection);
    // Frees one item; the last item takes its place.
    virtual void RemoveItem(int index);
    // Sends Message to the window of every wrapped control.
    virtual void WndProc(TMessage& message);

    // Scans OwnerCtrl (null: the provider's form) and its descendants.
    void AddAllItems(TWinControl* ownerCtrl = nullptr);
    int Count() const noexcept { return int(Items.size()); }
    // Drops the items whose wrapper or handler is gone.
    void CleanItems();
    void RemoveAllItems();
    // Component is being freed: the items of that control let go of it. The
    // framework takes a freed control's window down without passing its last
    // messages on, so its wrapper never learns of it and must not reach back;
    // the next CleanItems drops the item.
    void ControlFreed(TComponent* component);

    TObject* CtrlClass = nullptr;  // never set
    String DefaultSection;
    TacAdapterItems Items;         // owned
    TacGraphItems GraphItems;      // owned
    TsSkinProvider* Provider = nullptr;

private:
    // The manager of the provider's skin data: its lists and rules decide.
    TsSkinManager* Manager() const;
    // The provider's OnSkinItem, when assigned, may veto Component or change SkinSection.
    bool AskSkinItem(TComponent* component, String& skinSection);
    // AddAllItems of a container met during a scan.
    void ScanInto(TWinControl* container);
    // The provider hears of Control being freed (ControlFreed).
    void WatchFreeing(TComponent* control);
};
