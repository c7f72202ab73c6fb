// The structured layer of TXcCustomAppStorage: counted lists, string lists,
// collections, ordinals, sets and objects through their published properties.

#include <algorithm>

#include "platform/rtl/Conversions.h"
#include "platform/rtl/Properties.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/UpdateBracket.h"
#include "support/storage/XcAppStorage.h"
#include "support/utils/ScRTTI.h"

namespace {

// A path below a resolved (absolute) path, absolute again.
String ChildPath(const String& resolved, const String& name) {
    // The TypedRead and TypedWrite methods get their path straight from here, with no ResolvePath
    // in between, so the leading backslash has to be put back after joining.
    return u"\\" + TXcCustomAppStorage::JoinPaths({resolved, name});
}

// SameText makes the match case-insensitive. Callers pass the declared property name, not the
// translated storage name.
bool Ignored(const std::vector<String>& ignore, const String& name) {
    return std::any_of(ignore.begin(), ignore.end(), [&](const String& s) { return SameText(s, name); });
}

// Marks an object as being read or written for the guard's lifetime.
class TObjectInProgress {
public:
    // WriteObject and ReadObject share this vector as a stack and search it before they create a
    // guard. The vector is held by reference and must outlive the guard.
    TObjectInProgress(std::vector<const TObject*>& objects, const TObject* object) : objects_(objects) {
        objects_.push_back(object);
    }
    // Pops the last entry without looking at it, which is right only because guards are nested
    // locals that end in reverse order. It also runs when a read or write throws, so the object
    // can be processed again later.
    ~TObjectInProgress() { objects_.pop_back(); }
    // A copy would pop a second entry in its destructor and unbalance the stack.
    TObjectInProgress(const TObjectInProgress&) = delete;
    TObjectInProgress& operator=(const TObjectInProgress&) = delete;

private:
    std::vector<const TObject*>& objects_;
};

} // namespace

// ---------------------------------------------------------------------------
// Counted lists

int TXcCustomAppStorage::ReadItems(const String& path, const TXcAppStorageListItem& readItem, const String& itemName) {
    // The count is read once, before the first callback, so readItem cannot change the number of
    // rounds. Indexes start at 0 and ItemPathName turns them into names.
    const int count = ReadItemCount(path, itemName);
    for (int i = 0; i < count; ++i) readItem(JoinPaths({path, ItemPathName(itemName, i)}), i);
    return count;
}

// Items go first, then the removal of old ones, then the count. If writeItem throws, the earlier
// count is still in place.
void TXcCustomAppStorage::WriteItems(const String& path, int count, const TXcAppStorageListItem& writeItem,
                                     bool deleteSurplus, const String& itemName) {
    // Resolves a name below path, not path itself, because the items live below it. A read-only
    // target ends the call before the callback runs or anything is deleted.
    if (ResolvePath(JoinPaths({path, u"*"})).Storage->ReadOnly()) return;
    // Must be read before WriteItemCount replaces it, as it marks where the old items end.
    const int previous = ReadItemCount(path, itemName);
    for (int i = 0; i < count; ++i) writeItem(JoinPaths({path, ItemPathName(itemName, i)}), i);
    // With 5 items stored earlier and a count of 3, indexes 3 and 4 are deleted. If the list grew
    // or kept its size, the loop does not run.
    if (deleteSurplus)
        for (int i = count; i < previous; ++i) DeleteValue(JoinPaths({path, ItemPathName(itemName, i)}));
    WriteItemCount(path, count, itemName);
}

// Tries the counted list first and the single text second, whatever StoreStringListAsSingleString
// says, so both forms written by WriteStrings can be read. The list form returns the number of
// items read, which leaves out entries kept when clearFirst is false; the single text replaces the
// whole content and returns the list's size.
int TXcCustomAppStorage::ReadStrings(const String& path, TStrings& list, bool clearFirst, const String& itemName) {
    if (clearFirst) list.Clear();
    if (HasList(path, itemName)) {
        int count = 0;
        list.Updating([&] {
            // Loads the list's own published properties before the lines are added. clearFirst is
            // false here because clearing has already been dealt with above.
            ReadObject(path, &list, {}, false, true);
            count = ReadItems(path, [&](const String& itemPath, int) { list.Add(ReadString(itemPath)); }, itemName);
        });
        return count;
    }
    // Nothing stored gives 0, even if the list still holds entries because clearFirst was false.
    if (!HasValue(path)) return 0;
    list.SetText(ReadString(path));
    return list.Count();
}

