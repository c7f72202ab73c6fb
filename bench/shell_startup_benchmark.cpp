// The shell's start-up and its settings file. ProgramMain up to the first
// idle of its loop with a small main form, beside the same form brought up
// without the shell's steps (the framework's and controls' units, the Qt
// desktop, the form, the loop); then loading and saving "Config.Xml" beside a
// plain XML round trip of the same object; the heap the DOM of a settings
// file of small elements holds per element once parsed (the aim: at most
// 200 bytes). Prints the figures and, last, the start-up's ratio against the
// plain form.

#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <QGuiApplication>

#include "BenchFolder.h"
#include "BenchTiming.h"
#include "app/program/AppConfiguration.h"
#include "app/program/ProgramMain.h"
#include "controls/XcControlsUnits.h"
#include "platform/rtl/UnitRegistry.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/UiUnits.h"
#include "platform/win/backend/qt/QtDesktopSession.h"
#include "platform/win/message/Messages.h"
#include "skins/SkinsUnits.h"
#include "support/utils/SupportUnits.h"
#include "support/xml/XmlDom.h"
#include "support/xml/XmlDomPersistent.h"
#include "support/xml/XmlTextStream.h"
#include "treeview/TreeUnits.h"

namespace {

using TBenchClock = std::chrono::steady_clock;

constexpr int kStartupRounds = 15;
constexpr int kFileRounds = 9;
constexpr int kFileCalls = 200;
// A tenth of the 3,000,000 of a 48 MB file: the figure is per element.
constexpr int kDomElements = 300000;

TBenchClock::time_point runStarted;
double secondsToFirstIdle = 0;

// Notes the loop's first idle and closes itself there.
class TFirstIdleForm : public TForm {
public:
    explicit TFirstIdleForm(TComponent* owner) : TForm(owner) {
        SetBounds(40, 40, 320, 200);
        Application().OnIdle = [this](TObject*, bool&) {
            Application().OnIdle = nullptr;
            secondsToFirstIdle = std::chrono::duration<double>(TBenchClock::now() - runStarted).count();
            Close();
        };
    }
};

// The quit message the last loop's end left queued goes, so the next loop runs.
void DropLeftMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {}
}

double ShellStartup(int argc, char** argv) {
    runStarted = TBenchClock::now();
    secondsToFirstIdle = -1;
    ProgramMain(argc, argv);
    DropLeftMessages();
    return secondsToFirstIdle;
}

double PlainStartup(TUnitRegistry& units, int argc, char** argv) {
    runStarted = TBenchClock::now();
    secondsToFirstIdle = -1;
    units.Initialize();
    {
        const TQtDesktopSession desktop(argc, argv);
        Application().CreateForm<TFirstIdleForm>();
        Application().Run();
        Application().DestroyComponents();
    }
    units.Finalize();
    DropLeftMessages();
    return secondsToFirstIdle;
}

size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// The heap the parsed DOM of a settings file of Elements one-line elements
// ("<A>1</A>", 16 bytes a line as indented) holds, per element.
double DomBytesPerElement(const std::filesystem::path& folder, int elements) {
    const std::filesystem::path file = folder / "elements.xml";
    {
        std::ofstream out(file);
        out << "<data PropFormat=\"node\">\n  <TAVConfiguration>\n";
        for (int i = 0; i < elements; ++i) out << "    <A>1</A>\n";
        out << "  </TAVConfiguration>\n</data>\n";
    }
    const size_t before = HeapInUse();
    TIntfPtr<IXMLDocument> document = NewXMLDocument();
    document->SetKeepWhitespace(true);
    if (!document->LoadFile(String(file.string()))) return -1;
    const double perElement = static_cast<double>(HeapInUse() - before) / elements;
    document.Reset();
    std::filesystem::remove(file);
    return perElement;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    const std::filesystem::path folder = NewBenchFolder("shell-startup-bench");
    if (folder.empty()) return 1;
    setenv("OSTREL_HOME", folder.c_str(), 1);
    setenv("HOME", folder.c_str(), 1);
    QGuiApplication application(argc, argv);
    RegisterSupportUnits();
    SetShellFormCreators({nullptr, [] { Application().CreateForm<TFirstIdleForm>(); }});
    TUnitRegistry plainUnits;
    RegisterSupportUnits(plainUnits);
    RegisterUiUnits(plainUnits);
    RegisterControlsUnits(plainUnits);
    RegisterTreeUnits(plainUnits);
    RegisterSkinsUnits(plainUnits);

    std::vector<double> shell, plain;
    for (int round = -1; round < kStartupRounds; ++round) {
        const bool shellFirst = round % 2 == 0;
        const double first = shellFirst ? ShellStartup(argc, argv) : PlainStartup(plainUnits, argc, argv);
        const double second = shellFirst ? PlainStartup(plainUnits, argc, argv) : ShellStartup(argc, argv);
        if (round < 0) continue; // warm-up
        shell.push_back(shellFirst ? first : second);
        plain.push_back(shellFirst ? second : first);
    }
    const double shellSeconds = Median(shell), plainSeconds = Median(plain);

    // The settings file, in the data folder ProgramMain entered.
    TAVConfiguration settings;
    settings.LoadConfiguration();
    const String fileName = ConfigFileName();
    const TTiming timing = TTiming(kFileRounds).Repeat(kFileCalls);
    const double load = timing.MedianSeconds([&] { settings.LoadConfiguration(); });
    const double plainLoad = timing.MedianSeconds([&] { TXmlDomReader::LoadFromFile(&settings, fileName); });
    const double save = timing.MedianSeconds([&] { settings.SaveConfiguration(); });
    const double plainSave = timing.MedianSeconds([&] { TXmlDomWriter::SaveToFile(&settings, fileName, pfNode, xofIndent); });

    std::printf("ProgramMain to first idle      %8.2f ms\n", shellSeconds * 1e3);
    std::printf("plain form to first idle       %8.2f ms\n", plainSeconds * 1e3);
    std::printf("difference                     %8.2f ms\n", (shellSeconds - plainSeconds) * 1e3);
    std::printf("LoadConfiguration              %8.1f us (plain XML read %8.1f us, ratio %.2f)\n", load * 1e6,
                plainLoad * 1e6, load / plainLoad);
    std::printf("SaveConfiguration              %8.1f us (plain XML write %7.1f us, ratio %.2f)\n", save * 1e6,
                plainSave * 1e6, save / plainSave);
    std::printf("DOM of %d small elements     %8.0f bytes an element (aim <= 200)\n", kDomElements,
                DomBytesPerElement(folder, kDomElements));
    std::printf("start-up ratio against the plain form: %.3f\n", shellSeconds / plainSeconds);
    std::filesystem::current_path("/");
    std::filesystem::remove_all(folder);
    return 0;
}
