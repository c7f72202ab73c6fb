// The driver: the program itself (ProgramMain with the shell's data module and
// main window on $OSTREL_HOME), worked through its windows by the commands a
// test writes to its standard input (DriverCommands.h). It says "ready" once
// the main window is up and "exited CODE" after ProgramMain has returned; a
// window the start waits with before that is said as "notice CAPTION LINE...",
// as is the notice of writes that wait for the task store whenever it shows
// or its text changes ("notice-gone" once it hides).
// OSTREL_DRIVER_PROCESSORS, when set, replaces the processor count.
// OSTREL_DRIVER_STORE_BYTES, when set, puts the data folder's "Config" (the
// task store's folder) on an empty file system of that many bytes of the
// driver's own; OSTREL_DRIVER_DATA_BYTES the whole data folder (the registry
// too). OSTREL_DRIVER_MOUNTS_OF, a process ID, has the driver see the mounts
// of that process (FileSystemFaults.h) before it mounts its own.
// The power-off executor records: a request is said as "poweroff FLAGS REASON".

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "DriverCommands.h"
#include "FileSystemFaults.h"
#include "app/mainwindow/CategoryExplorerPane.h"
#include "app/mainwindow/MainForm.h"
#include "app/program/AllocatorArenas.h"
#include "app/program/AppProcessorCount.h"
#include "app/program/ProgramMain.h"
#include "app/program/ShellForms.h"
#include "app/program/StoreLockNotice.h"
#include "app/tasks/NodeObjects.h"
#include "app/tasks/Tasks.h"
#include "controls/XcDesktopAlertForm.h"
#include "controls/XcLabel.h"
#include "platform/rtl/PowerOff.h"
#include "platform/rtl/Threads.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Timer.h"
#include "platform/ui/stdctrls/Label.h"
#include "platform/win/Constants.h"
#include "platform/win/desktop/Desktop.h"
#include "support/utils/SupportUnits.h"

namespace {

constexpr uint32_t kSampleIntervalMs = 100;

class TRecordingPowerOff : public IPowerOffExecutor {
public:
    bool PowerOff(uint32_t flags, uint32_t reason) override {
        DriverSay({"poweroff", std::to_string(flags), std::to_string(reason)});
        return true;
    }
};

// Says each message box as it opens and answers it as a user does: with
// Enter, once it is up and waits; says too a box that went without waiting
// for the answer (one that could not be made, or one a quit message ended),
// which no user sees.
class TAnsweredBoxes final : public IMessageBoxService {
public:
    explicit TAnsweredBoxes(IMessageBoxService* shown) : shown_(shown) {}
    int Show(const String& text, const String& caption, uint32_t flags) override {
        DriverSay({"box", caption.ToUtf8(), text.ToUtf8()});
        const auto box = std::make_shared<TBoxState>();
        // Queued from another thread: the box's loop runs it once it waits for input.
        std::thread([box] {
            TThread::Queue(nullptr, [box] {
                if (!box->up) return;
                box->answered = true;
                DesktopPress(VK_RETURN);
            });
        }).join();
        const int answer = shown_->Show(text, caption, flags);
        box->up = false;
        if (answer == 0 || !box->answered) DriverSay({"box-unshown", caption.ToUtf8(), text.ToUtf8()});
        return answer;
    }

private:
    // Both read and written on the main thread only.
    struct TBoxState {
        bool up = true;
        bool answered = false;
    };

    IMessageBoxService* shown_;
};

const char* StatusName(TAVTaskStatus status) {
    switch (status) {
    case stRunning: return "running";
    case stPaused: return "paused";
    case stError: return "failed";
    case stFinished: return "finished";
    case stWaiting: return "waiting";
    case stStopped: return "stopped";
    }
    return "?";
}

// A stopped task shows as stopped at once and its run winds down after (a
// failed one, too, after its failure was told); until it has, the task is said
// as "stopping", so that what waits for "stopped" or "failed" finds the task
// idle (a start would be refused, a quit would be asked to wait).
const char* SampledStatus(const TAVTask& task) {
    if (task.RunsElsewhere()) return "elsewhere";
    const TAVTaskStatus status = task.Status();
    return (status == stError || status == stStopped) && task.Busy() ? "stopping" : StatusName(status);
}

// "notice", the form's caption and its labels' lines.
std::vector<std::string> NoticeRecord(TCustomForm& form) {
    std::vector<std::string> said = {"notice", form.Caption().ToUtf8()};
    for (int k = 0; k < form.ComponentCount(); ++k)
        if (auto* label = dynamic_cast<TLabel*>(form.Components(k))) {
            const std::string text = label->Caption().ToUtf8();
            for (size_t at = 0, end; at <= text.size(); at = end + 1) {
                end = std::min(text.find('\n', at), text.size());
                said.push_back(text.substr(at, end - at));
            }
        }
    return said;
}

long long MonotonicMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Samples the program and runs the commands that came in, once a tick.
class TDriver {
public:
    explicit TDriver(TFormMain& form) : form_(form), timer_(new TTimer(&form)) {
        fcntl(STDIN_FILENO, F_SETFL, fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK);
        timer_->SetInterval(kSampleIntervalMs);
        timer_->SetOnTimer([this](TObject*) { Tick(); });
        timer_->SetEnabled(true);
    }

private:
    void Tick() {
        Sample();
        NameNewAlerts();
        NameStoreNotice();
        ReadCommands();
        if (running_) return; // a command's modal loop ticks too
        running_ = true;
        while (!commands_.empty()) {
            const std::vector<std::string> command = commands_.front();
            commands_.erase(commands_.begin());
            try {
                RunDriverCommand(form_, command);
            } catch (const std::exception& error) {
                DriverSay({"error", command[0], error.what()});
            }
            DriverSay({"done", command[0]});
            if (command[0] == "quit") {
                timer_->SetEnabled(false);
                break;
            }
        }
        running_ = false;
    }

