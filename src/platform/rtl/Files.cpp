/*
 * Wraps the POSIX calls for files, folders, renames and directory listing in functions on String,
 * and does the path-name arithmetic they need. Names pass through Sys on the way to a system call
 * and through FromUtf8Lossless on the way back. Renaming tries up to three ways in turn and lets
 * errno decide whether to go on; the damaged-file helpers search for a free name by the same
 * convention. A listing starts with FindFirst, which stores its state in the caller's record,
 * continues with FindNext and ends with FindClose. Shared state is a look-up counter for each
 * thread and one process-wide choice of the first rename way.
 */
#include "platform/rtl/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "platform/rtl/Conversions.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Utf8Lossless.h"

namespace {

std::string Sys(const String& name) { return name.ToUtf8(); }

// Each thread has its own counter, so it needs no lock. FindFirst adds one for opening the folder;
// the lstat and stat calls made for its entries add none.
thread_local uint64_t fileLookups = 0;

// Follows symbolic links, so a link whose target is gone counts as missing. The look-up is counted
// even when it fails.
bool Stat(const String& name, struct stat& st) {
    CountFileLookup();
    return stat(Sys(name).c_str(), &st) == 0;
}

bool IsRoot(const String& path) { return path.Length() == 1 && path[0] == PathDelim; }

TDateTime LocalDateTime(time_t utc) {
    tm local;
    localtime_r(&utc, &local);
    // Adding the zone offset to the UTC seconds makes the conversion yield local wall-clock time:
    // 1000 at an offset of 3600 is passed on as 4600. The offset is the one in force at that
    // moment, not today's.
    return UnixToDateTime(static_cast<int64_t>(utc) + local.tm_gmtoff);
}

// Index of the last '/', or npos.
String::size_type LastDelim(const String& path) { return path.rfind(PathDelim); }

// Gives the file the first free name of "<FileName>.damaged", ".damaged.1", ...
// through Give, which fails with EEXIST when a name is taken.
template <class Give>
bool GiveDamagedName(const String& fileName, String* copyName, Give give) {
    // Cleared first, so every return without a new name leaves the caller an empty string.
    if (copyName) copyName->clear();
    for (int n = 0; n < 1000; ++n) {
        // Runs from ".damaged" (n = 0) over ".damaged.1" to ".damaged.999"; after that the search
        // gives up.
        const String copy = fileName + u".damaged" + (n ? u"." + IntToStr(n) : String());
        if (give(copy)) {
            if (copyName) *copyName = copy;
            return true;
        }
        // ENOENT is taken as having nothing to keep, which counts as success with an empty
        // copyName. EEXIST moves on to the next number, and any other error ends the search.
        if (errno == ENOENT) return true;
        if (errno != EEXIST) return false;
    }
    return false;
}

} // namespace

uint64_t ThreadFileLookups() { return fileLookups; }

void CountFileLookup() { ++fileLookups; }

bool FileExists(const String& fileName) {
    struct stat st;
    // Anything that is not a directory counts, devices and sockets included.
    return Stat(fileName, st) && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const String& directory) {
    struct stat st;
    return Stat(directory, st) && S_ISDIR(st.st_mode);
}

// Works by recursion from the deepest folder up: for "a/b/c" it first ensures "a/b", which first
// ensures "a". The recursion ends at a folder that exists or at a relative name with no parent
// part.
bool ForceDirectories(const String& dir) {
    if (dir.IsEmpty()) throw EInOutError("Unable to create directory");
    const String path = ExcludeTrailingPathDelimiter(dir);
    if (DirectoryExists(path)) return true;
    const String parent = ExtractFileDir(path);
    if (parent != path && !parent.IsEmpty() && !ForceDirectories(parent)) return false;
    // Another process may create the folder between the check above and mkdir, so EEXIST is still
    // success if a directory is there now. A plain file of that name remains a failure.
    return CreateDir(path) || (errno == EEXIST && DirectoryExists(path));
}

// The process umask takes its bits away from 0777.
bool CreateDir(const String& dir) { return mkdir(Sys(dir).c_str(), 0777) == 0; }

// rmdir refuses a folder that still has entries.
bool RemoveDir(const String& dir) { return rmdir(Sys(dir).c_str()) == 0; }

