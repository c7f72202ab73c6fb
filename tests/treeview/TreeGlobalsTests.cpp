#include <gtest/gtest.h>

#include "TreeDibFixture.h"
#include "platform/rtl/ClassInfo.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/UnitRegistry.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiUnits.h"
#include "platform/win/icons/Icons.h"
#include "platform/win/system/SystemColors.h"
#include "platform/win/system/SystemMetrics.h"
#include "treeview/TreeGlobals.h"
#include "treeview/TreeUnits.h"
#include "treeview/ViewStringTree.h"

namespace {

// Stand-ins for the base tree and the string tree.
class TGlobalsBaseTree : public TObject {
    RTL_CLASS(TGlobalsBaseTree, TObject);
};
class TGlobalsStringTree : public TGlobalsBaseTree {
    RTL_CLASS(TGlobalsStringTree, TGlobalsBaseTree);
};

// What set-up and tear-down asked of the system.
struct TSystemCallCounts {
    // The two OLE fields count calls, but the two timer fields add up the periods asked for. One
    // request of 1 ms gives 1; a second such request would give 2.
    int oleInitialize = 0, oleUninitialize = 0, timeBeginPeriod = 0, timeEndPeriod = 0;
    // What the replaced OLE initialisation returns. SetUp resets it to S_OK, so a test that wants
    // a failure must set it after SetUp and before the first tree.
    HRESULT oleAnswer = S_OK;
};
// At namespace scope because the replacement functions in SetUp are lambdas without captures and
// can reach only globals.
TSystemCallCounts gSystemCalls;

} // namespace

RTL_PUBLISHED_NONE(TGlobalsBaseTree);
RTL_PUBLISHED_NONE(TGlobalsStringTree);

// The framework's units and the tree's started, and the system calls counted;
// the units are finished at the end.
class TreeGlobalsTest : public testing::Test {
protected:
    void SetUp() override {
        // Must come before the table is swapped: what an earlier test set up is then undone
        // through the functions that were in place until now, and is not counted here.
        FinalizeTreeGlobals(); // what the trees of earlier tests set up
        saved_ = TreeSystemCalls();
        // Cleared after the finalisation above and before the counting functions go in, so that
        // each test starts from zero and with a succeeding OLE answer.
        gSystemCalls = TSystemCallCounts{};
        // The fields are filled by position, so the order of the functions must match the order in
        // TTreeSystemCalls. The timer functions return 0, the multimedia timer's code for success.
        TreeSystemCalls() = TTreeSystemCalls{
            [](LPVOID) { ++gSystemCalls.oleInitialize; return gSystemCalls.oleAnswer; },
            [] { ++gSystemCalls.oleUninitialize; },
            [](uint32_t period) { gSystemCalls.timeBeginPeriod += int(period); return 0u; },
            [](uint32_t period) { gSystemCalls.timeEndPeriod += int(period); return 0u; },
            nullptr, // no test here reads the clipboard
        };
        RegisterUiUnits(units_);
        RegisterTreeUnits(units_);
        units_.Initialize();
    }
    void TearDown() override {
        // Finish the units while the counting functions are still in the table. With the two lines
        // swapped, system calls made during finalisation would reach the saved functions although
        // the set-up had only been counted.
        units_.Finalize();
        TreeSystemCalls() = saved_;
    }

    // Sets up without constructing a tree. Calling it again stands for a further tree, which must
    // change nothing.
    static void SetUpForTrees() { SetUpTreeGlobals(TGlobalsBaseTree::StaticClass(), TGlobalsStringTree::StaticClass()); }

