#pragma once
// An editable string tree on a shown form (the mouse tree's: rows of 18
// pixels, 200 x 100 client, manual clock) whose texts live in a map, with
// a log of the edit events: "new <text>", "edited", "cancelled".

#include <map>
#include <string>
#include <vector>

#include "MouseFixture.h"
#include "platform/rtl/Conversions.h"
#include "treeview/StringEditLink.h"

struct TEditTree : TMouseTree<> {
    std::map<PViewNode, String> texts;
    std::vector<std::string> log;

    explicit TEditTree(int rowCount = 5) : TMouseTree<>(rowCount) {
        SetMiscOption(toEditable, true);
        tree->SetEditDelay(500);
        for (size_t i = 0; i < rows.size(); ++i) texts[rows[i]] = u"row " + IntToStr(int(i));
        tree->OnGetText = [this](TBaseViewTree*, PViewNode node, TColumnIndex, TVSTTextType type, String& text) {
            if (auto it = texts.find(node); it != texts.end() && type == ttNormal) text = it->second;
        };
        tree->OnNewText = [this](TBaseViewTree*, PViewNode node, TColumnIndex, const String& text) {
            log.push_back("new " + text.ToUtf8());
            texts[node] = text;
        };
        tree->OnEdited = [this](TBaseViewTree*, PViewNode, TColumnIndex) { log.push_back("edited"); };
        tree->OnEditCancelled = [this](TBaseViewTree*, TColumnIndex) { log.push_back("cancelled"); };
        tree->SetFocus();
        RunUntilIdle();
    }
    // The handlers read this fixture's members, which go before the tree does.
    ~TEditTree() {
        tree->CancelNodeEdit();
        tree->OnGetText = nullptr;
        tree->OnNewText = nullptr;
        tree->OnEdited = nullptr;
        tree->OnEditCancelled = nullptr;
    }
    TEditTree(const TEditTree&) = delete;
    TEditTree& operator=(const TEditTree&) = delete;
    void SetMiscOption(TVTMiscOption option, bool on) {
        auto misc = tree->TreeOptions()->MiscOptions();
        if (on) misc.Include(option);
        else misc.Exclude(option);
        tree->TreeOptions()->SetMiscOptions(misc);
    }
    void SetStringOption(TVTStringOption option, bool on) {
        auto strings = tree->TreeOptions()->StringOptions();
        if (on) strings.Include(option);
        else strings.Exclude(option);
        tree->TreeOptions()->SetStringOptions(strings);
    }
    // The running default editor, else null.
    TVTEdit* Editor() const {
        auto* link = dynamic_cast<TStringEditLink*>(tree->EditLink());
        return link ? link->Editor() : nullptr;
    }
    // Edits row N through BeginNodeEdit; the editor has the focus.
    TVTEdit* Edit(int row) {
        tree->BeginNodeEdit(rows[size_t(row)], kNoColumn);
        RunUntilIdle();
        return Editor();
    }
    static void Key(UINT vk, std::vector<UINT> modifiers = {}) {
        for (UINT m : modifiers) DesktopKey(m, true);
        DesktopPress(vk);
        for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it) DesktopKey(*it, false);
        RunUntilIdle();
    }
    // Lower-case letters and digits, one key each.
    static void Type(const std::string& text) {
        for (char c : text) DesktopPress(UINT(c >= 'a' ? c - 'a' + 'A' : c), String::FromUtf8(std::string(1, c)));
        RunUntilIdle();
    }
    std::string Log() const {
        std::string result;
        for (const std::string& entry : log) result += (result.empty() ? "" : ", ") + entry;
        return result;
    }
};