// On a symbolic link this removes the link and leaves its target.
bool DeleteFile(const String& fileName) { return unlink(Sys(fileName).c_str()) == 0; }

namespace {

TRenameWay firstRenameWay = TRenameWay::NoReplace;

// Whether renameat2's Errno says the file system cannot refuse to replace.
bool NoReplaceMissing(int error) { return error == EINVAL || error == ENOSYS; }
// Whether link's Errno says the file system has no hard links.
bool LinksMissing(int error) { return error == EPERM || error == EOPNOTSUPP || error == ENOSYS; }

// The link gives the file its new name beside the old one, and fails on a
// taken name; then the old name goes (or, when it cannot, the new one again).
bool RenameByLink(const char* from, const char* to) {
    if (link(from, to) != 0) return false;
    if (unlink(from) == 0) return true;
    // The clean-up unlink may overwrite errno, while the caller must see why the old name could
    // not be removed.
    const int error = errno;
    unlink(to);
    errno = error;
    return false;
}

// The new name is created empty and exclusively, so it is the caller's own,
// then renamed over.
bool RenameOverReservedName(const char* from, const char* to) {
    // O_EXCL makes a taken name fail with EEXIST, which is the same answer the other two ways
    // give.
    const int reserved = open(to, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (reserved < 0) return false;
    close(reserved);
    if (rename(from, to) == 0) return true;
    const int error = errno;
    // Removes the empty placeholder; left behind, it would make a later attempt at this name fail
    // as taken.
    unlink(to);
    errno = error;
    return false;
}

} // namespace

void SetFirstRenameWay(TRenameWay way) { firstRenameWay = way; }

bool RenameFile(const String& oldName, const String& newName) {
    const std::string from = Sys(oldName), to = Sys(newName);
    // The comparisons rely on the enumerators being declared in the order of the attempts: with
    // Link set first, the renameat2 step is skipped and the other two remain.
    if (firstRenameWay <= TRenameWay::NoReplace) {
        if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
        // Only an error that says the method is unsupported leads to the next one. EEXIST must
        // return here, since it is the final answer that the new name is taken.
        if (!NoReplaceMissing(errno)) return false;
    }
    if (firstRenameWay <= TRenameWay::Link) {
        if (RenameByLink(from.c_str(), to.c_str())) return true;
        if (!LinksMissing(errno)) return false;
    }
    return RenameOverReservedName(from.c_str(), to.c_str());
}

bool KeepDamagedCopy(const String& fileName, String* copyName) {
    return GiveDamagedName(fileName, copyName, [&](const String& copy) {
        // A taken copy name gives EEXIST here and in RenameFile alike, so GiveDamagedName goes on
        // to the next number whichever of the two was used.
        if (link(Sys(fileName).c_str(), Sys(copy).c_str()) == 0) return true;
        // No hard links on this file system, or none to a file of another owner.
        return (errno == EPERM || errno == EOPNOTSUPP) && RenameFile(fileName, copy);
    });
}

bool MoveDamagedFile(const String& fileName, String* copyName) {
    return GiveDamagedName(fileName, copyName, [&](const String& copy) { return RenameFile(fileName, copy); });
}

int64_t FileSize(const String& fileName) {
    struct stat st;
    // Every failure of stat gives -1, not just a missing file.
    return Stat(fileName, st) ? static_cast<int64_t>(st.st_size) : -1;
}

bool FileAge(const String& fileName, TDateTime& fileDateTime) {
    struct stat st;
    // On failure fileDateTime keeps its former value.
    if (!Stat(fileName, st)) return false;
    fileDateTime = LocalDateTime(st.st_mtime);
    return true;
}

String ExtractFilePath(const String& fileName) {
    const auto i = LastDelim(fileName);
    return i == String::npos ? String() : fileName.substr(0, i + 1);
}

String ExtractFileDir(const String& fileName) {
    const auto i = LastDelim(fileName);
    if (i == String::npos) return String();
    // For "/x" the delimiter is at 0 and must stay, giving "/"; for "/a/x" the result is "/a".
    return fileName.substr(0, i == 0 ? 1 : i);
}

String ExtractFileName(const String& fileName) {
    const auto i = LastDelim(fileName);
    return i == String::npos ? fileName : fileName.substr(i + 1);
}

String ExtractFileExt(const String& fileName) {
    const auto dot = fileName.rfind(u'.');
    const auto delim = LastDelim(fileName);
    // A dot before the last delimiter belongs to a folder: "a.b/c" has no extension. A leading dot
    // does count, so ".profile" is all extension.
    if (dot == String::npos || (delim != String::npos && dot < delim)) return String();
    return fileName.substr(dot);
}

String ChangeFileExt(const String& fileName, const String& extension) {
    // The new extension must bring its own dot: "a/b.txt" has 7 characters, less 4 leaves "a/b",
    // and ".bak" makes "a/b.bak". An empty one strips the old.
    return fileName.substr(0, fileName.Length() - ExtractFileExt(fileName).Length()) + extension;
}

String IncludeTrailingPathDelimiter(const String& path) {
    return path.ends_with(PathDelim) ? path : path + PathDelim;
}

String ExcludeTrailingPathDelimiter(const String& path) {
    // Removes a single delimiter, so "a//" becomes "a/".
    return path.ends_with(PathDelim) && !IsRoot(path) ? path.substr(0, path.size() - 1) : path;
}

String ExpandFileName(const String& fileName) {
    const String full =
        fileName.starts_with(PathDelim) ? fileName : IncludeTrailingPathDelimiter(GetCurrentDir()) + fileName;
    std::vector<String> parts;
    // Starts past the leading '/', which full has in either case.
    String::size_type start = 1;
    while (start <= full.size()) {
        auto end = full.find(PathDelim, start);
        if (end == String::npos) end = full.size();
        const String part = full.substr(start, end - start);
        // Works on the text alone: "/a/./b/../c/" collects a, b, drops b, collects c and gives
        // "/a/c/". A ".." at the root has nothing to drop and is ignored.
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.IsEmpty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    String result;
    for (const String& part : parts) result += PathDelim + part;
    // Keeps a trailing '/' of the input and turns an empty result, as from "/a/..", into the root.
    if (result.IsEmpty() || full.ends_with(PathDelim)) result += PathDelim;
    return result;
}

String EnvironmentPath(const char* name) {
    const char* value = std::getenv(name);
    return FromUtf8Lossless(value ? value : "");
}

String GetCurrentDir() {
    // Given a null buffer, getcwd allocates one of the needed size with malloc, hence std::free as
    // the deleter.
    std::unique_ptr<char, decltype(&std::free)> dir(getcwd(nullptr, 0), &std::free);
    if (!dir) RaiseLastOSError();
    return FromUtf8Lossless(dir.get());
}

bool SetCurrentDir(const String& dir) { return chdir(Sys(dir).c_str()) == 0; }

String GetTempDir() {
    const String dir = EnvironmentPath("TMPDIR");
    // A TMPDIR set to an empty string is treated like an unset one.
    return IncludeTrailingPathDelimiter(dir.IsEmpty() ? String(u"/tmp") : dir);
}

String GetTempFileName(const String& dir, const String& prefix) {
    std::string name = Sys(IncludeTrailingPathDelimiter(dir) + prefix) + "XXXXXX";
    // mkostemp overwrites the six X in name itself, so name then holds the created file's name.
    // The file stays on disk, and removing it is up to the caller.
    const int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) RaiseLastOSError(errno, "Cannot create a file in " + dir);
    close(fd);
    return FromUtf8Lossless(name);
}

namespace {

bool Matches(const char16_t* name, const char16_t* nameEnd, const char16_t* mask, const char16_t* maskEnd) {
    // Greedy match with backtracking to the last '*'.
    const char16_t* star = nullptr;
    const char16_t* resume = nullptr;
    while (name != nameEnd) {
        // '*' is tested before the literal comparison, or a '*' in the name itself would use up
        // the wildcard.
        if (mask != maskEnd && *mask == u'*') {
            star = mask++;
            resume = name;
        } else if (mask != maskEnd && (*mask == u'?' || LoCase(*mask) == LoCase(*name))) {
            ++mask;
            ++name;
        } else if (star) {
            // On a mismatch the last '*' takes one more character and matching restarts behind it.
            // For "abcb" against "a*b" the first b matches too early; the star then grows to "bc"
            // and the last b fits.
            mask = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (mask != maskEnd && *mask == u'*') ++mask;
    // Mask characters left over mean the name was too short: "ab" fails against "ab?".
    return mask == maskEnd;
}

} // namespace

bool MatchesMask(const String& name, const String& mask) {
    // Taken literally this mask would demand a dot and miss names such as "readme".
    if (mask == "*.*") return true;
    return Matches(name.data(), name.data() + name.size(), mask.data(), mask.data() + mask.size());
}

// State of one search. Copies of a TSearchRec share it, so advancing one advances them all, and
// the folder is closed when the last reference goes.
struct TSearchRec::TFindState {
    DIR* dir = nullptr;
    String folder;  // with trailing '/'
    String mask;
    int excluded = 0;
    ~TFindState() {
        if (dir) closedir(dir);
    }
};

namespace {

// -1 when the entry is gone.
int Attributes(const std::string& path, const String& name, int64_t& size, TDateTime& time) {
    struct stat st, link;
    if (lstat(path.c_str(), &link) != 0) return -1;
    const bool isLink = S_ISLNK(link.st_mode);
    // A link is described by its target. A dangling link keeps its own state, which is neither
    // directory nor regular file, and so becomes faSysFile with faSymLink.
    if (!isLink || stat(path.c_str(), &st) != 0) st = link;
    size = S_ISDIR(st.st_mode) ? 0 : static_cast<int64_t>(st.st_size);
    time = LocalDateTime(st.st_mtime);
    int attr = S_ISDIR(st.st_mode) ? faDirectory : S_ISREG(st.st_mode) ? faArchive : faSysFile;
    // Looks at the owner's write bit, not at whether this process may write. A regular ".x" with
    // mode 0444 gets 0x20 + 0x01 + 0x02 = 0x23.
    if (!(st.st_mode & S_IWUSR)) attr |= faReadOnly;
    if (name.starts_with(u'.')) attr |= faHidden;
    if (isLink) attr |= faSymLink;
    return attr;
}

} // namespace

int FindNext(TSearchRec& f) {
    TSearchRec::TFindState* state = f.FindHandle.get();
    // No search was started, or it has been closed.
    if (!state || !state->dir) return EBADF;
    while (const dirent* entry = readdir(state->dir)) {
        const String name = FromUtf8Lossless(entry->d_name);
        if (name == "." || name == ".." || !MatchesMask(name, state->mask)) continue;
        int64_t size;
        TDateTime time;
        const int attr = Attributes(Sys(state->folder + name), name, size, time);
        // Skips entries that vanished since readdir and those with an attribute the caller did not
        // ask for. The record is filled only after this test, so a skipped entry leaves it
        // unchanged.
        if (attr < 0 || (attr & state->excluded)) continue;
        f.Name = name;
        f.Size = size;
        f.Attr = attr;
        f.Time = time;
        return 0;
    }
    return ENOENT;
}

int FindFirst(const String& path, int attr, TSearchRec& f) {
    auto state = std::make_shared<TSearchRec::TFindState>();
    state->folder = ExtractFilePath(path);
    state->mask = ExtractFileName(path);
    // Attributes that must be asked for: attr 0 excludes 0x02 + 0x04 + 0x10 = 0x16, faDirectory
    // leaves 0x06, and faAnyFile excludes nothing. Read-only files and links are not filtered as
    // such.
    state->excluded = ~attr & (faHidden | faSysFile | faDirectory);
    CountFileLookup();
    // A path without a folder part searches the current directory; folder stays empty, so entry
    // names remain relative.
    state->dir = opendir(state->folder.IsEmpty() ? "." : Sys(state->folder).c_str());
    if (!state->dir) return errno;
    f.FindHandle = std::move(state);
    const int rc = FindNext(f);
    // A search without a match closes at once. After a later FindNext returns ENOENT, the folder
    // stays open until FindClose or the record's end.
    if (rc != 0) FindClose(f);
    return rc;
}

void FindClose(TSearchRec& f) { f.FindHandle.reset(); }
