#pragma once
// Figures for hints and in-place editing in a shown string tree of a million
// rows (scrolled to its middle), each beside a baseline measured in the same run:
//   CM_HINTSHOW for a cut-off cell (hmTooltip), the pointer alternating
//     between two rows so that each question is answered afresh, against one
//     DrawTextW(DT_CALCRECT) of the same text in the tree's font; once with the
//     tree's OnGetText, once more with one that makes each text as it is asked
//   a key typed into the tree's single-line editor, whose width follows the
//     text, against the same key typed into a plain edit of the same font
// Keys alternate between a letter and Backspace, so the text keeps its length.

#include <cstdio>
#include <utility>

#include "BenchTiming.h"
#include "platform/ui/ControlMessages.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Hints.h"
#include "platform/ui/stdctrls/Edits.h"
#include "platform/win/User.h"
#include "platform/win/desktop/Desktop.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/text/Text.h"
#include "treeview/StringEditLink.h"
#include "treeview/ViewStringTree.h"

namespace tree_hint_and_edit {

// Everything queued handled, the desktop's input included.
inline void PumpMessages() { RunUntilIdle(); }

// An editor starts with its whole text selected: End puts the caret after it,
// so that the keys that follow keep the text.
inline void CaretToEnd() {
    DesktopPress(VK_END);
    PumpMessages();
}

// A letter, then Backspace, in turns: each call types one key into the focused window.
inline void TypeAlternately(bool& letter) {
    letter = !letter;
    if (letter) DesktopPress('A', u"a");
    else DesktopPress(VK_BACK, u"\b");
    PumpMessages();
}

// Prints the figures and, last, their ratios. Tree: shown, scrolled anywhere, texts from OnGetText;
// MadeTexts answers the same texts, made as they are asked.
inline void Figures(TViewStringTree* tree, int rowCount, const TVSTGetTextEvent& madeTexts) {
    const int rowHeight = int(tree->DefaultNodeHeight());
    tree->ScrollToOffsetY(-(rowCount / 2) * rowHeight);
    TViewTreeColumn* column = tree->Header()->Columns()->AddColumn(u"名称", 80); // the texts are cut off
    tree->SetShowHint(true);
    tree->SetHintMode(hmTooltip);
    DesktopActivate(GetParentForm(tree)->Handle()); // keys go to the active window's focus
    PumpMessages();
    tree->SetFocus();
    PumpMessages();
    tree->ValidatePositionCacheNow(); // as the worker leaves it once the tree rests
    UpdateWindow(tree->Handle());

    // Two rows' cut-off texts, asked in turns.
    PViewNode rows[] = {tree->NodeAt(0, 5 * rowHeight + 1), tree->NodeAt(0, 6 * rowHeight + 1)};
    TPoint cursors[2];
    for (int i = 0; i < 2; ++i) {
        const TRect text = tree->DisplayRect(rows[i], 0, true, true, true);
        cursors[i] = TPoint{text.Left + 2, (text.Top + text.Bottom) / 2};
    }
    int shown = 0, asked = 0;
    String text;
    const auto hintSeconds = [&] {
        return TTiming(31).Repeat(200).MedianSeconds([&] {
            THintInfo info;
            info.CursorPos = cursors[asked++ % 2];
            shown += tree->Perform(CM_HINTSHOW, 0, LPARAM(&info)) == 0;
            text = info.HintStr;
        });
    };
    const double hint = hintSeconds();
    const TVSTGetTextEvent heldTexts = std::exchange(tree->OnGetText, madeTexts);
    const double hintMadeTexts = hintSeconds();
    tree->OnGetText = heldTexts;
    const HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ oldFont = SelectObject(dc, ToGdiObject(tree->Font()->Handle()));
    const double measure = TTiming(31).Repeat(200).MedianSeconds([&] {
        RECT r{0, 0, 10000, 0};
        DrawTextW(dc, text.c_str(), int(text.Length()), &r, DT_CALCRECT | DT_NOPREFIX);
    });
    SelectObject(dc, oldFont);
    DeleteDC(dc);
    tree->SetShowHint(false);

    // A key into the tree's editor, and into a plain edit on the same form.
    auto misc = tree->TreeOptions()->MiscOptions();
    tree->TreeOptions()->SetMiscOptions(misc + TVTMiscOptions{toEditable});
    tree->Header()->Columns()->Delete(column->Index());
    PViewNode edited = rows[0];
    tree->BeginNodeEdit(edited, kNoColumn);
    PumpMessages();
    CaretToEnd();
    bool letter = false;
    const double editorKey = TTiming(31).Repeat(20).MedianSeconds([&] { TypeAlternately(letter); });
    const bool editing = tree->EditRunning();
    const auto* link = dynamic_cast<TStringEditLink*>(tree->EditLink());
    const String editorText = link && link->Editor() ? link->Editor()->Text() : String();
    tree->CancelNodeEdit();
    tree->TreeOptions()->SetMiscOptions(misc);

    auto* plain = new TEdit(GetParentForm(tree));
    plain->SetParent(GetParentForm(tree));
    plain->SetBounds(10, 10, 200, 24);
    plain->Font()->Assign(tree->Font());
    plain->SetText(tree->Text(edited, kNoColumn));
    plain->SetFocus();
    PumpMessages();
    CaretToEnd();
    letter = false;
    const double plainKey = TTiming(31).Repeat(20).MedianSeconds([&] { TypeAlternately(letter); });
    const String plainText = plain->Text();
    delete plain;
    PumpMessages();

    std::printf("CM_HINTSHOW for a cut-off cell, %d of %d shown %8.3f us (DrawTextW DT_CALCRECT of \"%s\" %.3f us)\n",
                shown, asked, 1e6 * hint, text.ToUtf8().c_str(), 1e6 * measure);
    std::printf("  the same with texts made as they are asked %8.3f us (CM_HINTSHOW / DrawTextW %.2f)\n",
                1e6 * hintMadeTexts, hintMadeTexts / measure);
    std::printf("key typed into the editor%s           %8.3f ms (plain edit %.3f ms; texts after the last key \"%s\", "
                "\"%s\")\n",
                editing ? "" : " (NOT EDITING)", 1e3 * editorKey, 1e3 * plainKey, editorText.ToUtf8().c_str(),
                plainText.ToUtf8().c_str());
    std::printf("hint and edit ratios: CM_HINTSHOW / DrawTextW %.2f (goal <= 3), editor key / plain edit key %.2f "
                "(goal <= 2)\n",
                hint / measure, editorKey / plainKey);
}

} // namespace tree_hint_and_edit
