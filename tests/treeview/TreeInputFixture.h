#pragma once
// A focused string tree on a shown form for keyboard and window-message tests:
// Rows root nodes of 18 pixels named "row 1", "row 2", ... in a client area
// 180 pixels high (ten rows), driven by the desktop's raw input.

#include <map>
#include <vector>

#include "KnownDesktop.h"
#include "TreePaintFixture.h"
#include "platform/rtl/Conversions.h"
#include "platform/win/User.h"

struct TInputTree : TPaintedTree<TViewStringTree> {
    static constexpr int kClientHeight = 180;
    std::map<PViewNode, String> texts;

    explicit TInputTree(int rowCount = 30) : TPaintedTree<TViewStringTree>(rowCount) {
        tree->SetClientHeight(kClientHeight);
        for (int i = 0; i < rowCount; ++i) texts[rows[i]] = u"row " + IntToStr(i + 1);
        tree->OnGetText = [this](TBaseViewTree*, PViewNode node, TColumnIndex, TVSTTextType, String& text) {
            if (auto it = texts.find(node); it != texts.end()) text = it->second;
        };
        form->Show();
        tree->SetFocus();
        RunUntilIdle();
    }
    PViewNode AddChild(PViewNode parent, const String& text) {
        PViewNode node = tree->AddChildNode(parent);
        texts[node] = text;
        return node;
    }
    void SetOption(TVTSelectionOption option, bool on) { SetSelectionOption(option, on); }
    void SetOption(TVTMiscOption option, bool on) {
        auto misc = tree->TreeOptions()->MiscOptions();
        if (on) misc.Include(option);
        else misc.Exclude(option);
        tree->TreeOptions()->SetMiscOptions(misc);
    }
    // Row N (1-based) of the root level.
    PViewNode Row(int n) const { return rows[size_t(n - 1)]; }
    // A key pressed and released, Modifiers held around it; every message it caused handled.
    static void Press(UINT vk, std::vector<UINT> modifiers = {}) {
        for (UINT m : modifiers) DesktopKey(m, true);
        DesktopKey(vk, true);
        DesktopKey(vk, false);
        for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it) DesktopKey(*it, false);
        RunUntilIdle();
    }
    // A key typing Text (the desktop's text of it).
    static void Type(UINT vk, const String& text) {
        DesktopPress(vk, text);
        RunUntilIdle();
    }
    std::vector<PViewNode> Selection() const {
        std::vector<PViewNode> result;
        for (PViewNode node = tree->FirstSelectedNode(); node; node = tree->NextSelectedNode(node))
            result.push_back(node);
        return result;
    }
};
