/*
 * Keeps the version records of the process's modules in one registry that the modules find through
 * an address in shared memory. A unit's calls go through ThisModule to Instance, which opens the
 * slot and adopts the address found there or publishes a new registry; that registry then files
 * the record under its module. TMutexHold guards the slot's reads and writes, and Shutdown clears
 * the slot before it frees an owned registry. StartUnitVersioning must come before the first
 * record, since calls without a state do nothing.
 */
#include "support/utils/ScUnitVersioning.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/rtl/Conversions.h"
#include "platform/rtl/Exceptions.h"
#include "support/utils/ScSynch.h"
#include "support/utils/ScSysUtils.h"
#include "support/utils/SupportUnit.h"

namespace {

String ProcessKey() { return IntToStr(static_cast<int>(getpid())); }

// The file name of a keyword line such as "$URL: src/support/utils/ScFoo.cpp $".
std::u16string_view SourceFileName(std::u16string_view rcsFile) {
    // The closing " $" goes first, or the last space would leave just "$". "$URL:
    // src/support/utils/ScFoo.cpp $" then yields "ScFoo.cpp"; the space among the separators
    // serves a path without a folder.
    if (rcsFile.ends_with(u" $")) rcsFile.remove_suffix(2);
    const size_t start = rcsFile.find_last_of(u"/\\ ");
    return start == std::u16string_view::npos ? rcsFile : rcsFile.substr(start + 1);
}

bool IsUnit(const TUnitVersion& unit, const String& fileName, const String& logPath) {
    return SourceFileName(unit.Info()->RCSfile) == std::u16string_view(fileName) &&
           (logPath == u"*" || unit.LogPath() == logPath);
}

// This module's state, from the registry unit's start to its finish.
std::unique_ptr<TModuleUnitVersioning>& ThisModule() {
    static std::unique_ptr<TModuleUnitVersioning> state;
    return state;
}

// Holds the mutex for the scope; an abandoned mutex is held all the same.
class TMutexHold {
public:
    explicit TMutexHold(TScMutex& mutex) : mutex_(mutex) { mutex_.WaitFor(INFINITE); }
    ~TMutexHold() { mutex_.Release(); }
    TMutexHold(const TMutexHold&) = delete;
    TMutexHold& operator=(const TMutexHold&) = delete;

private:
    TScMutex& mutex_;
};

} // namespace

// Start runs before a unit's own record is added, and the record goes before Finish runs, so this
// unit is recorded in the state it makes itself.
extern const TSupportUnit ScUnitVersioningUnit{u"ScUnitVersioning",
                                               SC_UNIT_VERSION("src/support/utils/ScUnitVersioning.cpp"),
                                               {},
                                               StartUnitVersioning,
                                               ShutdownUnitVersioning};

void TUnitVersioningModule::AddVersion(const TUnitVersionInfo* info) {
    items_.push_back(std::make_unique<TUnitVersion>(info));
}

