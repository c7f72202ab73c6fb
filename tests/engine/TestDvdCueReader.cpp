// ostrel-dvd-reader-cue <parent-id>: the program's DVD reader
// (engine/DvdReaderService.h) that dies of SIGSEGV at the call
// $OSTREL_DVD_READER_CUE names, as a reader does whose libraries crash on a
// disc (TDvdReaderCue in TestDvdHostile.h says which calls), or, when the cue
// names a folder after the call, holds that call as a slow drive does: it
// makes the file "held" there and answers once the file "go" is there; "late"
// after the call answers it and every later call of its kind a second late,
// as a slow or retrying drive does. The cue's word "hang", "stop" or "garble"
// after the call fails it as the reader's own fault: it waits for nothing,
// suspends itself (SIGSTOP), or answers bytes no call answers.
#include <sys/prctl.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "engine/DvdReaderProtocol.h"
#include "engine/DvdReaderService.h"

namespace {

struct TCue {
    TDvdReaderCall call = TDvdReaderCall::OpenNavigation;
    int number = 0; // 0: never
    // Empty: the reader dies at the call; "hang", "stop", "garble": it fails so.
    std::filesystem::path holdIn;
    bool late = false;
};

// "<call> <number>", "<call> <number> <folder>", "<call> <number> late" or "<call> <number> <how it fails>".
TCue ReadCue(const char* text) {
    const std::string cue = text ? text : "";
    const size_t blank = cue.find(' ');
    if (blank == std::string::npos) return {};
    const std::string call = cue.substr(0, blank);
    const int number = std::atoi(cue.c_str() + blank + 1);
    const size_t folder = cue.find(' ', blank + 1);
    const std::string after = folder == std::string::npos ? "" : cue.substr(folder + 1);
    const bool late = after == "late";
    const std::filesystem::path holdIn = late ? "" : after;
    if (call == "open") return {TDvdReaderCall::OpenNavigation, number, holdIn, late};
    if (call == "scan") return {TDvdReaderCall::ScanTitle, number, holdIn, late};
    if (call == "read") return {TDvdReaderCall::ReadBlocks, number, holdIn, late};
    if (call == "step") return {TDvdReaderCall::Next, number, holdIn, late};
    return {};
}

void Hold(const std::filesystem::path& folder) {
    std::ofstream(folder / "held").put('1');
    while (!std::filesystem::exists(folder / "go")) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// As the libraries' crash ends a reader: by the signal, whatever handler a sanitizer set.
[[noreturn]] void Crash() {
    std::signal(SIGSEGV, SIG_DFL);
    std::raise(SIGSEGV);
    std::abort();
}

// Fails the call as a reader's own fault does, when How names one; whether it did.
bool FailByItself(const std::filesystem::path& how, int socket) {
    if (how == "stop") {
        std::raise(SIGSTOP);
        for (;;) pause();
    }
    if (how == "garble") SendDvdMessage(socket, TDvdMessageWriter().Put(uint8_t(0x5A)));
    else if (how != "hang") return false;
    for (;;) pause();
}

} // namespace

int main(int argc, char** argv) {
    constexpr int kProgramSocket = 3;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (argc != 2 || getppid() != static_cast<pid_t>(std::atol(argv[1]))) return 2;
    std::signal(SIGPIPE, SIG_IGN);
    const TCue cue = ReadCue(std::getenv("OSTREL_DVD_READER_CUE"));
    int calls = 0;
    return ServeDvdReader(kProgramSocket, [&](TDvdMessageReader request) {
        if (request.Get<TDvdReaderCall>() != cue.call) return;
        // A scan is cued by its title, other calls by their count in this reader.
        const int number = cue.call == TDvdReaderCall::ScanTitle ? request.Get<int32_t>() : ++calls;
        if (cue.late) {
            if (cue.number > 0 && number >= cue.number) std::this_thread::sleep_for(std::chrono::seconds(1));
            return;
        }
        if (number != cue.number) return;
        if (cue.holdIn.empty()) Crash();
        if (!FailByItself(cue.holdIn, kProgramSocket)) Hold(cue.holdIn);
    });
}
