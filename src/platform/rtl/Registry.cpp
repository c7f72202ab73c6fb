/*
 * Implements the Windows registry calls on files, one hive file for each usable root, in the
 * Registry folder under the data folder. A handle stands for a root and a path, which is looked up
 * anew in the root's cached tree at each call. Reads go through ReadKey, changes through
 * ChangeKey, which also holds a lock file, edits the tree and writes the whole hive. Load keeps
 * the cache in step with the file, so changes by other processes are seen. A damaged hive reads as
 * empty until it is moved aside.
 */
#include "platform/rtl/Registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/DataFolder.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/RegistryHive.h"

namespace {

// Indexed by the distance from HKEY_CLASSES_ROOT, so the order must follow the handle values.
const char16_t* const RootNames[] = {u"HKEY_CLASSES_ROOT",     u"HKEY_CURRENT_USER",   u"HKEY_LOCAL_MACHINE",
                                     u"HKEY_USERS",            u"HKEY_PERFORMANCE_DATA", u"HKEY_CURRENT_CONFIG",
                                     u"HKEY_DYN_DATA"};

// The two dynamic roots have names but no hive; calls on them end in ERROR_INVALID_HANDLE unless
// stated otherwise.
bool IsUsableRoot(HKEY key) {
    return key >= HKEY_CLASSES_ROOT && key <= HKEY_DYN_DATA && key != HKEY_PERFORMANCE_DATA && key != HKEY_DYN_DATA;
}

// Tells whether the file is still the one last read. Replacing it changes the inode, and writing
// in place changes the size or the time, so the cached tree is reused only when all four agree.
struct TFileIdentity {
    dev_t Device;
    ino_t Inode;
    off_t Size;
    timespec Modified;
    bool operator==(const TFileIdentity& o) const {
        return Device == o.Device && Inode == o.Inode && Size == o.Size && Modified.tv_sec == o.Modified.tv_sec &&
               Modified.tv_nsec == o.Modified.tv_nsec;
    }
};

TFileIdentity IdentityOf(const struct stat& st) { return {st.st_dev, st.st_ino, st.st_size, st.st_mtim}; }

// One root's hive as last read.
struct THive {
    String FileName;
    std::optional<TFileIdentity> Identity; // none: missing, or not read yet
    // Loaded with no Identity means the last look found no file or could not open it.
    bool Loaded = false;
    bool Damaged = false;
    // A damage read and not yet told (RegSetDamagedHiveAside).
    std::optional<TRegHiveDamage> Untold;
    std::unique_ptr<TRegKey> Tree = std::make_unique<TRegKey>();
};

// Holds the path and not a TRegKey pointer, because a reload replaces the whole tree and would
// leave such a pointer dangling.
struct TOpenKey {
    HKEY Root;
    std::vector<String> Path;
};

// Guards the three variables below between threads. It is not recursive, so code that holds it
// must not call a registry function that takes it.
std::mutex Lock;
std::map<HKEY, THive> Hives;
std::map<HKEY, TOpenKey> OpenKeys;
HKEY NextHandle = 0x1000;

String HiveFileName(HKEY root) { return DataFolder() + u"/Registry/" + RootNames[root - HKEY_CLASSES_ROOT] + u".hive"; }

// Makes the next Load read the file again. The tree and the Damaged flag stay, and ChangeKey
// relies on the flag after calling this.
void Forget(THive& hive) {
    hive.Identity.reset();
    hive.Loaded = false;
}

// Takes what is at the hive's place as damaged: it reads as empty and Cause is kept to be told.
THive& TakeAsDamaged(THive& hive, const String& cause, const std::optional<TFileIdentity>& identity) {
    hive.Tree = std::make_unique<TRegKey>();
    hive.Damaged = true;
    hive.Untold = TRegHiveDamage{hive.FileName, cause, {}};
    hive.Identity = identity;
    hive.Loaded = true;
    return hive;
}

// Brings the hive up to date with its file. A file that does not parse, a folder and a file that cannot be
// opened are damage: the root reads as empty and the first change sets the file aside.
THive& Load(HKEY root) {
    THive& hive = Hives[root];
    const String fileName = HiveFileName(root);
    // The data folder may have changed since the last call. The cached tree and an untold damage
    // belong to the old file, so neither is carried over.
    if (hive.FileName != fileName) {
        hive.FileName = fileName;
        hive.Untold.reset();
        Forget(hive);
    }
    const int fd = ::open(fileName.ToUtf8().c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error != ENOENT) {
            // Told once, not again at every read while it stays as it is.
            if (hive.Damaged && hive.Loaded && !hive.Identity) return hive;
            return TakeAsDamaged(hive, SysErrorMessage(error), std::nullopt);
        }
        // The tree is kept only if the last look found nothing either. After a failed write Forget
        // has cleared Loaded, so the unsaved change is thrown away here.
        if (!hive.Loaded || hive.Identity) hive.Tree = std::make_unique<TRegKey>();
        hive.Identity.reset();
        hive.Loaded = true;
        hive.Damaged = false;
        return hive;
    }
    struct stat st {};
    // An unchanged file is not parsed again. This holds for a damaged one too, which therefore
    // stays empty and is not reported a second time.
    if (::fstat(fd, &st) == 0 && hive.Loaded && hive.Identity && *hive.Identity == IdentityOf(st)) {
        ::close(fd);
        return hive;
    }
    std::string text;
    char buffer[65536];
    int readError = 0;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A read broken off by a signal has failed at nothing and is repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) readError = errno;
        if (n <= 0) break;
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    // A folder opens for reading without an error and is found out here, as its read fails with
    // EISDIR.
    if (readError) return TakeAsDamaged(hive, SysErrorMessage(readError), IdentityOf(st));
    try {
        // A parse error leaves before the assignment, and the descriptor is closed by then.
        // TakeAsDamaged then puts an empty tree in place of the old one.
        hive.Tree = ReadRegistryHive(text);
        hive.Damaged = false;
    } catch (const EReadError& error) {
        return TakeAsDamaged(hive, error.Message(), IdentityOf(st));
    }
    // The identity was taken before the reading. If the file changes in between, the next Load
    // sees a difference and reads again, where a later fstat would have hidden the change.
    hive.Identity = IdentityOf(st);
    hive.Loaded = true;
    return hive;
}

