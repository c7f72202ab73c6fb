// A skin change on 50 shown forms of the application, 20 skinned children
// each: SendSkinLoaded(true) with the skin already read (loaded, before-refresh
// and refresh to every form and child, the forms frozen and thawed, the
// redraw requests), beside as many plain SendMessageW calls to the same
// windows as the change delivers, counted in an untimed first change. The
// last line gives the ratio (goal: at most 3).

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

#include "BenchFolder.h"
#include "BenchTiming.h"
#include "platform/rtl/UnitRegistry.h"
#include "platform/ui/Application.h"
#include "platform/ui/CustomControl.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiUnits.h"
#include "platform/win/backend/qttest/OffscreenDesktop.h"
#include "platform/win/message/Messages.h"
#include "platform/win/window/Windows.h"
#include "skins/SkinChangeTransition.h"
#include "skins/SkinManager.h"
#include "skins/SkinProviderDouble.h"
#include "skins/SkinsUnits.h"
#include "skins/WindowSkinningServices.h"

namespace {

constexpr int kForms = 50, kChildren = 20, kRounds = 15;

// Messages reaching the windows of the benchmark while counting, by kind:
// a skin command by its number, any other message by its own.
long DeliveredMessages = 0;
bool Counting = false;
std::map<std::pair<bool, unsigned>, long> DeliveredKinds;

void Note(const TMessage& m) {
    if (!Counting) return;
    ++DeliveredMessages;
    const bool skin = m.Msg == SkinMessage;
    ++DeliveredKinds[{skin, skin ? unsigned(HIWORD(m.WParam)) : unsigned(m.Msg)}];
}

// Painting is the skin's own work, measured elsewhere: these windows draw
// nothing, as the skinned windows leave their background to their paint.
bool AnsweredWithoutPainting(TMessage& m) {
    if (m.Msg != WM_ERASEBKGND) return false;
    m.Result = 1;
    return true;
}

// A windowed child the library skins: it answers that it is skinned.
class TSkinnedChild final : public TCustomControl {
public:
    explicit TSkinnedChild(TComponent* owner) : TCustomControl(owner) {
        SetWindowProc([this](TMessage& m) {
            Note(m);
            if (m.Msg == SkinMessage && HIWORD(m.WParam) == SkinCmdIsSkinned) {
                m.Result = 1;
                return;
            }
            if (AnsweredWithoutPainting(m)) return;
            WndProc(m);
        });
    }
    ~TSkinnedChild() override { SetWindowProc({}); }
};

// The skinning of a form with nothing drawn around it.
using TQuietProvider = TSkinProviderDouble;

// A skinned form of the application: it answers that it is skinned and gives its provider.
class TSkinnedForm final : public TForm {
public:
    explicit TSkinnedForm(TComponent* owner) : TForm(owner) {
        SetWindowProc([this](TMessage& m) {
            Note(m);
            if (m.Msg == SkinMessage && HIWORD(m.WParam) == SkinCmdIsSkinned) {
                m.Result = 1;
                return;
            }
            if (m.Msg == SkinMessage && HIWORD(m.WParam) == SkinCmdGetProvider) {
                m.Result = LRESULT(&provider);
                return;
            }
            if (AnsweredWithoutPainting(m)) return;
            WndProc(m);
        });
    }
    ~TSkinnedForm() override { SetWindowProc({}); }
    TQuietProvider provider;
};

} // namespace

int main() {
    TOffscreenDesktop desktop({{"primary", QRect(0, 0, 1920, 1080)}});
    RegisterUiUnits();
    RegisterSkinsUnits();
    InitializeUnits();
    const std::filesystem::path folder = NewBenchFolder("skin-change");
    if (folder.empty()) return 1;
    std::filesystem::create_directories(folder / "Blue");
    std::ofstream(folder / "Blue" / "Options.dat", std::ios::binary)
        << "[GLOBALINFO]\r\nVERSION=7.5\r\n[BUTTON]\r\nCOLOR=255\r\n";

    std::vector<HWND> windows;
    std::vector<TSkinnedForm*> forms;
    for (int f = 0; f < kForms; ++f) {
        auto* form = Application().CreateForm<TSkinnedForm>();
        form->SetBounds(10 + 10 * f, 10 + 5 * f, 420, 240);
        for (int c = 0; c < kChildren; ++c) {
            auto* child = new TSkinnedChild(form);
            child->SetBounds(4 + 100 * (c % 4), 4 + 40 * (c / 4), 96, 36);
            child->SetParent(form);
        }
        form->Show();
        forms.push_back(form);
    }
    SettleDesktop();
    for (TSkinnedForm* form : forms) {
        AddSkinnedForm(form);
        windows.push_back(form->Handle());
        for (int c = 0; c < form->ControlCount(); ++c)
            windows.push_back(static_cast<TWinControl*>(form->Controls(c))->Handle());
    }

    long messages = 0;
    {
        TsSkinManager manager(nullptr);
        manager.SetSkinDirectory(String::FromUtf8(folder.string()));
        manager.SetSkinName(u"Blue");
        SettleDesktop();
        Counting = true;
        manager.SendSkinLoaded(true);
        Counting = false;
        messages = DeliveredMessages;
        SettleDesktop();

        const TPairedTimes times = PairedMedians(
            kRounds, {{}, [&] { manager.SendSkinLoaded(true); }}, {{}, [&] {
                for (long i = 0; i < messages; ++i) SendMessageW(windows[size_t(i) % windows.size()], WM_NULL, 0, 0);
            }});
        std::printf("forms / children each                      %6d / %d\n", kForms, kChildren);
        std::printf("messages the change delivers               %10ld\n", messages);
        for (const auto& [kind, count] : DeliveredKinds)
            std::printf("  %-13s %#6x                         %10ld\n", kind.first ? "skin command" : "message",
                        kind.second, count);
        std::printf("SendSkinLoaded(true)                       %10.3f ms\n", times.first * 1e3);
        std::printf("as many plain SendMessageW                 %10.3f ms\n", times.second * 1e3);
        std::printf("ratio skin change / plain messages         %10.2f\n", times.ratio);
        for (TSkinnedForm* form : forms) RemoveSkinnedForm(form);
    }
    SettleDesktop();
    FreeApplication();
    FreeScreen();
    std::filesystem::remove_all(folder);
    return messages > 0 ? 0 : 1;
}
