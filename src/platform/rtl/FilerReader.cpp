/*
 * Rebuilds a component tree from the tagged byte stream. ReadRootComponent checks the signature,
 * takes or creates the root and calls its ReadState; ReadData then reads a property list and calls
 * ReadComponent for each child, which leads back to ReadData one level down. ReadProperty looks a
 * name up among the published properties first, then among those the object defines itself.
 * References to components are only collected on the way, and ResolveReferences sets them once the
 * whole tree exists. The readers alive on a thread form a chain, through which destroyed objects
 * are struck from the waiting references.
 */
#include <bit>
#include <cstring>
#include <memory>
#include <utility>

#include "platform/rtl/ClassInfo.h"
#include "platform/rtl/Collection.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/Properties.h"
#include "platform/rtl/Stream.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/UpdateBracket.h"

namespace {
// The readers of this thread, innermost first through outer_.
thread_local TReader* activeReader = nullptr;

// Relies on the integer tags standing next to each other in TValueType, from vaInt8 to vaInt64.
bool IsInteger(TValueType value) { return value >= vaInt8 && value <= vaInt64; }
} // namespace

namespace rtl_detail {
// Walks the whole chain, not just the innermost reader: the object may be waiting in an outer
// reader while an inner one is running.
void ForgetPendingReferences(const TPersistent* instance) noexcept {
    for (TReader* reader = activeReader; reader; reader = reader->outer_) reader->ForgetReferences(instance);
}
} // namespace rtl_detail

TReader::TReader(TStream& stream) : TFiler(stream), outer_(activeReader) { activeReader = this; }

// Restores the reader that was active before, so readers must be destroyed in the reverse order of
// their creation, on the thread that created them.
TReader::~TReader() { activeReader = outer_; }

void TReader::InvalidValue() { throw EReadError("Invalid property value"); }

void TReader::PropertyError(const String& name) { throw EReadError("Property " + name + " does not exist"); }

// Called back from DefinePropertiesOf inside ReadProperty, once for each property the object
// defines; propName_ selects the one to read. matched_ is set before readData runs, and a nested
// ReadProperty leaves it true as well, so later definitions of the object are passed over.
void TReader::DefineProperty(const String& name, const TReaderProc& readData, const TWriterProc&, bool) {
    if (matched_ || !readData || !SameText(name, propName_)) return;
    matched_ = true;
    readData(*this);
}

void TReader::DefineBinaryProperty(const String& name, const TStreamProc& readData, const TStreamProc&, bool) {
    if (matched_ || !readData || !SameText(name, propName_)) return;
    matched_ = true;
    CheckValue(vaBinary);
    TMemoryStream data;
    // ReadCount has checked the size against what is left in the stream, so a damaged count cannot
    // cause a huge allocation here.
    data.SetSize(ReadCount());
    ReadBytes(data.Memory(), static_cast<size_t>(data.Size()));
    readData(data);
}

void TReader::ReadBytes(void* buffer, size_t count) { stream_.ReadBuffer(buffer, static_cast<int64_t>(count)); }

// Each byte adds seven bits, lowest first: 0xAC 0x02 gives 0x2C + (2 << 7) = 300. A fifth byte
// (shift 28) has to be the last one. The result is compared with the bytes left before a caller
// allocates memory for it.
uint32_t TReader::ReadCount() {
    uint64_t count = 0;
    for (int shift = 0;; shift += 7) {
        uint8_t byte;
        ReadBytes(&byte, 1);
        count |= uint64_t(byte & 0x7F) << shift;
        if (!(byte & 0x80)) break;
        if (shift >= 28) throw EReadError("Invalid stream format");
    }
    if (count > static_cast<uint64_t>(stream_.Size() - stream_.Position())) throw EReadError("Stream read error");
    return static_cast<uint32_t>(count);
}

// Accepts any byte, unlike NextValue: in a property or component list the next byte may be the
// length of a name, which need not be a valid tag.
uint8_t TReader::PeekByte() {
    uint8_t byte;
    ReadBytes(&byte, 1);
    stream_.Seek(-1, soCurrent);
    return byte;
}

// The limit keeps damaged or endless nesting from exhausting the stack. The levels added here are
// taken off one by one as ReadValue meets each vaNull.
void TReader::Nest(int levels) {
    depth_ += levels;
    if (depth_ > MaxNesting) throw EReadError("Nesting too deep");
}

TValueType TReader::ReadTag() {
    uint8_t tag;
    ReadBytes(&tag, 1);
    if (tag > static_cast<uint8_t>(vaBinary)) throw EReadError("Invalid stream format");
    return static_cast<TValueType>(tag);
}

TValueType TReader::NextValue() {
    const TValueType value = ReadTag();
    stream_.Seek(-1, soCurrent);
    return value;
}