    // The colour image Index of Set shows at (X, Y) when drawn transparently over green.
    static uint32_t ImagePixel(TTreeImageSet set, int index, int x, int y) {
        // The list must exist, so the globals have to be set up before this is called; the pointer
        // is used without a check.
        TCustomImageList* list = TreeImageSet(set);
        TTreeDib dib(list->Width(), list->Height());
        // Green serves as the marker for transparent: where the image leaves a pixel out, the
        // result is 0x00FF00. The value reads the same in COLORREF and DIB order, so it needs no
        // conversion.
        dib.Fill(0x00FF00);
        ImageList_Draw(list->Handle(), index, dib.Dc(), 0, 0, ILD_TRANSPARENT);
        // Masks off the top byte, which is no part of the colour, so that callers can compare with
        // plain 0xRRGGBB values.
        return dib.At(x, y) & 0xFFFFFF;
    }

private:
    TUnitRegistry units_;
    TTreeSystemCalls saved_{};
};

namespace {

// A COLORREF as the pixel a 32-bit DIB stores.
uint32_t DibPixelOf(COLORREF color) { return (color & 0xFF) << 16 | (color & 0xFF00) | (color >> 16 & 0xFF); }

} // namespace

// No tree is made here, so nothing was acquired and nothing may be released. The explicit call
// follows the one in SetUp, which makes it also a check that finalising twice does no harm.
TEST_F(TreeGlobalsTest, FinalisationWithoutATreeLeavesOleAndTheTimerAlone) {
    FinalizeTreeGlobals();
    EXPECT_EQ(gSystemCalls.oleUninitialize, 0);
    EXPECT_EQ(gSystemCalls.timeEndPeriod, 0);
    EXPECT_FALSE(TreeGlobals().Initialized);
    EXPECT_EQ(ClipboardFormatRegistry(), nullptr);
}

TEST_F(TreeGlobalsTest, TheFirstTreeSetsUpOnceAndFinalisationUndoesIt) {
    SetUpForTrees();
    // A reference to the live state, not a snapshot, taken after the set-up whose results it
    // shows.
    const TTreeGlobalState& state = TreeGlobals();
    EXPECT_TRUE(state.Initialized);
    EXPECT_TRUE(state.OleInitialized);
    EXPECT_TRUE(state.MmxAvailable);
    EXPECT_TRUE(state.WideTextPlatform);
    EXPECT_TRUE(state.VistaOrLater);
    EXPECT_FALSE(state.Windows2000 || state.WindowsXP);
    // Windows returns the same id whenever the same format name is registered, so registering it
    // again here yields the id that the set-up should have stored.
    EXPECT_EQ(state.ReferenceFormat, RegisterClipboardFormatW(u"View Tree Reference"));
    EXPECT_EQ(state.Formats.Csv, RegisterClipboardFormatW(u"CSV"));
    EXPECT_EQ(gSystemCalls.oleInitialize, 1);
    EXPECT_EQ(gSystemCalls.timeBeginPeriod, 1) << "one request of 1 ms";
    // An assertion rather than an expectation, because the next line dereferences the registry.
    ASSERT_NE(ClipboardFormatRegistry(), nullptr);
    // The seven are tree data, HTML, RTF without objects, RTF, CSV, Unicode text and plain text,
    // as the test of the priority order further down lists them.
    EXPECT_EQ(ClipboardFormatRegistry()->Entries().size(), 7u);

    SetUpForTrees(); // a second tree
    EXPECT_EQ(gSystemCalls.oleInitialize, 1);
    EXPECT_EQ(gSystemCalls.timeBeginPeriod, 1);
    EXPECT_EQ(ClipboardFormatRegistry()->Entries().size(), 7u) << "the formats are registered once";

    FinalizeTreeGlobals();
    // Exactly one release for the one successful initialisation, although set-up was asked for
    // twice: the calls are not counted per tree.
    EXPECT_EQ(gSystemCalls.oleUninitialize, 1);
    EXPECT_EQ(gSystemCalls.timeEndPeriod, 1);
    EXPECT_FALSE(TreeGlobals().Initialized);
    EXPECT_EQ(ClipboardFormatRegistry(), nullptr);
    // Walks the sets by number, so a set added within kTreeImageSetCount is checked too. The
    // number is streamed to tell which set was left behind.
    for (int set = 0; set < kTreeImageSetCount; ++set) EXPECT_EQ(TreeImageSet(TTreeImageSet(set)), nullptr) << set;
}

