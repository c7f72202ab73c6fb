/*
 * Builds the fixed item tree and contexts that the data-provider tests work on, and records each
 * change announced on the provider. The constructor goes in stages, root list, items, then
 * contexts, because later steps look up what earlier ones made. Lookups by ID go through the
 * finder of the root list, while additions and deletions go through the editor of the list
 * concerned. The control hands its consumer the loading step, and the suite set-up registers the
 * classes before a test uses them.
 */
#include "TestProvider.h"

#include "platform/rtl/UnitRegistry.h"

RTL_PUBLISHED_NONE(TTestItem);
RTL_PUBLISHED_NONE(TTestListEditor);
RTL_PUBLISHED_NONE(TTestItemsList);
RTL_PUBLISHED_NONE(TTestProvider);
RTL_PUBLISHED_NONE(TTestImageList);
// Publishing the consumer lets a stream carry the control's provider, context and selected item.
RTL_PUBLISHED(TTestControl, c) { c.Property("DataConsumer", &TTestControl::DataConsumer); }

void TTestItem::InitExtensions() {
    XcCreate<TXcDataItemTextImpl>(this);
    XcCreate<TXcDataItemImageImpl>(this);
}

TIntfPtr<IXcDataItem> TTestListEditor::New() { return Add(XcCreate<TTestItem>(Items())); }

void TTestItemsList::InitExtensions() {
    XcCreate<TTestListEditor>(this);
    XcCreate<TXcCustomDataItemsTextRenderer>(this);
    XcCreate<TXcCustomDataItemsImages>(this);
}

TTestProvider::TTestProvider(TComponent* owner) : TProviderStub(owner) {
    // AddItem and Item both read rootItems_, so the list must be in place before the first root is
    // added.
    rootItems_ = TIntfPtr<IXcDataItems>(XcCreate<TTestItemsList>(static_cast<IXcDataProvider*>(this)));
    for (const char* root : {"R0", "R1", "R2"}) AddItem(String(root));
    // Parents are found by ID, so each level must exist before the next: G010 needs C01, which
    // this line adds under R0.
    for (const char* child : {"C00", "C01", "C02"}) AddItem(String(child), Item(u"R0").get());
    for (const char* grandchild : {"G010", "G011"}) AddItem(String(grandchild), Item(u"C01").get());
    AddItem(u"C10", Item(u"R1").get());

    auto* roots = XcCreate<TXcDataContexts>(static_cast<IXcDataProvider*>(this), nullptr, nullptr);
    rootContexts_ = TIntfPtr<IXcDataContexts>(roots);
    roots->DoAddContext(XcCreate<TXcDataContext>(roots, u"First"));
    roots->DoAddContext(XcCreate<TXcDataContext>(roots, u"Second"));
    // Context searches rootContexts_, so that field has to be set before Second can be looked up
    // as the parent.
    auto* children = XcCreate<TXcDataContexts>(static_cast<IXcDataProvider*>(this), nullptr, Context(u"Second").get());
    childContexts_ = TIntfPtr<IXcDataContexts>(children);
    children->DoAddContext(XcCreate<TXcDataContext>(children, u"Child"));
    // Drops whatever was announced during building, so that a test finds only later changes.
    announcements.clear();
}

// The announcement comes first, while listeners can still reach items and contexts; the child
// contexts then go before the root contexts that hold their parent.
TTestProvider::~TTestProvider() {
    AnnounceDestroying();
    childContexts_.Reset();
    rootContexts_.Reset();
    rootItems_.Reset();
}

// The null checks send a query made before the list or contexts exist, or after their reset, to
// the inherited answer.
bool TTestProvider::GetInterface(const TGUID& iid, void** obj) {
    if (iid == IXcDataContexts::IID && rootContexts_) return rootContexts_->QueryInterface(iid, obj) == S_OK;
    if ((iid == IXcDataItems::IID || iid == IXcDataItemFinder::IID) && rootItems_)
        return rootItems_->QueryInterface(iid, obj) == S_OK;
    return TImplements::GetInterface(iid, obj);
}

void TTestProvider::BeginChange(TDataProviderChangeReason reason, IInterface* source) {
    announcements.push_back({true, reason, source});
    TProviderStub::BeginChange(reason, source);
}

void TTestProvider::EndChange(TDataProviderChangeReason reason, IInterface* source) {
    announcements.push_back({false, reason, source});
    TProviderStub::EndChange(reason, source);
}

TIntfPtr<IXcDataItem> TTestProvider::Item(const String& id) {
    return IntfCast<IXcDataItemFinder>(rootItems_)->Find(id, true);
}

TXcBaseDataItem* TTestProvider::ItemObject(const String& id) {
    return dynamic_cast<TXcBaseDataItem*>(Item(id)->Implementer());
}

TIntfPtr<IXcDataItem> TTestProvider::AddItem(const String& id, IXcDataItem* parent) {
    TIntfPtr<IXcDataItems> list = rootItems_;
    // The first child makes its parent's list and the later ones find it: C00 creates the list of
    // R0, C01 and C02 join it. The second Supports call fetches the list just made.
    if (parent && !Supports(parent, list)) {
        XcCreate<TTestItemsList>(parent); // held by the parent
        Supports(parent, list);
    }
    auto* item = XcCreate<TTestItem>(list.get());
    item->SetID(id);
    IntfCast<IXcDataItemText>(static_cast<IXcDataItem*>(item))->SetCaption(id);
    return IntfCast<IXcDataItemsEditor>(list)->Add(item);
}

void TTestProvider::DeleteItem(const String& id) {
    TIntfPtr<IXcDataItems> list;
    int index;
    {
        const TIntfPtr<IXcDataItem> item = Item(id); // must go before the item
        list = item->Items();
        index = item->Index();
    }
    IntfCast<IXcDataItemsEditor>(list)->Delete(index);
}

TIntfPtr<IXcDataContext> TTestProvider::Context(const String& path) { return rootContexts_->ContextByName(path); }

TTestControl::TTestControl(TComponent* owner, const std::vector<int>& attributes)
    : TComponent(owner), consumer_(XcCreate<TXcDataConsumer>(this, attributes)) {}

TTestControl::~TTestControl() { delete consumer_; }

void TTestControl::Loaded() {
    TComponent::Loaded();
    consumer_->ApplyFixups();
}

void DataProviderTest::SetUpTestSuite() {
    InitializeUnits();
    RegisterXcClass<TTestItem>();
    RegisterXcClass<TTestListEditor>();
    RegisterXcClass<TTestItemsList>();
    RegisterClasses({TTestProvider::StaticClass(), TTestImageList::StaticClass(), TTestControl::StaticClass()});
}

void DataProviderTest::TearDownTestSuite() { FinalizeUnits(); }

std::vector<String> IDsOf(IXcDataItems* list) {
    std::vector<String> ids;
    // A null list gives an empty result, since the condition tests it before Count.
    for (int i = 0; list && i < list->Count(); ++i) ids.push_back(list->Item(i)->ID());
    return ids;
}

String TextOf(IXcDataItem* item) { return IntfCast<IXcDataItemText>(item)->Caption(); }
