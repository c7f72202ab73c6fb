/*
 * Implements the raw storage primitives on the registry API. The base class turns a storage path
 * into an absolute one, which is used as a key or split into key and value name; writes then meet
 * in PutValue, while reads go to the registry helpers. Integer, Boolean, float and text reads run
 * inside DefaultOnRegistryError, which decides between a default and an exception. The root setter
 * follows different rules while designing and at run time, and Loaded applies it once more after
 * the component has been read in.
 */
#include "support/storage/XcAppRegistryStorage.h"

#include "platform/rtl/ClassInfo.h"
#include "platform/rtl/RegistryHive.h"
#include "platform/rtl/StringList.h"
#include "support/storage/XcExtendedFloat.h"
#include "support/storage/XcTranslateString.h"
#include "support/utils/ScRegistry.h"
#include "support/utils/SupportUnit.h"

namespace {

const TResStringRec* const XcAppRegistryStorageStrings[] = {&SXcUnableToCreateKey, &SXcUnableToWriteValue,
                                                             &SXcErrorEnumeratingRegistry};

constexpr const char16_t* NoRoot = u"%NONE%";

// Registry names as long as the registry allows, with their NUL.
constexpr DWORD KeyNameBuffer = RegMaxKeyNameLength + 1;
constexpr DWORD ValueNameBuffer = RegMaxValueNameLength + 1;

// A key opened for reading, closed when it goes out of scope; not open when it does not exist.
class TReadKey {
public:
    // Any failure to open, not just a missing key, leaves handle_ at 0, so callers treat a key
    // they may not read as absent.
    TReadKey(HKEY root, const String& key) {
        if (RegOpenKeyExW(root, StripRootKeyPrefix(root, key).c_str(), 0, KEY_READ, &handle_) != ERROR_SUCCESS)
            handle_ = 0;
    }
    ~TReadKey() {
        if (handle_) RegCloseKey(handle_);
    }
    // A copy would close the same handle a second time.
    TReadKey(const TReadKey&) = delete;
    TReadKey& operator=(const TReadKey&) = delete;
    bool IsOpen() const noexcept { return handle_ != 0; }

    // Calls Visit with each subkey's name (or value's name) until the end.
    template <class Visit>
    void ForEachSubKey(Visit visit) const {
        std::u16string name(KeyNameBuffer, u'\0');
        // The position is the only cursor, so the visitor must not add or delete subkeys of this
        // key, or names could be skipped or repeated.
        for (DWORD i = 0;; ++i) {
            // Set again for each call: it goes in as the buffer size with the NUL and comes back
            // as the length of the name without it.
            DWORD length = KeyNameBuffer;
            if (!Continue(RegEnumKeyExW(handle_, i, name.data(), &length, nullptr, nullptr, nullptr, nullptr))) return;
            visit(String(name.substr(0, length)));
        }
    }
    template <class Visit>
    void ForEachValue(Visit visit) const {
        std::u16string name(ValueNameBuffer, u'\0');
        for (DWORD i = 0;; ++i) {
            DWORD length = ValueNameBuffer;
            if (!Continue(RegEnumValueW(handle_, i, name.data(), &length, nullptr, nullptr, nullptr, nullptr))) return;
            visit(String(name.substr(0, length)));
        }
    }

private:
    // Separates the normal end from a failure, so that a broken enumeration raises instead of
    // passing for a short but complete list.
    static bool Continue(LONG rc) {
        if (rc == ERROR_SUCCESS) return true;
        if (rc == ERROR_NO_MORE_ITEMS) return false;
        throw EScRegistryError(LoadResString(SXcErrorEnumeratingRegistry));
    }

    HKEY handle_ = 0;
};

} // namespace

RTL_PUBLISHED(TXcAppRegistryStorageOptions, c) {
    c.Property("StoreStringListAsSingleString", &TXcAppRegistryStorageOptions::StoreStringListAsSingleString,
               &TXcAppRegistryStorageOptions::SetStoreStringListAsSingleString)
        .Default(false);
}

