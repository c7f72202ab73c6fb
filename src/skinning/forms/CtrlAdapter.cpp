// The child-control adapter of a skinned form.

#include "skinning/forms/CtrlAdapter.h"

#include "platform/rtl/ClassInfo.h"

RTL_PUBLISHED_NONE(TacAdapterItem);
RTL_PUBLISHED_NONE(TacGraphItem);
RTL_PUBLISHED_NONE(TacCtrlAdapter);

TacAdapterItem::TacAdapterItem() = default;
TacAdapterItem::~TacAdapterItem() = default;
void TacAdapterItem::DoHook(TWinControl*) {}

TacGraphItem::TacGraphItem() = default;
TacGraphItem::~TacGraphItem() = default;
void TacGraphItem::DoHook(TControl*) {}

TacCtrlAdapter::TacCtrlAdapter(TsSkinProvider* provider) : Provider(provider) {}
TacCtrlAdapter::~TacCtrlAdapter() = default;
bool TacCtrlAdapter::IsControlSupported(TComponent*) { return false; }
TacAdapterItem* TacCtrlAdapter::GetItem(int) { return nullptr; }
TsCommonData* TacCtrlAdapter::GetCommonData(int) { return nullptr; }
void TacCtrlAdapter::AddNewItem(TSpeedButton*) {}
void TacCtrlAdapter::AddNewItem(TWinControl*) {}
void TacCtrlAdapter::AddNewItem(TWinControl*, const String&) {}
void TacCtrlAdapter::RemoveItem(int) {}
void TacCtrlAdapter::WndProc(TMessage&) {}
void TacCtrlAdapter::AddAllItems(TWinControl*) {}
void TacCtrlAdapter::CleanItems() {}
void TacCtrlAdapter::RemoveAllItems() {}
