#pragma once
// The additions that wait for room in the task store (a new task, a batch's
// files not added yet), kept past the program's end so that the next start
// adds them, also after a kill. They are written as they begin to wait, into
// room reserved beside the task database at the start: a full disk has none
// for a new file by then, and the database's folder is the one that fills.
// Each running copy of the program holds one such file under an open file
// description lock on it (the kernel drops it however the copy ends); a start
// takes up what the files no running copy holds keep, and keeps one of them,
// or a new one, as its own.
//
// A file: "OSTREL-WAITING 1\n", then for each addition "<task|batch>
// <bytes>\n" and that many bytes of its settings' XML in UTF-8 and "\n",
// then "END\n"; what follows is ignored (the reserve's zero bytes, or the
// tail of a longer list written before).

#include <span>
#include <vector>

#include "platform/rtl/String.h"

struct TKeptAddition {
    // One task's whole settings; otherwise a batch's, its source files those left to add.
    bool whole = false;
    String settings;
    bool operator==(const TKeptAddition&) const = default;
};

class TKeptAdditions {
public:
    // The files are "<Database>.waiting", then "<Database>.waiting.<n>".
    explicit TKeptAdditions(String database);
    ~TKeptAdditions();
    TKeptAdditions(const TKeptAdditions&) = delete;
    TKeptAdditions& operator=(const TKeptAdditions&) = delete;

    // Claims this copy's file with its reserved room (once) and takes what the
    // files of copies that ended kept: their files go, this copy's is emptied.
    // Damaged names each file that was not whole, whose additions are lost.
    std::vector<TKeptAddition> TakeLeft(std::vector<String>& damaged);
    // Writes Additions in place of what this copy's file held; false when they
    // could not be written (no file could be made, or no room for them).
    bool Keep(std::span<const TKeptAddition> additions);

private:
    // Makes this copy's file when it has none yet; false when none can be made.
    bool Claim();

    String database_;
    int fd_ = -1;
};