RTL_PUBLISHED(TXcAppRegistryStorage, c) {
    using T = TXcAppRegistryStorage;
    // The default agrees with the initial regRoot_: HKEY_CURRENT_USER is 0x80000001, and its low
    // byte 1 is hkCurrentUser.
    c.Property("RegRoot", &T::RegRoot, &T::SetRegRoot).Default(hkCurrentUser);
    c.Property("Root", &T::Root, &T::SetRoot);
    c.Property("SubStorages", &T::SubStorages, &T::SetSubStorages);
    c.Property("FlushOnDestroy", &T::FlushOnDestroy, &T::SetFlushOnDestroy).Default(true);
    c.Property("UseOldDefaultRoot", &T::UseOldDefaultRoot, &T::SetUseOldDefaultRoot).Default(false);
    c.Property("ReadOnly", &T::ReadOnly, &T::SetReadOnly).Default(false);
    c.Property("StorageOptions", &T::StorageOptions, &T::SetStorageOptions);
}

TXcAppRegistryStorage::TXcAppRegistryStorage(TComponent* owner)
    : TXcCustomAppStorage(owner, TXcAppRegistryStorageOptions::StaticClass()) {}

void TXcAppRegistryStorage::SetRegRoot(TXcRegKey value) {
    // Relies on the enumerators standing in handle order: hkLocalMachine is 2, and 0x80000000 + 2
    // is HKEY_LOCAL_MACHINE.
    if (value != RegRoot()) regRoot_ = HKEY_CLASSES_ROOT + static_cast<HKEY>(value);
}

void TXcAppRegistryStorage::SetRoot(const String& value) {
    // The base setter runs first, so the comparisons below see the root with its backslashes and
    // dot pieces already resolved.
    TXcCustomAppStorage::SetRoot(value);
    if (ComponentState().Contains(csDesigning)) {
        // Without this, Loaded would find the flag still set and put the old default back over the
        // root chosen here.
        if (Root() != OldDefaultRoot) useOldDefaultRoot_ = false;
        if (Root().empty()) TXcCustomAppStorage::SetRoot(NoRoot);
        return;
    }
    // Tested before the expansion, because the marker is itself written like a macro.
    if (Root() == NoRoot) return TXcCustomAppStorage::SetRoot(String());
    // Expanded once: a macro whose value holds a macro stays as it is.
    bool changed = false;
    const String expanded = ActiveTranslateStringEngine()->TranslateString(Root(), changed);
    if (changed) TXcCustomAppStorage::SetRoot(expanded);
}

void TXcAppRegistryStorage::SetUseOldDefaultRoot(bool value) {
    // The flag goes in first; SetRoot keeps it while designing, since the root it then sees equals
    // OldDefaultRoot.
    useOldDefaultRoot_ = value;
    if (value) SetRoot(OldDefaultRoot);
}

void TXcAppRegistryStorage::Loaded() {
    TXcCustomAppStorage::Loaded();
    SetUseOldDefaultRoot(useOldDefaultRoot_);
    // Puts the root through the setter even if it was never assigned: while designing, a root
    // still empty becomes "%NONE%" here.
    SetRoot(Root());
}

template <class T, class Read>
T TXcAppRegistryStorage::DefaultOnRegistryError(const T& defaultValue, Read read) {
    // Exceptions of other types pass through untouched, and so does a registry error when the
    // option is off.
    try {
        return read();
    } catch (const EScRegistryError&) {
        if (StorageOptions()->DefaultIfReadConvertError()) return defaultValue;
        throw;
    }
}