// Keeps depth_ in step with the position: vaList and vaCollection open a level, vaNull closes one.
// Code that only wants to look ahead must use NextValue or EndOfList, which leave depth_ alone.
TValueType TReader::ReadValue() {
    const TValueType value = ReadTag();
    if (value == vaList || value == vaCollection) Nest(1);
    else if (value == vaNull && depth_ > 0) --depth_;
    return value;
}

// Looks before it takes, so a mismatch raises the error without changing depth_.
void TReader::CheckValue(TValueType value) {
    if (NextValue() != value) InvalidValue();
    ReadValue();
}

String TReader::ReadStr() {
    const uint32_t count = ReadCount();
    std::string utf8(count, '\0');
    ReadBytes(utf8.data(), count);
    return String::FromUtf8(utf8);
}

int64_t TReader::ReadInt64() {
    const TValueType value = ReadValue();
    if (!IsInteger(value)) InvalidValue();
    const size_t size = value == vaInt8 ? 1 : value == vaInt16 ? 2 : value == vaInt32 ? 4 : 8;
    uint8_t bytes[8];
    ReadBytes(bytes, size);
    uint64_t bits = 0;
    for (size_t i = 0; i < size; ++i) bits |= uint64_t(bytes[i]) << (8 * i);
    // Moves the value's sign bit up to bit 63, then shifts back arithmetically. For vaInt8 with
    // the byte 0xFE, unused is 56 and the result is -2, not 254.
    const int unused = static_cast<int>(64 - 8 * size);
    return static_cast<int64_t>(bits << unused) >> unused; // sign-extended
}

int TReader::ReadInteger() {
    const int64_t value = ReadInt64();
    if (value < INT32_MIN || value > INT32_MAX) InvalidValue();
    return static_cast<int>(value);
}

bool TReader::ReadBoolean() {
    const TValueType value = ReadValue();
    if (value != vaFalse && value != vaTrue) InvalidValue();
    return value == vaTrue;
}

double TReader::ReadFloat() {
    if (IsInteger(NextValue())) return static_cast<double>(ReadInt64());
    CheckValue(vaDouble);
    uint8_t bytes[8];
    ReadBytes(bytes, 8);
    uint64_t bits = 0;
    for (size_t i = 0; i < 8; ++i) bits |= uint64_t(bytes[i]) << (8 * i);
    return std::bit_cast<double>(bits);
}

String TReader::ReadString() {
    CheckValue(vaString);
    return ReadStr();
}

String TReader::ReadIdent() {
    CheckValue(vaIdent);
    return ReadStr();
}

// Follows a dotted path through object properties. For "Font.Color" the loop fetches the object in
// Font, and Color is then read into that object. Each object on the way must already exist, since
// none is created here; a null one raises the same error as an unknown name.
void TReader::ReadProperty(TPersistent* instance) {
    const String path = ReadStr();
    TPersistent* object = instance;
    size_t start = 0;
    for (size_t dot; (dot = path.find(u'.', start)) != String::npos; start = dot + 1) {
        const String part = path.substr(start, dot - start);
        const TPropInfo* prop = object->ClassType()->FindProperty(part);
        if (!prop || prop->Kind() != tkClass || !prop->HasReader()) PropertyError(part);
        object = dynamic_cast<TPersistent*>(GetObjectProp(object, prop));
        if (!object) PropertyError(part);
    }
    propName_ = path.substr(start);
    if (const TPropInfo* prop = object->ClassType()->FindProperty(propName_); prop && prop->Kind() != tkMethod)
        return ReadPropValue(object, *prop);
    // A copy, because readData may read further properties and so overwrite propName_ before the
    // error below needs the name.
    const String name = propName_;
    matched_ = false;
    DefinePropertiesOf(object, *this);
    const bool found = matched_;
    matched_ = true;
    if (!found) PropertyError(name);
}

void TReader::ReadPropValue(TPersistent* instance, const TPropInfo& prop) {
    // Object properties come before the writer check because a read-only one can still hold a
    // collection, which is filled in place.
    if (prop.Kind() == tkClass) return ReadObjectValue(instance, prop);
    if (!prop.HasWriter()) InvalidValue();
    switch (prop.Kind()) {
    case tkInteger:
    case tkChar:
    case tkWChar:
    case tkEnumeration: return ReadOrdValue(instance, prop);
    case tkSet: return ReadSetValue(instance, prop);
    case tkInt64: return SetInt64Prop(instance, &prop, ReadInt64());
    case tkFloat: return SetFloatProp(instance, &prop, ReadFloat());
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString: return SetStrProp(instance, &prop, ReadString());
    case tkInterface:
        if (NextValue() == vaIdent) return ReadReference(instance, prop);
        CheckValue(vaNil);
        return SetInterfaceProp(instance, &prop, nullptr);
    case tkVariant: return SetVariantProp(instance, &prop, ReadVariant());
    default: InvalidValue();
    }
}

