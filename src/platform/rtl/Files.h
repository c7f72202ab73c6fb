#pragma once
// Files, folders and path names. Paths use '/'; names are String and become
// UTF-8 only at the system call. Functions answering bool report failure that
// way and leave errno set.

#include <cstdint>
#include <memory>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/String.h"

constexpr char16_t PathDelim = u'/';

bool FileExists(const String& fileName);
// The look-ups of files (a file's state or size, a folder's names) the calling
// thread has made so far through these routines and the callers of
// CountFileLookup: a test counts those a piece of work makes.
uint64_t ThreadFileLookups();
// Counts a look-up made past these routines (std::filesystem, lstat).
void CountFileLookup();
bool DirectoryExists(const String& directory);
// Creates Dir and every missing parent; raises EInOutError "Unable to create
// directory" for an empty name.
bool ForceDirectories(const String& dir);
bool CreateDir(const String& dir);
bool RemoveDir(const String& dir);
bool DeleteFile(const String& fileName);
// Never replaces an existing NewName (fails with EEXIST): renameat2 with
// RENAME_NOREPLACE; where the file system lacks it, a hard link under NewName
// and OldName's removal; where it has no hard links either, NewName created
// exclusively (so it is the caller's) and renamed over.
bool RenameFile(const String& oldName, const String& newName);
// Tests: the first of RenameFile's ways it tries, as if the file system lacked those before it.
enum class TRenameWay { NoReplace, Link, Reserve };
void SetFirstRenameWay(TRenameWay way);
// Keeps a file that does not read before it is replaced: gives it the second
// name "<FileName>.damaged", or ".damaged.1" ... the first that is free, never
// over an earlier copy (a hard link, so the file stays in place until it is
// replaced; renamed where no hard link can be made). True when done or when
// there is no such file; CopyName, when given, receives the name (empty then).
bool KeepDamagedCopy(const String& fileName, String* copyName = nullptr);
// As KeepDamagedCopy, but the file leaves its name: renamed to the first free one.
bool MoveDamagedFile(const String& fileName, String* copyName = nullptr);
// -1 when the file does not exist.
int64_t FileSize(const String& fileName);
// The time of the last change, in local time, to the second.
bool FileAge(const String& fileName, TDateTime& fileDateTime);

// The part up to and including the last '/'.
String ExtractFilePath(const String& fileName);
// ExtractFilePath without the trailing '/' (except for the root "/").
String ExtractFileDir(const String& fileName);
String ExtractFileName(const String& fileName);
// From the last '.' of the name part, dot included; empty when there is none.
String ExtractFileExt(const String& fileName);
String ChangeFileExt(const String& fileName, const String& extension);
String IncludeTrailingPathDelimiter(const String& path);
// Keeps the root "/".
String ExcludeTrailingPathDelimiter(const String& path);
// Absolute and without "." and ".." parts; symbolic links are not resolved.
String ExpandFileName(const String& fileName);

// The path the environment variable Name holds, empty when it is unset; bytes
// that are no UTF-8 are kept as the names of FindFirst keep them.
String EnvironmentPath(const char* name);

String GetCurrentDir();
bool SetCurrentDir(const String& dir);
// $TMPDIR or /tmp, with a trailing '/'.
String GetTempDir();
// Creates an empty file with a new name "<Dir>/<Prefix>XXXXXX" and returns its name.
String GetTempFileName(const String& dir, const String& prefix);

// Wildcard match of a name against a mask with '*' and '?', ignoring ASCII
// case; "*.*" matches every name.
bool MatchesMask(const String& name, const String& mask);

// File attributes as FindFirst reports them.
constexpr int faReadOnly = 0x01;
constexpr int faHidden = 0x02; // the name starts with '.'
constexpr int faSysFile = 0x04;
constexpr int faDirectory = 0x10;
constexpr int faArchive = 0x20; // any other (regular) file
constexpr int faSymLink = 0x400;
constexpr int faAnyFile = 0x1FF;

struct TSearchRec {
    String Name;
    int64_t Size = 0;
    int Attr = 0;
    TDateTime Time = 0; // as FileAge

    struct TFindState;
    std::shared_ptr<TFindState> FindHandle;
};

// Path is a folder plus a name mask ("/data/*.txt"). Lists the entries whose
// name matches the mask: plain files always, directories and hidden entries only
// when Attr asks for them; "." and ".." never. Returns 0 when an entry was found,
// otherwise an errno value (ENOENT when nothing matches).
int FindFirst(const String& path, int attr, TSearchRec& f);
int FindNext(TSearchRec& f);
void FindClose(TSearchRec& f);
