// Typing into a single-line edit: the line's offsets follow each change
// (caret, scrolling, selection, undo, password characters), and a typed
// character measures only itself, however long the text.
#include <memory>

#include "EditFixture.h"
#include "platform/win/controls/Controls.h"
#include "platform/win/text/BuiltinFaces.h"

namespace {

// Left of the format rectangle: where position 0 sits while nothing scrolled.
int Left(HWND edit) {
    RECT r{};
    SendMessageW(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
    return r.left;
}

int XOf(HWND edit, int pos) { return GET_X_LPARAM(SendMessageW(edit, EM_POSFROMCHAR, WPARAM(pos), 0)); }

// Every character of the edit starts where the one before ends (Mask shown
// for each, when given), and the caret sits at its position.
void ExpectOffsetsFollowTheText(HWND edit, const std::u16string& text, char16_t mask) {
    TTextCanvas canvas(1, 1);
    for (size_t i = 0; i < text.size();) {
        const size_t units = text[i] >= 0xD800 && text[i] < 0xDC00 ? 2 : 1;
        SIZE size{};
        GetTextExtentPoint32W(canvas.dc, mask ? &mask : &text[i], mask ? 1 : int(units), &size);
        ASSERT_EQ(XOf(edit, int(i + units)) - XOf(edit, int(i)), size.cx) << "at " << i;
        i += units;
    }
    DWORD start = 0, end = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    POINT caret{};
    GetCaretPos(&caret);
    EXPECT_EQ(caret.x, XOf(edit, int(end)));
}

// Counts the advances asked of it; otherwise the test face's metrics and
// advances, drawing nothing.
class TCountingFace final : public IFontFace {
public:
    const TFaceMetrics& Metrics() const noexcept override { return TestFace()->Metrics(); }
    int Advance(char32_t ch) override {
        ++asked;
        return TestFace()->Advance(ch);
    }
    TGlyphMask Glyph(char32_t) override { return TGlyphMask{}; }
    long asked = 0;
};

class TCountingEngine final : public IFontEngine {
public:
    std::shared_ptr<IFontFace> Resolve(const TFontRequest&) override { return face; }
    String InterfaceFamily() override { return u"Counting"; }
    std::shared_ptr<TCountingFace> face = std::make_shared<TCountingFace>();
};

} // namespace

TEST_F(EditTest, TypingKeepsEveryPositionOfASingleLineInPlace) {
    struct TCase {
        const char* name;
        DWORD style;
        const char16_t* initial;
        int caret;                // where typing starts, -1 at the end
        std::u16string script;
        std::u16string expected;
    };
    const std::u16string past(40, u'a'); // 320 pixels, past the edit's width
    for (const TCase& c : {
             TCase{"past the visible width", ES_AUTOHSCROLL, u"", -1, past, past},
             TCase{"in the middle", ES_AUTOHSCROLL, u"0123456789", 4, u"xy文z", u"0123xy文z456789"},
             TCase{"select all, then type", ES_AUTOHSCROLL, u"a long text that scrolls out of the edit", -1,
                   u"{Ctrl+A}xyz", u"xyz"},
             TCase{"typing undone", ES_AUTOHSCROLL, u"0123456789", 5, u"abc{Ctrl+Z}", u"0123456789"},
             TCase{"undo after select all and type", ES_AUTOHSCROLL, u"the first text, long enough to scroll away", -1,
                   u"{Ctrl+A}new{Ctrl+Z}", u"the first text, long enough to scroll away"},
             TCase{"backspaces", ES_AUTOHSCROLL, u"0123456789", -1, u"{Back}{Back}文{Left}{Back}", u"0123456文"},
             TCase{"a pair", ES_AUTOHSCROLL, u"ab", 1, u"\U0001F600c", u"a\U0001F600cb"},
             TCase{"password characters", ES_AUTOHSCROLL | ES_PASSWORD, u"secret", 3, u"文字{Back}x", u"sec文xret"},
         }) {
        SCOPED_TRACE(c.name);
        const HWND edit = MakeEdit(c.style, {200, 24}, c.initial);
        const int caret = c.caret < 0 ? int(std::u16string_view(c.initial).size()) : c.caret;
        SendMessageW(edit, EM_SETSEL, WPARAM(caret), caret);
        Type(c.script);
        RunUntilIdle();
        EXPECT_EQ(Text(edit).Std(), c.expected);
        const char16_t mask = char16_t(SendMessageW(edit, EM_GETPASSWORDCHAR, 0, 0));
        ExpectOffsetsFollowTheText(edit, c.expected, mask);
        // The caret stays in view, and the character before it is drawn just before it.
        POINT at{};
        GetCaretPos(&at);
        EXPECT_GE(at.x, Left(edit));
        EXPECT_LE(at.x, 200);
        const auto [start, end] = Selection(edit);
        if (start == end && at.x - kAdvance / 2 > Left(edit)) {
            EXPECT_EQ(PixelAt(edit, at.x - kAdvance / 2, LineTop(edit) + kLine / 2), Sys(COLOR_WINDOWTEXT));
        }
        DestroyWindow(edit);
    }
}

TEST_F(EditTest, ATypedCharacterMeasuresOnlyWhatChangedNotTheWholeLine) {
    const auto engine = std::make_shared<TCountingEngine>();
    SetFontEngine(engine);
    LOGFONTW lf = LogFont(u"Counting", -16);
    const HFONT font = CreateFontIndirectW(&lf);
    const std::u16string names(5000, u'n');
    const HWND edit = MakeEdit(ES_AUTOHSCROLL, {200, 24}, names.c_str());
    SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    SendMessageW(edit, EM_SETSEL, names.size(), LPARAM(names.size()));
    RunUntilIdle();
    engine->face->asked = 0;
    SendMessageW(edit, WM_CHAR, u'x', 0);
    UpdateWindow(edit);
    EXPECT_LT(engine->face->asked, 100) << "advances asked for one typed character";
    EXPECT_EQ(XOf(edit, 5001) - XOf(edit, 5000), kAdvance);
    DestroyWindow(edit);
    DeleteObject(ToGdiObject(font));
    SetFontEngine(nullptr);
}