    void Sample() {
        std::vector<std::string> line = {"sample", std::to_string(MonotonicMs())};
        for (const auto& task : form_.FrameExplorer->Root()->Tasks())
            line.push_back(task->GetCellText(0).ToUtf8() + "=" + SampledStatus(*task) + ":" +
                           task->GetCellText(6).ToUtf8());
        DriverSay(line);
    }

    void NameNewAlerts() {
        std::set<TCustomForm*> up;
        for (int i = 0; i < Screen().FormCount(); ++i) {
            auto* alert = dynamic_cast<TXcFormDesktopAlert*>(Screen().Forms(i));
            if (!alert || !alert->Visible()) continue;
            up.insert(alert);
            if (!alerts_.contains(alert)) DriverSay({"alert", alert->MessageLabel()->Caption().ToUtf8()});
        }
        alerts_ = std::move(up);
    }

    void NameStoreNotice() {
        std::vector<std::string> said;
        if (TCustomForm* form = ShownStoreNotice()) said = NoticeRecord(*form);
        if (said == notice_) return;
        DriverSay(said.empty() ? std::vector<std::string>{"notice-gone"} : said);
        notice_ = std::move(said);
    }

    void ReadCommands() {
        char buffer[4096];
        ssize_t got;
        while ((got = read(STDIN_FILENO, buffer, sizeof buffer)) > 0) input_.append(buffer, size_t(got));
        size_t end;
        while ((end = input_.find('\n')) != std::string::npos) {
            std::vector<std::string> fields;
            size_t at = 0;
            const std::string line = input_.substr(0, end);
            input_.erase(0, end + 1);
            for (size_t tab; (tab = line.find('\t', at)) != std::string::npos; at = tab + 1)
                fields.push_back(line.substr(at, tab - at));
            fields.push_back(line.substr(at));
            if (!fields[0].empty()) commands_.push_back(std::move(fields));
        }
    }

    TFormMain& form_;
    TTimer* timer_;
    std::string input_;
    std::vector<std::vector<std::string>> commands_;
    std::set<TCustomForm*> alerts_;
    // What the store's notice said last; empty while none is up.
    std::vector<std::string> notice_;
    bool running_ = false;
};

// A window the start shows while it waits (another program holding the task
// database locked) is said once it is up: "notice", its caption and its
// text's lines.
class TStartNotice {
public:
    TStartNotice() {
        look_.SetInterval(kSampleIntervalMs);
        look_.SetOnTimer([this](TObject*) { Look(); });
    }
    void Watch() { look_.SetEnabled(true); }

private:
    void Look() {
        for (int i = 0; i < Screen().FormCount(); ++i) {
            TCustomForm* form = Screen().Forms(i);
            if (!form->FormState().Contains(fsModal) || !form->Visible()) continue;
            DriverSay(NoticeRecord(*form));
            look_.SetEnabled(false);
            return;
        }
    }

    TTimer look_{nullptr};
};

} // namespace

int main(int argc, char** argv) {
    // While the process has one thread, as the program's own start does.
    BoundAllocatorArenas();
    if (const char* pid = std::getenv("OSTREL_DRIVER_MOUNTS_OF")) JoinMountNamespaceOf(std::stoi(pid));
    const std::filesystem::path home = std::getenv("OSTREL_HOME");
    for (const auto& [variable, folder] : {std::pair{"OSTREL_DRIVER_STORE_BYTES", home / "Config"},
                                           std::pair{"OSTREL_DRIVER_DATA_BYTES", home}})
        if (const char* bytes = std::getenv(variable)) {
            std::filesystem::create_directories(folder);
            MountPrivateTmpfs(folder, std::stoull(bytes));
        }
    if (const char* processors = std::getenv("OSTREL_DRIVER_PROCESSORS")) SetAppProcessorCount(std::atoi(processors));
    static TRecordingPowerOff powerOff;
    static std::unique_ptr<TDriver> driver;
    static std::unique_ptr<TAnsweredBoxes> boxes;
    RegisterSupportUnits();
    const TShellFormCreators shell = ShellFormCreators();
    static std::unique_ptr<TStartNotice> notice;
    SetShellFormCreators({[shell] {
                              notice = std::make_unique<TStartNotice>();
                              Application().OnModalBegin = [](TObject*) { notice->Watch(); };
                              shell.CreateDataModule();
                              Application().OnModalBegin = nullptr;
                              notice.reset();
                          },
                          [shell] {
                              shell.CreateMainForm();
                              // After the program's own executor: this one stays for the run.
                              SetPowerOffExecutor(&powerOff);
                              boxes = std::make_unique<TAnsweredBoxes>(MessageBoxService());
                              SetMessageBoxService(boxes.get());
                              auto* form = dynamic_cast<TFormMain*>(Application().MainForm());
                              if (!form) return;
                              driver = std::make_unique<TDriver>(*form);
                              DriverSay({"ready"});
                          }});
    SetProgramStepObserver([](const String& step) {
        if (step == u"FreeForms") driver.reset();
    });
    const int code = ProgramMain(argc, argv);
    DriverSay({"exited", std::to_string(code)});
    return code;
}