TEST_F(TreeGlobalsTest, AFailedOleInitialisationIsNotUndone) {
    // Set after SetUp has reset the answer and before the first set-up asks for it.
    gSystemCalls.oleAnswer = E_FAIL;
    SetUpForTrees();
    EXPECT_FALSE(TreeGlobals().OleInitialized);
    EXPECT_NE(TreeImageSet(TTreeImageSet::SystemFlatCheck), nullptr) << "set-up goes on";
    FinalizeTreeGlobals();
    // OLE wants an uninitialise only for an initialise that succeeded. The timer period was
    // granted independently, so it is still given back once, as the next line checks.
    EXPECT_EQ(gSystemCalls.oleUninitialize, 0);
    EXPECT_EQ(gSystemCalls.timeEndPeriod, 1);
}

TEST_F(TreeGlobalsTest, EveryCheckSetHas25ImagesAndTheUtilitiesNine) {
    SetUpForTrees();
    // The two system sets take their size from the menu check metrics plus 3, so it varies with
    // the machine: a metric of 13 gives images of 16 pixels. The other sets are fixed at 16 x 16.
    const int systemWidth = GetSystemMetrics(SM_CXMENUCHECK) + 3, systemHeight = GetSystemMetrics(SM_CYMENUCHECK) + 3;
    const struct {
        TTreeImageSet set;
        int count, width, height;
    } cases[] = {
        {TTreeImageSet::LightCheck, 25, 16, 16},  {TTreeImageSet::DarkCheck, 25, 16, 16},
        {TTreeImageSet::LightTick, 25, 16, 16},   {TTreeImageSet::DarkTick, 25, 16, 16},
        {TTreeImageSet::Flat, 25, 16, 16},        {TTreeImageSet::XP, 25, 16, 16},
        {TTreeImageSet::Utilities, 9, 16, 16},    {TTreeImageSet::SystemCheck, 25, systemWidth, systemHeight},
        {TTreeImageSet::SystemFlatCheck, 25, systemWidth, systemHeight},
    };
    for (const auto& c : cases) {
        TCustomImageList* list = TreeImageSet(c.set);
        // Stops the test on a missing list, since the lines below use the pointer.
        ASSERT_NE(list, nullptr) << int(c.set);
        EXPECT_EQ(list->Count(), c.count) << int(c.set);
        EXPECT_EQ(list->Width(), c.width) << int(c.set);
        EXPECT_EQ(list->Height(), c.height) << int(c.set);
        if (c.set == TTreeImageSet::Utilities) continue; // its image 0 is the left drop mark
        // Every pixel of image 0 must still show the green backdrop, meaning that the image draws
        // nothing at all. The assertion stops at the first stray pixel instead of reporting
        // hundreds.
        for (int y = 0; y < list->Height(); ++y)
            for (int x = 0; x < list->Width(); ++x)
                ASSERT_EQ(ImagePixel(c.set, 0, x, y), 0x00FF00u) << "image 0 is blank; set " << int(c.set);
    }
}

