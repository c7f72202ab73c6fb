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
// <bytes>[ <first ID> <count>]\n" and that many bytes of its settings' XML in
// UTF-8 and "\n", then "END\n"; what follows is ignored (the reserve's zero
// bytes, or the tail of a longer list written before). The ID and count tell
// of a slice of the addition that was being stored as the file was written.

#include <optional>
#include <span>
#include <vector>

#include "platform/rtl/String.h"

// The first Count files of an addition, stored under the IDs from FirstId on
// when the transaction that stores them commits.
struct TSliceUnderWay {
    int firstId = 0;
    int count = 0;
    bool operator==(const TSliceUnderWay&) const = default;
};

struct TKeptAddition {
    // One task's whole settings; otherwise a batch's, its source files those left to add.
    bool whole = false;
    String settings;
    std::optional<TSliceUnderWay> underWay;
    bool operator==(const TKeptAddition&) const = default;
};

// A file of kept additions that was not taken: one that did not open (Cause
// says why; it stays for a later start), or one that is not a whole list, set
// aside as KeptAs (empty when it could not be moved).
struct TKeptFileFault {
    String file;
    String cause;
    String keptAs;
    bool operator==(const TKeptFileFault&) const = default;
};

class TKeptAdditions {
public:
    // The files are "<Database>.waiting", then "<Database>.waiting.<n>".
    explicit TKeptAdditions(String database);
    ~TKeptAdditions();
    TKeptAdditions(const TKeptAdditions&) = delete;
    TKeptAdditions& operator=(const TKeptAdditions&) = delete;

    // Claims this copy's file with its reserved room (once) and takes what the
    // files of copies that ended kept: this copy's file holds them from then
    // on, and the others go. One whose additions do not fit beside the others'
    // stays for a later start. Faults names each file that was not taken.
    std::vector<TKeptAddition> TakeLeft(std::vector<TKeptFileFault>& faults);
    // Writes Additions in place of what this copy's file held; false when they
    // could not be written (no file could be made, or no room for them), the
    // file then holding what it held.
    bool Keep(std::span<const TKeptAddition> additions);

private:
    // Makes this copy's file when it has none yet; false when none can be made.
    bool Claim();

    String database_;
    int fd_ = -1;
};