// The system error codes of failed file operations and the errno value each stands for (the first of several).
constexpr struct {
    // Searched in both directions, so the order of rows matters: ERROR_DISK_FULL comes from ENOSPC
    // and EDQUOT but is worded as ENOSPC, the first row with that code.
    int error;
    LONG code;
} FileErrorCodes[] = {
    {ENOSPC, ERROR_DISK_FULL},           {EDQUOT, ERROR_DISK_FULL},         {EFBIG, ERROR_FILE_TOO_LARGE},
    {EROFS, ERROR_WRITE_PROTECT},        {EACCES, ERROR_ACCESS_DENIED},     {EPERM, ERROR_ACCESS_DENIED},
    {ENOENT, ERROR_PATH_NOT_FOUND},      {ENOTDIR, ERROR_PATH_NOT_FOUND},   {EMFILE, ERROR_TOO_MANY_OPEN_FILES},
    {ENFILE, ERROR_TOO_MANY_OPEN_FILES}, {ENOMEM, ERROR_NOT_ENOUGH_MEMORY}, {EEXIST, ERROR_ALREADY_EXISTS},
    {ENOLCK, ERROR_LOCK_VIOLATION},      {EIO, ERROR_WRITE_FAULT},
};

// The system error code a failed file operation answers for its errno value.
LONG ErrorCodeOf(int error) {
    for (const auto& known : FileErrorCodes)
        if (known.error == error) return known.code;
    // An errno value without a row counts as a write fault, which RegErrorMessage words as EIO.
    return ERROR_WRITE_FAULT;
}