int TUnitVersioningModule::IndexOfInfo(const TUnitVersionInfo* info) const {
    const auto it = std::find_if(items_.begin(), items_.end(), [info](const auto& item) { return item->Info() == info; });
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

int TUnitVersioningModule::IndexOf(const String& fileName, const String& logPath) const {
    const auto it = std::find_if(items_.begin(), items_.end(),
                                 [&](const auto& item) { return IsUnit(*item, fileName, logPath); });
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

const TUnitVersion* TUnitVersioningModule::FindUnit(const String& fileName, const String& logPath) const {
    const int index = IndexOf(fileName, logPath);
    return index < 0 ? nullptr : &Items(index);
}

void TUnitVersioning::AddInfo(TModuleInstance instance, const TUnitVersionInfo* info) {
    for (const auto& module : modules_) {
        if (module->Instance() != instance) continue;
        if (module->IndexOfInfo(info) < 0) module->AddVersion(info);
        return;
    }
    modules_.push_back(std::make_unique<TUnitVersioningModule>(instance));
    modules_.back()->AddVersion(info);
}

void TUnitVersioning::DropModule(TModuleInstance instance) {
    const auto last = std::find_if(modules_.rbegin(), modules_.rend(),
                                   [instance](const auto& module) { return module->Instance() == instance; });
    // A reverse iterator's base is one place further on: for a match at index 1, last.base() is at
    // 2 and std::next(last).base() at 1, the element to erase.
    if (last != modules_.rend()) modules_.erase(std::next(last).base());
    // Providers are told even when no module matched, and the records are already gone by then.
    for (const auto& provider : providers_) provider->ReleaseModuleUnitVersioningInfo(instance);
}

void TUnitVersioning::PurgeUnloadedModules() {
    // An empty path is taken to mean unloaded. Pointers that FindUnit gave into such a module end
    // here; the remaining modules keep their order.
    std::erase_if(modules_, [](const auto& module) { return ModulePath(module->Instance()).IsEmpty(); });
}

int TUnitVersioning::ModuleCount() {
    PurgeUnloadedModules();
    return static_cast<int>(modules_.size());
}

int TUnitVersioning::Count() {
    PurgeUnloadedModules();
    int count = 0;
    for (const auto& module : modules_) count += module->Count();
    return count;
}

int TUnitVersioning::IndexOf(const String& fileName, const String& logPath) {
    PurgeUnloadedModules();
    int before = 0;
    for (const auto& module : modules_) {
        const int index = module->IndexOf(fileName, logPath);
        if (index >= 0) return before + index;
        // With 3 records in the first module, a match at 2 in the second gives 3 + 2 = 5.
        before += module->Count();
    }
    return -1;
}

const TUnitVersion* TUnitVersioning::FindUnit(const String& fileName, const String& logPath) {
    PurgeUnloadedModules();
    for (const auto& module : modules_)
        if (const TUnitVersion* unit = module->FindUnit(fileName, logPath)) return unit;
    return nullptr;
}

void TUnitVersioning::RegisterProvider(std::unique_ptr<TCustomUnitVersioningProvider> provider) {
    for (const auto& module : modules_) provider->LoadModuleUnitVersioningInfo(module->Instance());
    providers_.push_back(std::move(provider));
}

TModuleUnitVersioning::TModuleUnitVersioning() = default;

TModuleUnitVersioning::~TModuleUnitVersioning() { Shutdown(); }

TUnitVersioning* TModuleUnitVersioning::Instance() {
    if (finished_) return nullptr;
    if (ownRegistry_ && !slot_) return registry_; // kept unpublished
    try {
        if (!mutex_) mutex_ = std::make_unique<TScMutex>(false, "MutexNPA_UnitVersioning_" + ProcessKey());
        if (!registry_) {
            // Held from the open to the publishing, so that two modules cannot both read null and
            // each create a registry.
            TMutexHold hold(*mutex_);
            if (!slot_) OpenSharedMemory(slot_, "ShmNPA_UnitVersioning_" + ProcessKey(), sizeof registry_);
            // A new slot is all zero bytes, which reads as a null pointer. An address found here
            // is usable because the process id in the slot's name ties it to this process.
            std::memcpy(&registry_, slot_, sizeof registry_);
            if (!registry_) {
                ownRegistry_ = std::make_unique<TUnitVersioning>();
                registry_ = ownRegistry_.get();
                std::memcpy(slot_, &registry_, sizeof registry_);
            }
        } else if (!ownRegistry_) {
            // The module that published it clears the slot before freeing it.
            TMutexHold hold(*mutex_);
            // Read again on each call, as the kept address may have been withdrawn; a module that
            // owns its registry skips this because it frees the registry itself.
            std::memcpy(&registry_, slot_, sizeof registry_);
        }
    } catch (const Exception&) {
        // The named objects are files in the data folder: on a full disk they
        // cannot be made, and the records are kept all the same, unpublished.
        if (!registry_) {
            // With slot_ still null, owning a registry makes later calls return at the top without
            // trying the named objects again.
            ownRegistry_ = std::make_unique<TUnitVersioning>();
            registry_ = ownRegistry_.get();
        }
    }
    return registry_;
}

void TModuleUnitVersioning::Add(TModuleInstance instance, const TUnitVersionInfo* info) {
    if (TUnitVersioning* registry = Instance()) registry->AddInfo(instance, info);
}

void TModuleUnitVersioning::Remove(TModuleInstance instance) {
    if (TUnitVersioning* registry = Instance()) registry->DropModule(instance);
}

void TModuleUnitVersioning::Shutdown() noexcept {
    if (finished_) return;
    // Set first, so that Instance answers null from here on and the destructor's second call
    // returns at once.
    finished_ = true;
    try {
        // A mapped slot implies a mutex, which Instance makes first.
        if (slot_) {
            TMutexHold hold(*mutex_);
            std::memset(slot_, 0, sizeof registry_);
            FreeSharedMemory(slot_);
        }
    } catch (...) {
        // Shutting down raises nothing.
    }
    // Freed after the clearing under the mutex, so that other modules read null rather than the
    // address of a freed registry.
    ownRegistry_.reset();
    registry_ = nullptr;
    mutex_.reset();
}

void AddUnitVersionInfo(TModuleInstance instance, const TUnitVersionInfo* info) {
    if (const auto& state = ThisModule()) state->Add(instance, info);
}

void RemoveUnitVersionInfo(TModuleInstance instance) {
    if (const auto& state = ThisModule()) state->Remove(instance);
}

TUnitVersioning* UnitVersioningInstance() {
    const auto& state = ThisModule();
    return state ? state->Instance() : nullptr;
}

void StartUnitVersioning() { ThisModule() = std::make_unique<TModuleUnitVersioning>(); }

// reset empties the pointer before it destroys the state, so calls made while the destructor runs
// Shutdown find no state.
void ShutdownUnitVersioning() { ThisModule().reset(); }
