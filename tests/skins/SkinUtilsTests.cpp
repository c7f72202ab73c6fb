// The skin library's small services: section lists from option texts, words,
// string edits, rectangles, published properties by name, the system values
// they read, the message pump with the test clock, and the file routines.

#include <gtest/gtest.h>

#include <fstream>
#include <thread>
#include <vector>

#include "app/RecordingMessageBoxes.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/DynamicLibrary.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/graphics/Icon.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/shell/FileInfo.h"
#include "platform/win/system/SystemMetrics.h"
#include "skins/SkinUtils.h"

namespace {

// --- Section lists -------------------------------------------------------

TEST(SkinSectionLists, ParsingKeepsSectionLinesAndDropsCommentsEmptyLinesAndLinesBeforeTheFirstSection) {
    // "[]" ends in a bracket and so counts as a header with an empty name, which is why three
    // sections come out. Orphan=1 stands before any header and has no section to go to.
    TStringList source;
    source.SetText(u"Orphan=1\n;comment\n[BUTTON]\nColor=0x1F\n\n;Color=7\nColor=5\n[]\n[Edge]\nWidth=$1F\n"
                   u"[FORM\nName=abc\n");
    TStringList sections;
    sections.Add(u"stale"); // cleared first
    ParseSections(source, sections);

    // ASSERT rather than EXPECT: the lines below index entries 0 to 2, so a wrong count has to
    // stop the test here.
    ASSERT_EQ(sections.Count(), 3);
    EXPECT_EQ(sections[0], u"BUTTON");
    EXPECT_EQ(sections[1], u"");
    EXPECT_EQ(sections[2], u"Edge");
    // Each section name carries its lines as a TStringList in the object slot beside it. The cast
    // checks that type, and the null check must come before the pointer is used.
    const auto* button = dynamic_cast<TStringList*>(sections.Objects(0));
    ASSERT_NE(button, nullptr);
    // Both Color lines survive and only the commented one is gone: parsing does not merge
    // duplicate keys, it leaves the choice between them to the readers.
    EXPECT_EQ(button->Text(), u"Color=0x1F\nColor=5\n");
    // "[FORM" does not end in a bracket: an ordinary line of the section before.
    const auto* edge = dynamic_cast<TStringList*>(sections.Objects(2));
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(edge->Text(), u"Width=$1F\n[FORM\nName=abc\n");

    // Parsing again into the same list replaces the sections (and frees the old lists).
    source.SetText(u"[ONLY]\nA=1\n");
    // The lists that button and edge point to are freed by this call, so neither pointer may be
    // used after it.
    ParseSections(source, sections);
    ASSERT_EQ(sections.Count(), 1);
    EXPECT_EQ(sections[0], u"ONLY");
}

TEST(SkinSectionLists, ValuesReadTheFirstMatchingLineOrTheDefault) {
    TStringList source;
    // Hex stands twice with different values, Dec exists in both sections to show that a search
    // stays within its own section, and Colour holds a second equals sign that belongs to the
    // value, since the line is split at the first one.
    source.SetText(u"[S]\nHex=0x1F\nHexUpper=0X20\nBareHex=0x\nDollar=$1F\nWord=abc\nDec=-12\nEmpty=\n"
                   u"Hex=99\nKeyWithoutValue\nColour=1=2\n[T]\nDec=7\n");
    TStringList sections;
    ParseSections(source, sections);

    // Each row puts the same key through both readers. 0x1F and $1F both give 1 * 16 + 15 = 31; a
    // bare 0x, a word or an empty value cannot be converted and gives -5. An empty value still
    // counts as found, so the string reader answers "" for Empty, while KeyWithoutValue, which has
    // no equals sign, gets the default.
    struct Case {
        const char16_t* section;
        const char16_t* key;
        const char16_t* text;  // ReadSectionString with default "dflt"
        int number;            // ReadSectionInteger with default -5
    };
    const Case cases[] = {
        {u"S", u"Hex", u"0x1F", 31}, // the first of two lines
        {u"S", u"HexUpper", u"0X20", 32},
        {u"S", u"BareHex", u"0x", -5},
        {u"S", u"Dollar", u"$1F", 31},
        {u"S", u"Word", u"abc", -5},
        {u"S", u"Dec", u"-12", -12},
        {u"T", u"Dec", u"7", 7},
        {u"s", u"dec", u"-12", -12}, // sections and keys ignore case
        {u"S", u"Empty", u"", -5},
        {u"S", u"Colour", u"1=2", -5},
        {u"S", u"KeyWithoutValue", u"dflt", -5},
        {u"S", u"Missing", u"dflt", -5},
        {u"Missing", u"Dec", u"dflt", -5},
    };
    for (const Case& c : cases) {
        // The key is wrapped in String for the failure text because C++20 deletes the output of a
        // char16_t pointer to a narrow stream.
        EXPECT_EQ(ReadSectionString(sections, c.section, u"dflt", c.key), c.text) << String(c.key);
        EXPECT_EQ(ReadSectionInteger(sections, c.section, -5, c.key), c.number) << String(c.key);
    }
}

// --- Words ---------------------------------------------------------------

TEST(SkinWords, PositionsCountsAndExtractsOfWordsInWideAndNarrowText) {
    const TWordDelimiters semicolon(";");
    const TWordDelimiters blanks(" ,");
    // Words count from 1, and a run of delimiters is one break, so leading, doubled and trailing
    // ones make no empty words. In ";;ab;;cd" the delimiters fill positions 1, 2, 5 and 6, which
    // puts "ab" at 3 and "cd" at 7. A word number of 0, below 0 or past the last word gives
    // position 0 and an empty text.
    struct Case {
        std::string text;
        const TWordDelimiters* delimiters;
        int n;
        int pos; // 1-based, 0: none
        std::string word;
        int count;
    };
    const Case cases[] = {
        {";;ab;;cd", &semicolon, 2, 7, "cd", 2},
        {";;ab;;cd", &semicolon, 1, 3, "ab", 2},
        {";;ab;;cd", &semicolon, 3, 0, "", 2},
        {";;ab;;cd", &semicolon, 0, 0, "", 2},
        {";;ab;;cd", &semicolon, -1, 0, "", 2},
        {"ab", &semicolon, 1, 1, "ab", 1},
        {"", &semicolon, 1, 0, "", 0},
        {";;;", &semicolon, 1, 0, "", 0},
        {"one, two  three,", &blanks, 3, 11, "three", 3},
        {"one, two  three,", &blanks, 2, 6, "two", 3},
        {"a;b", &blanks, 1, 1, "a;b", 1},
    };
    for (const Case& c : cases) {
        // The texts are plain ASCII, so the wide copy has the same length and one expected
        // position serves both the narrow and the wide function.
        const String wide = String::FromUtf8(c.text);
        EXPECT_EQ(NthWordPosA(c.n, c.text, *c.delimiters), c.pos) << c.text << " word " << c.n;
        EXPECT_EQ(NthWordPos(c.n, wide, *c.delimiters), c.pos) << c.text << " word " << c.n;
        EXPECT_EQ(ExtractNthWordA(c.n, c.text, *c.delimiters), c.word) << c.text << " word " << c.n;
        EXPECT_EQ(CountWordsA(c.text, *c.delimiters), c.count) << c.text;
        EXPECT_EQ(CountWordsW(wide, *c.delimiters), c.count) << c.text;
    }
}

// Wide characters are delimiters by their own code: one whose low byte is a
// delimiter but which is not one itself (a Chinese character) never is.
TEST(SkinWords, WideCharactersSeparateOnlyAsTheDelimitersThemselves) {
    const TWordDelimiters semicolon(";");
    struct Case {
        char16_t middle;
        int words;
    };
    const Case cases[] = {
        {u';', 2},
        {char16_t(0x013B), 1}, // low byte ';'
        {u'主', 1},            // U+4E3B, low byte ';'
        {char16_t(0xF83B), 1},
        {char16_t(0xFF3B), 1},
        {char16_t(0xFFFF), 1},
        {u'x', 1},
    };
    for (const Case& c : cases) {
        const String text = String(u"ab") + c.middle + u"cd";
        EXPECT_EQ(CountWordsW(text, semicolon), c.words) << int(c.middle);
        // "ab" and the middle character fill positions 1 to 3, so a second word can start only at
        // 4. If the middle one does not separate, the whole text is a single word and the answer
        // is 0.
        EXPECT_EQ(NthWordPos(2, text, semicolon), c.words == 2 ? 4 : 0) << int(c.middle);
    }
    // Where char is signed, this delimiter is a negative value. It still has to match both the
    // wide character 0x00F5 and the narrow byte 0xF5, but not 0xF8F5, which shares just the low
    // byte.
    const TWordDelimiters highByte("\xF5");
    EXPECT_EQ(CountWordsW(String(u"ab") + char16_t(0xF5) + u"cd", highByte), 2);
    EXPECT_EQ(CountWordsW(String(u"ab") + char16_t(0xF8F5) + u"cd", highByte), 1);
    // The literal is in two pieces because a hex escape takes every hex digit that follows:
    // written as one, the "cd" would become part of the escape.
    EXPECT_EQ(CountWordsA("ab\xF5" "cd", highByte), 2);
}

// --- String edits --------------------------------------------------------

TEST(SkinStringEdits, RemovingReplacingAndTrailingSlashes) {
    struct RemoveCase {
        const char16_t* text;
        char16_t c;
        const char16_t* result;
    };
    // Every occurrence goes, so the doubled && leaves nothing behind, unlike in menu text, where
    // it stands for one visible ampersand.
    for (const RemoveCase& c : {RemoveCase{u"&File &&Open", u'&', u"File Open"}, RemoveCase{u"", u'&', u""},
                                RemoveCase{u"aaa", u'a', u""}, RemoveCase{u"abc", u'x', u"abc"}})
        EXPECT_EQ(RemoveChar(c.text, c.c), c.result) << String(c.text);

    struct ReplaceCase {
        const char16_t* text;
        const char16_t* oldText;
        const char16_t* newText;
        const char16_t* result;
    };
    // In the first row the match takes the first two letters and gives "b", then the search goes
    // on at the third "a", which is left over: "ba". Replacing "a" by "aa" must carry on behind
    // the inserted text, since going back over it would find a new match each time. An empty
    // search text leaves the input as it is.
    for (const ReplaceCase& c : {
             ReplaceCase{u"aaa", u"aa", u"b", u"ba"}, // left to right, not overlapping
             ReplaceCase{u"aaa", u"aa", u"aa", u"aaa"},
             ReplaceCase{u"a.b.c", u".", u"::", u"a::b::c"},
             ReplaceCase{u"Abc abc", u"abc", u"x", u"Abc x"}, // case matters
             ReplaceCase{u"abc", u"", u"x", u"abc"},         // nothing to look for
             ReplaceCase{u"abc", u"abc", u"", u""},
             ReplaceCase{u"x", u"xy", u"z", u"x"},
             ReplaceCase{u"a", u"a", u"aa", u"aa"}, // the replacement is not searched again
         })
        EXPECT_EQ(ReplaceAllText(c.text, c.oldText, c.newText), c.result) << String(c.text) << " " << String(c.oldText);

    // A single letter is taken as a drive and gets a colon as well, so "C" gives "C:\" while "dir"
    // gives "dir\". A closing forward slash is turned into a backslash, but one inside the path
    // stays: "a/b" becomes "a/b\". An empty path stays empty and does not become the root.
    struct SlashCase {
        const char16_t* path;
        const char16_t* result;
    };
    for (const SlashCase& c : {SlashCase{u"", u""}, SlashCase{u"C", u"C:\\"}, SlashCase{u"dir/", u"dir\\"},
                               SlashCase{u"dir\\", u"dir\\"}, SlashCase{u"dir", u"dir\\"}, SlashCase{u"/", u"\\"},
                               SlashCase{u"C:", u"C:\\"}, SlashCase{u"a/b", u"a/b\\"}})
        EXPECT_EQ(IncludeTrailingSlash(c.path), c.result) << String(c.path);
}

// --- Rectangles and small arithmetic --------------------------------------

TEST(SkinRectangles, OverlapIsFalseForTouchingApartOrEmptyRectangles) {
    // Right and bottom edges lie outside the rectangle, so this one covers pixels 10 to 19 each
    // way. That is why a neighbour starting at 20 only touches it, while one starting at 19 shares
    // the pixel (19, 19).
    const TRect a{10, 10, 20, 20};
    struct Case {
        TRect b;
        bool overlap;
    };
    // The empty and inverted rows need a check of their own. For {12, 12, 12, 18} the usual edge
    // comparisons all hold (12 < 20, 12 > 10, 12 < 20, 18 > 10), so comparing edges alone would
    // report an overlap with a rectangle that has no pixels.
    const Case cases[] = {
        {{20, 10, 30, 20}, false}, // shares the right edge
        {{0, 10, 10, 20}, false},  // shares the left edge
        {{10, 0, 20, 10}, false},  // above, touching
        {{10, 20, 20, 30}, false}, // below, touching
        {{19, 19, 30, 30}, true},  // one pixel in common
        {{0, 0, 11, 11}, true},
        {{12, 12, 14, 14}, true},  // inside
        {{0, 0, 100, 100}, true},  // around
        {{12, 12, 12, 18}, false}, // empty B inside A
        {{15, 15, 12, 18}, false}, // inverted B
        {{30, 30, 40, 40}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RectsOverlap(a, c.b), c.overlap) << c.b.Left << "," << c.b.Top << "," << c.b.Right << "," << c.b.Bottom;
}

TEST(SkinRectangles, SizesClampOnlyWhenAsked) {
    // The sizes are right minus left and bottom minus top, and an inverted rectangle gives
    // negative ones: {5, 7, 0, 0} is -5 by -7. The flag turns those into 0 and changes nothing
    // else, so {-3, -3, -3, 2} is 0 wide and 2 - (-3) = 5 high either way.
    struct Case {
        TRect r;
        int width, clampedWidth, height, clampedHeight;
    };
    for (const Case& c : {Case{{0, 0, 5, 7}, 5, 5, 7, 7}, Case{{5, 7, 0, 0}, -5, 0, -7, 0},
                          Case{{-3, -3, -3, 2}, 0, 0, 5, 5}}) {
        EXPECT_EQ(RectWidth(c.r, false), c.width);
        EXPECT_EQ(RectWidth(c.r, true), c.clampedWidth);
        EXPECT_EQ(RectHeight(c.r, false), c.height);
        EXPECT_EQ(RectHeight(c.r, true), c.clampedHeight);
    }
}

TEST(SkinRectangles, BetweenMinMaxSwapAndChoice) {
    // The two bounds may come in either order and both belong to the range, so 9 lies between 9
    // and 1, and 3 lies between 3 and 3.
    struct Case {
        int value, bound1, bound2;
        bool between;
    };
    for (const Case& c : {Case{5, 1, 9, true}, Case{5, 9, 1, true}, Case{1, 1, 9, true}, Case{9, 9, 1, true},
                          Case{0, 1, 9, false}, Case{10, 9, 1, false}, Case{3, 3, 3, true}})
        EXPECT_EQ(IsBetween(c.value, c.bound1, c.bound2), c.between) << c.value << " " << c.bound1 << " " << c.bound2;
    EXPECT_EQ(MaxOf(-2, 3), 3);
    EXPECT_EQ(MinOf(-2, 3), -2);
    int a = 1, b = 2;
    SwapInt(a, b);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(ChooseStr(true, u"a", u"b"), u"a");
    EXPECT_EQ(ChooseStr(false, u"a", u"b"), u"b");
    EXPECT_EQ(ChooseInt(false, 1, 2), 2);
    // All four values differ, so two arguments stored in each other's field would show. The -3
    // checks that LParam keeps its sign.
    const TMessage message = MakeMessageRec(0xA100, 7, -3, 42);
    EXPECT_EQ(message.Msg, 0xA100u);
    EXPECT_EQ(message.WParam, WPARAM(7));
    EXPECT_EQ(message.LParam, LPARAM(-3));
    EXPECT_EQ(message.Result, LRESULT(42));
    // Only a null first argument and the two offsets are passed in. The fill colour and the Ready
    // flag checked below are set by the function itself.
    const TCacheInfo cache = MakeCacheInfo(nullptr, 3, -4);
    EXPECT_EQ(cache.X, 3);
    EXPECT_EQ(cache.Y, -4);
    EXPECT_EQ(cache.FillColor, TColor(0xFF00FF));
    EXPECT_TRUE(cache.Ready);
}

// --- Published properties by name ------------------------------------------

enum class TSkinProbeOption {
    // There are 34 elements on purpose: spo32 and spo33 lie beyond what 32 bits can hold, which
    // the set tests below rely on. Shortening the list would take away their boundary.
    spo00, spo01, spo02, spo03, spo04, spo05, spo06, spo07, spo08, spo09, spo10, spo11,
    spo12, spo13, spo14, spo15, spo16, spo17, spo18, spo19, spo20, spo21, spo22, spo23,
    spo24, spo25, spo26, spo27, spo28, spo29, spo30, spo31, spo32, spo33,
};
using enum TSkinProbeOption;
// The lookups below find elements by their names as text, so this list repeats the enum and the
// two have to be kept in step.
RTL_ENUM(TSkinProbeOption, spo00, spo01, spo02, spo03, spo04, spo05, spo06, spo07, spo08, spo09, spo10, spo11,
         spo12, spo13, spo14, spo15, spo16, spo17, spo18, spo19, spo20, spo21, spo22, spo23, spo24, spo25, spo26,
         spo27, spo28, spo29, spo30, spo31, spo32, spo33);
using TSkinProbeOptions = TSet<TSkinProbeOption>;

enum class TSkinProbeMode { spmPlain, spmGlass, spmFlat };
using enum TSkinProbeMode;
RTL_ENUM(TSkinProbeMode, spmPlain, spmGlass, spmFlat);

// A component with one published property of each kind the by-name functions tell apart: a set, an
// integer, an enum, a string and an object. The plain getters let a test see directly what a write
// by name did or left alone.
class TSkinProbe : public TComponent {
    RTL_CLASS(TSkinProbe, TComponent);

public:
    explicit TSkinProbe(TComponent* owner) : TComponent(owner) {}

    TSkinProbeOptions Options() const { return options_; }
    void SetOptions(TSkinProbeOptions value) { options_ = value; }
    int Level() const { return level_; }
    void SetLevel(int value) { level_ = value; }
    TSkinProbeMode Mode() const { return mode_; }
    void SetMode(TSkinProbeMode value) { mode_ = value; }
    String Caption() const { return caption_; }
    void SetCaption(const String& value) { caption_ = value; }
    TStringList* Lines() const { return lines_.get(); }
    // The contents are copied into the probe's own list and the passed pointer is not kept, so the
    // caller still owns its list and the pointer from Lines() stays the same.
    void SetLines(TStringList* value) { lines_->Assign(value); }

private:
    TSkinProbeOptions options_;
    // The starting values 3 and spmGlass are neither 0 nor -1, so a real read cannot be mistaken
    // for a zeroed field or for the -1 that means "no such ordinal".
    int level_ = 3;
    TSkinProbeMode mode_ = spmGlass;
    String caption_;
    std::unique_ptr<TStringList> lines_ = std::make_unique<TStringList>();
};

// These names are what the by-name functions can find. A property added to the class stays unknown
// to them until it is listed here.
RTL_PUBLISHED(TSkinProbe, c) {
    c.Property("Options", &TSkinProbe::Options, &TSkinProbe::SetOptions);
    c.Property("Level", &TSkinProbe::Level, &TSkinProbe::SetLevel);
    c.Property("Mode", &TSkinProbe::Mode, &TSkinProbe::SetMode);
    c.Property("Caption", &TSkinProbe::Caption, &TSkinProbe::SetCaption);
    c.Property("Lines", &TSkinProbe::Lines, &TSkinProbe::SetLines);
}

TEST(SkinPropertiesByName, OrdinalAndObjectPropertiesAnswerOnlyWhenPresentAndOfTheirKind) {
    TSkinProbe probe(nullptr);
    EXPECT_TRUE(HasPropByName(&probe, u"Level"));
    EXPECT_TRUE(HasPropByName(&probe, u"level"));
    EXPECT_TRUE(HasPropByName(&probe, u"Name")); // the component's own
    EXPECT_FALSE(HasPropByName(&probe, u"SkinSection"));
    EXPECT_FALSE(HasPropByName(nullptr, u"Level"));

    // The answer is the probe's own list, not a copy. A property of another kind and a missing one
    // both give null, so the result does not tell the two apart.
    EXPECT_EQ(GetObjPropByName(&probe, u"Lines"), probe.Lines());
    EXPECT_EQ(GetObjPropByName(&probe, u"Level"), nullptr);
    EXPECT_EQ(GetObjPropByName(&probe, u"Missing"), nullptr);

    // Each row reads, writes and reads again. For a property that is missing or no ordinal the
    // answer is -1 both times and the write is ignored. An ordinal that really holds -1 would look
    // the same, so code that must know the difference has to ask HasPropByName.
    struct Case {
        const char16_t* name;
        int64_t before;
        int64_t set;
        int64_t after;
    };
    const Case cases[] = {
        {u"Level", 3, 40, 40},
        {u"Mode", int64_t(spmGlass), int64_t(spmFlat), int64_t(spmFlat)},
        {u"Caption", -1, 5, -1}, // a string is no ordinal
        {u"Options", -1, 5, -1},
        {u"Missing", -1, 5, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetOrdPropByName(&probe, c.name), c.before) << String(c.name);
        SetOrdPropByName(&probe, c.name, c.set);
        EXPECT_EQ(GetOrdPropByName(&probe, c.name), c.after) << String(c.name);
    }
    // Reading Caption and Options by name gives -1 whatever they hold, so only the getters can
    // show that the attempts to write 5 left them unchanged.
    EXPECT_EQ(probe.Caption(), u"");
    EXPECT_EQ(probe.Options(), TSkinProbeOptions{});
    EXPECT_EQ(GetOrdPropByName(nullptr, u"Level"), -1);
    SetOrdPropByName(nullptr, u"Level", 1); // nothing to set
}

TEST(SkinPropertiesByName, SetElementsAreFoundAmongTheFirstThirtyTwoOnly) {
    TSkinProbe probe(nullptr);
    // spo32 and spo33 are in the set and are still reported as absent below: the limit goes by the
    // element's position, not by what the set holds. spo01 is the ordinary case of an element that
    // is not in the set.
    probe.SetOptions({spo00, spo05, spo31, spo32, spo33});
    struct Case {
        const char16_t* element;
        bool has;
    };
    for (const Case& c : {Case{u"spo00", true}, Case{u"SPO05", true}, Case{u"spo31", true}, Case{u"spo32", false},
                          Case{u"spo33", false}, Case{u"spo01", false}, Case{u"nonsense", false}})
        EXPECT_EQ(SetPropHasElement(&probe, u"Options", c.element), c.has) << String(c.element);
    EXPECT_FALSE(SetPropHasElement(&probe, u"Level", u"spo00"));
    EXPECT_FALSE(SetPropHasElement(&probe, u"Missing", u"spo00"));
    EXPECT_FALSE(SetPropHasElement(nullptr, u"Options", u"spo00"));
}

TEST(SkinPropertiesByName, ChangingSetElementsAddsAndRemovesWholeNamesAndAlwaysAnswersFalse) {
    struct Case {
        TSkinProbeOptions before;
        const char16_t* element;
        bool add;
        TSkinProbeOptions after;
    };
    // The added or removed element is matched as a whole name: "spo1" occurs inside "spo10" and
    // "spo11" but removes neither. Adding spo32 next to spo33 works, so changing a set reaches
    // elements that SetPropHasElement does not see.
    const Case cases[] = {
        {{}, u"spo03", true, {spo03}}, // into an empty set
        {{spo01, spo02}, u"spo03", true, {spo01, spo02, spo03}},
        {{spo01, spo03}, u"spo03", true, {spo01, spo03}}, // already there
        {{spo01, spo02, spo03}, u"spo01", false, {spo02, spo03}}, // first
        {{spo01, spo02, spo03}, u"spo02", false, {spo01, spo03}}, // middle
        {{spo01, spo02, spo03}, u"spo03", false, {spo01, spo02}}, // last
        {{spo02}, u"spo02", false, {}},                           // only
        {{spo01, spo02}, u"spo03", false, {spo01, spo02}},        // not there
        // A name inside another one's name is not that element.
        {{spo10, spo11}, u"spo1", false, {spo10, spo11}},
        {{spo33}, u"spo32", true, {spo32, spo33}},
    };
    for (const Case& c : cases) {
        TSkinProbe probe(nullptr);
        probe.SetOptions(c.before);
        // The result is false even when the set was changed, so it says nothing about success; the
        // comparison with c.after is the real check.
        EXPECT_FALSE(ChangeSetPropElement(&probe, u"Options", c.element, c.add));
        EXPECT_EQ(probe.Options(), c.after) << String(c.element) << (c.add ? " added" : " removed");
    }
    TSkinProbe probe(nullptr);
    EXPECT_FALSE(ChangeSetPropElement(&probe, u"Missing", u"spo01", true));
    EXPECT_FALSE(ChangeSetPropElement(&probe, u"Level", u"spo01", true));
    EXPECT_EQ(probe.Level(), 3);
    EXPECT_FALSE(ChangeSetPropElement(nullptr, u"Options", u"spo01", true));
}

// --- System values -------------------------------------------------------

TEST(SkinSystemValues, CaptionFontComesFromTheNonClientMetrics) {
    NONCLIENTMETRICSW metrics{};
    // Windows goes by cbSize to tell which layout of the structure the caller uses, so it has to
    // be filled in before the call.
    metrics.cbSize = sizeof metrics;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
    // The height is compared with its sign, because a negative lfHeight means character height and
    // a positive one cell height. Only 0 is ruled out below.
    EXPECT_EQ(GetCaptionFontHeight(), metrics.lfCaptionFont.lfHeight);
    EXPECT_NE(GetCaptionFontHeight(), 0);

    const HFONT font = CreateCaptionFont();
    ASSERT_NE(font, nullptr);
    LOGFONTW created{};
    // The font is read back through GDI, which shows what it was really created with. GetObjectW
    // returns the number of bytes stored, and 0 when it fails.
    ASSERT_NE(GetObjectW(ToGdiObject(font), sizeof created, &created), 0);
    EXPECT_EQ(created.lfHeight, metrics.lfCaptionFont.lfHeight);
    EXPECT_EQ(created.lfWeight, metrics.lfCaptionFont.lfWeight);
    EXPECT_NE(CreateCaptionFont(), font) << "a new font each time";
    DeleteObject(ToGdiObject(font));
}

TEST(SkinSystemValues, MinimizeAnimationRoundTrip) {
    // This relies on nothing having switched the animation off earlier in the same run.
    ASSERT_TRUE(IsMinAnimationOn()) << "on until set";
    // The repeated false shows that setting is no toggle. The row ends with true, which leaves the
    // setting on, as it was found.
    for (bool on : {false, false, true, false, true}) {
        SetMinAnimation(on);
        EXPECT_EQ(IsMinAnimationOn(), on);
    }
}

TEST(SkinSystemValues, WindowsXPOrLaterByTheVersionRecord) {
    EXPECT_TRUE(IsWinXPOrLater()) << "the program reports NT 6.1";
    struct Case {
        uint32_t major, minor;
        bool xpOrLater;
    };
    // XP is version 5.1, and neither number is enough alone: 4.90 has a high minor but is too old,
    // while 6.0 and 10.0 have minor 0 and must pass. The minor number counts only when the major
    // one is 5.
    for (const Case& c : {Case{4, 0, false}, Case{4, 90, false}, Case{5, 0, false}, Case{5, 1, true},
                          Case{5, 2, true}, Case{6, 0, true}, Case{6, 1, true}, Case{10, 0, true}}) {
        // Starting from the host's record keeps its other fields filled, so the two version
        // numbers are all that differs between the rows.
        TWindowsVersionRecord version = HostVersionRecord();
        version.MajorVersion = c.major;
        version.MinorVersion = c.minor;
        EXPECT_EQ(IsWinXPOrLater(version), c.xpOrLater) << c.major << "." << c.minor;
    }
}

TEST(SkinSystemValues, ErrorMessagesAreErrorBoxesWithAnOkButton) {
    TRecordingMessageBoxes recorder;
    // Declared after the recorder, so it is destroyed first and the recorder outlives the time in
    // which boxes are sent to it.
    TMessageBoxServiceScope scope(recorder);
    ShowErrorMessage(u"Skin file is damaged");
    ASSERT_EQ(recorder.Boxes.size(), 1u);
    EXPECT_EQ(recorder.Boxes[0].Text, u"Skin file is damaged");
    EXPECT_EQ(recorder.Boxes[0].Caption, u"Error");
    // Icon and buttons are number groups within the flags, not single bits, so each is masked out
    // and compared. MB_OK is 0 and could not be found by testing a bit.
    EXPECT_EQ(recorder.Boxes[0].Flags & MB_ICONMASK, MB_ICONERROR);
    EXPECT_EQ(recorder.Boxes[0].Flags & MB_TYPEMASK, MB_OK);
}

// --- The message pump on the test clock ------------------------------------

struct TSkinPumpWindow {
    // A window procedure is a plain function without an object, so it is static and stores what it
    // gets in a static list. That list outlives each case and has to be cleared between them.
    static LRESULT Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        if (msg == kPing) {
            // Each ping is stamped with the tick count at the moment it is dispatched, so the test
            // can tell when it ran and not just that it did.
            received.push_back({GetTickCount64(), wParam});
            return 0;
        }
        // Everything else must go to the default procedure: answering 0 to WM_NCCREATE, for one,
        // would make CreateWindowExW fail.
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    static constexpr UINT kPing = WM_APP + 17;
    struct TReceived {
        uint64_t at;
        WPARAM value;
    };
    static inline std::vector<TReceived> received;
};

TEST(SkinMessagePump, WaitingRunsPostedMessagesForTheWholePeriodOfTheClockAcrossItsWrap) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = TSkinPumpWindow::Proc;
    windowClass.lpszClassName = u"SkinPumpWindow";
    RegisterClassW(&windowClass);
    const HWND window = CreateWindowExW(0, u"SkinPumpWindow", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);

    struct Case {
        uint64_t startMs;
        uint32_t waitMs;
    };
    // The second start puts GetTickCount 20 ms before its wrap to 0.
    for (const Case& c : {Case{1000, 50}, Case{0xFFFFFFFFull - 20, 50}, Case{5000, 0}, Case{7000, 3}}) {
        // The manual clock starts at the row's time. In the second row the 32-bit count ends at
        // 0xFFFFFFFF - 20 + 50 - 2^32 = 29, below where it began. Comparing it with a start or end
        // time would go wrong there, while the unsigned difference still gives 50.
        TManualClock clock(c.startMs);
        TSkinPumpWindow::received.clear();
        ASSERT_TRUE(PostMessageW(window, TSkinPumpWindow::kPing, 7, 0));
        WaitProcessingMessages(c.waitMs);
        // The wait has to move the clock by exactly the time asked for. The 3 ms row would show a
        // wait that advances in larger steps and overshoots.
        EXPECT_EQ(clock.Now() - c.startMs, c.waitMs) << "start " << c.startMs;
        if (c.waitMs > 0) {
            ASSERT_EQ(TSkinPumpWindow::received.size(), 1u) << "start " << c.startMs;
            // The ping was posted before the wait, so it must be handled before any time passes
            // and not at the end of the period.
            EXPECT_EQ(TSkinPumpWindow::received[0].at, c.startMs);
            EXPECT_EQ(TSkinPumpWindow::received[0].value, WPARAM(7));
        } else {
            EXPECT_TRUE(TSkinPumpWindow::received.empty()) << "no time, no pumping";
            MSG msg;
            // With no time to wait the ping is still queued. It is taken out here without being
            // dispatched, since otherwise the next row would receive two pings where it expects
            // one.
            while (PeekMessageW(&msg, window, 0, 0, PM_REMOVE)) {
            }
        }
    }
    // The window goes first, because a class cannot be unregistered while a window of it still
    // exists.
    DestroyWindow(window);
    UnregisterClassW(u"SkinPumpWindow", nullptr);
}

// --- Files and folders ---------------------------------------------------

TEST(SkinFiles, IconsOfTheProgramAndOfOtherFiles) {
    const String program = ProgramFileName();
    struct Case {
        String file;
        UINT flags;
        int size; // 0: no icon
    };
    // The test files go into the folder named by this environment variable, which has to be set
    // for the run.
    const String home = String::FromUtf8(std::getenv("OSTREL_HOME"));
    const String other = home + u"/plain.txt";
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before its icon is asked for.
    std::ofstream(other.ToUtf8()) << "text";
    const Case cases[] = {
        {program, SHGFI_LARGEICON, 32},
        {program, SHGFI_SMALLICON, 16},
        {home + u"/missing.exe", SHGFI_LARGEICON, 0},
        {other, SHGFI_LARGEICON, 0}, // the shell has no icon for it
        {String(), SHGFI_LARGEICON, 0},
    };
    for (const Case& c : cases) {
        // Failure is a null pointer, not an empty icon, so callers have to check before use. The
        // flag decides the size: 32 pixels for the large icon, 16 for the small one.
        const std::unique_ptr<TIcon> icon = GetFileIcon(c.file, c.flags);
        if (c.size == 0) {
            EXPECT_EQ(icon, nullptr) << c.file;
        } else {
            ASSERT_NE(icon, nullptr) << c.file;
            EXPECT_FALSE(icon->Empty());
            EXPECT_EQ(icon->Width(), c.size);
            EXPECT_EQ(icon->Height(), c.size);
        }
    }
}

TEST(SkinFiles, TheProgramFolderAndTheFileSearch) {
    const String folder = GetAppFolder();
    // The folder comes with its closing slash, so a file name can be appended directly, as the
    // next line does.
    ASSERT_TRUE(folder.ends_with(u'/'));
    EXPECT_EQ(folder + ExtractFileName(ProgramFileName()), ProgramFileName());

    // A subfolder of its own keeps other files from matching the *.skn pattern and adding names to
    // the result.
    const String home = String::FromUtf8(std::getenv("OSTREL_HOME")) + u"/skinsearch";
    ASSERT_TRUE(ForceDirectories(home));
    for (const char16_t* name : {u"/a.skn", u"/b.skn", u"/c.txt"}) std::ofstream((home + name).ToUtf8()) << "x";
    TSearchRec found;
    std::vector<String> names;
    // The search functions return 0 for a hit and something else when nothing is left. The same
    // record is filled again for each hit, so the name is copied out before the next step.
    for (int rc = SkinFindFirst(home + u"/*.skn", faAnyFile, found); rc == 0; rc = SkinFindNext(found))
        names.push_back(found.Name);
    SkinFindClose(found);
    // The order in which a folder lists its files is not fixed, so the names are sorted before
    // they are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<String>{u"a.skn", u"b.skn"}));
    // The record can serve for a new search because the first one has been closed. Here nothing
    // matches, so the very first call already answers with a value other than 0.
    EXPECT_NE(SkinFindFirst(home + u"/*.none", faAnyFile, found), 0);
    SkinFindClose(found);
}

} // namespace