void TXcCustomAppStorage::WriteStrings(const String& path, TStrings& list, const String& itemName) {
    if (options_->StoreStringListAsSingleString()) {
        // ReadStrings prefers a counted list, so one left under this path would hide the text
        // written next.
        if (HasList(path, itemName)) DeleteSubTree(path);
        WriteString(path, list.Text());
        return;
    }
    // Surplus items are deleted, so a list that has become shorter leaves no old lines behind.
    WriteItems(path, list.Count(), [&](const String& itemPath, int i) { WriteString(itemPath, list[i]); }, true, itemName);
    WriteObject(path, &list, {}, true);
}

// Each stored item is read into a new element from Add, so without clearFirst the stored items are
// appended to the existing ones. The result is then the number read, not the size of the
// collection.
int TXcCustomAppStorage::ReadCollectionItems(const String& path, TCollection& collection, bool clearFirst,
                                             const String& itemName) {
    // Returns before Clear, so a collection with nothing stored keeps its present items as its
    // default. With DefaultIfValueNotExists off, clearFirst empties it even when no list is
    // stored.
    if (options_->DefaultIfValueNotExists() && !HasList(path, itemName)) return collection.Count();
    int count = 0;
    InUpdateBracket(collection, [&] {
        if (clearFirst) collection.Clear();
        ReadObject(path, &collection, {}, false, true);
        count = ReadItems(
            path, [&](const String& itemPath, int) { ReadObject(itemPath, collection.Add(), {}, clearFirst, true); },
            itemName);
    });
    return count;
}

// Stores the items as objects, then the collection's own published properties under the same path,
// which ReadCollectionItems loads before it adds the items.
void TXcCustomAppStorage::WriteCollectionItems(const String& path, TCollection& collection, const String& itemName) {
    WriteItems(
        path, collection.Count(), [&](const String& itemPath, int i) { WriteObject(itemPath, collection.Items(i)); },
        true, itemName);
    WriteObject(path, &collection);
}

// ---------------------------------------------------------------------------
// Ordinals and sets

int64_t TXcCustomAppStorage::ReadEnumValue(const String& path, const TTypeInfo* type, int64_t defaultValue) {
    // TypedReadEnum runs on the storage that the path resolves to, so the options of that storage,
    // not of this one, decide the format. The other three methods of this group work the same way.
    const auto [target, resolved] = ResolvePath(path);
    return target->TypedReadEnum(resolved, type, defaultValue);
}

void TXcCustomAppStorage::WriteEnumValue(const String& path, const TTypeInfo* type, int64_t value) {
    const auto [target, resolved] = ResolvePath(path);
    // Writing to a read-only target is skipped silently, with no exception.
    if (!target->ReadOnly()) target->TypedWriteEnum(resolved, type, value);
}

TSetBits TXcCustomAppStorage::ReadSetValue(const String& path, const TTypeInfo* setType, const TSetBits& defaultValue) {
    const auto [target, resolved] = ResolvePath(path);
    return target->TypedReadSet(resolved, setType, defaultValue);
}

void TXcCustomAppStorage::WriteSetValue(const String& path, const TTypeInfo* setType, const TSetBits& value) {
    const auto [target, resolved] = ResolvePath(path);
    if (!target->ReadOnly()) target->TypedWriteSet(resolved, setType, value);
}

