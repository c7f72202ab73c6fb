/*
 * Writes a component tree as tagged values, in the order TReader expects them. WriteRootComponent
 * puts down the signature and starts WriteComponent, which writes a component's names and
 * properties and then calls itself for each child. WriteProperties passes the published properties
 * to WriteProperty, which leaves out those at their default, and then lets the object define its
 * own. Nested objects add no level to the stream: propPath_ carries their prefix, and it starts
 * empty for each component and each collection item.
 */
#include <bit>

#include "platform/rtl/ClassInfo.h"
#include "platform/rtl/Collection.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/Properties.h"
#include "platform/rtl/Stream.h"
#include "platform/rtl/Streams.h"

namespace {
// How a reference names the component: by its name when it is the root or
// belongs to it, else with its owner's name in front.
String ReferenceName(const TComponent* root, const TComponent* component) {
    const TComponent* owner = component->Owner();
    // An owner without a name could not be found by the reader, so the plain name is used then
    // too.
    if (component == root || owner == root || !owner || owner->Name().empty()) return component->Name();
    return owner->Name() + "." + component->Name();
}
} // namespace

void TWriter::DefineProperty(const String& name, const TReaderProc&, const TWriterProc& writeData, bool hasData) {
    if (!hasData || !writeData) return;
    WritePropName(name);
    writeData(*this);
}

void TWriter::DefineBinaryProperty(const String& name, const TStreamProc&, const TStreamProc& writeData,
                                   bool hasData) {
    if (!hasData || !writeData) return;
    // The bytes are gathered in memory first because their count has to precede them. If writeData
    // throws, nothing of this property has reached the stream yet.
    TMemoryStream data;
    writeData(data);
    WritePropName(name);
    WriteValue(vaBinary);
    WriteCount(static_cast<uint64_t>(data.Size()));
    WriteBytes(data.Memory(), static_cast<size_t>(data.Size()));
}

void TWriter::WriteBytes(const void* data, size_t count) { stream_.WriteBuffer(data, static_cast<int64_t>(count)); }

void TWriter::WriteValue(TValueType value) {
    const auto tag = static_cast<uint8_t>(value);
    WriteBytes(&tag, 1);
}

// Ten bytes hold any 64-bit count at seven bits each. 200 becomes 0xC8 0x01: the low seven bits
// (0x48) with the high bit set, then the rest. Zero still yields one byte, which is what makes an
// empty name a single zero byte.
void TWriter::WriteCount(uint64_t count) {
    uint8_t bytes[10];
    size_t size = 0;
    do {
        bytes[size++] = static_cast<uint8_t>((count & 0x7F) | (count > 0x7F ? 0x80 : 0));
        count >>= 7;
    } while (count);
    WriteBytes(bytes, size);
}

void TWriter::WriteStr(const String& name) {
    const std::string utf8 = name.ToUtf8();
    WriteCount(utf8.size());
    WriteBytes(utf8.data(), utf8.size());
}

void TWriter::WritePropName(const String& name) { WriteStr(propPath_ + name); }

// The tags are signed, so 200 does not fit vaInt8 and goes out as vaInt16 with the bytes 0xC8
// 0x00.
void TWriter::WriteInteger(int64_t value) {
    TValueType tag = vaInt64;
    size_t size = 8;
    if (value >= INT8_MIN && value <= INT8_MAX) tag = vaInt8, size = 1;
    else if (value >= INT16_MIN && value <= INT16_MAX) tag = vaInt16, size = 2;
    else if (value >= INT32_MIN && value <= INT32_MAX) tag = vaInt32, size = 4;
    WriteValue(tag);
    uint8_t bytes[8];
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i));
    WriteBytes(bytes, size);
}

void TWriter::WriteBoolean(bool value) { WriteValue(value ? vaTrue : vaFalse); }

void TWriter::WriteFloat(double value) {
    WriteValue(vaDouble);
    const auto bits = std::bit_cast<uint64_t>(value);
    uint8_t bytes[8];
    for (size_t i = 0; i < 8; ++i) bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
    WriteBytes(bytes, 8);
}

void TWriter::WriteString(const String& value) {
    WriteValue(vaString);
    WriteStr(value);
}

void TWriter::WriteIdent(const String& ident) {
    WriteValue(vaIdent);
    WriteStr(ident);
}

void TWriter::WriteProperties(TPersistent* instance) {
    // A property graph that leads back to an object being written would not end.
    if (++depth_ > MaxNesting) throw EWriteError("Nesting too deep");
    // Published properties go first, defined ones after them. Both kinds share one list and one
    // name space, and the reader tries the published names first.
    for (const TPropInfo* prop : instance->ClassType()->Properties())
        if (prop->Kind() != tkMethod) WriteProperty(instance, *prop);
    DefinePropertiesOf(instance, *this);
    --depth_;
}