void TReader::ReadOrdValue(TPersistent* instance, const TPropInfo& prop) {
    const TTypeInfo* type = prop.PropType();
    int64_t value;
    if (prop.Kind() == tkChar || prop.Kind() == tkWChar) {
        const String text = ReadString();
        if (text.size() != 1) InvalidValue();
        // A character is stored as a text of exactly one UTF-16 unit.
        value = text[0];
    } else if (IsBooleanType(type)) {
        value = ReadBoolean();
    } else if (prop.Kind() == tkEnumeration) {
        // Enumerations are stored by element name, so renumbering the elements does not change
        // what a stream means, while renaming one does.
        value = GetEnumValue(type, ReadIdent());
    } else if (NextValue() == vaIdent) {
        int32_t mapped;
        const TIdentToInt identToInt = FindIdentToInt(type);
        if (!identToInt || !identToInt(ReadIdent(), mapped)) InvalidValue();
        value = mapped;
    } else {
        value = ReadInt64();
    }
    // One range check for all the branches above, made before the setter sees the value.
    if (value < type->MinValue || value > type->MaxValue) InvalidValue();
    SetOrdProp(instance, &prop, value);
}

void TReader::ReadSetValue(TPersistent* instance, const TPropInfo& prop) {
    const TTypeInfo* element = prop.PropType()->CompType;
    CheckValue(vaSet);
    TSetBits bits;
    // The names have no tags and end with an empty one. That zero byte is taken by ReadStr, not
    // ReadValue, so it does not count as the end of a list in depth_.
    for (String name; !(name = ReadStr()).empty();) {
        const int64_t value = GetEnumValue(element, name);
        if (value < element->MinValue || value > element->MaxValue || value < 0 || value >= TSetBits::Capacity)
            InvalidValue();
        bits.Include(static_cast<int>(value));
    }
    SetSetBits(instance, &prop, bits);
}

void TReader::ReadObjectValue(TPersistent* instance, const TPropInfo& prop) {
    switch (NextValue()) {
    case vaCollection:
        if (auto* collection = dynamic_cast<TCollection*>(GetObjectProp(instance, &prop))) return ReadCollection(collection);
        InvalidValue();
    case vaIdent:
        if (!prop.HasWriter()) InvalidValue();
        return ReadReference(instance, prop);
    case vaNil:
        if (!prop.HasWriter()) InvalidValue();
        ReadValue();
        return SetObjectProp(instance, &prop, nullptr);
    default: InvalidValue();
    }
}

// The component named may come later in the stream, so only the request is kept. If the instance
// is destroyed before the root is complete, ForgetReferences blanks the entry.
void TReader::ReadReference(TPersistent* instance, const TPropInfo& prop) {
    references_.push_back({instance, &prop, ReadIdent()});
}

Variant TReader::ReadVariant() {
    const TValueType value = NextValue();
    // All integer sizes come back as a 64-bit Variant; the tag only tells how many bytes were
    // stored.
    if (IsInteger(value)) return Variant(ReadInt64());
    switch (value) {
    case vaDouble: return Variant(ReadFloat());
    case vaString: return Variant(ReadString());
    case vaFalse:
    case vaTrue: return Variant(ReadBoolean());
    case vaNil: ReadValue(); return Null();
    default: InvalidValue();
    }
}

void TReader::ReadCollection(TCollection* collection) {
    CheckValue(vaCollection);
    InUpdateBracket(*collection, [&] {
        // Items destroyed here may have references waiting in this reader; their destructors blank
        // those entries.
        collection->Clear();
        while (!EndOfList()) {
            ReadListBegin();
            TCollectionItem* item = collection->Add();
            while (!EndOfList()) ReadProperty(item);
            ReadListEnd();
        }
        ReadListEnd();
    });
}

TComponent* TReader::ReadComponent(TComponent* owner) {
    Nest(2); // its properties and its components, each ending in vaNull
    const String className = ReadStr();
    const String name = ReadStr();
    // A component the owner already has, such as one created by its constructor, is filled in
    // rather than duplicated, provided that its class matches.
    TComponent* component = owner->FindComponent(name);
    if (component) {
        if (!SameText(component->ClassName(), className)) throw EReadError("Invalid class type");
        component->BeginLoading();
    } else {
        const TClass cls = GetClass(className);
        if (!cls) throw EReadError("Class " + className + " not found");
        if (!cls->InheritsFrom(TComponent::StaticClass())) throw EReadError("Invalid class type");
        // Held by the pointer only until it is named: if SetName throws, the component is freed.
        // After the release it belongs to its owner.
        std::unique_ptr<TComponent> created(cls->CreateComponent(owner));
        created->SetName(name);
        component = created.release();
    }
    component->ReadState(*this);
    return component;
}