// Picks the stored form by the kind of type: a Boolean, an identifier or name as text, or a 32-bit
// integer. Kinds that are not ordinals throw.
void TXcCustomAppStorage::TypedWriteEnum(const String& path, const TTypeInfo* type, int64_t value) {
    // Tested before the kind, so that a Boolean type follows the Boolean options and is not
    // treated as an enumeration or integer.
    if (IsBooleanType(type)) return TypedWriteBool(path, value != 0);
    switch (type->Kind) {
    case tkInteger: {
        const TIntToIdent toIdent = options_->TypedIntegerAsString() ? FindIntToIdent(type) : nullptr;
        String ident;
        // A value without an identifier is written as a number, even with TypedIntegerAsString on.
        if (toIdent && toIdent(static_cast<int32_t>(value), ident)) return TypedWriteString(path, ident);
        return TypedWriteInteger(path, static_cast<int32_t>(value));
    }
    case tkChar:
    case tkWChar:
        return TypedWriteInteger(path, static_cast<int32_t>(value));
    case tkEnumeration:
        if (options_->EnumerationAsString()) return TypedWriteString(path, GetEnumName(type, value));
        return TypedWriteInteger(path, static_cast<int32_t>(value));
    default:
        throw EXCLAppStorageError(LoadResString(SXcInvalidType));
    }
}

// Accepts both text and numbers without asking the options how values are written, so data stored
// under another setting of EnumerationAsString or TypedIntegerAsString can still be read. The
// result is either within the type's range or the default.
int64_t TXcCustomAppStorage::TypedReadEnum(const String& path, const TTypeInfo* type, int64_t defaultValue) {
    if (options_->DefaultIfValueNotExists() && !RawValueExists(path)) return defaultValue;
    const int32_t narrowDefault = static_cast<int32_t>(defaultValue);
    return DefaultOnConvertError(defaultValue, [&]() -> int64_t {
        if (IsBooleanType(type)) return TypedReadBool(path, defaultValue != 0) ? 1 : 0;
        int64_t value = 0;
        switch (type->Kind) {
        case tkInteger: {
            const TIdentToInt fromIdent = FindIdentToInt(type);
            if (!fromIdent) {
                value = TypedReadInteger(path, narrowDefault);
                break;
            }
            String text;
            const bool convertErrorGivesDefault = options_->DefaultIfReadConvertError();
            // Set for the one string read below, so that a value which does not convert to text
            // falls through to the integer read instead of throwing. The caller's setting must be
            // back before TypedReadInteger runs, and the catch block restores it on an exception
            // too.
            options_->SetDefaultIfReadConvertError(true);
            try {
                text = TypedReadString(path, String());
            } catch (...) {
                options_->SetDefaultIfReadConvertError(convertErrorGivesDefault);
                throw;
            }
            options_->SetDefaultIfReadConvertError(convertErrorGivesDefault);
            int32_t number = 0;
            // An empty or unknown identifier leads to a second read of the same value, this time
            // as a number.
            value = !text.empty() && fromIdent(text, number) ? number : TypedReadInteger(path, narrowDefault);
            break;
        }
        case tkChar:
        case tkWChar:
            value = TypedReadInteger(path, narrowDefault);
            break;
        case tkEnumeration:
            // The fallback text contains blanks and symbols, so it matches no enumeration name. A
            // missing value therefore gives -1 here, just as an unknown name does.
            value = GetEnumValue(type, TypedReadString(path, u" #!@not known@!# "));
            if (value == -1) value = TypedReadInteger(path, -1);
            // -1 means "not found" in both attempts, so a stored number -1 gives the default as
            // well.
            if (value == -1) return defaultValue;
            break;
        default:
            throw EXCLAppStorageError(LoadResString(SXcInvalidType));
        }
        value = NarrowOrdinal(type->OrdType, value);
        // An out-of-range value gives the default without an exception, whatever
        // DefaultIfReadConvertError says. With a range of 0 to 10, a stored 12 is dropped and a
        // stored 10 is kept.
        return value >= type->MinValue && value <= type->MaxValue ? value : defaultValue;
    });
}

