#pragma once
// The shell's auto-complete interfaces for edits: an IEnumString source of
// completions, the auto-complete object and the shell's completion lists.
// The desktop offers no such objects: creating them through
// CoCreateInstance answers REGDB_E_CLASSNOTREG, and edits go without.

#include "platform/rtl/Interfaces.h"
#include "platform/win/Types.h"
#include "platform/win/dataxfer/DataTransfer.h"

// Strings one after another; each string handed out is a task-memory block
// (CoTaskMemAlloc) that the caller frees.
class IEnumString : public virtual IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{00000101-0000-0000-C000-000000000046}");
    // Up to Count strings into Strings; Fetched (may be null) gets how many.
    // S_OK when all Count were delivered, else S_FALSE.
    virtual HRESULT Next(ULONG count, LPWSTR* strings, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(TIntfPtr<IEnumString>& copy) = 0;
};

class IAutoComplete : public virtual IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{00BB2762-6A77-11D0-A535-00C04FD7D062}");
    virtual HRESULT Init(HWND edit, IInterface* source, LPCWSTR registryKeyPath, LPCWSTR quickComplete) = 0;
    virtual HRESULT Enable(BOOL enable) = 0;
};

// ACO_ options: the sum of the chosen ones.
class IAutoComplete2 : public IAutoComplete {
public:
    static constexpr TGUID IID = TGUID::Parse("{EAC04BC0-3791-11D2-BB95-0060977B464C}");
    virtual HRESULT SetOptions(DWORD options) = 0;
    virtual HRESULT GetOptions(DWORD* options) = 0;
};

// A list of completion sources used as one.
class IObjMgr : public virtual IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{00BB2761-6A77-11D0-A535-00C04FD7D062}");
    virtual HRESULT Append(IInterface* source) = 0;
    virtual HRESULT Remove(IInterface* source) = 0;
};

// ACLO_ options of a completion list.
class IACList2 : public virtual IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{470141A0-5186-11D2-BBB6-0060977B464C}");
    virtual HRESULT SetOptions(DWORD options) = 0;
    virtual HRESULT GetOptions(DWORD* options) = 0;
};

inline constexpr TGUID CLSID_AutoComplete = TGUID::Parse("{00BB2763-6A77-11D0-A535-00C04FD7D062}");
inline constexpr TGUID CLSID_ACLMulti = TGUID::Parse("{00BB2765-6A77-11D0-A535-00C04FD7D062}");
inline constexpr TGUID CLSID_ACLHistory = TGUID::Parse("{00BB2764-6A77-11D0-A535-00C04FD7D062}");
inline constexpr TGUID CLSID_ACLMRU = TGUID::Parse("{6756A641-DE71-11D0-831B-00AA005B4383}");
inline constexpr TGUID CLSID_ACListISF = TGUID::Parse("{03C036F1-A186-11D0-824A-00AA005B4383}");

inline constexpr DWORD ACLO_FILESYSONLY = 16;
inline constexpr DWORD ACLO_FILESYSDIRS = 32;