TEST_F(TreeGlobalsTest, TheSystemSetShowsMixedBoxesAsImages17To20) {
    SetUpForTrees();
    const TTreeImageSet set = TTreeImageSet::SystemCheck;
    const int size = TreeImageSet(set)->Width();
    // The mark: where a checked box differs from an unchecked one.
    std::vector<std::pair<int, int>> mark;
    // Finds the mark by comparing image 13 (checked) with image 9 (unchecked) instead of relying
    // on fixed coordinates, because the size of this set follows the system metrics.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (ImagePixel(set, 13, x, y) != ImagePixel(set, 9, x, y)) mark.emplace_back(x, y);
    // Without this, an empty mark would let the loop below pass without checking anything.
    ASSERT_FALSE(mark.empty());
    // Both are turned into DIB order, as ImagePixel returns 0xRRGGBB while GetSysColor returns a
    // COLORREF.
    const uint32_t shadow = DibPixelOf(GetSysColor(COLOR_BTNSHADOW)), text = DibPixelOf(GetSysColor(COLOR_BTNTEXT));
    for (const auto& [x, y] : mark) {
        EXPECT_EQ(ImagePixel(set, 13, x, y), text) << x << "," << y;
        // Mixed boxes carry the same mark as checked ones, but in the shadow colour: the pixels
        // that are text coloured in image 13 must be shadow coloured in 17 to 20.
        for (int image = 17; image <= 20; ++image)
            EXPECT_EQ(ImagePixel(set, image, x, y), shadow) << "image " << image << " at " << x << "," << y;
        // The counter-check: the unchecked boxes 9 to 12 must not have the shadow colour there, or
        // the test above would not tell a mixed box from an empty one.
        for (int image = 9; image <= 12; ++image)
            EXPECT_NE(ImagePixel(set, image, x, y), shadow) << "image " << image << " at " << x << "," << y;
    }
}

TEST_F(TreeGlobalsTest, ColourMappedSetsFollowTheSystemColours) {
    SetUpForTrees();
    // The middle of a light check box, normal and pressed, and the XP set's own colour there.
    EXPECT_EQ(ImagePixel(TTreeImageSet::LightCheck, 9, 7, 7), DibPixelOf(GetSysColor(COLOR_WINDOW)));
    EXPECT_EQ(ImagePixel(TTreeImageSet::LightCheck, 11, 7, 7), DibPixelOf(GetSysColor(COLOR_BTNFACE)));
    EXPECT_EQ(ImagePixel(TTreeImageSet::DarkCheck, 9, 2, 2), DibPixelOf(GetSysColor(COLOR_BTNTEXT)))
        << "the dark frame's inner ring";
    EXPECT_EQ(ImagePixel(TTreeImageSet::LightCheck, 9, 0, 0), 0x00FF00u) << "the strip's magenta is transparent";
    // The XP set keeps its own colours, so only the presence of ink is checked, not a particular
    // system colour.
    EXPECT_NE(ImagePixel(TTreeImageSet::XP, 13, 7, 7), 0x00FF00u);
}

TEST_F(TreeGlobalsTest, ASystemColourChangeReloadsTheColourMappedSetsOnly) {
    // Constructing the tree sets up the globals, so SetUpForTrees is not needed. It has to come
    // before the table's lists are touched, as they do not exist earlier.
    TBaseViewTree tree(nullptr);
    const struct {
        TTreeImageSet set;
        int countAfter;
    } cases[] = {
        {TTreeImageSet::LightCheck, 25}, {TTreeImageSet::DarkCheck, 25}, {TTreeImageSet::LightTick, 25},
        {TTreeImageSet::DarkTick, 25},   {TTreeImageSet::Flat, 25},      {TTreeImageSet::Utilities, 9},
        {TTreeImageSet::XP, 0},
    };
    // Emptying the shared lists makes a reload visible: a set that is loaded again gets its count
    // back, one that is left alone stays at 0. That is why XP is expected to have 0 images.
    for (const auto& c : cases) TreeImageSet(c.set)->Clear();
    tree.Perform(WM_SYSCOLORCHANGE);
    for (const auto& c : cases) EXPECT_EQ(TreeImageSet(c.set)->Count(), c.countAfter) << int(c.set);
    // The count alone would not show that the colours were mapped again, so one pixel is compared
    // with the current window colour.
    EXPECT_EQ(ImagePixel(TTreeImageSet::LightCheck, 9, 7, 7), DibPixelOf(GetSysColor(COLOR_WINDOW)));
}

TEST_F(TreeGlobalsTest, AMissingStripFailsItsAssertionByName) {
    TImageList list(nullptr);
    try {
        // Loads into a list of its own, so the shared sets are not touched by the failure.
        LoadCheckImageSet(list, u"VT_MISSING", true);
        ADD_FAILURE() << "nothing raised";
    } catch (const EAssertionFailed& e) {
        // Only the beginning is compared, which leaves room for text after it. The beginning must
        // contain the resource name, so that the failing strip can be told from the message.
        EXPECT_TRUE(e.Message().Std().starts_with(u"Internal image \"VT_MISSING\" is missing or corrupt."))
            << e.Message();
    }
}