// Expects the position just after the component's name. It takes both vaNull bytes that
// ReadComponent or ReadRootComponent counted with Nest(2), so a ReadState that skips it would
// leave the stream out of step.
void TReader::ReadData(TComponent* instance) {
    while (!EndOfList()) ReadProperty(instance);
    ReadListEnd();
    TComponent* owner = instance->GetChildOwner();
    if (!owner) owner = root_;
    // Children find their parent through Parent() while they are read. The previous value is put
    // back on both ways out, because the siblings of this instance still need it.
    TComponent* outer = std::exchange(parent_, instance->GetChildParent());
    try {
        while (!EndOfList()) ReadComponent(owner);
    } catch (...) {
        parent_ = outer;
        throw;
    }
    parent_ = outer;
    ReadListEnd();
}

TComponent* TReader::ReadRootComponent(TComponent* root, TComponent* owner) {
    char signature[sizeof Signature];
    ReadBytes(signature, sizeof signature);
    if (std::memcmp(signature, Signature, sizeof signature) != 0) throw EReadError("Invalid stream format");
    Nest(2);
    const String className = ReadStr();
    const String name = ReadStr();
    std::unique_ptr<TComponent> created;
    if (!root) {
        const TClass cls = GetClass(className);
        if (!cls) throw EReadError("Class " + className + " not found");
        if (!cls->InheritsFrom(TComponent::StaticClass())) throw EReadError("Invalid class type");
        created.reset(cls->CreateComponent(owner));
        root = created.get();
    } else if (!SameText(root->ClassName(), className)) {
        throw EReadError("Invalid class type");
    }
    // Must be set before ReadState: ReadData falls back on it as the owner of children, and
    // FindReferenced searches from it.
    root_ = root;
    root->BeginLoading();
    try {
        root->SetName(name);
        root->ReadState(*this);
        ResolveReferences();
    } catch (...) {
        // A root passed in by the caller survives a failure, so its loading bracket is closed
        // here. A new root is freed by created instead and needs no closing.
        references_.clear();
        if (!created) {
            try {
                root->EndLoading();
            } catch (...) {
                // the reading error is the one to report
            }
        }
        throw;
    }
    // The new root is still held by created here, so it is freed as well if EndLoading throws.
    root->EndLoading();
    created.release();
    return root;
}

// Blanks entries instead of erasing them, as this may run from a setter while ResolveReferences is
// stepping through the vector by index.
void TReader::ForgetReferences(const TPersistent* instance) {
    for (TReference& reference : references_)
        if (reference.Instance == instance) reference.Instance = nullptr;
}

// The nearest match wins: the root, its components, the root's owner, then that owner's
// components. "Main.List1" is split at the first dot; Main is searched for in that order and List1
// only within it. An empty name never matches an unnamed root or owner.
TComponent* TReader::FindReferenced(const String& name) const {
    TComponent* outer = root_->Owner();
    const auto find = [&](const String& n) -> TComponent* {
        if (!n.empty() && SameText(root_->Name(), n)) return root_;
        if (TComponent* found = root_->FindComponent(n)) return found;
        if (outer && !n.empty() && SameText(outer->Name(), n)) return outer;
        return outer ? outer->FindComponent(n) : nullptr;
    };
    const size_t dot = name.find(u'.');
    if (dot == String::npos) return find(name);
    TComponent* scope = find(name.substr(0, dot));
    return scope ? scope->FindComponent(name.substr(dot + 1)) : nullptr;
}

// A setter may free objects that wait for a reference; they blank their entries.
void TReader::ResolveReferences() {
    for (size_t i = 0; i < references_.size(); ++i) {
        // A copy, so that nothing here points into the vector while a setter runs. An unknown name
        // is skipped, but a component of the wrong type fails the whole read.
        const TReference reference = references_[i];
        if (!reference.Instance) continue;
        TComponent* component = FindReferenced(reference.Name);
        if (!component) continue;
        const TTypeInfo* type = reference.Prop->PropType();
        if (reference.Prop->Kind() == tkClass) {
            if (!component->InheritsFrom(type->ClassType)) InvalidValue();
            SetObjectProp(reference.Instance, reference.Prop, component);
        } else {
            if (!Supports(component, type->Guid)) InvalidValue();
            SetInterfaceProp(reference.Instance, reference.Prop, TIntfPtr<IInterface>(static_cast<IInterface*>(component)));
        }
    }
    references_.clear();
}