// Size counts bytes, not characters, and a text must include its NUL. RegCreateKeyExW opens the
// key if it exists and otherwise creates it together with its missing parents.
void TXcAppRegistryStorage::PutValue(const String& path, DWORD type, const void* data, size_t size) {
    String key, name;
    SplitKeyPath(path, key, name);
    HKEY handle = 0;
    LONG rc = RegCreateKeyExW(regRoot_, StripRootKeyPrefix(regRoot_, key).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_ALL_ACCESS, nullptr, &handle, nullptr);
    if (rc != ERROR_SUCCESS)
        throw EXCLException(Format(LoadResString(SXcUnableToCreateKey), {key}) + u": " + RegErrorMessage(rc));
    rc = RegSetValueExW(handle, name.c_str(), 0, type, static_cast<const uint8_t*>(data), static_cast<DWORD>(size));
    // Closed before the result is tested, so a refused write does not leak the handle.
    RegCloseKey(handle);
    if (rc != ERROR_SUCCESS)
        throw EXCLException(Format(LoadResString(SXcUnableToWriteValue), {path}) + u": " + RegErrorMessage(rc));
}

void TXcAppRegistryStorage::PutDword(const String& path, uint32_t value) {
    // Split by shifts, so the stored order does not depend on the machine: 0x01020304 becomes 04
    // 03 02 01.
    const uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
    PutValue(path, REG_DWORD, bytes, sizeof bytes);
}

void TXcAppRegistryStorage::RawEnumFolders(const String& path, TStrings& names, bool reportListAsValue) {
    const TReadKey key(regRoot_, AbsolutePath(path));
    if (!key.IsOpen()) return;
    names.Updating([&] {
        key.ForEachSubKey([&](const String& name) {
            // A subkey that has a Count value is taken for a list and left out. The test goes
            // through the storage path, not the open key, so the name is joined to the path as it
            // was passed in.
            if (!reportListAsValue || !RawHasList(path + u"\\" + name, u"Item")) names.Add(name);
        });
    });
}

void TXcAppRegistryStorage::RawEnumValues(const String& path, TStrings& names, bool reportListAsValue) {
    const bool listHere = reportListAsValue && RawHasList(path, u"Item");
    // A list held by this folder itself is reported as one value with an empty name. Its Count and
    // its names of the form Item0 are then hidden below, while other values beside them are still
    // listed.
    if (listHere) names.Add(String());
    const TReadKey key(regRoot_, AbsolutePath(path));
    if (!key.IsOpen()) return;
    names.Updating([&] {
        key.ForEachValue([&](const String& name) {
            if (!listHere || (!SameText(name, u"Count") && !IsListItemName(name))) names.Add(name);
        });
    });
}

// With listIsValue, a key holding a list is a folder only if it has some other value too. Count,
// Item0 and Item1 alone give false; a value Color beside them gives true. A key without Count is a
// folder even when it is empty.
bool TXcAppRegistryStorage::RawIsFolder(const String& path, bool listIsValue) {
    const TReadKey key(regRoot_, AbsolutePath(path));
    if (!key.IsOpen()) return false;
    if (!listIsValue || !RawValueExists(path + u"\\Count")) return true;
    bool otherValue = false;
    key.ForEachValue([&](const String& name) {
        if (!SameText(name, u"Count") && !IsListItemName(name)) otherValue = true;
    });
    return otherValue;
}

bool TXcAppRegistryStorage::RawPathExists(const String& path) { return RegKeyPresent(regRoot_, AbsolutePath(path)); }

bool TXcAppRegistryStorage::RawValueExists(const String& path) {
    String key, name;
    SplitKeyPath(path, key, name);
    DWORD type = 0;
    return GetRegValueType(regRoot_, key, name, type);
}

void TXcAppRegistryStorage::RawDeleteValue(const String& path) {
    // A value that is not there is left alone, so deleting it twice does no harm.
    if (!RawValueExists(path)) return;
    String key, name;
    SplitKeyPath(path, key, name);
    DeleteRegValue(regRoot_, key, name);
}

