/*
 * Gives out module handles for the program, the system modules registered here and shared
 * libraries loaded from disk. A handle is an index into a table of slots plus a generation, and
 * each use is checked against the slot, so a handle to an unloaded library is refused. One mutex
 * guards the table; the exported functions only handle null arguments and pass on to it, except
 * LoadStringW, which also copies text. The last functions answer questions about the process
 * itself.
 */
#include "platform/win/system/Modules.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/rtl/DynamicLibrary.h"
#include "platform/rtl/SystemModules.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/input/KeyTable.h"
#include "platform/win/system/MessageBeep.h"
#include "platform/win/system/SystemColors.h"
#include "platform/win/system/SystemMetrics.h"

namespace {

// The system modules and the entries this layer implements.
[[maybe_unused]] const bool kRegistered = [] {
    // Runs while this file's static objects are initialised. GetProcAddress finds just the entries
    // named in these tables; any other name in these modules has no address here.
    RegisterSystemModule(u"kernel32", {{"GetCurrentProcess", SystemEntryAddress(&GetCurrentProcess)},
                                       {"IsDebuggerPresent", SystemEntryAddress(&IsDebuggerPresent)},
                                       {"IsWow64Process", SystemEntryAddress(&IsWow64Process)}});
    RegisterSystemModule(u"user32",
                         {{"GetDoubleClickTime", SystemEntryAddress(&GetDoubleClickTime)},
                          {"GetSysColor", SystemEntryAddress(&GetSysColor)},
                          {"GetSysColorBrush", SystemEntryAddress(&GetSysColorBrush)},
                          {"GetSystemMetrics", SystemEntryAddress(&GetSystemMetrics)},
                          {"MapVirtualKeyW", SystemEntryAddress(&MapVirtualKeyW)},
                          {"MessageBeep", SystemEntryAddress(&MessageBeep)},
                          {"SystemParametersInfoW", SystemEntryAddress(&SystemParametersInfoW)},
                          {"ToAscii", SystemEntryAddress(&ToAscii)},
                          {"ToUnicode", SystemEntryAddress(&ToUnicode)}},
                         {{900, u""}, {905, u""}});
    RegisterSystemModule(u"comctl32", {}, {{4163, u""}});
    RegisterSystemModule(u"msimg32", {{"AlphaBlend", SystemEntryAddress(&AlphaBlend)},
                                      {"GradientFill", SystemEntryAddress(&GradientFill)},
                                      {"TransparentBlt", SystemEntryAddress(&TransparentBlt)}});
    // Load answers null for a module registered as absent, without trying the disk.
    RegisterAbsentSystemModule(u"uxtheme");
    return true;
}();

enum class TModuleKind { Program, System, Library };

// One entry of the table. Slots are not erased, since their index is part of the handles given
// out; an unloaded library's slot is marked not live and used again.
struct TModuleSlot {
    TModuleSlot(TModuleKind kind, String name) : kind(kind), name(std::move(name)) {}

    TModuleKind kind;
    String name; // the canonical name of a system module, the loaded name of a library
    std::unique_ptr<TDynamicLibrary> library;
    // Counted for libraries only; the program and the system modules are not unloaded.
    int loads = 0;
    // Raised when a library is unloaded, so handles made before no longer match a slot used again.
    uint32_t generation = 1;
    bool live = true;
};

// The public methods take the lock and the private ones expect it to be held. A reference to a
// slot must not be kept across an addition, which may move the vector's elements.
class TModuleTable {
public:
    TModuleTable() { slots_.emplace_back(TModuleKind::Program, String()); }

    // A system name wins over a file of that name, and a library already loaded under the same
    // text gains a load instead of a second slot. The slot is taken only once the library is open,
    // so a failed load leaves the table as it was.
    HMODULE Load(const String& name) {
        if (name.empty() || IsAbsentSystemModule(name)) return nullptr;
        std::lock_guard lock(mutex_);
        if (IsSystemModule(name)) return SystemHandle(SystemModuleName(name));
        if (TModuleSlot* slot = FindLibrary(name)) {
            ++slot->loads;
            return Handle(*slot);
        }
        std::unique_ptr<TDynamicLibrary> library = TDynamicLibrary::TryLoad(name);
        if (!library) return nullptr;
        TModuleSlot& slot = FreeSlot();
        slot.kind = TModuleKind::Library;
        slot.name = name;
        slot.library = std::move(library);
        slot.loads = 1;
        slot.live = true;
        return Handle(slot);
    }

    // Answers only what is already there and adds no load, so the handle must not be paid for with
    // a Free. An empty name means the program, slot 0.
    HMODULE Find(const String& name) {
        std::lock_guard lock(mutex_);
        if (name.empty()) return Handle(slots_.front());
        if (IsSystemModule(name)) return SystemHandle(SystemModuleName(name));
        TModuleSlot* slot = FindLibrary(name);
        return slot ? Handle(*slot) : nullptr;
    }

    FARPROC Entry(HMODULE module, const char* name) {
        // A small integer in place of a name is an ordinal; it must be turned away before anything
        // reads it as a pointer to text.
        if (IS_INTRESOURCE(reinterpret_cast<LPCWSTR>(name))) return nullptr;
        std::lock_guard lock(mutex_);
        const TModuleSlot* slot = Resolve(module);
        if (!slot) return nullptr;
        void* address = nullptr;
        if (slot->kind == TModuleKind::System) address = SystemModuleEntry(slot->name, name);
        if (slot->kind == TModuleKind::Library) address = slot->library->TrySymbol(name);
        return reinterpret_cast<FARPROC>(address);
    }

