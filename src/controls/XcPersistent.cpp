/*
 * Gives option objects a name path under their owner and counts nested update brackets. While a
 * bracket is open the general change events are held back, and the per-property events still fire.
 */
#include "controls/XcPersistent.h"

#include "platform/rtl/ClassInfo.h"
#include "platform/rtl/UpdateBracket.h"

RTL_PUBLISHED_NONE(TXcPersistent);
RTL_PUBLISHED_NONE(TXcPersistentProperty);

TXcPersistent::TXcPersistent(TPersistent* owner) : TComponent(dynamic_cast<TComponent*>(owner)), owner_(owner) {
    SetSubComponent(true);
}

String TXcPersistent::GetNamePath() const {
    const String own = TComponent::GetNamePath();
    if (!owner_) return own;
    const String ownerPath = owner_->GetNamePath();
    return ownerPath.empty() ? own : ownerPath + u"." + own;
}

void TXcPersistentProperty::BeginUpdate() {
    // Called before the count rises, because NotifyChanging stays silent unless it is 0. A nested
    // BeginUpdate finds 1 and only counts.
    if (updateCount_ == 0) SetUpdateState(true);
    ++updateCount_;
}

void TXcPersistentProperty::EndUpdate() {
    // The count drops first, so NotifyChanged sees 0 when the outermost bracket closes. Each
    // EndUpdate needs its BeginUpdate.
    if (--updateCount_ == 0) SetUpdateState(false);
}

void TXcPersistentProperty::NotifyChanged() {
    if (updateCount_ == 0 && OnAfterChange) OnAfterChange(this);
}

void TXcPersistentProperty::NotifyChanging() {
    if (updateCount_ == 0 && OnBeforeChange) OnBeforeChange(this);
}

void TXcPersistentProperty::NotifyPropertyChanged(const String& propertyName) {
    if (OnAfterPropertyChange) OnAfterPropertyChange(this, propertyName);
}

void TXcPersistentProperty::NotifyPropertyChanging(const String& propertyName) {
    if (OnBeforePropertyChange) OnBeforePropertyChange(this, propertyName);
}

void TXcPersistentProperty::SetUpdateState(bool updating) {
    if (updating)
        NotifyChanging();
    else
        NotifyChanged();
}

void TXcPersistentProperty::Updating(const std::function<void()>& edit) { InUpdateBracket(*this, edit); }