void TXcCustomAppStorage::TypedWriteSet(const String& path, const TTypeInfo* setType, const TSetBits& value) {
    if (options_->SetAsString())
        TypedWriteString(path, SetToText(setType, value, true));
    else
        WriteSetMembers(path, setType, value);
}

TSetBits TXcCustomAppStorage::TypedReadSet(const String& path, const TTypeInfo* setType, const TSetBits& defaultValue) {
    // What is stored decides the form, not SetAsString, so sets written either way can be read. In
    // the folder form defaultValue is not used: a member without an entry counts as absent.
    if (RawIsFolder(path, true)) return ReadSetMembers(path, setType);
    return DefaultOnConvertError(defaultValue, [&] {
        const String text = TypedReadString(path, SetToText(setType, defaultValue, true));
        TSetBits value = defaultValue;
        try {
            TextToSet(setType, value, text);
        } catch (const EScRTTIError& e) {
            // Both failures of TextToSet are turned into EConvertError, so that
            // DefaultOnConvertError sees bad set text as a conversion error like any other.
            throw EConvertError(e.Message());
        } catch (const ERangeError& e) {
            throw EConvertError(e.Message());
        }
        return value;
    });
}

namespace {

// The storage name of each possible member of a set, by its number.
template <class Visit>
bool ForEachMember(const TXcCustomAppStorage& storage, const TTypeInfo* setType, Visit visit) {
    const TTypeInfo* element = setType->CompType;
    for (int64_t v = element->MinValue; v <= element->MaxValue; ++v) {
        switch (element->Kind) {
        case tkEnumeration: visit(static_cast<int>(v), GetEnumName(element, v)); break;
        case tkInteger: visit(static_cast<int>(v), storage.IntElementName(static_cast<int>(v))); break;
        case tkChar:
        case tkWChar: visit(static_cast<int>(v), storage.CharElementName(static_cast<int>(v))); break;
        default: return false;
        }
    }
    return true;
}

} // namespace

void TXcCustomAppStorage::WriteSetMembers(const String& path, const TTypeInfo* setType, const TSetBits& value) {
    const bool known = ForEachMember(*this, setType, [&](int member, const String& name) {
        // Absent members are written as false, which overwrites a true stored earlier for a member
        // since removed.
        TypedWriteBool(ChildPath(path, name), value.Contains(member));
    });
    if (!known) throw EXCLAppStorageError(LoadResString(SXcUnknownBaseType));
}

TSetBits TXcCustomAppStorage::ReadSetMembers(const String& path, const TTypeInfo* setType) {
    TSetBits value;
    const bool known = ForEachMember(*this, setType, [&](int member, const String& name) {
        // The default is false, so a member without an entry stays out of the set.
        if (TypedReadBool(ChildPath(path, name), false)) value.Include(member);
    });
    if (!known) throw EXCLAppStorageError(LoadResString(SXcUnknownBaseType));
    return value;
}

// ---------------------------------------------------------------------------
// Objects

