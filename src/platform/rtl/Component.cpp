/*
 * Maintains a tree of components in which each owner holds and deletes its children, and tells the
 * others when one goes so that they can drop their pointers. InsertComponent and RemoveComponent
 * check names, relink and send Notification down the owner's tree; components with different
 * owners are reached through mutual freeNotifies_ links instead. Loading is bracketed:
 * BeginLoading marks a component, and EndLoading finishes the marked ones in the tree by calling
 * Loaded. Notification and Loaded may free other components, so the loops that call them allow for
 * that.
 */
#include "platform/rtl/Component.h"

#include <algorithm>

#include "platform/rtl/ClassInfo.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/Lists.h"

RTL_PUBLISHED(TComponent, c) {
    c.Property("Name", &TComponent::Name, &TComponent::SetName).Stored(false);
    c.Property("Tag", &TComponent::Tag, &TComponent::SetTag);
}

namespace {
// Accepts ASCII letters, digits and underscores with no digit in front: Button1 passes, 1Button
// and an empty string do not.
bool IsValidIdent(const String& s) {
    const auto alpha = [](char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_'; };
    if (s.empty() || !alpha(s[0])) return false;
    return std::all_of(s.begin() + 1, s.end(), [&](char16_t c) { return alpha(c) || (c >= u'0' && c <= u'9'); });
}

// The components EndLoading calls still have to finish, innermost call first.
// A component freed meanwhile blanks its entries.
class TLoadingBatch {
public:
    TLoadingBatch() : outer_(innermost_) { innermost_ = this; }
    ~TLoadingBatch() { innermost_ = outer_; }
    TLoadingBatch(const TLoadingBatch&) = delete;
    TLoadingBatch& operator=(const TLoadingBatch&) = delete;

    // Searches the outer batches too, as a component can be waiting in several. Entries are
    // blanked, not erased, because EndLoading is walking the vector.
    static void Forget(TComponent* component) {
        for (TLoadingBatch* batch = innermost_; batch; batch = batch->outer_)
            std::replace(batch->components.begin(), batch->components.end(), component, static_cast<TComponent*>(nullptr));
    }

    std::vector<TComponent*> components;

private:
    static thread_local TLoadingBatch* innermost_;
    TLoadingBatch* outer_;
};

thread_local TLoadingBatch* TLoadingBatch::innermost_ = nullptr;

} // namespace

TComponent::TComponent(TComponent* owner) {
    if (owner) owner->InsertComponent(this);
}

// Runs after the descendants' destructors, so those notified from here may compare the pointer but
// must not use descendant members. Forget comes first so that a running EndLoading skips this
// component; the owner is left once partners are told and children deleted.
TComponent::~TComponent() {
    TLoadingBatch::Forget(this);
    Destroying();
    RemoveFreeNotifications();
    DestroyComponents();
    if (owner_) owner_->RemoveComponent(this);
    // Partners that asked for notification while the steps above ran.
    RemoveFreeNotifications();
}

HRESULT TComponent::QueryInterface(const TGUID& iid, void** obj) {
    return GetInterface(iid, obj) ? S_OK : E_NOINTERFACE;
}

bool TComponent::GetInterface(const TGUID& iid, void** obj) {
    if (iid == IInterfaceComponentReference::IID) {
        *obj = static_cast<IInterfaceComponentReference*>(this);
        return true;
    }
    if (iid != IInterface::IID) return TPersistent::GetInterface(iid, obj);
    IInterface* self = this;
    *obj = self;
    return true;
}

void TComponent::SetName(const String& newName) {
    if (name_ == newName) return;
    if (!newName.empty() && !IsValidIdent(newName))
        throw EComponentError("'" + newName + "' is not a valid component name");
    if (owner_) owner_->ValidateRename(this, name_, newName);
    else ValidateRename(nullptr, name_, newName);
    name_ = newName;
}

TComponent* TComponent::Components(int index) const {
    if (index < 0 || index >= ComponentCount()) ListIndexError(index);
    return components_[static_cast<size_t>(index)];
}

int TComponent::ComponentIndex() const {
    if (!owner_) return -1;
    const auto& list = owner_->components_;
    return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

void TComponent::SetComponentIndex(int value) {
    if (!owner_) return;
    auto& list = owner_->components_;
    const int current = ComponentIndex();
    // Out-of-range positions are clamped, not refused: among 4 children 9 becomes 3 and -2 becomes
    // 0.
    value = std::clamp(value, 0, static_cast<int>(list.size()) - 1);
    if (value == current) return;
    list.erase(list.begin() + current);
    list.insert(list.begin() + value, this);
}

TComponent* TComponent::FindComponent(const String& name) const {
    // Unnamed components may share an owner, so an empty name must match none of them.
    if (name.empty()) return nullptr;
    for (TComponent* c : components_)
        if (SameText(c->name_, name)) return c;
    return nullptr;
}

void TComponent::InsertComponent(TComponent* component) {
    if (component->owner_ == this) return;
    for (const TComponent* c = this; c; c = c->owner_)
        RTL_ASSERT(c != component, "A component cannot own itself");
    // Checked before the component leaves its current owner.
    if (TComponent* existing = FindComponent(component->name_); existing && existing != component)
        throw EComponentError("A component named " + component->name_ + " already exists");
    // The component is not yet owned here, so ValidateRename's own duplicate test does not apply
    // and the one above is needed.
    ValidateRename(component, String(), component->name_);
    if (component->owner_) component->owner_->RemoveComponent(component);
    Insert(component);
    if (state_.Contains(csDesigning)) component->SetDesigning(true);
    if (state_.Contains(csLoading)) component->BeginLoading();
    Notification(component, opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
    if (component->owner_ != this) return;
    ValidateRename(component, component->name_, String());
    // Sent while the component is still linked; DestroyComponents unlinks first, so there the
    // component is not told of its own removal.
    Notification(component, opRemove);
    Remove(component);
}

void TComponent::DestroyComponents() {
    while (!components_.empty()) {
        TComponent* instance = components_.back();
        // The siblings still alive drop their references before it goes.
        Remove(instance);
        Notification(instance, opRemove);
        // Marks the whole subtree before the delete, as the instance's base destructor would do so
        // only after its descendant parts are gone.
        instance->Destroying();
        delete instance;
    }
}

void TComponent::Destroying() {
    if (state_.Contains(csDestroying)) return;
    state_.Include(csDestroying);
    for (TComponent* c : components_) c->Destroying();
}

void TComponent::SetDesigning(bool value, bool setChildren) {
    if (value) state_.Include(csDesigning);
    else state_.Exclude(csDesigning);
    if (setChildren)
        for (TComponent* c : components_) c->SetDesigning(value);
}

void TComponent::SetSubComponent(bool value) {
    if (value) style_.Include(csSubComponent);
    else style_.Exclude(csSubComponent);
}

void TComponent::BeginLoading() { state_ += TComponentState{csLoading, csReading}; }

void TComponent::EndLoading() {
    TLoadingBatch batch;
    CollectLoading(batch.components);
    // All are cleared before the first Loaded runs, so Loaded finds none of the batch still
    // reading.
    for (TComponent* c : batch.components) c->state_.Exclude(csReading);
    for (TComponent* c : batch.components)
        if (c) c->Loaded();
}

void TComponent::CollectLoading(std::vector<TComponent*>& loading) {
    // Owners are listed before their children, and their Loaded calls follow that order.
    if (state_.Contains(csLoading)) loading.push_back(this);
    for (TComponent* c : components_) c->CollectLoading(loading);
}

// An override must pass the call on here, or csLoading stays set and the next EndLoading calls
// Loaded again.
void TComponent::Loaded() { state_.Exclude(csLoading); }

void TComponent::GetChildren(const TGetChildProc& proc, TComponent*) {
    for (TComponent* child : components_)
        if (!child->ComponentStyle().Contains(csSubComponent)) proc(child);
}

void TComponent::ReadState(TReader& reader) { reader.ReadData(this); }

void TComponent::FreeNotification(TComponent* component) {
    // Siblings need no link, as their owner's Notification reaches them.
    if (!owner_ || component->owner_ != owner_) {
        if (std::find(freeNotifies_.begin(), freeNotifies_.end(), component) == freeNotifies_.end()) {
            freeNotifies_.push_back(component);
            // The link is mutual so that either side can go first. A lists B, B lists A, and the
            // call back to A finds B already listed and stops.
            component->FreeNotification(this);
        }
    }
    state_.Include(csFreeNotification);
}

void TComponent::RemoveFreeNotification(TComponent* component) {
    RemoveNotification(component);
    component->RemoveNotification(this);
}

void TComponent::RemoveNotification(TComponent* component) {
    std::erase(freeNotifies_, component);
    if (freeNotifies_.empty()) state_.Exclude(csFreeNotification);
}

void TComponent::RemoveFreeNotifications() {
    // Unlinked before the call, so a Notification that does not pass the
    // removal on to this base cannot make the loop spin; a partner that links
    // again after it was told is unlinked without being told twice.
    std::vector<TComponent*> told;
    while (!freeNotifies_.empty()) {
        TComponent* other = freeNotifies_.back();
        RemoveFreeNotification(other);
        if (std::find(told.begin(), told.end(), other) != told.end()) continue;
        told.push_back(other);
        other->Notification(this, opRemove);
    }
}

void TComponent::Notification(TComponent* component, TOperation operation) {
    if (operation == opRemove && component) RemoveFreeNotification(component);
    // A notified component may free others, so the index is re-checked each turn.
    for (size_t i = components_.size(); i-- > 0;) {
        components_[i]->Notification(component, operation);
        // With 5 children, if the call at 4 frees three, i becomes 2 and the next turn visits 1.
        if (i > components_.size()) i = components_.size();
    }
}

void TComponent::ValidateRename(TComponent* component, const String& curName, const String& newName) {
    // A rename that SameText takes as no change is let through, since FindComponent would find the
    // component itself.
    if (component && !SameText(curName, newName) && component->owner_ == this && FindComponent(newName))
        throw EComponentError("A component named " + newName + " already exists");
}

String TComponent::GetNamePath() const { return name_; }

TPersistent* TComponent::GetOwner() const { return owner_; }

// Insert and Remove only relink the two sides; their callers do the checks and send the
// notifications.
void TComponent::Insert(TComponent* component) {
    components_.push_back(component);
    component->owner_ = this;
}

void TComponent::Remove(TComponent* component) {
    std::erase(components_, component);
    component->owner_ = nullptr;
}
