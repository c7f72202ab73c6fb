#include "support/sqlite/SQLiteDriver.h"

#include <map>
#include <mutex>

#include "platform/rtl/Utf8Lossless.h"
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

void TSQLiteDriver::BindText(sqlite3_stmt* stmt, int index, const String& text) const {
    const std::string utf8 = text.ToUtf8();
    sqlite3_bind_text(stmt, index, utf8.data(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

// By length: a text may hold zero characters.
String TSQLiteDriver::ColumnText(sqlite3_stmt* stmt, int column) const {
    const auto* utf8 = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return FromUtf8Lossless(std::string_view(utf8 ? utf8 : "", static_cast<size_t>(sqlite3_column_bytes(stmt, column))));
}