// Holds an exclusive flock for its scope, to keep other processes out. It sits on a file of its
// own because the hive is replaced when written, and a lock on it would stay with the replaced
// file. Failure does not throw: the caller must ask Error before going on.
class TFileLock {
public:
    explicit TFileLock(const String& fileName) {
        fd_ = ::open(fileName.ToUtf8().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd_ < 0) {
            error_ = ErrorCodeOf(errno);
        } else if (::flock(fd_, LOCK_EX) != 0) {
            // The call waits while another process holds the lock, so this is a failed call and
            // not a busy lock.
            error_ = ERROR_LOCK_VIOLATION;
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~TFileLock() {
        // Closing the descriptor releases the lock. O_CLOEXEC keeps a program started meanwhile
        // from holding on to it.
        if (fd_ >= 0) ::close(fd_);
    }
    TFileLock(const TFileLock&) = delete;
    TFileLock& operator=(const TFileLock&) = delete;
    // ERROR_SUCCESS while the lock is held.
    LONG Error() const { return error_; }

private:
    int fd_;
    LONG error_ = ERROR_SUCCESS;
};

// Needs Lock held. A root handle gives an empty path, another handle the root and path it was
// opened with. Whether the key still exists is left for Find to tell.
LONG ResolveRoot(HKEY key, HKEY& root, std::vector<String>& path) {
    if (IsUsableRoot(key)) {
        root = key;
        path.clear();
        return ERROR_SUCCESS;
    }
    auto it = OpenKeys.find(key);
    if (it == OpenKeys.end()) return ERROR_INVALID_HANDLE;
    root = it->second.Root;
    path = it->second.Path;
    return ERROR_SUCCESS;
}

// Appends the components of SubKey to Path.
LONG AppendPath(std::vector<String>& path, const char16_t* subKey) {
    // A null name means the key itself.
    if (!subKey) return ERROR_SUCCESS;
    const std::u16string_view text(subKey);
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(u'\\', start);
        if (end == std::u16string_view::npos) end = text.size();
        // Empty components are skipped, so leading, doubled and trailing backslashes do no harm:
        // "\A\\B\" gives A and B.
        if (end > start) {
            if (end - start > RegMaxKeyNameLength) return ERROR_INVALID_PARAMETER;
            path.emplace_back(text.substr(start, end - start));
        }
        start = end + 1;
    }
    // Counts what Path held before as well, so a caller that passes the base key's path has the
    // full depth checked.
    return path.size() > RegMaxKeyDepth ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
}

// Creates nothing, and an empty path gives the root itself. The pointer is good only until the
// tree is next replaced or the key removed.
TRegKey* Find(TRegKey& root, const std::vector<String>& path) {
    TRegKey* key = &root;
    for (const String& name : path)
        if (!(key = key->FindSubKey(name))) return nullptr;
    return key;
}

// A null name and an empty one both mean the key's default value.
String ValueNameOf(const char16_t* name) { return name ? String(name) : String(); }

// Runs Read on the key Handle names in the current hive.
template <class Fn>
LONG ReadKey(HKEY handle, Fn read) {
    std::lock_guard guard(Lock);
    HKEY root;
    std::vector<String> path;
    if (LONG rc = ResolveRoot(handle, root, path)) return rc;
    TRegKey* key = Find(*Load(root).Tree, path);
    // A handle can outlive its key, for instance when another process deletes it.
    return key ? read(*key) : ERROR_KEY_DELETED;
}

// Moves the damaged file of Hive out of the way (the file lock held), so that what is written next starts
// afresh, with the mode a new file takes rather than that of the file it replaces.
LONG SetAside(THive& hive) {
    String keptAs;
    if (!MoveDamagedFile(hive.FileName, &keptAs)) return ErrorCodeOf(errno);
    hive.Damaged = false;
    // The damage may have been told already, and then there is no record to add the new place to.
    if (hive.Untold) hive.Untold->KeptAs = keptAs;
    return ERROR_SUCCESS;
}

// Runs Change on the key Handle names under the hive's lock and writes the hive
// when Change succeeds and reports a change.
template <class Fn>
LONG ChangeKey(HKEY handle, Fn change) {
    // Taken before the file lock, in the same order as in RegSetDamagedHiveAside. Two descriptors
    // of one process would also block each other on flock, so threads have to queue here first.
    std::lock_guard guard(Lock);
    HKEY root;
    std::vector<String> path;
    if (LONG rc = ResolveRoot(handle, root, path)) return rc;
    const String fileName = HiveFileName(root);
    ForceDirectories(ExtractFileDir(fileName));
    const TFileLock fileLock(fileName + u".lock");
    if (const LONG error = fileLock.Error()) return error;
    // Loaded only once the file lock is held. Otherwise another process could write between this
    // read and the write below, and its change would be lost.
    THive& hive = Load(root);
    TRegKey* key = Find(*hive.Tree, path);
    if (!key) return ERROR_KEY_DELETED;
    bool changed = false;
    const LONG rc = change(*key, changed);
    // The cached tree stays in use on this path, so Change must leave it untouched when it fails
    // or reports no change.
    if (rc != ERROR_SUCCESS || !changed) return rc;
    const std::string text = WriteRegistryHive(*hive.Tree);
    // The tree now differs from the file. Forgetting it before the writing means that any failure
    // below makes the next Load go back to what the file holds.
    Forget(hive);
    if (hive.Damaged) {
        if (const LONG moved = SetAside(hive)) return moved;
    }
    if (const auto failure = TryWriteFileAtomically(fileName, text)) return ErrorCodeOf(failure->error);
    struct stat st {};
    // Remembers the file just written, so that the next call does not parse it again. The file
    // lock is still held, so this is no other process's file. If stat fails, the hive stays
    // forgotten and is read again.
    if (::stat(fileName.ToUtf8().c_str(), &st) == 0) {
        hive.Identity = IdentityOf(st);
        hive.Loaded = true;
        hive.Damaged = false;
    }
    return ERROR_SUCCESS;
}

// Needs Lock held. Handles run 0x1000, 0x1004 and so on, skip those still open and start over
// before they reach the root handles, so the two kinds cannot be mixed up.
HKEY NewHandle(HKEY root, std::vector<String> path) {
    while (OpenKeys.count(NextHandle) || NextHandle >= HKEY_CLASSES_ROOT) NextHandle = NextHandle >= HKEY_CLASSES_ROOT ? 0x1000 : NextHandle + 4;
    const HKEY handle = NextHandle;
    NextHandle += 4;
    OpenKeys.emplace(handle, TOpenKey{root, std::move(path)});
    return handle;
}

// Copies Text with its NUL into a buffer of Length units; Length becomes the text's length.
LONG CopyName(const String& text, char16_t* buffer, DWORD* length) {
    if (!length) return ERROR_INVALID_PARAMETER;
    // The NUL needs a unit too: "App" takes a length of 4 and gives back 3. A length of 3 is
    // answered with ERROR_MORE_DATA.
    if (!buffer || static_cast<DWORD>(text.size()) >= *length) {
        // Only a call without a buffer learns the length; with too small a buffer the caller's
        // number stays as it was.
        if (!buffer) *length = static_cast<DWORD>(text.size());
        return ERROR_MORE_DATA;
    }
    std::copy(text.begin(), text.end(), buffer);
    buffer[text.size()] = 0;
    *length = static_cast<DWORD>(text.size());
    return ERROR_SUCCESS;
}

LONG CopyData(const TRegValue& value, DWORD* type, uint8_t* data, DWORD* dataSize) {
    if (type) *type = value.Type;
    if (!dataSize) return data ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
    // Saved first, because the caller's size is overwritten with the real one even when the data
    // does not fit. A 4-byte value with room for 2 answers ERROR_MORE_DATA, sets the size to 4 and
    // copies nothing.
    const DWORD available = *dataSize;
    *dataSize = static_cast<DWORD>(value.Data.size());
    // Without a buffer this is a question for the size, and it succeeds.
    if (!data) return ERROR_SUCCESS;
    if (value.Data.size() > available) return ERROR_MORE_DATA;
    std::memcpy(data, value.Data.data(), value.Data.size());
    return ERROR_SUCCESS;
}

} // namespace