void TXcCustomAppStorage::WritePropertyValue(const String& path, TPersistent* object, bool recursive,
                                             const String& name) {
    // A null object, an unknown name or a property without a reader is skipped silently.
    const TPropInfo* prop = object ? GetPropInfo(object, name) : nullptr;
    if (!prop || !prop->HasReader()) return;
    const bool storeDefaults = options_->StoreDefaultValues();
    // With StoreDefaultValues off, a property is written only if it can also be set and reports
    // itself as stored. The cases below then leave out values equal to the default.
    if (!storeDefaults && !(prop->HasWriter() && prop->IsStored(*object))) return;
    const TTypeInfo* type = prop->PropType();
    switch (prop->Kind()) {
    case tkInteger:
    case tkChar:
    case tkWChar:
        if (!storeDefaults && IsDefaultOrdValue(object, prop)) return;
        if (options_->TypedIntegerAsString())
            WriteEnumValue(path, type, GetOrdProp(object, prop));
        else
            WriteInteger(path, static_cast<int32_t>(GetOrdProp(object, prop)));
        return;
    case tkEnumeration:
        if (!storeDefaults && IsDefaultOrdValue(object, prop)) return;
        return WriteEnumValue(path, type, GetOrdProp(object, prop));
    case tkFloat: {
        const double value = GetFloatProp(object, prop);
        // No declared default is consulted for floats: zero counts as the default, as do empty
        // text for strings and variants and zero for 64-bit integers.
        if (!storeDefaults && value == 0) return;
        if (IsDateTimeType(type)) return WriteDateTimeValue(path, value);
        return WriteFloat(path, value);
    }
    case tkString:
    case tkLString:
    case tkUString: {
        const String value = GetStrProp(object, prop);
        if (!storeDefaults && value.empty()) return;
        return WriteString(path, value);
    }
    case tkSet:
        if (!storeDefaults && IsDefaultOrdValue(object, prop)) return;
        return WriteSetValue(path, type, GetSetBits(object, prop));
    case tkClass:
        return WriteObjectProperty(path, object, GetObjectProp(object, prop), recursive);
    case tkVariant: {
        const String text = VarToStr(GetVariantProp(object, prop));
        if (!storeDefaults && text.empty()) return;
        return WriteString(path, text);
    }
    case tkInt64: {
        const int64_t value = GetInt64Prop(object, prop);
        if (!storeDefaults && value == 0) return;
        // Written as text because the integer path is 32 bits wide: 5000000000 would not fit.
        // ReadPropertyValue parses it back with StrToInt64.
        return WriteString(path, IntToStr(value));
    }
    default:
        return;
    }
}

// The property's current value serves as the default of each read, so where a read falls back to
// its default the object keeps what it had.
void TXcCustomAppStorage::ReadPropertyValue(const String& path, TPersistent* object, bool clearFirst, bool recursive,
                                            const String& name) {
    const TPropInfo* prop = object ? GetPropInfo(object, name) : nullptr;
    if (!prop || !prop->HasReader()) return;
    // Handled before the writer check because the existing object is filled in place and never
    // replaced, so an object property needs no setter.
    if (prop->Kind() == tkClass) {
        ReadObjectProperty(path, object, GetObjectProp(object, prop), clearFirst, recursive);
        return;
    }
    if (!prop->HasWriter()) return;
    const TTypeInfo* type = prop->PropType();
    switch (prop->Kind()) {
    case tkInteger:
    case tkChar:
    case tkWChar:
    case tkEnumeration:
        // Integers go through ReadEnumValue whatever TypedIntegerAsString says, since it
        // understands identifiers as well as numbers.
        return SetOrdProp(object, prop, ReadEnumValue(path, type, GetOrdProp(object, prop)));
    case tkFloat:
        if (IsDateTimeType(type)) return SetFloatProp(object, prop, ReadDateTimeValue(path, GetFloatProp(object, prop)));
        return SetFloatProp(object, prop, ReadFloat(path, GetFloatProp(object, prop)));
    case tkString:
    case tkLString:
    case tkUString:
        return SetStrProp(object, prop, ReadString(path, GetStrProp(object, prop)));
    case tkSet:
        return SetSetBits(object, prop, ReadSetValue(path, type, GetSetBits(object, prop)));
    case tkVariant: {
        const String current = VarToStr(GetVariantProp(object, prop));
        const String text = ReadString(path, current);
        // Assigning would turn the variant into a string. A variant holding the integer 5 compares
        // as "5", and if the same text is read it stays an integer.
        if (text != current) SetVariantProp(object, prop, Variant(text));
        return;
    }
    case tkInt64: {
        const int64_t current = GetInt64Prop(object, prop);
        const String text = ReadString(path, IntToStr(current));
        return SetInt64Prop(object, prop, DefaultOnConvertError(current, [&] { return StrToInt64(text); }));
    }
    default:
        return;
    }
}

