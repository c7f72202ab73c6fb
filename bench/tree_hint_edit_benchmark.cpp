// Hints and in-place editing in the string tree of 1,000,000 rows (100 roots
// of 10,000 children, expanded, texts from OnGetText) on an 800 x 600 client:
// the figures of TreeHintAndEditFigures.h, each beside its baseline; the last
// line holds the ratios. A program of its own so that it runs in seconds where
// the whole string tree benchmark takes many minutes (sanitizer builds).
// OnGetText hands out texts it holds, as the shell's trees hand out the captions
// their nodes' objects hold; the hint is timed once more with an OnGetText that
// formats and converts each text as it is asked.

#include <cstdio>
#include <vector>

#include <QGuiApplication>

#include "TreeHintAndEditFigures.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/win/backend/qt/QtFontEngine.h"
#include "platform/win/text/FontEngine.h"

namespace {
constexpr int kHintRoots = 100;
constexpr int kHintChildren = 10000;
} // namespace

int main() {
    int argc = 1;
    char name[] = "tree_hint_edit_benchmark";
    char* argv[] = {name, nullptr};
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QGuiApplication app(argc, argv);
    InstallQtFontEngine();

    auto* form = new TForm(&Application());
    form->SetBounds(0, 0, 840, 660);
    form->Show();
    auto* tree = new TViewStringTree(form);
    tree->SetParent(form);
    tree->SetBounds(0, 0, 800, 600);
    // A row's text follows from its place among its siblings.
    const auto format = [](unsigned index) {
        char buffer[48];
        std::snprintf(buffer, sizeof buffer, "视频文件 %u.mp4", index);
        return String::FromUtf8(buffer);
    };
    std::vector<String> texts;
    for (int i = 0; i < kHintChildren; ++i) texts.push_back(format(unsigned(i)));
    tree->OnGetText = [&texts](TBaseViewTree*, PViewNode node, TColumnIndex, TVSTTextType, String& text) {
        text = texts[node->index];
    };
    tree->BeginTreeUpdate();
    for (int r = 0; r < kHintRoots; ++r) {
        PViewNode root = tree->AddChildNode(nullptr);
        for (int c = 0; c < kHintChildren; ++c) tree->AddChildNode(root);
        tree->ToggleExpanded(root);
    }
    tree->EndTreeUpdate();
    tree_hint_and_edit::PumpMessages();

    tree_hint_and_edit::Figures(tree, kHintRoots * kHintChildren + kHintRoots,
                                [&format](TBaseViewTree*, PViewNode node, TColumnIndex, TVSTTextType, String& text) {
                                    text = format(node->index);
                                });
    delete form;
    tree_hint_and_edit::PumpMessages();
    SetFontEngine(nullptr);
    return 0;
}
