#include "support/sqlite/SQLiteDriver.h"

#include <map>
#include <mutex>

#include "support/sqlite/SQLiteError.h"

namespace {

std::unique_ptr<TSQLiteDriver> BindDriver(std::unique_ptr<TSQLiteDriver> driver, const TDynamicLibrary& lib) {
#define SQLITE_BIND_ENTRY(name, ...) driver->name = lib.TryResolve<decltype(driver->name)>(#name);
    SQLITE_REQUIRED_ENTRIES(SQLITE_BIND_ENTRY)
    SQLITE_OPTIONAL_ENTRIES(SQLITE_BIND_ENTRY)
#undef SQLITE_BIND_ENTRY
#define SQLITE_CHECK_ENTRY(name, text) \
    if (!driver->name) throw ESQLiteError(text);
    SQLITE_REQUIRED_ENTRIES(SQLITE_CHECK_ENTRY)
#undef SQLITE_CHECK_ENTRY
    return driver;
}

} // namespace

std::shared_ptr<const TSQLiteDriver> TSQLiteDriver::Load(const String& fileName) {
    // Unloading with the last connection would map and relocate the library
    // again for the next one (the task database is made through one connection
    // and then opened through another).
    static std::mutex lock;
    static std::map<String, std::shared_ptr<const TSQLiteDriver>> loaded;
    const std::lock_guard<std::mutex> held(lock);
    if (const auto found = loaded.find(fileName); found != loaded.end()) return found->second;
    auto library = TDynamicLibrary::TryLoad(fileName);
    if (!library) return nullptr;
    const TDynamicLibrary& lib = *library;
    std::shared_ptr<const TSQLiteDriver> driver =
        BindDriver(std::unique_ptr<TSQLiteDriver>(new TSQLiteDriver(std::move(library))), lib);
    loaded.emplace(fileName, driver);
    return driver;
}
