// Another program on the task database, for the store's tests:
//   app-database-holder <database>
// takes the database under an exclusive lock and says "locked", keeps it
// until its standard input ends, then lets it go and says "released". A
// failure is said as "failed: <words>".

#include <cstdio>
#include <exception>

#include "platform/rtl/String.h"
#include "support/sqlite/SQLiteConnection.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: app-database-holder <database>\n");
        return 2;
    }
    try {
        TASQLite3DB db;
        db.SetDatabase(String(argv[1]));
        db.SetConnected(true);
        db.StartTransaction(u"EXCLUSIVE");
        std::printf("locked\n");
        std::fflush(stdout);
        for (char c; std::fread(&c, 1, 1, stdin) == 1;) {
        }
        db.CommitTransaction();
        std::printf("released\n");
        std::fflush(stdout);
    } catch (const std::exception& error) {
        std::printf("failed: %s\n", error.what());
        return 1;
    }
    return 0;
}