TEST_F(TreeGlobalsTest, TheHeaderSplitCursorTakesItsScreenSlotAndTheVerticalSplitNone) {
    SetUpForTrees();
    const HCURSOR split = Screen().Cursors(crHeaderSplit);
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    POINT hotSpot{};
    // Stops here on failure, because the pixel lookup below would otherwise index an empty vector.
    ASSERT_TRUE(CursorPixels(split, width, height, pixels, hotSpot));
    EXPECT_EQ(width, 32);
    EXPECT_EQ(height, 32);
    EXPECT_EQ(hotSpot.x, 16);
    EXPECT_EQ(hotSpot.y, 16);
    // The pixels lie row by row, 32 to a row, so the hot spot (16, 16) is element 16 * 32 + 16 =
    // 528. The top byte is the alpha, and 0xFF means opaque.
    EXPECT_EQ(pixels[size_t(hotSpot.y) * 32 + size_t(hotSpot.x)] >> 24, 0xFFu) << "the bar under the hot spot";
    EXPECT_EQ(Screen().Cursors(crVertSplit), nullptr) << "no picture of its own";
}

namespace {

// Keeps the order of the formats, since order is priority and the callers compare whole vectors.
std::vector<CLIPFORMAT> FormatIdsOf(const TFormatEtcArray& formats) {
    std::vector<CLIPFORMAT> ids;
    for (const FORMATETC& format : formats) ids.push_back(format.cfFormat);
    return ids;
}

} // namespace

TEST_F(TreeGlobalsTest, TheFirstTreeSetsUpForTheTreeClassesAndASecondTreeDoesNot) {
    TBaseViewTree first(nullptr);
    EXPECT_TRUE(TreeGlobals().Initialized);
    EXPECT_NE(TreeImageSet(TTreeImageSet::SystemCheck), nullptr);
    // A tree of another class than the first: the set-up happens once for all tree classes, not
    // once per class, so the counts below stay at 1.
    TViewStringTree second(nullptr);
    EXPECT_EQ(gSystemCalls.oleInitialize, 1);
    EXPECT_EQ(gSystemCalls.timeBeginPeriod, 1);
    ASSERT_NE(ClipboardFormatRegistry(), nullptr);
    EXPECT_EQ(ClipboardFormatRegistry()->Entries().size(), 7u);
}

TEST_F(TreeGlobalsTest, AStringTreeCollectsEveryFormatInPriorityOrderAndABaseTreeOnlyTreeData) {
    TViewStringTree stringTree(nullptr);
    TBaseViewTree baseTree(nullptr);
    const TTreeFormatIds& ids = TreeGlobals().Formats;
    const TClipboardFormatList& registry = *ClipboardFormatRegistry();
    TFormatEtcArray formats;
    registry.CollectFormats(stringTree.ClassType(), formats);
    EXPECT_EQ(FormatIdsOf(formats), (std::vector<CLIPFORMAT>{ids.TreeData, ids.Html, ids.RtfNoObjects, ids.Rtf,
                                                             ids.Csv, CF_UNICODETEXT, CF_TEXT}));
    // The array still holds the seven formats of the string tree. Getting a single one back shows
    // that CollectFormats replaces the contents rather than appending to them.
    registry.CollectFormats(baseTree.ClassType(), formats);
    EXPECT_EQ(FormatIdsOf(formats), std::vector<CLIPFORMAT>{ids.TreeData});
    TStringList allowed;
    allowed.Add(u"CSV");
    // The optional list of names narrows the result to the formats that are both registered for
    // the class and named in it.
    registry.CollectFormats(stringTree.ClassType(), formats, &allowed);
    EXPECT_EQ(FormatIdsOf(formats), std::vector<CLIPFORMAT>{ids.Csv});
}

