#include "app/tasks/KeptWrites.h"

#include "app/shared/MessageBoxes.h"
#include "platform/rtl/Format.h"
#include "platform/ui/Application.h"
#include "platform/ui/Timer.h"
#include "support/sqlite/SQLiteConnection.h"

namespace {

constexpr uint32_t kRetryIntervalMs = 2000;

bool IsLocked(const ESQLiteError& error) { return (error.ErrorCode() & 0xFF) == SQLITE_BUSY; }

} // namespace

TKeptWrites::TKeptWrites(TASQLite3DB& db, String fileName)
    : db_(db), fileName_(std::move(fileName)), retry_(std::make_unique<TTimer>(nullptr)) {
    retry_->SetEnabled(false);
    retry_->SetInterval(kRetryIntervalMs);
    retry_->SetOnTimer([this](TObject*) { TryKept(); });
}

TKeptWrites::~TKeptWrites() = default;

void TKeptWrites::Run(std::function<void()> write) {
    if (!kept_.empty()) TryKept();
    if (kept_.empty()) {
        try {
            write();
            return;
        } catch (const ESQLiteError& error) {
            if (!IsLocked(error)) throw;
            ShowError(Format(u"任务数据库被另一个程序锁定：%s\n%s\n任务的记录已保留，会在数据库解锁后写入。",
                             {fileName_, error.Message()}));
            retry_->SetEnabled(true);
        }
    }
    kept_.push_back(std::move(write));
}

void TKeptWrites::TryKept() {
    const int busyTimeout = db_.BusyTimeout();
    db_.SetBusyTimeout(0);
    while (!kept_.empty()) {
        try {
            kept_.front()();
        } catch (const ESQLiteError& error) {
            if (IsLocked(error)) break;
            Application().HandleException(error);
        }
        kept_.erase(kept_.begin());
    }
    db_.SetBusyTimeout(busyTimeout);
    retry_->SetEnabled(!kept_.empty());
}

void TKeptWrites::Finish() {
    retry_->SetEnabled(false);
    while (!kept_.empty()) {
        try {
            kept_.front()();
        } catch (const Exception& error) {
            ShowError(Format(u"任务数据库仍被另一个程序锁定，%d 个已完成任务的记录未能写入：%s\n%s",
                             {static_cast<int>(kept_.size()), fileName_, error.Message()}));
            kept_.clear();
            return;
        }
        kept_.erase(kept_.begin());
    }
}