void TXcAppRegistryStorage::RawDeleteSubTree(const String& path) {
    const String key = AbsolutePath(path);
    if (RegKeyPresent(regRoot_, key)) DeleteRegKeyTree(regRoot_, key);
}

int32_t TXcAppRegistryStorage::RawReadInteger(const String& path, int32_t defaultValue) {
    return DefaultOnRegistryError(defaultValue, [&] {
        String key, name;
        SplitKeyPath(path, key, name);
        // The default is used in two places: here for the helper, and in the wrapper for the case
        // that the helper raises.
        return ReadRegIntegerDef(regRoot_, key, name, defaultValue);
    });
}

void TXcAppRegistryStorage::RawWriteInteger(const String& path, int32_t value) { PutDword(path, uint32_t(value)); }

bool TXcAppRegistryStorage::RawReadBool(const String& path, bool defaultValue) {
    return DefaultOnRegistryError(defaultValue, [&] {
        String key, name;
        SplitKeyPath(path, key, name);
        return ReadRegBoolDef(regRoot_, key, name, defaultValue);
    });
}

void TXcAppRegistryStorage::RawWriteBool(const String& path, bool value) { PutDword(path, value ? 1 : 0); }

double TXcAppRegistryStorage::RawReadFloat(const String& path, double defaultValue) {
    return DefaultOnRegistryError(defaultValue, [&] {
        String key, name;
        SplitKeyPath(path, key, name);
        // Preloaded with the default, which therefore comes back if the read leaves the buffer
        // untouched.
        TExtendedImage image = DoubleToExtended(defaultValue);
        ReadRegBinary(regRoot_, key, name, image.data(), static_cast<DWORD>(image.size()));
        return ExtendedToDouble(image);
    });
}

void TXcAppRegistryStorage::RawWriteFloat(const String& path, double value) {
    const TExtendedImage image = DoubleToExtended(value);
    PutValue(path, REG_BINARY, image.data(), image.size());
}

String TXcAppRegistryStorage::RawReadString(const String& path, const String& defaultValue) {
    return DefaultOnRegistryError(defaultValue, [&] {
        String key, name;
        SplitKeyPath(path, key, name);
        return ReadRegStringDef(regRoot_, key, name, defaultValue);
    });
}

void TXcAppRegistryStorage::RawWriteString(const String& path, const String& value) {
    // The NUL is stored with the text: "abc" takes 4 characters, 8 bytes.
    PutValue(path, REG_SZ, value.c_str(), (value.size() + 1) * sizeof(char16_t));
}

// The registry keeps every text as it is, so wide text takes the string path.
String TXcAppRegistryStorage::RawReadWideString(const String& path, const String& defaultValue) {
    return RawReadString(path, defaultValue);
}

// Bypasses the UTF-8 form of the base class. Reading and writing must bypass it together, or a
// text beyond ASCII would come back altered.
void TXcAppRegistryStorage::RawWriteWideString(const String& path, const String& value) { RawWriteString(path, value); }

// Has no default to fall back on, so a registry error reaches the caller here whatever the options
// say.
int TXcAppRegistryStorage::RawReadBinary(const String& path, void* buffer, int size) {
    String key, name;
    SplitKeyPath(path, key, name);
    return static_cast<int>(ReadRegBinary(regRoot_, key, name, buffer, static_cast<DWORD>(size)));
}

void TXcAppRegistryStorage::RawWriteBinary(const String& path, const void* buffer, int size) {
    // Size must not be negative: converted to size_t it would become a huge length.
    PutValue(path, REG_BINARY, buffer, size_t(size));
}

// A const object at namespace scope is private to its source file unless it is declared extern.
extern const TSupportUnit XcAppRegistryStorageUnit{
    u"XcAppRegistryStorage", SC_UNIT_VERSION("src/support/storage/XcAppRegistryStorage.cpp"), XcAppRegistryStorageStrings};