// The order of the tests matters: a registered engine comes first, and string lists and
// collections must be caught before the general case, as they are persistent objects too. Without
// recursive only string lists are written. A null value writes nothing.
void TXcCustomAppStorage::WriteObjectProperty(const String& path, TPersistent* object, TObject* value, bool recursive) {
    if (!value) return;
    if (recursive)
        if (TXcAppStoragePropertyEngine* engine = PropertyEngines().EngineFor(object, value))
            return engine->WriteProperty(*this, path, object, value, recursive);
    if (auto* list = dynamic_cast<TStrings*>(value)) return WriteStrings(path, *list);
    auto* persistent = dynamic_cast<TPersistent*>(value);
    if (!recursive || !persistent) return;
    if (auto* collection = dynamic_cast<TCollection*>(value)) return WriteCollectionItems(path, *collection);
    WriteObject(path, persistent, {}, recursive);
}

// Mirrors the order of WriteObjectProperty, so that data is read by the same branch that wrote it.
// A null value is left null; no object is created for it.
void TXcCustomAppStorage::ReadObjectProperty(const String& path, TPersistent* object, TObject* value, bool clearFirst,
                                             bool recursive) {
    if (!value) return;
    if (recursive)
        if (TXcAppStoragePropertyEngine* engine = PropertyEngines().EngineFor(object, value))
            return engine->ReadProperty(*this, path, object, value, recursive, clearFirst);
    if (auto* list = dynamic_cast<TStrings*>(value)) {
        ReadStrings(path, *list, clearFirst);
        return;
    }
    auto* persistent = dynamic_cast<TPersistent*>(value);
    if (!recursive || !persistent) return;
    if (auto* collection = dynamic_cast<TCollection*>(value)) {
        ReadCollectionItems(path, *collection, clearFirst);
        return;
    }
    ReadObject(path, persistent, {}, clearFirst, recursive);
}

void TXcCustomAppStorage::WriteObject(const String& path, TPersistent* object, const std::vector<String>& ignore,
                                      bool recursive) {
    // Ends cycles: if A refers to B and B back to A, the second visit to A returns at once. Only
    // objects still in progress are skipped, so one reached from two sibling properties is written
    // under both paths.
    if (!object || std::ranges::find(objectsInProgress_, object) != objectsInProgress_.end()) return;
    const TObjectInProgress inProgress(objectsInProgress_, object);
    TIntfPtr<IAppStorageHandler> handler;
    const bool handled = Supports(object, handler);
    if (handled) handler->WriteToAppStorage(*this, path);
    // An object with its own handler is finished here unless it also supports
    // IAppStoragePublishedProps, which asks for the published properties in addition. As the
    // object is already marked, a handler that calls WriteObject for it on this storage writes
    // nothing.
    if (handled && !Supports(object, IAppStoragePublishedProps::IID)) return;
    for (const TPropInfo* prop : GetPropList(object)) {
        if (Ignored(ignore, prop->Name())) continue;
        // The translated name forms the path, while the untranslated one finds the property. The
        // last argument of TranslatePropertyName is false for writing and true in ReadObject, and
        // both directions must arrive at the same stored name.
        WritePropertyValue(JoinPaths({path, TranslatePropertyName(object, prop->Name(), false)}), object, recursive,
                           prop->Name());
    }
}

void TXcCustomAppStorage::ReadObject(const String& path, TPersistent* object, const std::vector<String>& ignore,
                                     bool clearFirst, bool recursive) {
    // Uses the same list as WriteObject, so an object being written is not read in the middle of
    // that, nor the other way round.
    if (!object || std::ranges::find(objectsInProgress_, object) != objectsInProgress_.end()) return;
    const TObjectInProgress inProgress(objectsInProgress_, object);
    TIntfPtr<IAppStorageHandler> handler;
    const bool handled = Supports(object, handler);
    if (handled) handler->ReadFromAppStorage(*this, path);
    if (handled && !Supports(object, IAppStoragePublishedProps::IID)) return;
    for (const TPropInfo* prop : GetPropList(object)) {
        if (Ignored(ignore, prop->Name())) continue;
        ReadPropertyValue(JoinPaths({path, TranslatePropertyName(object, prop->Name(), true)}), object, clearFirst,
                          recursive, prop->Name());
    }
}
