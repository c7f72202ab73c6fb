// The video effects' four dialogs on the real desktop, one after another:
// the logo's in <output>, then the text's, the subtitles' and the standard
// effects' in <output>-text.png, -subtitle.png and -standard.png, each
// showing example values, and last (in <output>-refused.png) the standard
// effects' with a box whose height is left at 0, which the dialog names.
// Run by scripts/screenshot.sh under Xvfb.

#include <functional>
#include <memory>
#include <vector>

#include "DemoDesktop.h"
#include "ShellDemoSetup.h"
#include "app/effects/LogoFilterForm.h"
#include "app/effects/StdFilterForm.h"
#include "app/effects/SubtitleFilterForm.h"
#include "app/effects/TextFilterForm.h"
#include "app/effects/VideoFilters.h"
#include "platform/ui/Application.h"
#include "platform/ui/Timer.h"

namespace {

constexpr char16_t kDemoFont[] = u"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// A dialog shown with Filter's values: Show makes and shows it.
template <class Form, class Filter>
std::function<TForm*()> ShowDialog(std::shared_ptr<Filter> filter) {
    return [filter] {
        auto* form = new Form(&Application());
        form->Preload(*filter);
        form->SetLeft(60);
        form->SetTop(40);
        form->Show();
        return static_cast<TForm*>(form);
    };
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QString outputPath;
    if (!InstallDemoDesktop(argc, argv, outputPath)) return 2;
    StartShellDemoUnits();

    auto logo = std::make_shared<TLogoFilter>();
    logo->SetLogoFile(u"/usr/share/pixmaps/debian-logo.png");
    logo->SetX(10);
    logo->SetY(20);
    auto text = std::make_shared<TOverlayTextFilter>();
    text->SetText(u"我的假期 2026\r\n第一天\r\n");
    text->SetFontFile(kDemoFont);
    text->SetFontSize(32);
    text->SetFontColor(clYellow);
    text->SetBgColor(clBlue);
    auto subtitle = std::make_shared<TSubtitleFilter>();
    subtitle->SetSubtitleFile(u"/home/user/视频/电影.srt");
    subtitle->SetFontFile(kDemoFont);
    subtitle->SetCodePage(u"GBK");
    subtitle->SetFontColor(clWhite);
    auto standard = std::make_shared<TVideoStdFilter>();
    standard->SetHorizontalFilip(true);
    standard->SetRotate(true);
    standard->SetDegree(2);
    standard->SetDrawBox(true);
    standard->SetBX(20);
    standard->SetBY(20);
    standard->SetBWidth(120);
    standard->SetBHeight(60);
    standard->SetBColor(u"Red");
    auto flat = std::make_shared<TVideoStdFilter>();
    flat->SetDrawBox(true);
    flat->SetBX(20);
    flat->SetBY(20);
    flat->SetBWidth(120);
    flat->SetBColor(u"Red");

    const std::vector<std::pair<QString, std::function<TForm*()>>> shots = {
        {QStringLiteral(".png"), ShowDialog<TFormLogoFilter>(logo)},
        {QStringLiteral("-text.png"), ShowDialog<TFormTextFilter>(text)},
        {QStringLiteral("-subtitle.png"), ShowDialog<TFormSubtitleFilter>(subtitle)},
        {QStringLiteral("-standard.png"), ShowDialog<TFormStdFilter>(standard)},
        {QStringLiteral("-refused.png"), ShowDialog<TFormStdFilter>(flat)},
    };
    size_t next = 0;
    TForm* shown = shots[0].second();
    int exitCode = 0;
    TTimer grab(nullptr);
    grab.SetInterval(800);
    grab.SetOnTimer([&](TObject*) {
        QString path = outputPath;
        path.replace(QStringLiteral(".png"), shots[next].first);
        if (!SaveScreen(path)) exitCode = 1;
        delete shown;
        if (++next == shots.size()) {
            grab.SetEnabled(false);
            Application().Terminate();
            return;
        }
        shown = shots[next].second();
    });
    Application().Run();
    FinalizeUnits();
    UninstallQtDesktop();
    return exitCode;
}
