/*
 * Keeps an edit in step with a data source: the connector registers with the source, turns its
 * notifications into reading or writing the record, and tracks whether the edit holds unsaved
 * changes. Attaching or a change of state or layout ends in a record-changed notification, which
 * calls CurrentRecordChanged under a lock. The lock and the active flag stop changes made by the
 * connector itself from counting as user edits. The field connector rebinds its one field before
 * each of these steps, so the handlers see a current binding.
 */
#include "controls/XcDataSourceIntf.h"

#include "platform/rtl/ClassInfo.h"

RTL_PUBLISHED(TXcDataConnector, c) {
    c.Property("DataSource", &TXcDataConnector::DataSource, &TXcDataConnector::SetDataSource);
}

RTL_PUBLISHED(TXcFieldDataConnector, c) {
    c.Property("DataField", &TXcFieldDataConnector::DataField, &TXcFieldDataConnector::SetDataField);
}

namespace {

TIntfPtr<IXcDataSourceConnectorRegistration> RegistrationOf(const TIntfPtr<IXcDataSource>& source) {
    TIntfPtr<IXcDataSourceConnectorRegistration> registration;
    if (source) Supports(source, registration);
    return registration;
}

} // namespace

void TXcDataConnectorField::Rebind(IXcDataSource* source) {
    source_ = source;
    // With an inactive source the handle stays null; IsValid then looks the name up on first use.
    handle_ = source_ && source_->Active() ? source_->FindField(name_) : nullptr;
}

bool TXcDataConnectorField::IsValid() {
    if (source_ && !handle_) handle_ = source_->FindField(name_);
    return source_ && handle_;
}

bool TXcDataConnectorField::CanModify() { return IsValid() && source_->FieldCanModify(handle_); }

// An unbound field counts as null, and the getters below give empty values for it, while the
// setters do nothing.
bool TXcDataConnectorField::IsNull() { return !IsValid() || source_->FieldIsNull(handle_); }

String TXcDataConnectorField::AsText() { return IsValid() ? source_->FieldText(handle_) : String(); }

void TXcDataConnectorField::SetAsText(const String& value) {
    if (IsValid()) source_->SetFieldText(handle_, value);
}

Variant TXcDataConnectorField::Value() { return IsValid() ? source_->FieldValue(handle_) : Variant(); }

void TXcDataConnectorField::SetValue(const Variant& value) {
    if (IsValid()) source_->SetFieldValue(handle_, value);
}

TXcDataConnector::~TXcDataConnector() {
    if (const auto registration = RegistrationOf(source_)) registration->RemoveConnector(this);
}

void TXcDataConnector::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TXcDataConnector*>(source);
    if (!other) return TPersistent::Assign(source);
    SetDataSource(other->DataSource());
}

void TXcDataConnector::SetDataSource(TIntfPtr<IXcDataSource> value) {
    if (value == source_) return;
    if (source_) {
        if (const auto registration = RegistrationOf(source_)) registration->RemoveConnector(this);
        // Emptied before SourceDetached, so that a field connector rebinds to no source and drops
        // its bare pointer.
        source_.Reset();
        SourceDetached();
    }
    source_ = std::move(value);
    if (const auto registration = RegistrationOf(source_)) {
        registration->AddConnector(this);
        SourceAttached();
    } else {
        // A refused source was not attached, so there is nothing to detach.
        source_.Reset();
    }
}

TXcDataConnectorField* TXcDataConnector::FieldByName(const String& name) {
    for (const auto& field : fields_)
        if (field->Name() == name) return field.get();
    // The caller gets a pointer owned by the list; it dies when the layout changes or the source
    // is detached.
    fields_.push_back(std::make_unique<TXcDataConnectorField>(name));
    fields_.back()->Rebind(source_.get());
    return fields_.back().get();
}

bool TXcDataConnector::SourceActive() const { return source_ && source_->Active(); }