String RegHiveFileName(HKEY key) { return IsUsableRoot(key) ? HiveFileName(key) : String(); }

std::optional<TRegHiveDamage> RegSetDamagedHiveAside(HKEY key) {
    if (!IsUsableRoot(key)) return std::nullopt;
    std::lock_guard guard(Lock);
    const String fileName = HiveFileName(key);
    // With nothing at the hive's place there is nothing to move, so no folder or lock file is
    // made. A damage noted earlier is still handed over.
    if (!FileExists(fileName) && !DirectoryExists(fileName)) return std::exchange(Hives[key].Untold, std::nullopt);
    ForceDirectories(ExtractFileDir(fileName));
    const TFileLock fileLock(fileName + u".lock");
    THive& hive = Load(key);
    if (hive.Damaged) {
        Forget(hive);
        // SetAside is not tried without the lock, which is why the reason below asks for the
        // lock's error first. If the move fails, the file stays and the reason is added to the
        // cause.
        if (fileLock.Error() != ERROR_SUCCESS || SetAside(hive) != ERROR_SUCCESS) {
            const String why = fileLock.Error() != ERROR_SUCCESS ? RegErrorMessage(fileLock.Error()) : SysErrorMessage(errno);
            if (hive.Untold) hive.Untold->Cause += u" (" + why + u")";
        }
    }
    // Handing the record over also clears it, so each damage is told once.
    return std::exchange(hive.Untold, std::nullopt);
}

