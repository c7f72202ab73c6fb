// A program for the shell's tests, built without a version block:
//   app-shell-program idle|modal|version
// idle and modal: ProgramMain with a main form that toggles ShutdownWhenDone
// at the loop's first idle and prints "ready" once it waits, in the main loop
// or inside the options dialog; version: prints what reading its own version
// raises.

#include <cstdio>
#include <string>

#include "app/mainwindow/OptionsForm.h"
#include "app/program/AppConfiguration.h"
#include "app/program/AppVersionInfo.h"
#include "app/program/ProgramMain.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "support/utils/SupportUnits.h"

namespace {

void AnnounceReady() {
    std::printf("ready\n");
    std::fflush(stdout);
}

bool waitInOptions = false;

class TWaitingForm : public TForm {
public:
    explicit TWaitingForm(TComponent* owner) : TForm(owner) {
        SetBounds(20, 20, 320, 200);
        Application().OnIdle = [](TObject*, bool&) {
            Application().OnIdle = nullptr;
            TAVConfiguration* settings = GlobalConfiguration();
            settings->SetShutdownWhenDone(!settings->ShutdownWhenDone());
            if (!waitInOptions) return AnnounceReady();
            Application().OnModalBegin = [](TObject*) { AnnounceReady(); };
            ShowOptionsDialog();
        };
    }
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    if (std::string(argv[1]) == "version") {
        try {
            std::printf("%s\n", ReadFileVersion().ToUtf8().c_str());
        } catch (const Exception& error) {
            std::printf("%s\n", error.Message().ToUtf8().c_str());
        }
        return 0;
    }
    waitInOptions = std::string(argv[1]) == "modal";
    RegisterSupportUnits();
    SetShellFormCreators({nullptr, [] { Application().CreateForm<TWaitingForm>(); }});
    return ProgramMain(argc, argv);
}
