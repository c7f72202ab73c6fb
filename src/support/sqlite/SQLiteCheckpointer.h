#pragma once
// The checkpoints of a connection in write-ahead-log mode, made by a thread of
// their own: the connection's commits then never copy the log into the
// database file, with its syncs, themselves. After each commit the connection
// tells how many frames the log holds; from Pages on the thread opens the file
// a second time and checkpoints passively, so commits go on meanwhile (a
// commit is kept once it is in the log, whoever checkpoints it later).

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

struct sqlite3;
class TSQLiteDriver;

class TWalCheckpointer {
public:
    // Null when the library cannot tell commits (no write-ahead-log hook): Db
    // keeps SQLite's own checkpoints.
    static std::unique_ptr<TWalCheckpointer> Attach(const TSQLiteDriver& driver, sqlite3* db, std::string path,
                                                    int pages);
    // Before Db closes: a checkpoint under way is finished first.
    ~TWalCheckpointer();
    TWalCheckpointer(const TWalCheckpointer&) = delete;
    TWalCheckpointer& operator=(const TWalCheckpointer&) = delete;

private:
    TWalCheckpointer(const TSQLiteDriver& driver, sqlite3* db, std::string path, int pages);
    static int Committed(void* self, sqlite3* db, const char* schema, int pages);
    void Run();
    void Checkpoint() const;

    const TSQLiteDriver& driver_;
    sqlite3* db_;
    const std::string path_;
    const int pages_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool due_ = false;
    bool stopping_ = false;
    std::thread thread_;
};
