// ostrel-dvd-reader-cue <parent-id>: the program's DVD reader
// (engine/DvdReaderService.h) that dies of SIGSEGV at the call
// $OSTREL_DVD_READER_CUE names, as a reader does whose libraries crash on a
// disc (TDvdReaderCue in TestDvdHostile.h says which calls).
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "engine/DvdReaderProtocol.h"
#include "engine/DvdReaderService.h"

namespace {

struct TCue {
    TDvdReaderCall call = TDvdReaderCall::OpenNavigation;
    int number = 0; // 0: never
};

TCue ReadCue(const char* text) {
    const std::string cue = text ? text : "";
    const size_t blank = cue.find(' ');
    if (blank == std::string::npos) return {};
    const std::string call = cue.substr(0, blank);
    const int number = std::atoi(cue.c_str() + blank + 1);
    if (call == "scan") return {TDvdReaderCall::ScanTitle, number};
    if (call == "read") return {TDvdReaderCall::ReadBlocks, number};
    if (call == "step") return {TDvdReaderCall::Next, number};
    return {};
}

// As the libraries' crash ends a reader: by the signal, whatever handler a sanitizer set.
[[noreturn]] void Crash() {
    std::signal(SIGSEGV, SIG_DFL);
    std::raise(SIGSEGV);
    std::abort();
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
        if (number == cue.number) Crash();
    });
}