    // A library loaded twice goes from 2 loads to 1 on the first call and is closed on the second,
    // after which its handle gives FALSE. For the program and system modules nothing changes and
    // the answer is TRUE. Locals are destroyed in reverse order, so the library, declared first,
    // closes once the mutex is free and its closing code may call back into this table.
    BOOL Free(HMODULE module) {
        std::unique_ptr<TDynamicLibrary> unloaded; // closed after the lock is left
        std::lock_guard lock(mutex_);
        TModuleSlot* slot = Resolve(module);
        if (!slot) return FALSE;
        if (slot->kind == TModuleKind::Library && --slot->loads == 0) {
            unloaded = std::move(slot->library);
            slot->live = false;
            // Wraps back to 1, the value new slots start with, so 0 is never a live generation.
            slot->generation = slot->generation == kMaxHandleGeneration ? 1 : slot->generation + 1;
        }
        return TRUE;
    }

    // The system module's canonical name; empty for any other module.
    String SystemName(HMODULE module) {
        std::lock_guard lock(mutex_);
        const TModuleSlot* slot = Resolve(module);
        return slot && slot->kind == TModuleKind::System ? slot->name : String();
    }

private:
    // The index comes from the slot's address, so the argument must be an element of the vector
    // and not a copy.
    HMODULE Handle(const TModuleSlot& slot) const {
        return MakeHandle<HMODULE>(uint32_t(&slot - slots_.data()), slot.generation);
    }

    // The index is checked first because the handle may be any value a caller passes; then the
    // slot must be live and of the same generation.
    TModuleSlot* Resolve(HMODULE module) {
        const uint32_t index = HandleIndex(module);
        if (index >= slots_.size()) return nullptr;
        TModuleSlot& slot = slots_[index];
        return slot.live && slot.generation == HandleGeneration(module) ? &slot : nullptr;
    }

    // The slot is made when the module is first asked for and stays. Callers pass the canonical
    // name, so different spellings of one module share a handle.
    HMODULE SystemHandle(const String& canonical) {
        for (const TModuleSlot& slot : slots_)
            if (slot.kind == TModuleKind::System && slot.name == canonical) return Handle(slot);
        slots_.emplace_back(TModuleKind::System, canonical);
        return Handle(slots_.back());
    }

    TModuleSlot* FindLibrary(const String& name) {
        for (TModuleSlot& slot : slots_)
            if (slot.kind == TModuleKind::Library && slot.live && slot.name == name) return &slot;
        return nullptr;
    }

    // A slot used again keeps the generation that Free raised; Load must not reset it, or old
    // handles would match the new library.
    TModuleSlot& FreeSlot() {
        for (TModuleSlot& slot : slots_)
            if (!slot.live) return slot;
        slots_.emplace_back(TModuleKind::Library, String());
        return slots_.back();
    }

    std::mutex mutex_;
    std::vector<TModuleSlot> slots_; // index 0: the program
};

// Built on first use, so it is ready even for a caller that runs during static initialisation.
TModuleTable& Modules() {
    static TModuleTable table;
    return table;
}

} // namespace

HMODULE LoadLibraryW(LPCWSTR name) { return name ? Modules().Load(name) : nullptr; }

// A null name becomes the empty one, which stands for the program.
HMODULE GetModuleHandleW(LPCWSTR name) { return Modules().Find(name ? String(name) : String()); }

FARPROC GetProcAddress(HMODULE module, const char* name) { return name ? Modules().Entry(module, name) : nullptr; }

BOOL FreeLibrary(HMODULE module) { return Modules().Free(module); }

// Only system modules have strings here. A text of 5 characters with room for 4 is cut to 3 plus
// the NUL, and 3 is returned; an unknown string gives an empty buffer and 0.
int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int bufferMax) {
    if (!buffer || bufferMax < 0) return 0;
    std::u16string_view text;
    const String module = Modules().SystemName(instance);
    const bool found = !module.empty() && SystemModuleString(module, int(id), text);
    // With a size of 0, Buffer is really the address of a pointer: it receives the address of the
    // text itself, nothing is copied, and the length is returned. An unknown string leaves that
    // pointer unwritten.
    if (bufferMax == 0) {
        if (!found) return 0;
        *reinterpret_cast<const WCHAR**>(buffer) = text.data();
        return int(text.size());
    }
    const size_t length = found ? std::min(text.size(), size_t(bufferMax - 1)) : 0;
    text.copy(buffer, length);
    buffer[length] = 0;
    return int(length);
}

// The Windows pseudo handle, a constant that needs no closing.
HANDLE GetCurrentProcess() { return reinterpret_cast<HANDLE>(intptr_t{-1}); }

// Linux names the tracing process in this line, 0 when there is none. The label is 10 characters
// long, and stoi skips the blanks after it. Without the file or the line the answer is FALSE.
BOOL IsDebuggerPresent() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("TracerPid:")) return std::stoi(line.substr(10)) != 0 ? TRUE : FALSE;
    }
    return FALSE;
}

// The return value tells whether the question was answered, the flag what the answer is; the flag
// is FALSE for any handle.
BOOL IsWow64Process(HANDLE, BOOL* wow64) {
    if (!wow64) return FALSE;
    *wow64 = FALSE;
    return TRUE;
}
