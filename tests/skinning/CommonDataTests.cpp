// The skin state of one skinned thing on hand-built managers: the section
// setter and the commands it sends its owner, the update bracket, the colours
// it shows and answers to its children, the plain-paint test, the default
// sections of the control kinds, the parent whose font colours a control
// takes, the published properties, and the cached image copied around the
// children that stand over it.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/graphics/Bitmap32Fixture.h"
#include "../skins/LayeredWindowsScope.h"
#include "../skins/SkinAwareControls.h"
#include "PixelProbes.h"
#include "SkinningFixture.h"
#include "platform/rtl/ClassInfo.h"
#include "platform/rtl/Properties.h"
#include "platform/ui/CustomControl.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/stdctrls/Panel.h"
#include "platform/win/Constants.h"
#include "platform/win/controls/ControlConstants.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/window/Windows.h"
#include "skinning/common/CommonData.h"
#include "skins/Bitmap32Blend.h"
#include "skins/SkinManager.h"
#include "skins/SkinManagerOptions.h"

namespace commondatatest {

// A windowed control that publishes its skin data, as skinned containers do.
class TPublishingPanel : public TCustomControl {
    RTL_CLASS(TPublishingPanel, TCustomControl);

public:
    // The skin data gets the control itself as its owner. As a member of the derived class it is
    // destroyed before the TCustomControl base is, so it does not outlive the control it points
    // to.
    explicit TPublishingPanel(TComponent* owner) : TCustomControl(owner), data_(std::make_unique<TsCommonData>(this)) {}
    TsCommonData* SkinData() const { return data_.get(); }
    // Ignores its argument: data_ is the sole owner of the object, so writing the property leaves
    // the object in place and takes over nothing.
    void SetSkinData(TsCommonData*) {}

private:
    std::unique_ptr<TsCommonData> data_;
};

// The parent font test hands ParentFontSkinIndex a label, a default and a manager but no skin
// data, so the panels' data has to be found by walking up from the label. This property is how a
// panel offers it.
RTL_PUBLISHED(TPublishingPanel, c) { c.Property("SkinData", &TPublishingPanel::SkinData, &TPublishingPanel::SetSkinData); }

// A section of a hand-built skin.
TsGeneralData Section(const char16_t* name, TColor color = 0, int transparency = 0) {
    // Fields not set here keep the defaults of TsGeneralData; tests add image percent, gradient,
    // border index and the like afterwards.
    TsGeneralData s;
    s.ClassName = name;
    s.Color = color;
    s.Transparency = transparency;
    // Colour and transparency go into the section itself and into both Props entries, so a test
    // gets the same value whichever of them the called code reads. Gradients are not mirrored this
    // way: a test has to set the field it needs, GradientPercent or Props[0].GradientPercent.
    s.Props[0].Color = s.Props[1].Color = color;
    s.Props[0].Transparency = s.Props[1].Transparency = transparency;
    return s;
}

// A mask of a hand-built skin with those margins.
TsMaskData Mask(TsSkinManager& manager, const char16_t* section, const char16_t* name, int wl, int wt, int wr, int wb,
                int drawMode = 0) {
    // The mask only points to its manager and is not added to it; the caller pushes it to
    // manager.ma. Its position there is the number that BorderIndex, ImgTL or TextureNormal refer
    // to, so the order of the pushes matters. The margins are narrowed to 16 bits.
    TsMaskData m;
    m.ClassName = section;
    m.PropertyName = name;
    m.WL = int16_t(wl);
    m.WT = int16_t(wt);
    m.WR = int16_t(wr);
    m.WB = int16_t(wb);
    m.DrawMode = int16_t(drawMode);
    m.Manager = &manager;
    return m;
}

// Counts the entries with that command and ignores lParam, the second half of each pair. Tests
// clear the list just before the step they measure, because setting up a manager or section can
// send commands too.
int CountOf(const std::vector<std::pair<uint16_t, LPARAM>>& received, uint16_t command) {
    return int(std::count_if(received.begin(), received.end(), [command](const auto& r) { return r.first == command; }));
}

// The pixel of a 32-bit bitmap as a colour (0x00BBGGRR).
TColor ColourAt(TBitmap& bitmap, int x, int y) {
    // The bitmap holds 0xAARRGGBB while TColor has red in the low byte, so red and blue change
    // places and alpha is dropped. For example 0xFF2040A0 gives 0xA04020.
    const uint32_t p = graphicstest::Pixel(bitmap, x, y);
    return TColor(((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF));
}

// A parent that answers SkinCmdGetBackground with its image, X and Y as given.
void AnswerWithImage(TSkinPanel* parent, TBitmap* image) {
    // The panel's previous window procedure is read into inner while the lambda is being built,
    // before SetWindowProc replaces it; read later, it would be this lambda and the call would
    // never end. The image is only pointed to, so it has to live as long as background questions
    // may arrive.
    parent->SetWindowProc([parent, inner = parent->WindowProc(), image](TMessage& m) {
        if (m.Msg == SkinMessage && HIWORD(m.WParam) == SkinCmdGetBackground && m.LParam) {
            auto& info = *reinterpret_cast<TacBackgroundInfo*>(m.LParam);
            // X and Y are deliberately not written here: an asker that put its own offset into the
            // question gets it back, and that lets the tests check the sums.
            info.BgType = kBgTypeImage;
            info.Bmp = image;
            m.Result = 1;
            return;
        }
        inner(m);
    });
}

// Hosts controls in a window and makes the skin message known.
class CommonData : public ::testing::Test {
protected:
    // The host is a member of the fixture, and GoogleTest builds a new fixture for each test, so
    // controls and canned answers of one test do not reach the next. Within one test the loops
    // share the same host.
    TSkinPanel* Root() { return host_.Root(); }

private:
    TSkinCommandHost host_;
};

// --- The section and the update bracket ---------------------------------------------------------

TEST_F(CommonData, SectionSetterStoresUpperCaseAndSkipsOnlyTheSameRawValue) {
    // Declared before the TsCommonData objects, so it is destroyed after them. Its only section is
    // at index 0, hence SkinIndex 0 means found and -1 means not found.
    TsSkinManager manager(nullptr);
    manager.gd.push_back(Section(u"EDIT"));
    struct TCase {
        const char* name;
        const char16_t* before; // null: never set
        const char16_t* value;
        const char16_t* stored;
        int refreshes, removals;  // commands the owner gets
    };
    // The new value is compared as given with the stored upper-case one. "EDIT" over "EDIT" is
    // therefore skipped, while "edit" over "EDIT" counts as different, runs the whole update and
    // sends one refresh, although the stored text ends up the same.
    const std::vector<TCase> cases{
        {"lower case is stored upper case", nullptr, u"edit", u"EDIT", 1, 0},
        {"empty becomes UNKNOWN, a section the skin lacks", nullptr, u"", u"UNKNOWN", 0, 1},
        {"the same value does nothing", u"EDIT", u"EDIT", u"EDIT", 0, 0},
        {"the same name in other letters runs again", u"EDIT", u"edit", u"EDIT", 1, 0},
        {"a section the skin lacks", u"EDIT", u"Panel", u"PANEL", 0, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TSkinPanel* root = Root();
        auto* owner = Child<TSkinGraphic>(root, "owner");
        TsCommonData data(owner);
        data.SetSkinManager(&manager);
        if (c.before) data.SetSkinSection(c.before);
        // Setting the manager and the earlier section has already sent commands; without clearing
        // them the counts below would include the preparation.
        owner->received.clear();
        data.SetSkinSection(c.value);
        EXPECT_EQ(data.SkinSection(), String(c.stored));
        EXPECT_EQ(CountOf(owner->received, SkinCmdRefresh), c.refreshes);
        EXPECT_EQ(CountOf(owner->received, SkinCmdSkinRemoved), c.removals);
        EXPECT_EQ(data.SkinIndex, String(c.stored) == u"EDIT" ? 0 : -1);
        // Looks at each command received, not just the counted ones: refresh and removal both
        // carry the manager, by which an owner can tell whose skin is meant.
        for (const auto& r : owner->received) EXPECT_EQ(r.second, LPARAM(&manager)) << "the manager in lParam";
    }
}

// Two separate reasons for silence: the updating flag, and an owner without a parent. In both
// cases the section is still looked up, so SkinIndex is right once painting resumes or a parent
// appears.
TEST_F(CommonData, SectionSetterWhileUpdatingOrWithoutParentSendsNothing) {
    TsSkinManager manager(nullptr);
    manager.gd.push_back(Section(u"EDIT"));
    TSkinPanel* root = Root();
    auto* owner = Child<TSkinGraphic>(root, "owner");
    TsCommonData data(owner);
    data.SetSkinManager(&manager);
    owner->received.clear();
    data.SetUpdating(true);
    data.SetSkinSection(u"edit");
    EXPECT_EQ(data.SkinIndex, 0) << "indexes follow all the same";
    EXPECT_TRUE(owner->received.empty());

    // This list is not cleared before the check, so it also shows that setting the manager sends
    // nothing to an owner without a parent.
    TSkinGraphic orphan(nullptr, "orphan");
    TsCommonData orphaned(&orphan);
    orphaned.SetSkinManager(&manager);
    orphaned.SetSkinSection(u"edit");
    EXPECT_TRUE(orphan.received.empty());
    EXPECT_EQ(orphaned.SkinIndex, 0);
}

// The updating flag and the bracket count are kept apart. Two begins send two commands and raise
// the count to 2. The first end clears the flag and leaves the count at 1 without telling the
// owner; the second brings it to 0 and sends the single end command. Code that needs the outermost
// end must look at the count, not at the flag.
TEST_F(CommonData, EndUpdateAllowsPaintingAtOnceButTellsTheOwnerOnlyAtTheOutermost) {
    TSkinPanel* root = Root();
    auto* owner = Child<TSkinGraphic>(root, "owner");
    TsCommonData data(owner);
    data.BeginUpdate();
    data.BeginUpdate();
    EXPECT_TRUE(data.UpdatingFlag());
    EXPECT_TRUE(data.CtrlSkinState() & kCtrlSkinStateInUpdate);
    EXPECT_EQ(CountOf(owner->received, SkinCmdBeginUpdate), 2);

    data.EndUpdate();
    EXPECT_FALSE(data.UpdatingFlag()) << "cleared although one bracket is still open";
    EXPECT_FALSE(data.CtrlSkinState() & kCtrlSkinStateInUpdate);
    EXPECT_EQ(data.UpdateCount(), 1);
    EXPECT_EQ(CountOf(owner->received, SkinCmdEndUpdate), 0);

    data.EndUpdate();
    EXPECT_EQ(data.UpdateCount(), 0);
    EXPECT_EQ(CountOf(owner->received, SkinCmdEndUpdate), 1);
}

TEST_F(CommonData, ManagerSetterTellsTheOwnerWhetherItsSectionExists) {
    TsSkinManager fallback(nullptr); // the default manager when there was none
    TsSkinManager with(nullptr), without(nullptr), empty(nullptr);
    with.gd.push_back(Section(u"EDIT"));
    without.gd.push_back(Section(u"PANEL"));
    TSkinPanel* root = Root();
    auto* owner = Child<TSkinGraphic>(root, "owner");
    TsCommonData data(owner);
    // The section is chosen first, so it is the manager setter that has to look it up again and
    // pick the command by the result.
    data.SetSkinSection(u"EDIT");
    struct TCase {
        const char* name;
        TsSkinManager* manager;
        uint16_t command;
        int skinIndex;
    };
    // One TsCommonData runs through all the rows, so each row is a change from the manager before
    // it. Every row names another manager; repeating one would send nothing and fail the size
    // check.
    const std::vector<TCase> cases{
        {"a skin with the section", &with, SkinCmdRefresh, 0},
        {"a skin without it", &without, SkinCmdSkinRemoved, -1},
        {"no sections at all", &empty, SkinCmdSkinRemoved, -1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        owner->received.clear();
        data.SetSkinManager(c.manager);
        EXPECT_EQ(data.SkinIndex, c.skinIndex);
        // Must be an ASSERT: with an empty list the two lines below would read past its end.
        ASSERT_EQ(owner->received.size(), 1u);
        EXPECT_EQ(owner->received[0].first, c.command);
        EXPECT_EQ(owner->received[0].second, LPARAM(c.manager));
        owner->received.clear();
        data.SetSkinManager(c.manager);
        EXPECT_TRUE(owner->received.empty()) << "the same manager again";
    }
}

TEST_F(CommonData, IndexesFollowTheSectionItsMasksAndItsBackgroundKind) {
    struct TCase {
        const char* name;
        int imagePercent, gradientPercent;
        std::vector<int> modes; // first mode of each gradient step
        uint16_t bgType;
    };
    // BGType is a sum of bits: 4 for an image, and the gradient's kind in the low two bits, where
    // mode 0 gives 2, mode 1 gives 1 and mode 2 gives 3. An image with a horizontal gradient is 4
    // + 1 = 5. Only the first step's mode counts, so {0, 1} gives 2. A gradient needs both a
    // percent and at least one step; either alone gives 0.
    const std::vector<TCase> cases{
        {"plain", 0, 0, {}, 0},
        {"an image", 20, 0, {}, 0x4},
        {"a vertical gradient (mode 0)", 0, 50, {0, 1}, 2},
        {"a horizontal gradient (mode 1)", 0, 50, {1}, 1},
        {"a triangle gradient (mode 2)", 0, 50, {2}, 3},
        {"an image and a gradient", 20, 50, {1}, 0x5},
        {"a gradient percent without steps", 0, 50, {}, 0},
        {"steps without a gradient percent", 0, 0, {0}, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TsSkinManager manager(nullptr);
        TsGeneralData s = Section(u"PANEL");
        s.ImagePercent = c.imagePercent;
        s.GradientPercent = c.gradientPercent;
        for (int mode : c.modes) s.GradientArray.push_back(TsGradPie{0, 0, 50, mode, 0});
        // The border index is part of the section's data and points to the second mask pushed
        // below. The texture has no such number here: it has to be found among the masks by
        // section, name and image type.
        s.BorderIndex = 1;
        // A section and a mask of another name come first, so the expected indexes are 1 and 2. An
        // index left at 0 or a search that ignores the section name would show.
        manager.gd.push_back(Section(u"OTHER"));
        manager.gd.push_back(s);
        manager.ma.push_back(Mask(manager, u"OTHER", u"BORDER", 1, 1, 1, 1));
        manager.ma.push_back(Mask(manager, u"PANEL", u"BORDER", 1, 1, 1, 1));
        TsMaskData texture = Mask(manager, u"PANEL", u"PATTERN", 0, 0, 0, 0);
        texture.ImgType = itisaTexture;
        manager.ma.push_back(texture);
        TsCommonData data;
        data.SetSkinManager(&manager);
        // The three lines from here put the data into the opposite of what is expected later:
        // evaluated as plain, printing, background unchanged. Setting the section must undo the
        // first and the last and leave printing alone.
        data.PlainPaintEvaluated(true);
        data.BeginPrint(reinterpret_cast<HDC>(uintptr_t(0x5150)));
        data.BGChanged = false;
        data.SetSkinSection(u"PANEL");
        EXPECT_EQ(data.SkinIndex, 1);
        EXPECT_EQ(data.BorderIndex, 1);
        EXPECT_EQ(data.Texture, 2);
        EXPECT_EQ(data.HotTexture, -1);
        EXPECT_EQ(data.BGType(), c.bgType);
        EXPECT_TRUE(data.BGChanged);
        // The whole state is compared, not single bits, so the plain bit set above must be gone as
        // well. The data has no owner here; with a panel as owner the state would be worked out at
        // once.
        EXPECT_EQ(data.CtrlSkinState(), kCtrlSkinStateNotEvaluated | kCtrlSkinStatePrinting)
            << "not evaluated again; printing goes on";

        // For a section that is not found, the section index and the texture fall back to -1 and
        // the kind to 0, but the border index keeps its old value. Code reading BorderIndex
        // therefore has to check SkinIndex first.
        data.SetSkinSection(u"MISSING");
        EXPECT_EQ(data.SkinIndex, -1);
        EXPECT_EQ(data.Texture, -1);
        EXPECT_EQ(data.BorderIndex, 1) << "the border index is kept";
        EXPECT_EQ(data.BGType(), 0);
        manager.SetActive(false);
        // The name differs from the stored "MISSING", so the setter really runs; the -1 comes from
        // the inactive manager and not from the setter's shortcut for equal values.
        data.SetSkinSection(u"PANEL");
        EXPECT_EQ(data.SkinIndex, -1) << "an inactive manager";
    }
}

TEST_F(CommonData, PanelsWorkOutTheirPlainStateAndTellTheirChildren) {
    TsSkinManager manager(nullptr);
    manager.gd.push_back(Section(u"PANEL"));
    TsGeneralData gradient = Section(u"GRADIENT");
    gradient.GradientPercent = 40;
    manager.gd.push_back(gradient);
    TSkinPanel* root = Root();
    // A real TPanel, not the recording TSkinPanel: setting a section evaluates the plain state at
    // once for this kind of owner, while the TSkinPanel at the end of the test stays "not
    // evaluated".
    auto* panel = new TPanel(root);
    panel->SetParent(root);
    // One child with a window and one without, since the two are reached in different ways and
    // both have to be told.
    auto* child = Child<TSkinPanel>(panel, "child");
    auto* graphic = Child<TSkinGraphic>(panel, "graphic");
    TsCommonData data(panel);
    data.SetSkinManager(&manager);
    data.SetSkinSection(u"PANEL");
    // Both bits are masked out together: plain must be set and "not evaluated" must be clear. A
    // plain bit beside a set "not evaluated" bit would not pass.
    EXPECT_EQ(data.CtrlSkinState() & (kCtrlSkinStatePlain | kCtrlSkinStateNotEvaluated), kCtrlSkinStatePlain);
    EXPECT_FALSE(NeedsOwnCache(data));
    // Focus alone makes the cache necessary although the section is still plain, so NeedsOwnCache
    // depends on the present state as well as on the skin. Focus is taken back so that the
    // gradient alone decides in the next step.
    data.SetFocused(true);
    EXPECT_TRUE(NeedsOwnCache(data)) << "an active state paints through the cache";
    data.SetFocused(false);

    child->received.clear();
    graphic->received.clear();
    data.SetSkinSection(u"GRADIENT");
    // Zero means evaluated and found not plain, which differs from "not evaluated yet".
    EXPECT_EQ(data.CtrlSkinState() & (kCtrlSkinStatePlain | kCtrlSkinStateNotEvaluated), 0);
    EXPECT_TRUE(NeedsOwnCache(data));
    EXPECT_EQ(CountOf(child->received, SkinCmdGetCtrlState), 0) << "indexes alone do not tell the children";
    // Telling the children is a step of its own: the section setter updates the panel's state
    // only, and this call with true passes the change on, once to each child.
    UpdatePlainPaint(data, true);
    for (auto* received : {&child->received, &graphic->received}) {
        ASSERT_EQ(CountOf(*received, SkinCmdGetCtrlState), 1);
        EXPECT_EQ(received->back().second, 1) << "lParam 1: evaluate again";
    }

    // Other owners keep "not evaluated".
    auto* other = Child<TSkinPanel>(root, "other");
    TsCommonData plainOther(other);
    plainOther.SetSkinManager(&manager);
    plainOther.SetSkinSection(u"PANEL");
    EXPECT_EQ(plainOther.CtrlSkinState() & (kCtrlSkinStatePlain | kCtrlSkinStateNotEvaluated),
              kCtrlSkinStateNotEvaluated);
}

TEST_F(CommonData, UpdatingAsksTheParentUnlessTheFlagDecides) {
    TsSkinManager manager(nullptr);
    manager.gd.push_back(Section(u"PANEL"));
    TSkinPanel* root = Root();
    auto* owner = Child<TSkinGraphic>(root, "owner");
    struct TCase {
        const char* name;
        bool plain, flag;
        LRESULT parentAnswer;
        bool expected;
    };
    // The own flag is enough by itself. Without it the parent is asked, but only when the owner is
    // not plain: the fourth row has a parent answering 1 and still expects false.
    const std::vector<TCase> cases{
        {"own flag", false, true, 0, true},
        {"the parent updates", false, false, 1, true},
        {"neither", false, false, 0, false},
        {"plain: only the own flag", true, false, 1, false},
        {"plain with the flag", true, true, 0, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TsCommonData data(owner);
        data.SetSkinManager(&manager);
        data.PlainPaintEvaluated(c.plain);
        data.SetUpdating(c.flag);
        // The owner's parent is the root, so its canned answer is what Updating receives. It is
        // written anew for each row because the root is shared by all of them.
        root->answers[SkinCmdGetUpdating] = c.parentAnswer;
        EXPECT_EQ(data.Updating(), c.expected);
    }
    // DefaultManager is global and serves data that has no manager of its own. It is emptied to
    // get data without any manager and put back at the end, since later tests read the same
    // variable.
    TsSkinManager* saved = DefaultManager;
    DefaultManager = nullptr;
    TsCommonData managerless(owner);
    managerless.SetUpdating(true);
    EXPECT_FALSE(managerless.Updating()) << "without a manager";
    // No owner control, but a manager and a set flag: Updating is still false, so for a wrapped
    // window the flag does not hold painting back.
    TsCommonData wrapper(nullptr);
    wrapper.SetSkinManager(&manager);
    wrapper.SetUpdating(true);
    EXPECT_FALSE(wrapper.Updating()) << "a wrapped window waits for nothing above it, so command 6 repaints it";
    DefaultManager = saved;
}

TEST_F(CommonData, RepaintIfMovedOnlyForSeeThroughSectionsOverAParentThatNeedsIt) {
    TsSkinManager manager(nullptr);
    manager.gd.push_back(Section(u"SOLID", 0, 0));
    manager.gd.push_back(Section(u"GLASS", 0, 60));
    TSkinPanel* root = Root();
    auto* owner = Child<TSkinGraphic>(root, "owner");
    struct TCase {
        const char* name;
        const char16_t* section;
        bool urgent, enabled;
        LRESULT parentAnswer;
        bool expected;
    };
    // Urgent painting, a missing section and a disabled owner each give true although the parent
    // answers 0, so they are decided without it. For an enabled, skinned owner, transparency comes
    // next: the opaque row is false although the parent answers 1. Only for a see-through section
    // does the parent's answer decide.
    const std::vector<TCase> cases{
        {"opaque", u"SOLID", false, true, 1, false},
        {"see-through, the parent needs it", u"GLASS", false, true, 1, true},
        {"see-through, the parent does not", u"GLASS", false, true, 0, false},
        {"urgent", u"SOLID", true, true, 0, true},
        {"unskinned", u"NONE", false, true, 0, true},
        {"disabled", u"SOLID", false, false, 0, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TsCommonData data(owner);
        data.SetSkinManager(&manager);
        data.SetSkinSection(c.section);
        data.SetUrgentPainting(c.urgent);
        // The owner is shared by the rows, so its enabled state is set in each one; otherwise the
        // disabled row would affect any row added after it.
        owner->SetEnabled(c.enabled);
        root->answers[SkinCmdNeedsMoveRepaint] = c.parentAnswer;
        EXPECT_EQ(RepaintIfMoved(&data), c.expected);
    }
    // Without skin data there is nothing that could rule out a repaint, so the answer is true.
    EXPECT_TRUE(RepaintIfMoved(nullptr));
}

TEST_F(CommonData, CacheSizeAndBorderWidth) {
    TSkinPanel* root = Root();
    auto* owner = Child<TSkinGraphic>(root, "owner");
    owner->SetBounds(0, 0, 17, 9);
    TsCommonData data(owner);
    PrepareCacheBmp(data);
    ASSERT_NE(data.FCacheBmp, nullptr);
    EXPECT_EQ(data.FCacheBmp->Width(), 17);
    EXPECT_EQ(data.FCacheBmp->Height(), 9);
    EXPECT_EQ(data.FCacheBmp->PixelFormat(), pf32bit);
    // Remembers the object to show that a second call resizes the same bitmap; pointers to it held
    // elsewhere stay valid when the control changes size.
    TBitmap* first = data.FCacheBmp;
    owner->SetBounds(0, 0, 5, 6);
    PrepareCacheBmp(data);
    EXPECT_EQ(data.FCacheBmp, first) << "resized, not made again";
    EXPECT_EQ(data.FCacheBmp->Width(), 5);

    TsSkinManager manager(nullptr);
    // Two masks with the margins 3, 7, 2 and 5 that differ only in draw mode. The first gives the
    // largest margin, 7; the second, with mode 2, gives 0.
    manager.ma.push_back(Mask(manager, u"S", u"BORDER", 3, 7, 2, 5));
    manager.ma.push_back(Mask(manager, u"S", u"BORDER", 3, 7, 2, 5, 2));
    data.SetSkinManager(&manager);
    struct TCase {
        int border, expected;
    };
    // The list has two masks, so -1 and 5 lie outside it on either side. They must give 0 and must
    // not be used to read the list.
    for (const TCase& c : {TCase{0, 7}, TCase{1, 0}, TCase{-1, 0}, TCase{5, 0}}) {
        data.BorderIndex = c.border;
        EXPECT_EQ(MaxBorderWidth(data), c.expected) << c.border;
    }
}

TEST_F(CommonData, ParentCacheInfoFromWhatTheParentAnswers) {
    TsSkinManager manager(nullptr);
    manager.gd.push_back(Section(u"PANEL", 0x0A0B0C));
    auto parentImage = CreateBmp32(50, 50);
    TSkinPanel* root = Root();
    // The answer leaves X and Y as asked, so the 9 and 4 expected below are the owner's own Left
    // and Top as they were put into the question.
    AnswerWithImage(root, parentImage.get());
    auto* owner = Child<TSkinGraphic>(root, "owner");
    owner->SetBounds(9, 4, 10, 10);
    TsCommonData data(owner);
    data.SetSkinManager(&manager);
    data.SetSkinSection(u"PANEL");
    TCacheInfo cache;
    GetParentCacheInfo(data, cache);
    EXPECT_TRUE(cache.Ready);
    EXPECT_EQ(cache.Bmp, parentImage.get());
    EXPECT_EQ(cache.X, 9);
    EXPECT_EQ(cache.Y, 4);

    // The parent would still answer with its image, yet the result has no bitmap: once the section
    // is unknown the owner's own colour is used. The same cache record is passed again, which
    // shows that the earlier bitmap and Ready are overwritten.
    data.SetSkinSection(u"NONE");
    owner->SetColor(0x445566);
    GetParentCacheInfo(data, cache);
    EXPECT_FALSE(cache.Ready);
    EXPECT_EQ(cache.Bmp, nullptr);
    EXPECT_EQ(cache.FillColor, 0x445566) << "unskinned: its own colour";

    auto* window = Child<TSkinPanel>(root, "raw window");
    window->SetBounds(6, 3, 10, 10);
    // The variant for bare windows has no control or skin data to start from; it takes the place
    // from the window handle and puts the same question to the parent window.
    GetWndParentCacheInfo(window->Handle(), cache);
    EXPECT_TRUE(cache.Ready);
    EXPECT_EQ(cache.Bmp, parentImage.get());
    EXPECT_EQ(cache.X, 6) << "the window's place in its parent";
    EXPECT_EQ(cache.Y, 3);
    // The topmost window has no parent to ask, so the record must come back as the empty one,
    // although it still held the result of the call before.
    HWND top = GetAncestor(root->Handle(), GA_ROOT);
    GetWndParentCacheInfo(top, cache);
    EXPECT_EQ(cache.X, EmptyCacheInfo().X) << "no parent window";
    EXPECT_FALSE(cache.Ready);
}

// --- Published properties -----------------------------------------------------------------------

TEST_F(CommonData, PublishesItsFourPropertiesAndStoresOnlyAnOwnManager) {
    TsSkinManager own(nullptr), fallback(nullptr);
    TsSkinManager* saved = DefaultManager;
    DefaultManager = &fallback;
    TsCommonData data;
    std::vector<String> names;
    for (const TPropInfo* p : GetPropList(&data)) names.push_back(p->Name());
    // The whole list is compared, so a newly published property fails here until it is added, and
    // the names are expected in alphabetical order.
    EXPECT_EQ(names, (std::vector<String>{u"CustomColor", u"CustomFont", u"SkinManager", u"SkinSection"}));

    const TPropInfo* manager = GetPropInfo(&data, u"SkinManager");
    ASSERT_NE(manager, nullptr);
    EXPECT_FALSE(IsStoredProp(&data, manager)) << "the default manager is not stored";
    EXPECT_EQ(GetObjectProp(&data, manager), &fallback);
    SetObjectProp(&data, manager, &own);
    EXPECT_TRUE(IsStoredProp(&data, manager));
    EXPECT_EQ(data.SkinManager(), &own);
    // Writing the default manager explicitly is the same as choosing none: no own manager is kept,
    // and the property reads as it did before the first write.
    SetObjectProp(&data, manager, &fallback);
    EXPECT_EQ(data.OwnSkinManager(), nullptr) << "the default manager is kept as none";
    DefaultManager = saved;
}

// --- Colours --------------------------------------------------------------------------------------

TEST_F(CommonData, CtrlColorMixesTowardTheParentByTransparencyOutOfAHundred) {
    TsSkinManager manager(nullptr);
    struct TCase {
        const char* name;
        int transparency;
        bool customColor;
        bool skinned;
        TColor expected;
    };
    // The parent is white and the section black, so each channel is 255 times the transparency,
    // rounded: 25 percent gives 63.75, which becomes 64 or 0x40, and 50 percent gives 127.5, which
    // becomes 0x80. Cutting off the fraction would give 0x3F and 0x7F and fail.
    const std::vector<TCase> cases{
        {"opaque: the section's colour", 0, false, true, 0x000000},
        {"25 percent toward white", 25, false, true, 0x404040},
        {"half way", 50, false, true, 0x808080},
        {"fully transparent: the parent's", 100, false, true, 0xFFFFFF},
        {"an own colour when opaque", 0, true, true, 0x123456},
        {"unskinned: the owner's colour", 25, false, false, 0x123456},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the whole list with one section, so the index stays 0 while the transparency
        // changes from row to row.
        manager.gd.assign(1, Section(u"EDIT", 0x000000, c.transparency));
        TSkinPanel* root = Root();
        // The parent has to say that it is skinned and give its colour; these two answers supply
        // the white that is mixed in.
        root->answers[SkinCmdIsSkinned] = 1;
        root->answers[SkinCmdGetColor] = 0xFFFFFF;
        auto* owner = Child<TSkinGraphic>(root, "owner");
        owner->SetColor(0x123456);
        TsCommonData data(owner);
        data.SetSkinManager(&manager);
        data.SetSkinSection(c.skinned ? u"EDIT" : u"NONE");
        data.SetCustomColor(c.customColor);
        EXPECT_EQ(GetCtrlColor(data), c.expected);
    }
    // Neither an owner control nor a window: the button face.
    manager.gd.assign(1, Section(u"EDIT", 0x000000, 25));
    // The section is found and partly transparent, but there is neither an owner nor a window to
    // ask for the colour behind it, so the result is the system colour and not an unmixed section
    // colour.
    TsCommonData alone;
    alone.SetSkinManager(&manager);
    alone.SetSkinSection(u"EDIT");
    EXPECT_EQ(GetCtrlColor(alone), clBtnFace);
}

TEST_F(CommonData, EditKindsTakeTheSectionColoursTurnedByHueUnlessTheirOwn) {
    constexpr TColor kOwn = 0x123456, kOwnFont = 0x010101;
    struct TCase {
        const char* name;
        int coc;
        bool customColor, customFont;
        int hue;
        TColor colour, font;
    };
    // Colours have red in the low byte: 0x0000FF is red, and a turn by 120 degrees makes it green,
    // 0x00FF00; the blue font 0xFF0000 becomes red. CustomColor and CustomFont each protect their
    // own colour only. Kind 51 is not an edit kind, so the control keeps both of its colours.
    const std::vector<TCase> cases{
        {"an edit kind", 2, false, false, 0, 0x0000FF, 0xFF0000},
        {"turned by 120 degrees", 2, false, false, 120, 0x00FF00, 0x0000FF},
        {"its own colour", 2, true, false, 0, kOwn, 0xFF0000},
        {"its own font colour", 2, false, true, 0, 0x0000FF, kOwnFont},
        {"not an edit kind", 51, false, false, 0, kOwn, kOwnFont},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TsSkinManager manager(nullptr);
        TsGeneralData edit = Section(u"EDIT", 0x0000FF);
        edit.FontColor.Color = 0xFF0000;
        manager.gd.push_back(edit);
        TSkinPanel* root = Root();
        auto* owner = Child<TSkinPanel>(root, "owner");
        owner->SetColor(kOwn);
        owner->Font()->SetColor(kOwnFont);
        TsCommonData data(owner);
        // The kind and the two custom flags are set before the section, so any colours taken along
        // the way already follow them and do not overwrite what the row wants kept.
        data.COC = c.coc;
        data.SetSkinManager(&manager);
        data.SetCustomColor(c.customColor);
        data.SetCustomFont(c.customFont);
        data.SetSkinSection(u"EDIT");
        if (c.hue != 0)
            data.SetHUEOffset(c.hue); // takes the colours again
        else
            UpdateCtrlColors(data, false);
        EXPECT_EQ(owner->Color(), c.colour);
        EXPECT_EQ(owner->Font()->Color(), c.font);
    }
}

TEST_F(CommonData, ActiveStateByFocusAndMouseExceptForContainers) {
    TSkinPanel* root = Root();
    auto* owner = Child<TSkinGraphic>(root, "owner");
    struct TCase {
        const char* name;
        bool focused, mouseAbove, enabled;
        int coc;
        bool expected;
    };
    // Being disabled outweighs both focus and mouse. For kind 51 the mouse is ignored, so a
    // container does not light up while the pointer crosses it, but focus still counts.
    const std::vector<TCase> cases{
        {"idle", false, false, true, 2, false},
        {"focused", true, false, true, 2, true},
        {"under the mouse", false, true, true, 2, true},
        {"a container under the mouse", false, true, true, 51, false},
        {"a focused container", true, false, true, 51, true},
        {"disabled", true, true, false, 2, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        owner->SetEnabled(c.enabled);
        TsCommonData data(owner);
        data.SetFocused(c.focused);
        data.FMouseAbove = c.mouseAbove;
        data.COC = c.coc;
        EXPECT_EQ(IsActiveState(data), c.expected);
    }
    // Focus is set, so the false result comes from the missing owner alone.
    TsCommonData ownerless;
    ownerless.SetFocused(true);
    EXPECT_FALSE(IsActiveState(ownerless));
}

TEST_F(CommonData, AShownGlowGoesWhenTheMouseLeavesOrPressesOrWhenAskedTo) {
    // The first object in the test and so the last to go: its setting lasts until the manager and
    // the controls are gone.
    TLayeredWindowsScope layered(true);
    TsSkinManager manager(nullptr);
    manager.Effects->SetAllowGlowing(true);
    TsGeneralData glowing = Section(u"EDIT");
    glowing.GlowCount = 1;
    manager.gd.push_back(glowing);
    manager.gd.push_back(Section(u"PANEL"));
    TSkinPanel* root = Root();
    auto* owner = Child<TSkinGraphic>(root, "owner");
    constexpr int kShown = 3; // a glow window's index
    struct TCase {
        const char* name;
        const char16_t* section;
        bool allowed, mouseAbove, buttonDown, hideIfShown;
        int glowAfter;
    };
    // Two conditions come before all others: glowing must be allowed and the section must have a
    // glow. If either fails the index is left as it is, even though the mouse is outside, as in
    // the last two rows. After that, the mouse being away, a pressed left button or the hide
    // request each remove the glow and set the index to -1.
    const std::vector<TCase> cases{
        {"the mouse left", u"EDIT", true, false, false, false, -1},
        {"the left button is down", u"EDIT", true, true, true, false, -1},
        {"asked to hide a shown glow", u"EDIT", true, true, false, true, -1},
        {"still under the mouse: the glow stays", u"EDIT", true, true, false, false, kShown},
        {"glowing not allowed: nothing changes", u"EDIT", false, false, false, false, kShown},
        {"a section without a glow: nothing changes", u"PANEL", true, false, false, false, kShown},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        manager.Effects->SetAllowGlowing(c.allowed);
        TsCommonData data(owner);
        data.SetSkinManager(&manager);
        data.SetSkinSection(c.section);
        // Makes the data believe that a glow is on show without creating one, so the test only
        // follows the index.
        data.GlowShown(kShown);
        data.FMouseAbove = c.mouseAbove;
        // The control state is a copy: it is read, changed and written back. Both branches are
        // needed because the owner keeps the button state from the row before.
        TControlState state = owner->ControlState();
        if (c.buttonDown)
            state.Include(csLButtonDown);
        else
            state.Exclude(csLButtonDown);
        owner->SetControlState(state);
        ShowGlowFor(data, c.hideIfShown);
        EXPECT_EQ(data.GlowID(), c.glowAfter);
        data.GlowShown(-1); // nothing of the stand-in index to remove when freed
    }
}

// --- Plain paint ----------------------------------------------------------------------------------

TEST_F(CommonData, PlainPaintByBorderWidthsTransparencyAndImages) {
    struct TCase {
        const char* name;
        int wl, wt, wr, wb, drawMode; // the border mask; wl < 0: none
        int transparency, imagePercent;
        bool cornerImage;
        int expected;
    };
    // The border's opposite sides are added up, and each direction is tested by itself: 15 + 15 =
    // 30 is still plain, 16 + 15 = 31 is not. The centred row has thin sides of 2, so its draw
    // mode 4 is what rules it out. Partial transparency, an image or a corner image is each enough
    // to prevent plain painting.
    const std::vector<TCase> cases{
        {"no border mask", -1, 0, 0, 0, 0, 0, 0, false, 1},
        {"sides 15 + 15", 15, 2, 15, 2, 0, 0, 0, false, 1},
        {"sides 16 + 15", 16, 2, 15, 2, 0, 0, 0, false, 0},
        {"top and bottom 16 + 15", 2, 16, 2, 15, 0, 0, 0, false, 0},
        {"a centred border", 2, 2, 2, 2, 4, 0, 0, false, 0},
        {"partly transparent", -1, 0, 0, 0, 0, 40, 0, false, 0},
        {"an image", -1, 0, 0, 0, 0, 0, 10, false, 0},
        {"a corner image", -1, 0, 0, 0, 0, 0, 0, true, 0},
        {"see-through without a parent", -1, 0, 0, 0, 0, 100, 0, false, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TsSkinManager manager(nullptr);
        TsGeneralData s = Section(u"PANEL", 0, c.transparency);
        s.ImagePercent = c.imagePercent;
        if (c.wl >= 0) {
            manager.ma.push_back(Mask(manager, u"PANEL", u"BORDER", c.wl, c.wt, c.wr, c.wb, c.drawMode));
            // The border is the first mask pushed, so its index is 0.
            s.BorderIndex = 0;
        }
        if (c.cornerImage) {
            manager.ma.push_back(Mask(manager, u"PANEL", u"IMGTL", 0, 0, 0, 0));
            // Counted from the end of the list, so the index stays right whether or not a border
            // mask was pushed before it.
            s.ImgTL = int(manager.ma.size()) - 1;
        }
        manager.gd.push_back(s);
        TsCommonData data;
        data.SetSkinManager(&manager);
        data.SetSkinSection(u"PANEL");
        EXPECT_EQ(CalcPlainPaint(data), c.expected);
    }
    TsCommonData unskinned;
    EXPECT_EQ(CalcPlainPaint(unskinned), 1) << "no manager";
}

// A fully transparent section shows its parent, so it is plain exactly when the parent is and when
// it draws nothing of its own on top. CalcPlainPaint has three results: 1 for plain, 0 for not
// plain and 2 when it cannot tell yet. It must not be treated as a bool, because 2 would count as
// plain.
TEST_F(CommonData, SeeThroughPlainPaintFollowsTheParent) {
    TsSkinManager manager(nullptr);
    manager.gd.push_back(Section(u"PANEL", 0, 100));
    manager.gd.push_back(Section(u"TEXTURED", 0, 100));
    manager.ma.push_back(Mask(manager, u"TEXTURED", u"TEXTURE", 0, 0, 0, 0, 10));
    // Points to the only mask, at index 0. The section is as transparent as PANEL, so the texture
    // is the one thing that changes the result under a plain parent.
    manager.gd[1].TextureNormal = 0;
    TSkinPanel* root = Root();
    auto* owner = Child<TSkinGraphic>(root, "owner");
    TsCommonData data(owner);
    data.SetSkinManager(&manager);
    data.SetSkinSection(u"PANEL");
    root->answers[SkinCmdGetCtrlState] = kCtrlSkinStatePlain | 0x0800;
    EXPECT_EQ(CalcPlainPaint(data), 1) << "a plain parent";
    root->answers[SkinCmdGetCtrlState] = kCtrlSkinStateNotEvaluated;
    EXPECT_EQ(CalcPlainPaint(data), 0) << "a parent not plain";
    data.SetSkinSection(u"TEXTURED");
    root->answers[SkinCmdGetCtrlState] = kCtrlSkinStatePlain;
    EXPECT_EQ(CalcPlainPaint(data), 0) << "a texture drawn over the parent";

    auto* unplaced = new TSkinPanel(root, "no window yet");
    // Hidden before it is placed, so placing it does not create its window; the order matters for
    // the check that no handle has been allocated.
    unplaced->SetVisible(false);
    unplaced->SetParent(root);
    auto* child = Child<TSkinGraphic>(unplaced, "child");
    TsCommonData early(child);
    early.SetSkinManager(&manager);
    early.SetSkinSection(u"PANEL");
    // If the panel had a window the next check would test the ordinary path, so the test stops
    // here instead.
    ASSERT_FALSE(unplaced->HandleAllocated());
    EXPECT_EQ(CalcPlainPaint(early), 2) << "cannot tell before the parent has a window";
}

// --- Default sections -----------------------------------------------------------------------------

TEST_F(CommonData, DefaultSectionsOfTheControlKinds) {
    struct TCase {
        int coc;
        const char16_t* section;
    };
    // A null section marks a kind that the table does not name. Several kinds share a section, and
    // nearby numbers need not belong together: 10 and 11 differ, and 226 is known while 224 is
    // not.
    const std::vector<TCase> cases{
        {2, u"EDIT"},       {10, u"EDIT"},         {41, u"EDIT"},       {227, u"EDIT"},        {9, nullptr},
        {11, u"COMBOBOX"},  {82, u"COMBOBOX"},     {19, u"BAR"},        {20, u"BARTITLE"},     {33, u"CHECKBOX"},
        {152, u"CHECKBOX"}, {73, u"PANEL"},        {58, u"PANEL_LOW"},  {60, u"TOOLBAR"},      {56, u"DRAGBAR"},
        {57, u"TABSHEET"},  {226, u"GROUPBOX"},    {75, u"SPLITTER"},   {95, u"SPEEDBUTTON"},  {94, u"BUTTON"},
        {98, u"TOOLBUTTON"}, {143, u"PAGECONTROL"}, {151, u"STATUSBAR"}, {161, u"GAUGE"},       {165, u"TRACKBAR"},
        {0, nullptr},       {224, nullptr},        {300, nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.coc);
        TPanel owner(nullptr);
        // New data for each kind, because SetDefaultSection leaves a section that is already set
        // alone; a shared object would keep the first row's name.
        TsCommonData data(&owner);
        data.COC = c.coc;
        SetDefaultSection(data);
        // A kind the table does not name takes the owner's class name.
        EXPECT_EQ(data.SkinSection(), c.section ? String(c.section) : String(u"TPANEL"));
        // The lookup by kind gives an empty string for an unnamed kind. The fallback to the
        // owner's class name, here TPanel in upper case, is added by SetDefaultSection.
        EXPECT_EQ(DefaultSectionOfKind(c.coc), c.section ? String(c.section) : String());
    }
    // With neither a known kind nor an owner to take a class name from, the empty section turns
    // into UNKNOWN, as in the section setter's test.
    TsCommonData ownerless;
    SetDefaultSection(ownerless);
    EXPECT_EQ(ownerless.SkinSection(), String(u"UNKNOWN"));
    TsCommonData set;
    set.COC = 2;
    set.SetSkinSection(u"PANEL");
    SetDefaultSection(set);
    EXPECT_EQ(set.SkinSection(), String(u"PANEL")) << "a section already set stays";
}

// --- The background answer ------------------------------------------------------------------------

TEST_F(CommonData, BackgroundAnswerByTransparencyGradientAndCache) {
    constexpr TColor kSection = 0x2040A0, kGlobal = 0x0B0C0D, kOwn = 0x123456;
    auto parentImage = CreateBmp32(60, 40);
    struct TCase {
        const char* name;
        int transparency, gradient;
        bool cache, plain, bgChanged, customColor;
        uint8_t bgType;
        TColor colour;          // for a colour answer
        bool parentImageAnswer; // the parent's image, at the owner's offset
        bool ownImage;          // the owner's cache
    };
    // The number before each name is the branch of the answer. Fully transparent: the parent
    // answers, unless the owner is not plain and has an up-to-date cache. Partly transparent or
    // with a gradient: the owner's cache, or kKeyColor when there is none. Opaque without a
    // gradient: the section's colour, even when a cache exists. A custom colour comes before the
    // gradient and the cache.
    const std::vector<TCase> cases{
        {"1: see-through and plain: the parent answers", 100, 0, true, true, false, false, kBgTypeImage, 0, true, false},
        {"1: see-through without a cache", 100, 0, false, false, false, false, kBgTypeImage, 0, true, false},
        {"1: see-through with a cache out of date", 100, 0, true, false, true, false, kBgTypeImage, 0, true, false},
        {"5: see-through with a cache of its own", 100, 0, true, false, false, false, kBgTypeImage, 0, false, true},
        {"2: partly transparent without a cache", 40, 0, false, false, false, false, kBgTypeColor, kKeyColor, false,
         false},
        {"5: partly transparent with a cache", 40, 0, true, false, false, false, kBgTypeImage, 0, false, true},
        {"3: opaque and plain", 0, 0, true, false, false, false, kBgTypeColor, kSection, false, false},
        {"4: a gradient without a cache", 0, 30, false, false, false, false, kBgTypeColor, kKeyColor, false, false},
        {"4 and 5: a gradient with a cache", 0, 30, true, false, false, false, kBgTypeImage, kGlobal, false, true},
        {"an own colour", 0, 30, true, false, false, true, kBgTypeColor, kOwn, false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TsSkinManager manager(nullptr);
        TsGeneralData s = Section(u"PANEL", kSection, c.transparency);
        s.Props[0].GradientPercent = c.gradient;
        manager.gd.push_back(s);
        TsGeneralData global = Section(u"GLOBALINFO", kGlobal);
        manager.gd.push_back(global);
        // Tells the manager which section holds the global colours. The gradient row with a cache
        // expects this section's colour in the record beside the image.
        manager.ConstData.IndexGLobalInfo = 1;
        TSkinPanel* root = Root();
        AnswerWithImage(root, parentImage.get());
        auto* owner = Child<TSkinPanel>(root, "owner");
        owner->SetBounds(7, 5, 30, 20);
        owner->SetColor(kOwn);
        TsCommonData data(owner, c.cache);
        data.SetSkinManager(&manager);
        data.SetSkinSection(u"PANEL");
        // The settings from here to BGChanged follow the section, because setting a section marks
        // the background as changed and drops the evaluated plain state. Set earlier, the row's
        // values would be lost.
        data.SetCustomColor(c.customColor);
        data.PlainPaintEvaluated(c.plain);
        data.BGChanged = c.bgChanged;
        TacBackgroundInfo info;
        // The asker stands at (3, 2) in the owner and the owner at (7, 5) in the root. The
        // parent's image is therefore to be read from (10, 7), the owner's own cache from (3, 2).
        info.X = 3;
        info.Y = 2;
        FillBGInfo(data, info, 0);
        EXPECT_EQ(info.BgType, c.bgType);
        if (c.parentImageAnswer) {
            EXPECT_EQ(info.Bmp, parentImage.get());
            EXPECT_EQ(info.X, 3 + 7) << "the asker's place in the parent's image";
            EXPECT_EQ(info.Y, 2 + 5);
        } else if (c.ownImage) {
            EXPECT_EQ(info.Bmp, data.FCacheBmp);
            EXPECT_EQ(info.X, 3) << "the asker's place in the owner's image";
            EXPECT_EQ(info.Y, 2);
        }
        // Colour answers are compared in every case; for an image answer the colour is checked
        // only when the row names one, as the gradient with a cache does.
        if (c.bgType == kBgTypeColor || c.colour != 0) {
            EXPECT_EQ(info.Color, c.colour);
        }
    }
}

TEST_F(CommonData, BackgroundDrawnIntoTheAskersRectangle) {
    constexpr TColor kSection = 0x2040A0;
    constexpr uint32_t kUntouched = 0xFF010203;
    TsSkinManager manager(nullptr);
    manager.gd.push_back(Section(u"PLAIN", kSection, 0));
    TsGeneralData gradient = Section(u"GRADIENT", kSection, 0);
    gradient.Props[0].GradientPercent = 50;
    manager.gd.push_back(gradient);
    TSkinPanel* root = Root();
    auto* owner = Child<TSkinPanel>(root, "owner");
    owner->SetBounds(0, 0, 20, 20);
    struct TCase {
        const char* name;
        const char16_t* section;
    };
    for (const TCase& c : {TCase{"3: the section's colour", u"PLAIN"}, TCase{"5: the owner's image", u"GRADIENT"}}) {
        SCOPED_TRACE(c.name);
        TsCommonData data(owner, true);
        data.SetSkinManager(&manager);
        data.SetSkinSection(c.section);
        // Must come after the section setter, which marks the background as changed; with the mark
        // left on, the cache would count as out of date.
        data.BGChanged = false;
        // Gives the cache the owner's size, 20 by 20, which the loops below rely on when they
        // write each pixel.
        PrepareCacheBmp(data);
        // The owner's image: each pixel tells its place.
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                reinterpret_cast<uint32_t*>(data.FCacheBmp->ScanLine(y))[x] = 0xFF000000u | uint32_t(x << 8 | y);
        auto target = graphicstest::Bitmap32(12, 12, {kUntouched});
        TacBackgroundInfo info;
        info.X = 4; // the asker at (4, 6) in the owner
        info.Y = 6;
        // Left and top belong to the rectangle, right and bottom do not, so 5 by 6 pixels are to
        // be drawn and the border around them must keep its old value.
        info.R = TRect{2, 3, 7, 9};
        info.PleaseDraw = 1;
        info.DC = target->Canvas()->Handle();
        FillBGInfo(data, info, 0);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x) {
                const bool inside = x >= 2 && x < 7 && y >= 3 && y < 9;
                // Alpha is forced to full before comparing, because GDI fills do not keep the
                // alpha byte of a 32-bit bitmap; the test is about colours only.
                const uint32_t got = graphicstest::Pixel(*target, x, y) | 0xFF000000u;
                // Inside the rectangle a target pixel shows the owner's pixel at its own place
                // plus the asker's. Target (2, 3) shows owner pixel (6, 9), stored as 0x0609;
                // leaving out the offset would give 0x0203.
                if (!inside)
                    EXPECT_EQ(got, kUntouched) << x << "," << y;
                else if (data.SkinSection() == u"PLAIN")
                    EXPECT_EQ(ColourAt(*target, x, y), kSection) << x << "," << y;
                else
                    EXPECT_EQ(got & 0xFFFFFF, uint32_t((x + 4) << 8 | (y + 6))) << x << "," << y;
            }
    }
}

// --- The parent's font ------------------------------------------------------------------------------

TEST_F(CommonData, ParentFontFromPublishedSkinDataPassesOverSeeThroughParents) {
    // The sections' positions are the results to expect: GLASS 0, FRAME 1, HALF 2. All of them
    // give their own font, so only transparency and the nesting decide.
    TsSkinManager manager(nullptr);
    manager.gd.push_back(Section(u"GLASS", 0, 80));
    manager.gd.push_back(Section(u"FRAME", 0, 0));
    manager.gd.push_back(Section(u"HALF", 0, 50));
    for (TsGeneralData& s : manager.gd) s.GiveOwnFont = true;
    TSkinPanel* root = Root();
    auto* outer = new TPublishingPanel(root);
    outer->SetParent(root);
    auto* inner = new TPublishingPanel(outer);
    inner->SetParent(outer);
    auto* label = new TSkinGraphic(inner, "label");
    label->SetParent(inner);
    outer->SkinData()->SetSkinManager(&manager);
    inner->SkinData()->SetSkinManager(&manager);
    outer->SkinData()->SetSkinSection(u"FRAME");
    struct TCase {
        const char16_t* inner;
        int expected;
    };
    // The search begins at the label's parent. GLASS, 80 percent transparent, is passed over and
    // the outer FRAME is found; HALF, at 50 percent, is still taken. With an unskinned inner panel
    // the result is the given 99, not FRAME, so the search does not go on past such a parent.
    for (const TCase& c : {TCase{u"GLASS", 1}, TCase{u"HALF", 2}, TCase{u"NONE", 99}}) {
        inner->SkinData()->SetSkinSection(c.inner);
        EXPECT_EQ(ParentFontSkinIndex(label, 99, &manager, false), c.expected) << String(c.inner).ToUtf8();
    }
}

// --- Copying the cache ------------------------------------------------------------------------------

TEST_F(CommonData, CopyCacheToDCLeavesOpaqueAndGraphicChildrenAlone) {
    constexpr uint32_t kUntouched = 0xFF010203, kCache = 0xFF405060;
    TSkinPanel* root = Root();
    root->SetBounds(0, 0, 40, 30);
    auto* opaque = Child<TSkinPanel>(root, "opaque");
    opaque->SetBounds(2, 2, 6, 5);
    // The style is a copy and has to be written back. csOpaque is switched on for one child and
    // off for the other, so the result does not hang on what TSkinPanel starts with.
    TControlStyle style = opaque->ControlStyle();
    style.Include(csOpaque);
    opaque->SetControlStyle(style);
    auto* clear = Child<TSkinPanel>(root, "clear");
    clear->SetBounds(12, 2, 6, 5);
    TControlStyle clearStyle = clear->ControlStyle();
    clearStyle.Exclude(csOpaque);
    clear->SetControlStyle(clearStyle);
    auto* graphic = Child<TSkinGraphic>(root, "graphic");
    graphic->SetBounds(22, 10, 5, 4);
    auto* hidden = Child<TSkinGraphic>(root, "hidden graphic");
    hidden->SetBounds(30, 20, 4, 4);
    // A hidden graphic child shows nothing, so its place must be filled from the cache like the
    // rest.
    hidden->SetVisible(false);
    struct TCase {
        const char* name;
        int xOffset, yOffset;
    };
    for (const TCase& c : {TCase{"in place", 0, 0}, TCase{"moved by the offsets", 3, 1}}) {
        SCOPED_TRACE(c.name);
        TsCommonData data(root, true);
        // Drawing into FCacheBmp at once works because the second constructor argument asks for a
        // cache from the start.
        data.FCacheBmp->SetSize(40, 30);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) reinterpret_cast<uint32_t*>(data.FCacheBmp->ScanLine(y))[x] = kCache;
        auto target = graphicstest::Bitmap32(40, 30, {kUntouched});
        // Mind the argument order: the vertical offset comes before the horizontal one.
        CopyCacheToDC(root, data, TRect{0, 0, 40, 30}, c.yOffset, c.xOffset, false, target->Canvas()->Handle(),
                      TRect{0, 0, 40, 30});
        // The offsets move the places left out, not the copied picture's bounds. With 3 and 1 the
        // opaque child at (2, 2) to (8, 7) is spared at (5, 3) to (11, 8).
        const auto inRect = [&c](TControl* child, int x, int y) {
            const TRect r = child->BoundsRect();
            return x >= r.Left + c.xOffset && x < r.Right + c.xOffset && y >= r.Top + c.yOffset &&
                   y < r.Bottom + c.yOffset;
        };
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                // The clear child and the hidden graphic are missing here on purpose: both are
                // painted over.
                const bool kept = inRect(opaque, x, y) || inRect(graphic, x, y);
                EXPECT_EQ(graphicstest::Pixel(*target, x, y) | 0xFF000000u, kept ? kUntouched : kCache) << x << "," << y;
            }
    }
}

// A window class for the group-box test: a group box answers
// SkinCmdGetSkinManager with the height of its caption strip.
LRESULT GroupBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Every window of this class gives the same answer, including the one without the group box
    // style. A window is therefore not to be taken for a group box because of its answer alone.
    if (message == SkinMessage && HIWORD(wParam) == SkinCmdGetSkinManager) return 6;
    return DefWindowProcW(window, message, wParam, lParam);
}

TEST_F(CommonData, CopyCacheToWndDCExcludesOnlyTheFrameOfAGroupBox) {
    constexpr uint32_t kUntouched = 0xFF010203, kCache = 0xFF405060;
    WNDCLASSW wc{};
    wc.lpfnWndProc = &GroupBoxProc;
    wc.lpszClassName = u"CommonDataGroupBox";
    RegisterClassW(&wc); // already there on a second run
    HWND parent = CreateWindowExW(0, wc.lpszClassName, nullptr, WS_POPUP, 0, 0, 60, 40, nullptr, nullptr, nullptr,
                                  nullptr);
    ASSERT_NE(parent, nullptr);
    // A group box of 30 by 24 at (4, 4), without a client edge: the only one of the three children
    // whose inside may be painted.
    HWND box = CreateWindowExW(0, wc.lpszClassName, nullptr, WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 4, 4, 30, 24,
                               parent, nullptr, nullptr, nullptr);
    // Same class and same answer but no group box style, so it is left out of the copy as a whole.
    HWND plain = CreateWindowExW(0, wc.lpszClassName, nullptr, WS_CHILD | WS_VISIBLE, 40, 4, 10, 10, parent, nullptr,
                                 nullptr, nullptr);
    // Has the group box style, but also a client edge, and is left out as a whole too.
    HWND sunken = CreateWindowExW(WS_EX_CLIENTEDGE, wc.lpszClassName, nullptr, WS_CHILD | WS_VISIBLE | BS_GROUPBOX,
                                  40, 20, 10, 10, parent, nullptr, nullptr, nullptr);
    ASSERT_TRUE(box && plain && sunken);

    TsSkinManager manager(nullptr);
    manager.gd.push_back(Section(u"GROUPBOX"));
    // The four margins differ, so a mix-up of sides would show. The top margin of 1 has no effect
    // on the result, as the caption strip of 6 takes its place.
    manager.ma.push_back(Mask(manager, u"GROUPBOX", u"BORDERSMASK", 2, 1, 3, 4));
    TsSkinManager* saved = DefaultManager;
    struct TCase {
        const char* name;
        TsSkinManager* defaultManager;
    };
    for (const TCase& c : {TCase{"with a default manager", &manager}, TCase{"without one", nullptr}}) {
        SCOPED_TRACE(c.name);
        // Set before the data is created and the copy made, since the frame's margins come from
        // the default manager's GROUPBOX section.
        DefaultManager = c.defaultManager;
        TsCommonData data(nullptr, true);
        data.FCacheBmp->SetSize(60, 40);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 60; ++x) reinterpret_cast<uint32_t*>(data.FCacheBmp->ScanLine(y))[x] = kCache;
        auto target = graphicstest::Bitmap32(60, 40, {kUntouched});
        CopyCacheToWndDC(parent, data, TRect{0, 0, 60, 40}, 0, 0, false, target->Canvas()->Handle(),
                         TRect{0, 0, 60, 40});
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 60; ++x) {
                const bool inBox = x >= 4 && x < 34 && y >= 4 && y < 28;
                // For the box at (4, 4) to (34, 28) the frame is y below 10, x below 6, x from 31
                // and y from 24. The inside, x 6 to 30 and y 10 to 23, receives the cache.
                const bool frame = inBox && (y < 4 + 6 || x < 4 + 2 || x >= 34 - 3 || y >= 28 - 4);
                const bool inPlain = x >= 40 && x < 50 && y >= 4 && y < 14;
                const bool inSunken = x >= 40 && x < 50 && y >= 20 && y < 30;
                // Without a default manager no margins are known and the group box is painted over
                // completely, while the other two children are spared either way.
                const bool kept = inPlain || inSunken || (c.defaultManager && frame);
                EXPECT_EQ(graphicstest::Pixel(*target, x, y) | 0xFF000000u, kept ? kUntouched : kCache) << x << "," << y;
            }
    }
    // The manager is a local object, so the global pointer must be put back before the test ends.
    DefaultManager = saved;
    // Destroying the parent destroys its three child windows with it.
    DestroyWindow(parent);
}


// --- On the skinning skin -----------------------------------------------------------------------------

class CommonDataOnTheSkin : public skinningtest::TSkinningTest {};

TEST_F(CommonDataOnTheSkin, SectionsOfTheLoadedSkinGiveTheirColoursAndFollowASkinChange) {
    TSkinCommandHost host; // gone before the tear-down looks for windows left over
    TSkinPanel* root = host.Root();
    root->answers[SkinCmdIsSkinned] = 1;
    root->answers[SkinCmdGetColor] = 0xFFFFFF;
    auto* owner = Child<TSkinGraphic>(root, "owner");
    TsCommonData data(owner);
    struct TCase {
        const char* section;
        int state;
        int plain; // CalcPlainPaint
    };
    // Works out the expected colour from the skin's own table: the hot values for states above 0,
    // the normal ones otherwise. The parent is white, so a section with transparency t keeps a
    // share of (100 - t) / 100 of its colour; t = 25 keeps 0.75. Opaque sections skip the mixing
    // and must match exactly.
    const auto expected = [this](const TCase& c) {
        const skinningtest::TSectionColours& s = Colours(c.section);
        const int t = c.state > 0 ? s.HotTransparency : s.Transparency;
        const TColor own = c.state > 0 ? s.HotColor : s.Color;
        return t == 0 ? own : MixColors(own, 0xFFFFFF, double(100 - t) / 100.0);
    };
    // A plain value of -1 means that the row does not check plain painting. GRADIENT has to stay
    // last, because the check after the loops reads the background kind it leaves behind.
    const std::vector<TCase> cases{
        {"PANEL", 0, 1}, {"EDIT", 0, -1}, {"EDIT", 1, -1}, {"HALF", 0, 0}, {"TRANSPARENT", 0, 0}, {"GRADIENT", 0, 0},
    };
    for (const bool variant : {false, true}) {
        // The same TsCommonData goes on across the skin change, so the second pass shows that
        // nothing of the first skin sticks to it.
        if (variant) ActivateVariant();
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(c.section) + (variant ? " of the variant" : ""));
            data.SetSkinSection(c.section);
            // The setter skips a section it already has, as in the second EDIT row, so the indexes
            // are looked up explicitly to match the skin now active.
            data.UpdateIndexes();
            // In this fixture Section is an inherited lookup from name to index, not the helper of
            // the same name above that builds a section.
            EXPECT_EQ(data.SkinIndex, Section(c.section));
            EXPECT_EQ(data.BorderIndex, Gd(c.section).BorderIndex);
            EXPECT_EQ(GetCtrlColor(data, c.state), expected(c));
            if (c.plain >= 0) {
                EXPECT_EQ(CalcPlainPaint(data), c.plain);
            }
        }
    }
    EXPECT_NE(data.BGType() & 0x3, 0) << "the gradient section's kind";
}

TEST_F(CommonDataOnTheSkin, GroupBoxFrameOfTheSkinIsLeftOutOfTheCopy) {
    constexpr uint32_t kUntouched = 0xFF010203, kCache = 0xFF405060;
    WNDCLASSW wc{};
    wc.lpfnWndProc = &GroupBoxProc;
    wc.lpszClassName = u"CommonDataGroupBox";
    // The other group box test registers the same class name with the same procedure, so it does
    // not matter which of them runs first and whose registration succeeds.
    RegisterClassW(&wc);
    HWND parent = CreateWindowExW(0, wc.lpszClassName, nullptr, WS_POPUP, 0, 0, 50, 40, nullptr, nullptr, nullptr,
                                  nullptr);
    HWND box = CreateWindowExW(0, wc.lpszClassName, nullptr, WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 5, 5, 30, 24, parent,
                               nullptr, nullptr, nullptr);
    ASSERT_TRUE(parent && box);
    TsCommonData data(nullptr, true);
    data.FCacheBmp->SetSize(50, 40);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 50; ++x) reinterpret_cast<uint32_t*>(data.FCacheBmp->ScanLine(y))[x] = kCache;
    auto target = graphicstest::Bitmap32(50, 40, {kUntouched});
    CopyCacheToWndDC(parent, data, TRect{0, 0, 50, 40}, 0, 0, false, target->Canvas()->Handle(), TRect{0, 0, 50, 40});
    // The loaded skin has one margin for the left, right and bottom sides; the top of the frame is
    // the caption strip.
    const int m = skinningtest::kBorderMargin, caption = 6; // the box's answer to SkinCmdGetSkinManager
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 50; ++x) {
            const bool inBox = x >= 5 && x < 35 && y >= 5 && y < 29;
            const bool frame = inBox && (y < 5 + caption || x < 5 + m || x >= 35 - m || y >= 29 - m);
            EXPECT_EQ(graphicstest::Pixel(*target, x, y) | 0xFF000000u, frame ? kUntouched : kCache) << x << "," << y;
        }
    DestroyWindow(parent);
}

} // namespace commondatatest