void TXcDataConnector::NoteModified() {
    if (!active_ || Locked()) return;
    // Editing starts first: if the source throws, modified_ keeps its old value.
    BeginSourceEdit();
    modified_ = true;
}

void TXcDataConnector::BeginSourceEdit() {
    // Locked, so that a record-changed notification sent from within Edit does not reload the
    // record over the user's text.
    if (CanStartEdit() && !Locked()) UnderLock([&] { source_->Edit(); });
}

bool TXcDataConnector::CanStartEdit() { return active_ && source_; }

void TXcDataConnector::CommitChanges() {
    if (!SourceActive() || !modified_ || !active_) return;
    UnderLock([&] { WriteBack(); });
    // Reached only when WriteBack succeeds; after an exception the change still counts as
    // modified.
    modified_ = false;
}

void TXcDataConnector::RevertChanges() {
    if (!source_ || !active_) return;
    // Text set while the record is read again reaches NoteModified with active_ off and is
    // ignored.
    WhileInactive([&] { DispatchNotification(XC_DS_RECORDCHANGED); });
    modified_ = false;
}

void TXcDataConnector::DispatchNotification(int message) {
    HandleNotification(message);
    // The master is told even when this connector skipped the message because of its lock.
    if (master_) master_->DispatchNotification(message);
}

void TXcDataConnector::HandleNotification(int message) {
    switch (message) {
    case XC_DS_ACTIVECHANGED:
        if (Locked()) return;
        SourceStateChanged();
        break;
    case XC_DS_RECORDCHANGED:
        if (Locked()) return;
        UnderLock([&] { CurrentRecordChanged(); });
        break;
    case XC_DS_UPDATEDATA:
        if (!active_) return;
        UnderLock([&] { WriteBack(); });
        break;
    case XC_DS_LAYOUTCHANGED:
        // Cleared even under a lock, since the old bindings do not outlast a layout change.
        fields_.clear();
        if (Locked()) return;
        SourceLayoutChanged();
        break;
    default:
        return;
    }
    // Reached by handled messages only; those skipped by a lock leave modified_ alone.
    modified_ = false;
}

void TXcDataConnector::SourceAttached() {
    modified_ = false;
    active_ = true;
    DispatchNotification(XC_DS_ACTIVECHANGED);
}

void TXcDataConnector::SourceDetached() {
    DispatchNotification(XC_DS_ACTIVECHANGED);
    active_ = false;
    modified_ = false;
    fields_.clear();
}

void TXcDataConnector::SourceStateChanged() { DispatchNotification(XC_DS_RECORDCHANGED); }

void TXcDataConnector::SourceLayoutChanged() { DispatchNotification(XC_DS_RECORDCHANGED); }

void TXcFieldDataConnector::Assign(TPersistent* source) {
    TXcDataConnector::Assign(source);
    if (auto* other = dynamic_cast<TXcFieldDataConnector*>(source)) SetDataField(other->DataField());
}

void TXcFieldDataConnector::SetDataField(const String& value) {
    field_.SetName(value);
    RebindField();
    DispatchNotification(XC_DS_RECORDCHANGED);
}

void TXcFieldDataConnector::RebindField() { field_.Rebind(DataSource().get()); }

void TXcFieldDataConnector::SourceAttached() {
    // Rebound first, because the inherited call already leads to CurrentRecordChanged.
    RebindField();
    TXcDataConnector::SourceAttached();
}

void TXcFieldDataConnector::SourceDetached() {
    RebindField();
    TXcDataConnector::SourceDetached();
}

void TXcFieldDataConnector::SourceStateChanged() {
    RebindField();
    TXcDataConnector::SourceStateChanged();
}

void TXcFieldDataConnector::SourceLayoutChanged() {
    RebindField();
    TXcDataConnector::SourceLayoutChanged();
}

// A missing or read-only field keeps the source from being put into edit mode.
bool TXcFieldDataConnector::CanStartEdit() { return TXcDataConnector::CanStartEdit() && field_.CanModify(); }
