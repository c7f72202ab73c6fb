// ostrel-dvd-reader <parent-id>: the program's DVD reader process
// (engine/DvdReaderProcess.h), serving its calls on descriptor 3.
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include "engine/DvdReaderService.h"

#if defined(__SANITIZE_ADDRESS__)
// A crash of the libraries is this process's expected end on a damaged disc:
// its report comes at once, unsymbolised, so the program does not wait for it.
extern "C" const char* __asan_default_options() { return "symbolize=0"; }
#endif

int main(int argc, char** argv) {
    constexpr int kProgramSocket = 3;
    // Ends with the program, also when it is killed.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (argc != 2 || getppid() != static_cast<pid_t>(std::atol(argv[1]))) return 2;
    std::signal(SIGPIPE, SIG_IGN);
    return ServeDvdReader(kProgramSocket);
}
