/*
 * Starts a program through posix_spawn and returns without waiting for its end. An installed hook
 * replaces the whole job; otherwise Spawn finds the file, builds the argument array and the
 * child's file actions, starts the child and leaves its pid to a detached thread that reaps it.
 * The hook is shared by the whole process under hookLock. TSpawnHookScope swaps it in and puts the
 * previous one back, so nested scopes must end in reverse order.
 */
#include "platform/rtl/Spawn.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "platform/rtl/DynamicLibrary.h"

extern char** environ;

namespace {

bool IsExecutableFile(const std::string& path) { return !path.empty() && access(path.c_str(), X_OK) == 0; }

// The file to execute for Program, or empty when there is none.
std::string LocateProgram(const std::string& program) {
    if (program.empty()) return {};
    // A name with a slash is taken as given and not tested here; posix_spawn fails later if it
    // cannot be executed.
    if (program.find('/') != std::string::npos) return program;
    std::string own = ProgramFolder().ToUtf8() + "/" + program;
    if (IsExecutableFile(own)) return own;
    const char* path = std::getenv("PATH");
    std::string_view folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    while (true) {
        size_t colon = folders.find(':');
        std::string_view folder = folders.substr(0, colon);
        // An empty PATH element means the current folder: "/a::/b" gives the candidates /a/x, ./x
        // and /b/x for a program x.
        std::string candidate = (folder.empty() ? std::string(".") : std::string(folder)) + "/" + program;
        if (IsExecutableFile(candidate)) return candidate;
        if (colon == std::string_view::npos) return {};
        folders.remove_prefix(colon + 1);
    }
}

std::mutex hookLock;
TSpawnHook& Hook() {
    // Allocated and not freed, so the hook stays usable while static objects are destroyed.
    static auto* hook = new TSpawnHook;
    return *hook;
}

// Returns a copy, so hookLock is not held while the hook runs.
TSpawnHook InstalledHook() {
    std::lock_guard lock(hookLock);
    return Hook();
}

TSpawnHook ExchangeHook(TSpawnHook hook) {
    std::lock_guard lock(hookLock);
    std::swap(Hook(), hook);
    return hook;
}

// Destroys the file actions on each way out of Spawn, its early returns included.
class TSpawnActions {
public:
    TSpawnActions() { posix_spawn_file_actions_init(&actions_); }
    ~TSpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
    TSpawnActions(const TSpawnActions&) = delete;
    TSpawnActions& operator=(const TSpawnActions&) = delete;
    posix_spawn_file_actions_t* Get() { return &actions_; }

private:
    posix_spawn_file_actions_t actions_;
};

} // namespace

TSpawnHookScope::TSpawnHookScope(TSpawnHook hook) : previous_(ExchangeHook(std::move(hook))) {}

TSpawnHookScope::~TSpawnHookScope() { ExchangeHook(std::move(previous_)); }

bool Spawn(const String& program, const std::vector<String>& arguments, const String& folder, TSpawnEnded ended) {
    if (const TSpawnHook hook = InstalledHook()) return hook(program, arguments, folder);
    std::string file = LocateProgram(program.ToUtf8());
    if (file.empty()) return false;

    std::vector<std::string> argumentsUtf8;
    argumentsUtf8.reserve(arguments.size() + 1);
    argumentsUtf8.push_back(program.ToUtf8());
    for (const String& argument : arguments) argumentsUtf8.push_back(argument.ToUtf8());
    // The pointers are collected only after the last string is stored: a reallocation would move
    // short strings that live inside their objects.
    std::vector<char*> argv;
    for (std::string& argument : argumentsUtf8) argv.push_back(argument.data());
    argv.push_back(nullptr);

    TSpawnActions actions;
    if (posix_spawn_file_actions_addclosefrom_np(actions.Get(), 3) != 0) return false;
    std::string folderUtf8 = folder.ToUtf8();
    if (!folder.empty() && posix_spawn_file_actions_addchdir_np(actions.Get(), folderUtf8.c_str()) != 0) return false;

    // glibc's posix_spawn reports a failed exec (or chdir) as its result.
    pid_t child = 0;
    if (posix_spawn(&child, file.c_str(), actions.Get(), nullptr, argv.data(), environ) != 0) return false;
    // The wait is needed even without Ended, since an ended child stays a zombie until it is
    // waited for.
    std::thread([child, ended = std::move(ended)] {
        int status = 0;
        pid_t waited = 0;
        while ((waited = waitpid(child, &status, 0)) < 0 && errno == EINTR) {}
        if (!ended || waited != child) return;
        // An exit status of 3 is passed on as 3; a child ended by SIGKILL, signal 9, gives 137.
        ended(WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : 0);
    }).detach();
    return true;
}