TEST_F(TreeGlobalsTest, ATreesClipboardFormatsTakeOnlyNamesRegisteredForItsClass) {
    TViewStringTree stringTree(nullptr);
    TBaseViewTree baseTree(nullptr);
    const struct {
        TBaseViewTree* tree;
        const char16_t* name;
        bool taken;
    } cases[] = {
        {&stringTree, u"CSV", true},          {&stringTree, u"rich text format", true},
        {&stringTree, u"View Tree Data", true}, {&stringTree, u"Unicode text", true},
        {&stringTree, u"No Such Format", false}, {&baseTree, u"View Tree Data", true},
        {&baseTree, u"CSV", false},           {&baseTree, u"Plain text", false},
    };
    for (const auto& c : cases) {
        TVTClipboardFormats& list = *c.tree->ClipboardFormats();
        // Read before each Add, since the list keeps growing over the cases for the same tree. A
        // refused name must return a negative index and leave the count as it was.
        const int count = list.Count();
        const int index = list.Add(c.name);
        EXPECT_EQ(index >= 0, c.taken) << c.tree->ClassName() << " " << String(c.name);
        EXPECT_EQ(list.Count(), count + (c.taken ? 1 : 0)) << String(c.name);
    }
    // By now the base tree holds one entry, its tree data. HTML is registered for the string tree
    // only, so the insertion is refused and the count stays at 1.
    baseTree.ClipboardFormats()->Insert(0, u"HTML Format");
    EXPECT_EQ(baseTree.ClipboardFormats()->Count(), 1) << "inserting follows the same rule";
}

TEST_F(TreeGlobalsTest, TheCheckImagesInUseFollowTheCheckImageKind) {
    TBaseViewTree tree(nullptr);
    EXPECT_EQ(tree.CheckImageKind(), ckSystemDefault);
    // The kind already reads ckSystemDefault, yet the light check images are used until
    // SetCheckImageKind is called. The last table row below shows the system set after such a
    // call.
    EXPECT_EQ(tree.CheckImages(), TreeImageSet(TTreeImageSet::LightCheck)) << "until a kind is set";
    TCustomImageList custom(nullptr, 16, 16);
    // The order matters at the end: the last row leaves ckSystemDefault in use, which the first
    // check after the loop relies on. ckCustom gives null because no custom list has been assigned
    // yet.
    const struct {
        TCheckImageKind kind;
        TCustomImageList* inUse;
    } cases[] = {
        {ckLightCheck, TreeImageSet(TTreeImageSet::LightCheck)},
        {ckDarkCheck, TreeImageSet(TTreeImageSet::DarkCheck)},
        {ckLightTick, TreeImageSet(TTreeImageSet::LightTick)},
        {ckDarkTick, TreeImageSet(TTreeImageSet::DarkTick)},
        {ckFlat, TreeImageSet(TTreeImageSet::Flat)},
        {ckXP, TreeImageSet(TTreeImageSet::XP)},
        {ckCustom, nullptr},
        {ckSystemFlat, TreeImageSet(TTreeImageSet::SystemFlatCheck)},
        {ckSystemDefault, TreeImageSet(TTreeImageSet::SystemCheck)},
    };
    for (const auto& c : cases) {
        tree.SetCheckImageKind(c.kind);
        EXPECT_EQ(tree.CheckImages(), c.inUse) << int(c.kind);
    }
    tree.SetCustomCheckImages(&custom);
    EXPECT_EQ(tree.CheckImages(), TreeImageSet(TTreeImageSet::SystemCheck)) << "not the kind in use";
    tree.SetCheckImageKind(ckCustom);
    EXPECT_EQ(tree.CheckImages(), &custom);
    // The custom list is declared after the tree and so is destroyed before it. Clearing it here
    // keeps the tree from holding a pointer to a list that is gone.
    tree.SetCustomCheckImages(nullptr);
}
