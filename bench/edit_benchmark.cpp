// A keystroke in a memo: a character typed and taken back again with
// Backspace, each followed by the repaint, in the middle of a 10,000-line
// memo against the same in a 10-line memo (the reference). Both memos wrap
// at words and are 400x300 pixels, in the built-in test face.
// Typing into a single-line edit: 1,000 characters typed one by one, each
// followed by the repaint, at the end of 50,000 against the same into an
// empty edit (the reference), as a long list of names is typed into the file
// dialog's name field. The last lines are the ratios, which should stay small
// numbers (typing at most 2).

#include <cstdio>
#include <string>

#include "BenchTiming.h"
#include "platform/win/controls/Controls.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/text/FontEngine.h"
#include "platform/win/text/Text.h"

namespace {

constexpr int kRounds = 21;
constexpr int kKeystrokes = 200;

std::u16string MemoText(int lines) {
    std::u16string text;
    for (int i = 0; i < lines; ++i) {
        if (i) text += u"\r\n";
        text += u"line " + std::u16string(1, char16_t(u'0' + i % 10)) + u" of the memo with some words 视频转换";
    }
    return text;
}

// Microseconds per keystroke in a memo of Lines lines, the caret on the middle line.
double Keystroke(HWND parent, HFONT font, int lines) {
    const std::u16string text = MemoText(lines);
    const HWND memo = CreateWindowExW(0, u"EDIT", text.c_str(), WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE, 0, 0,
                                      400, 300, parent, nullptr, nullptr, nullptr);
    SendMessageW(memo, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    SetFocus(memo);
    const LRESULT middle = SendMessageW(memo, EM_LINEINDEX, WPARAM(SendMessageW(memo, EM_GETLINECOUNT, 0, 0) / 2), 0);
    SendMessageW(memo, EM_SETSEL, WPARAM(middle + 3), middle + 3);
    SendMessageW(memo, EM_SCROLLCARET, 0, 0);
    UpdateWindow(memo);
    const double seconds = TTiming(kRounds).Repeat(kKeystrokes).MedianSeconds([&] {
        SendMessageW(memo, WM_CHAR, u'x', 0);
        UpdateWindow(memo);
        SendMessageW(memo, WM_CHAR, u'\b', 0);
        UpdateWindow(memo);
    });
    DestroyWindow(memo);
    return 1e6 * seconds / 2;
}

constexpr int kTypingRounds = 7;
constexpr int kTyped = 1000;

std::u16string NameList(int length) {
    std::u16string text;
    for (int i = 0; int(text.size()) < length; ++i) {
        const std::string number = std::to_string(i);
        text += u"clip_" + std::u16string(number.begin(), number.end()) + u".mp4; ";
    }
    text.resize(size_t(length));
    return text;
}

// Seconds to type kTyped characters, one repaint each, at the end of a
// single-line edit that holds Before first.
TPairedTimes Typing(HWND parent, HFONT font, const std::u16string& before) {
    const HWND edit = CreateWindowExW(0, u"EDIT", u"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0, 400, 24, parent,
                                      nullptr, nullptr, nullptr);
    SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    SetFocus(edit);
    const auto fill = [edit](const std::u16string& text) {
        return [edit, text] {
            SetWindowTextW(edit, text.c_str());
            SendMessageW(edit, EM_SETSEL, WPARAM(text.size()), LPARAM(text.size()));
            UpdateWindow(edit);
        };
    };
    const auto type = [edit] {
        for (int i = 0; i < kTyped; ++i) {
            SendMessageW(edit, WM_CHAR, WPARAM(u'a' + i % 26), 0);
            UpdateWindow(edit);
        }
    };
    const TPairedTimes times = PairedMedians(kTypingRounds, {fill(before), type}, {fill(u""), type});
    DestroyWindow(edit);
    return times;
}

} // namespace

int main() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &DefWindowProcW;
    wc.lpszClassName = u"EditBench";
    RegisterClassW(&wc);
    const HWND parent = CreateWindowExW(0, u"EditBench", u"", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 400, 300,
                                        nullptr, nullptr, nullptr, nullptr);
    LOGFONTW lf{};
    lf.lfHeight = 16;
    std::u16string_view face(kTestFaceName);
    std::copy(face.begin(), face.end(), lf.lfFaceName);
    const HFONT font = CreateFontIndirectW(&lf);

    const double small = Keystroke(parent, font, 10);
    const double large = Keystroke(parent, font, 10'000);
    std::printf("%-40s %10.2f us\n", "keystroke, 10-line memo", small);
    std::printf("%-40s %10.2f us\n", "keystroke, 10,000-line memo", large);
    const TPairedTimes typing = Typing(parent, font, NameList(50'000));
    std::printf("%-40s %10.2f ms\n", "1,000 characters typed after 50,000", 1e3 * typing.first);
    std::printf("%-40s %10.2f ms\n", "1,000 characters typed into an empty edit", 1e3 * typing.second);
    std::printf("ratio 10,000 lines / 10 lines: %.2f\n", large / small);
    std::printf("ratio typing after 50,000 / into an empty edit: %.2f (target <= 2)\n", typing.ratio);
    DestroyWindow(parent);
    DeleteObject(ToGdiObject(font));
    return 0;
}
