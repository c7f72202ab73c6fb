#include "support/sqlite/SQLiteCheckpointer.h"

#include "support/sqlite/SQLiteDriver.h"

namespace {
constexpr int kBusyTimeoutMs = 1000;
} // namespace

std::unique_ptr<TWalCheckpointer> TWalCheckpointer::Attach(const TSQLiteDriver& driver, sqlite3* db, std::string path,
                                                          int pages) {
    if (!driver.sqlite3_wal_hook) return nullptr;
    return std::unique_ptr<TWalCheckpointer>(new TWalCheckpointer(driver, db, std::move(path), pages));
}

TWalCheckpointer::TWalCheckpointer(const TSQLiteDriver& driver, sqlite3* db, std::string path, int pages)
    : driver_(driver), db_(db), path_(std::move(path)), pages_(pages) {
    thread_ = std::thread([this] { Run(); });
    // Replaces SQLite's automatic checkpoint, which is a hook of its own.
    driver_.sqlite3_wal_hook(db_, &TWalCheckpointer::Committed, this);
}

TWalCheckpointer::~TWalCheckpointer() {
    driver_.sqlite3_wal_hook(db_, nullptr, nullptr);
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

int TWalCheckpointer::Committed(void* self, sqlite3*, const char*, int pages) {
    auto* checkpointer = static_cast<TWalCheckpointer*>(self);
    if (pages < checkpointer->pages_) return SQLITE_OK;
    {
        const std::lock_guard lock(checkpointer->mutex_);
        checkpointer->due_ = true;
    }
    checkpointer->wake_.notify_one();
    return SQLITE_OK;
}

void TWalCheckpointer::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return due_ || stopping_; });
        if (stopping_) return;
        due_ = false;
        lock.unlock();
        Checkpoint();
        lock.lock();
    }
}

// Through a connection of the moment, so that the file is open twice only meanwhile.
// A passive checkpoint copies what no reader still needs and never waits; the next one does the rest.
void TWalCheckpointer::Checkpoint() const {
    sqlite3* own = nullptr;
    if (driver_.sqlite3_open(path_.c_str(), &own) == SQLITE_OK) {
        // Reading the schema may meet the log being reset; the commits do not wait for this thread.
        driver_.sqlite3_busy_timeout(own, kBusyTimeoutMs);
        driver_.sqlite3_exec(own, "pragma wal_checkpoint(PASSIVE)", nullptr, nullptr, nullptr);
    }
    driver_.sqlite3_close(own);
}