String RegErrorMessage(LONG code) {
    for (const auto& known : FileErrorCodes)
        if (known.code == code) return SysErrorMessage(known.error);
    // A name too long, a backslash in a key's name, keys nested too deep.
    if (code == ERROR_INVALID_PARAMETER) return SysErrorMessage(EINVAL);
    return u"Registry error " + String(std::to_string(code));
}

const char16_t* RegRootName(HKEY key) {
    // The roots without a hive have their names here all the same.
    return key >= HKEY_CLASSES_ROOT && key <= HKEY_DYN_DATA ? RootNames[key - HKEY_CLASSES_ROOT] : u"";
}

LONG RegOpenKeyExW(HKEY key, const char16_t* subKey, DWORD, REGSAM, HKEY* result) {
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = 0;
    std::lock_guard guard(Lock);
    HKEY root;
    std::vector<String> path;
    if (LONG rc = ResolveRoot(key, root, path)) return rc;
    TRegKey* base = Find(*Load(root).Tree, path);
    // A base key that is gone answers differently from a missing subkey, which gives
    // ERROR_FILE_NOT_FOUND below.
    if (!base) return ERROR_KEY_DELETED;
    if (LONG rc = AppendPath(path, subKey)) return rc;
    // Searches from the root with the full path. This second Load may have replaced the tree, so
    // base must not be used from here on.
    if (!Find(*Load(root).Tree, path)) return ERROR_FILE_NOT_FOUND;
    *result = NewHandle(root, std::move(path));
    return ERROR_SUCCESS;
}