void TWriter::WriteProperty(TPersistent* instance, const TPropInfo& prop) {
    if (!prop.HasReader() || !prop.IsStored(*instance)) return;
    // Comes before the writer check because a read-only object property can still have contents
    // worth writing; the other kinds could not be set again on reading.
    if (prop.Kind() == tkClass) return WriteObjectProperty(instance, prop);
    if (!prop.HasWriter()) return;
    const TTypeInfo* type = prop.PropType();
    switch (prop.Kind()) {
    case tkInteger:
    case tkChar:
    case tkWChar:
    case tkEnumeration: {
        const int64_t value = GetOrdProp(instance, &prop);
        // An ordinal without a declared default is written whatever its value, zero included.
        if (prop.HasDefault() && value == prop.Default()) return;
        WritePropName(prop.Name());
        String ident;
        if (prop.Kind() == tkChar || prop.Kind() == tkWChar) WriteString(String(1, static_cast<char16_t>(value)));
        else if (IsBooleanType(type)) WriteBoolean(value != 0);
        else if (prop.Kind() == tkEnumeration) WriteIdent(GetEnumName(type, value));
        else if (TIntToIdent toIdent = FindIntToIdent(type); toIdent && toIdent(static_cast<int32_t>(value), ident))
            WriteIdent(ident);
        else WriteInteger(value);
        return;
    }
    case tkSet: {
        // An empty set is written when it is not the default, as vaSet followed directly by the
        // empty name; otherwise reading could not clear a default element.
        if (IsDefaultOrdValue(instance, &prop)) return;
        const TSetBits bits = GetSetBits(instance, &prop);
        WritePropName(prop.Name());
        WriteValue(vaSet);
        for (int v = 0; v < TSetBits::Capacity; ++v)
            if (bits.Contains(v)) WriteStr(GetEnumName(type->CompType, v));
        WriteStr(String());
        return;
    }
    case tkInt64:
        if (const int64_t value = GetInt64Prop(instance, &prop); value != 0) {
            WritePropName(prop.Name());
            WriteInteger(value);
        }
        return;
    case tkFloat:
        // Negative zero compares equal to zero and is left out; a NaN compares unequal and is
        // written.
        if (const double value = GetFloatProp(instance, &prop); value != 0) {
            WritePropName(prop.Name());
            WriteFloat(value);
        }
        return;
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString:
        if (const String value = GetStrProp(instance, &prop); !value.empty()) {
            WritePropName(prop.Name());
            WriteString(value);
        }
        return;
    case tkInterface: {
        TIntfPtr<IInterfaceComponentReference> reference;
        // Only an interface that can name the component behind it is written; for any other value,
        // nil included, the property is left out.
        if (Supports(GetInterfaceProp(instance, &prop), reference)) WriteReference(prop, reference->GetComponent());
        return;
    }
    case tkVariant: WriteVariant(prop, GetVariantProp(instance, &prop)); return;
    default: return;
    }
}

void TWriter::WriteVariant(const TPropInfo& prop, const Variant& value) {
    const TVarType type = VarType(value);
    // An empty Variant leaves no trace in the stream, while Null is written as vaNil, so the two
    // remain distinct.
    if (type == varEmpty) return;
    WritePropName(prop.Name());
    switch (type) {
    case varNull: WriteValue(vaNil); break;
    case varBoolean: WriteBoolean(value.AsBoolean()); break;
    case varSingle:
    case varDouble:
    case varDate: WriteFloat(value.AsDouble()); break;
    case varUString:
    case varOleStr: WriteString(value.AsString()); break;
    default: WriteInteger(value.AsInt64()); break;
    }
}

void TWriter::WriteObjectProperty(TPersistent* instance, const TPropInfo& prop) {
    TObject* value = GetObjectProp(instance, &prop);
    // The order of the tests matters: a component is a persistent object too, and without this
    // test its properties would be written in place of a reference. A sub-component passes on to
    // the last case and is written as part of its holder.
    if (auto* component = dynamic_cast<TComponent*>(value);
        component && !component->ComponentStyle().Contains(csSubComponent))
        return WriteReference(prop, component);
    if (auto* collection = dynamic_cast<TCollection*>(value)) {
        if (collection->Count() == 0) return;
        WritePropName(prop.Name());
        WriteCollection(collection);
        return;
    }
    auto* nested = dynamic_cast<TPersistent*>(value);
    if (!nested) return;
    const String outer = propPath_;
    // With Color inside Font, the name written is "Font.Color"; deeper objects extend the prefix
    // further. The old path is put back afterwards for the holder's remaining properties.
    propPath_ += prop.Name() + ".";
    WriteProperties(nested);
    propPath_ = outer;
}

void TWriter::WriteReference(const TPropInfo& prop, TComponent* component) {
    // An unnamed component could not be looked up on reading, so the property is left out.
    if (!component || component->Name().empty()) return;
    WritePropName(prop.Name());
    WriteIdent(ReferenceName(root_, component));
}

void TWriter::WriteCollection(TCollection* collection) {
    WriteValue(vaCollection);
    const String outer = propPath_;
    for (int i = 0; i < collection->Count(); ++i) {
        WriteListBegin();
        // The reader starts each item's names at the item itself, so the path to the collection
        // must not appear in them. WritePropName has already used that path for the collection's
        // own name.
        propPath_.clear();
        WriteProperties(collection->Items(i));
        propPath_ = outer;
        WriteListEnd();
    }
    WriteListEnd();
}

void TWriter::WriteComponent(TComponent* component) {
    WriteStr(component->ClassName());
    WriteStr(component->Name());
    const String outer = propPath_;
    propPath_.clear();
    WriteProperties(component);
    WriteListEnd();
    // Children come after the vaNull that ends the properties, and a second vaNull ends them. The
    // root is passed on so that GetChildren can choose by it; when WriteComponent is called
    // without WriteRootComponent, the component stands in for it.
    component->GetChildren([this](TComponent* child) { WriteComponent(child); }, root_ ? root_ : component);
    WriteListEnd();
    propPath_ = outer;
}

void TWriter::WriteRootComponent(TComponent* root) {
    // Set before anything is written, because ReferenceName compares owners with it to decide
    // between a plain and a dotted name.
    root_ = root;
    WriteBytes(Signature, sizeof Signature);
    WriteComponent(root);
}
