/*
 * Keeps one process-wide table of modules, each with its entry points and strings, and a separate
 * set of names declared absent. The free functions at the end forward to that table, whose methods
 * first bring the name to its canonical form and then work under a single mutex. Registration
 * checks the opposite container before it inserts, so a name is never in both. A name in neither
 * is simply unknown: both Present and Absent answer false for it.
 */
#include "platform/rtl/SystemModules.h"

#include <map>
#include <mutex>
#include <set>
#include <string>

#include "platform/rtl/Exceptions.h"

namespace {

struct TEntry {
    void* address = nullptr;
    bool (*present)() = nullptr; // null: always
};

struct TModule {
    // The transparent comparison lets find take a string_view without building a std::string for
    // each lookup.
    std::map<std::string, TEntry, std::less<>> entries;
    // Holds views, not copies: the characters stay with whoever registered them.
    std::map<int, std::u16string_view> strings;
};

class TModuleTable {
public:
    void Register(const String& name, std::initializer_list<TSystemEntry> entries,
                  std::initializer_list<TSystemString> strings) {
        const String key = SystemModuleName(name);
        std::lock_guard lock(mutex_);
        // Checked before modules_[key] below, which would create the module; a refused
        // registration thus leaves the table as it was.
        if (absent_.contains(key)) throw EInvalidOperation("System module " + key + " is registered as absent");
        // Creates the module on first use even when both lists are empty, and finds the existing
        // one later, so several units can add to the same module.
        TModule& module = modules_[key];
        for (const TSystemEntry& entry : entries) module.entries[entry.Name] = TEntry{entry.Address, entry.Present};
        for (const TSystemString& string : strings) module.strings[string.Identifier] = string.Text;
    }

    void RegisterAbsent(const String& name) {
        const String key = SystemModuleName(name);
        std::lock_guard lock(mutex_);
        if (modules_.contains(key)) throw EInvalidOperation("System module " + key + " is registered as present");
        absent_.insert(key);
    }

    bool Present(const String& name) {
        const String key = SystemModuleName(name);
        std::lock_guard lock(mutex_);
        return modules_.contains(key);
    }

    bool Absent(const String& name) {
        const String key = SystemModuleName(name);
        std::lock_guard lock(mutex_);
        return absent_.contains(key);
    }

    // Hands back the present function uncalled, unlike Entry, so an entry that is unavailable at
    // the moment can still be saved and registered again.
    TSystemEntry Registered(const String& name, std::string_view entry) {
        const String key = SystemModuleName(name);
        std::lock_guard lock(mutex_);
        const auto module = modules_.find(key);
        if (module == modules_.end()) return TSystemEntry{nullptr, nullptr};
        const auto at = module->second.entries.find(entry);
        if (at == module->second.entries.end()) return TSystemEntry{nullptr, nullptr};
        // Map keys stay where they are while the table lives, which is for good.
        return TSystemEntry{at->first.c_str(), at->second.address, at->second.present};
    }

    void* Entry(const String& name, std::string_view entry) {
        const String key = SystemModuleName(name);
        TEntry found;
        {
            std::lock_guard lock(mutex_);
            const auto module = modules_.find(key);
            if (module == modules_.end()) return nullptr;
            const auto at = module->second.entries.find(entry);
            if (at == module->second.entries.end()) return nullptr;
            // Copied so that the present function can run after the lock is released. It may look
            // up this table itself, and locking the non-recursive mutex again on the same thread
            // would be undefined behaviour, typically a deadlock.
            found = at->second;
        }
        return !found.present || found.present() ? found.address : nullptr;
    }

    // Leaves text untouched when it returns false.
    bool Text(const String& name, int identifier, std::u16string_view& text) {
        const String key = SystemModuleName(name);
        std::lock_guard lock(mutex_);
        const auto module = modules_.find(key);
        if (module == modules_.end()) return false;
        const auto found = module->second.strings.find(identifier);
        if (found == module->second.strings.end()) return false;
        text = found->second;
        return true;
    }

private:
    std::mutex mutex_;
    std::map<String, TModule> modules_;
    std::set<String> absent_;
};

TModuleTable& Modules() {
    // Built at the first call, so a static initialiser in another unit can register before this
    // unit's own statics are set up.
    static TModuleTable table;
    return table;
}

} // namespace

String SystemModuleName(const String& name) {
    String key = LowerCase(name);
    // Lower case comes first so that ".DLL" matches too: "User32.DLL" becomes "user32.dll", and
    // dropping 4 of its 10 characters leaves "user32". Only one suffix is removed.
    if (key.ends_with(u".dll")) key = String(key.Std().substr(0, key.size() - 4));
    return key;
}

void RegisterSystemModule(const String& name, std::initializer_list<TSystemEntry> entries,
                          std::initializer_list<TSystemString> strings) {
    Modules().Register(name, entries, strings);
}
void RegisterAbsentSystemModule(const String& name) { Modules().RegisterAbsent(name); }
bool IsSystemModule(const String& name) { return Modules().Present(name); }
bool IsAbsentSystemModule(const String& name) { return Modules().Absent(name); }
void* SystemModuleEntry(const String& module, std::string_view entry) { return Modules().Entry(module, entry); }
TSystemEntry RegisteredSystemEntry(const String& module, std::string_view entry) {
    return Modules().Registered(module, entry);
}
bool SystemModuleString(const String& module, int identifier, std::u16string_view& text) {
    return Modules().Text(module, identifier, text);
}