LONG RegCreateKeyExW(HKEY key, const char16_t* subKey, DWORD, char16_t*, DWORD, REGSAM, void*, HKEY* result,
                     DWORD* disposition) {
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = 0;
    std::vector<String> relative;
    // Parsed before anything is changed, so a name that is too long creates no part of the path.
    if (LONG rc = AppendPath(relative, subKey)) return rc;
    bool created = false;
    const LONG rc = ChangeKey(key, [&](TRegKey& base, bool& changed) {
        TRegKey* k = &base;
        for (const String& name : relative) {
            bool added = false;
            // Missing keys on the way are created too. With A there, "A\B\C" adds B and C and
            // counts as created; with all three there, nothing is written.
            k = &k->AddSubKey(name, &added);
            created = created || added;
        }
        changed = created;
        return ERROR_SUCCESS;
    });
    if (rc != ERROR_SUCCESS) return rc;
    // ChangeKey has released Lock by now, and another thread may have closed the handle since, so
    // it is resolved again.
    std::lock_guard guard(Lock);
    HKEY root;
    std::vector<String> path;
    if (LONG rc2 = ResolveRoot(key, root, path)) return rc2;
    if (path.size() + relative.size() > RegMaxKeyDepth) return ERROR_INVALID_PARAMETER;
    path.insert(path.end(), relative.begin(), relative.end());
    *result = NewHandle(root, std::move(path));
    if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key) {
    std::lock_guard guard(Lock);
    // Roots are not in OpenKeys, so closing one does nothing and succeeds. Closing another handle
    // twice answers ERROR_INVALID_HANDLE.
    if (IsUsableRoot(key)) return ERROR_SUCCESS;
    return OpenKeys.erase(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegQueryValueExW(HKEY key, const char16_t* valueName, DWORD*, DWORD* type, uint8_t* data, DWORD* dataSize) {
    const String name = ValueNameOf(valueName);
    return ReadKey(key, [&](TRegKey& k) {
        const TRegValue* value = k.FindValue(name);
        return value ? CopyData(*value, type, data, dataSize) : ERROR_FILE_NOT_FOUND;
    });
}

LONG RegSetValueExW(HKEY key, const char16_t* valueName, DWORD, DWORD type, const uint8_t* data, DWORD dataSize) {
    const String name = ValueNameOf(valueName);
    if (name.Length() > RegMaxValueNameLength) return ERROR_INVALID_PARAMETER;
    // Null data is accepted only with size 0, which stores an empty value.
    if (!data && dataSize) return ERROR_INVALID_PARAMETER;
    std::string bytes(reinterpret_cast<const char*>(data), data ? dataSize : 0);
    return ChangeKey(key, [&](TRegKey& k, bool& changed) {
        const TRegValue* old = k.FindValue(name);
        // Setting the same type and bytes again reports no change and so spares the writing of the
        // hive.
        changed = !old || old->Type != type || old->Data != bytes;
        if (changed) k.SetValue(name, type, std::move(bytes));
        return ERROR_SUCCESS;
    });
}

LONG RegDeleteValueW(HKEY key, const char16_t* valueName) {
    const String name = ValueNameOf(valueName);
    return ChangeKey(key, [&](TRegKey& k, bool& changed) {
        // A missing value gives an error and leaves the file alone.
        changed = k.RemoveValue(name);
        return changed ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    });
}

LONG RegDeleteKeyW(HKEY key, const char16_t* subKey) {
    std::vector<String> relative;
    if (LONG rc = AppendPath(relative, subKey)) return rc;
    // An empty path would name the key itself, and only a parent can remove a key, so this is
    // refused.
    if (relative.empty()) return ERROR_ACCESS_DENIED;
    const String last = relative.back();
    relative.pop_back();
    return ChangeKey(key, [&](TRegKey& base, bool& changed) {
        // "A\B" is split into the parent A and the last name B, as removal works on the parent.
        TRegKey* parent = Find(base, relative);
        TRegKey* target = parent ? parent->FindSubKey(last) : nullptr;
        if (!target) return ERROR_FILE_NOT_FOUND;
        // A key with subkeys is refused, so a whole branch has to be deleted from its ends
        // upwards.
        if (!target->SubKeys().empty()) return ERROR_ACCESS_DENIED;
        changed = parent->RemoveSubKey(last);
        return ERROR_SUCCESS;
    });
}

LONG RegEnumKeyExW(HKEY key, DWORD index, char16_t* name, DWORD* nameLength, DWORD*, char16_t*, DWORD* classLength,
                   void*) {
    return ReadKey(key, [&](TRegKey& k) {
        // Index is a position in the list as it is at this call. Keys added or removed between
        // calls can shift it.
        if (index >= k.SubKeys().size()) return ERROR_NO_MORE_ITEMS;
        if (classLength) *classLength = 0;
        return CopyName(k.SubKeys()[index]->Name(), name, nameLength);
    });
}

LONG RegEnumValueW(HKEY key, DWORD index, char16_t* valueName, DWORD* valueNameLength, DWORD*, DWORD* type,
                   uint8_t* data, DWORD* dataSize) {
    return ReadKey(key, [&](TRegKey& k) {
        if (index >= k.Values().size()) return ERROR_NO_MORE_ITEMS;
        const TRegValue& value = k.Values()[index];
        // If the name does not fit, the call stops here and leaves type, data and data size unset.
        if (LONG rc = CopyName(value.Name, valueName, valueNameLength)) return rc;
        return CopyData(value, type, data, dataSize);
    });
}

LONG RegQueryInfoKeyW(HKEY key, char16_t* keyClass, DWORD* classLength, DWORD*, DWORD* subKeys, DWORD* maxSubKeyLength,
                      DWORD* maxClassLength, DWORD* values, DWORD* maxValueNameLength, DWORD* maxValueLength, DWORD*,
                      void*) {
    return ReadKey(key, [&](TRegKey& k) {
        if (keyClass && classLength && *classLength) keyClass[0] = 0;
        if (classLength) *classLength = 0;
        if (maxClassLength) *maxClassLength = 0;
        if (subKeys) *subKeys = static_cast<DWORD>(k.SubKeys().size());
        if (values) *values = static_cast<DWORD>(k.Values().size());
        // Key and value names are measured in UTF-16 units without the NUL, so a buffer for
        // CopyName needs one more; data is measured in bytes. With no subkeys or values the
        // longest stays 0.
        DWORD longestKey = 0, longestName = 0, longestData = 0;
        for (const auto& sub : k.SubKeys()) longestKey = std::max<DWORD>(longestKey, sub->Name().size());
        for (const TRegValue& v : k.Values()) {
            longestName = std::max<DWORD>(longestName, v.Name.size());
            longestData = std::max<DWORD>(longestData, v.Data.size());
        }
        if (maxSubKeyLength) *maxSubKeyLength = longestKey;
        if (maxValueNameLength) *maxValueNameLength = longestName;
        if (maxValueLength) *maxValueLength = longestData;
        return ERROR_SUCCESS;
    });
}
