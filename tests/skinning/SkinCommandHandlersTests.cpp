// The common handlers of skinned controls: the skin commands one skin data
// answers (HandleSkinCommand) and the ordinary messages every skinned control
// treats alike (HandleCommonMessage), with the kind sets they test.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../skins/LayeredWindowsScope.h"
#include "../skins/SkinAwareControls.h"
#include "SkinningFixture.h"
#include "platform/ui/Application.h"
#include "platform/ui/Colors.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/Forms.h"
#include "platform/ui/stdctrls/Edits.h"
#include "platform/ui/stdctrls/Label.h"
#include "platform/ui/stdctrls/Panel.h"
#include "skinning/common/CommonData.h"
#include "skinning/common/ControlKinds.h"
#include "skinning/common/SkinCommandHandlers.h"
#include "skins/SkinManager.h"
#include "skins/SkinManagerOptions.h"

// Named: the test files are compiled in batches, where unnamed namespaces meet.
namespace skin_command_handlers_test {

using TSkinPanelOwner = TSkinAware<TPanel>;

// The command travels in the high word of wParam and its argument in the low word, the layout
// HandleSkinCommand takes apart. Result starts at 0, so a test can tell a command left unanswered
// from one that wrote an answer.
TMessage SkinCommand(uint16_t command, LPARAM lParam = 0, uint16_t argument = 0) {
    return TMessage{SkinMessage, MakeWParam(argument, command), lParam, 0};
}

// A skinned control in a window of its own, its skin data, and a parent that
// answers the skin commands the test gives it answers for.
class SkinCommandHandlersTest : public skinningtest::TSkinningTest {
protected:
    // The order matters: the host gives the root window, the owner is placed in it and gets its
    // handle, and only then is the skin data built on the owner. No section is chosen here; a test
    // does that through Show or SetSkinSection.
    void SetUp() override {
        TSkinningTest::SetUp();
        host.emplace();
        parent = host->Root();
        owner = Child<TSkinPanelOwner>(parent, "owner");
        owner->HandleNeeded();
        data = std::make_unique<TsCommonData>(owner, true);
    }
    // This undoes SetUp backwards. The skin data was built on owner, a control in the host's
    // window, so it goes while that control still stands.
    void TearDown() override {
        data.reset();
        host.reset(); // its windows go before the tear-down looks for windows left
        TSkinningTest::TearDown();
    }

    // The data shows Section, which the skin has, with the values given.
    void Show(const char* section, std::optional<int> transparency = {}, std::optional<TColor> color = {}) {
        const int index = Section(section);
        // A failed ASSERT leaves only this helper, not the test that called it. A section the skin
        // lacks is therefore reported here, and the test then goes on with whatever the data
        // showed before.
        ASSERT_GE(index, 0) << section;
        // The values are written into the manager's own section, not into a copy. They stay for
        // later calls in the same test: a Show without a transparency keeps the one an earlier row
        // set.
        TsGeneralData& gd = Manager().gd[size_t(index)];
        if (transparency) gd.Transparency = *transparency;
        if (color) gd.Color = *color;
        data->SetSkinSection(String(section));
        data->UpdateIndexes(); // also when the section was shown before
        ASSERT_TRUE(data->Skinned());
    }

    // The section paints one plain colour: no border, image, gradient or corner images.
    void MakePlain(const char* section) {
        // The section must exist, since its index is used unchecked. This also sets the
        // transparency to 0, so a test that wants another one calls Show after MakePlain; the
        // other way round the value would be lost.
        TsGeneralData& gd = Manager().gd[size_t(Section(section))];
        gd.Transparency = gd.GradientPercent = gd.ImagePercent = 0;
        gd.BorderIndex = gd.ImgTL = gd.ImgTR = gd.ImgBL = gd.ImgBR = gd.TextureNormal = -1;
    }

    // An optional lets TearDown destroy the host at a chosen moment, before the base class tears
    // down, instead of when the fixture object itself dies.
    std::optional<TSkinCommandHost> host;
    // The host's root control. Its answers map holds what it replies to each skin command, and a
    // test fills it before sending a command that makes the owner ask its parent.
    TSkinPanel* parent = nullptr;
    TSkinPanelOwner* owner = nullptr;
    std::unique_ptr<TsCommonData> data;
};

// --- Command 21: the colour a child shows under it -----------------------------------------------

struct TColorCase {
    const char* name;
    // False makes the data look for a section the skin lacks, and the owner's own colour is then
    // the answer.
    bool skinned;
    int transparency;
    TColor section;
    std::optional<TColor> parentAnswer; // the parent takes part and answers this; none: it knows no skin command
    // The control's plain colour, which counts when the parent answers "none" or takes no part in
    // the skin commands.
    TColor parentColor;
    TColor ownColor;
    TColor expected;
};

// The colour comes from the section, the parent or both, by the transparency. In the row of white
// over black, 50 is taken out of 256, so the section keeps 255 x 206 shr 8 = 205, which is 0xCD a
// channel. At 0 the section's colour comes back unmixed, at 100 the parent's.
TEST_F(SkinCommandHandlersTest, ColourUnderAChildByTable) {
    const TColorCase cases[] = {
        // T is taken out of 256: 50 x 255 shr 8 = 49 a channel, not the half-way 127.
        {"half over white", true, 50, 0x000000, 0xFFFFFF, clRed, clBlue, 0x313131},
        {"half of white over black", true, 50, 0xFFFFFF, 0x000000, clRed, clBlue, 0xCDCDCD},
        {"opaque", true, 0, 0x102030, 0xFFFFFF, clRed, clBlue, 0x102030},
        {"clear over a colour", true, 100, 0x000000, 0x00ABCDEF, clRed, clBlue, 0xABCDEF},
        // A parent answering "none" gives the colour it keeps, as it keeps it.
        {"clear over none", true, 100, 0x000000, 0xFF00FF, clBtnFace, clBlue, clBtnFace},
        // A parent window that knows no skin command is not taken at its answer 0 (black).
        {"half over an unskinned parent", true, 50, 0x000000, std::nullopt, clWhite, clBlue, 0x313131},
        {"clear over an unskinned parent", true, 100, 0x000000, std::nullopt, clBtnFace, clBlue, clBtnFace},
        {"unskinned", false, 50, 0x000000, 0xFFFFFF, clRed, clWindow, TColor(ColorToRGB(clWindow))},
    };
    for (const TColorCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The parent serves all rows, so an answer left from the row before would make an
        // unskinned parent look skinned.
        parent->answers.clear();
        if (c.parentAnswer) {
            // The parent's colour answer counts only together with this one. Without it the
            // parent's own Color is taken, as the two rows with an unskinned parent show.
            parent->answers[SkinCmdIsSkinned] = 1;
            parent->answers[SkinCmdGetColor] = LRESULT(uint32_t(*c.parentAnswer));
        }
        parent->SetColor(c.parentColor);
        owner->SetColor(c.ownColor);
        if (c.skinned)
            Show("PANEL", c.transparency, c.section);
        else
            data->SetSkinSection(u"NO SUCH SECTION");

        TMessage m = SkinCommand(SkinCmdGetColor);
        EXPECT_TRUE(HandleSkinCommand(m, data.get()));
        // Only the low 32 bits are compared. A system colour such as clBtnFace has its top bit
        // set, so the full Result could differ merely by how the colour was widened.
        EXPECT_EQ(uint32_t(m.Result), uint32_t(c.expected));
    }
}

// The section name and index are copied in by hand from data that is skinned. The missing owner is
// then what keeps the command from being answered, not a missing section.
TEST_F(SkinCommandHandlersTest, ColourWithoutAnOwnerControlIsLeftToTheCaller) {
    Show("PANEL", 0, 0x102030);
    TsCommonData ownerless;
    ownerless.FSkinSection = u"PANEL";
    ownerless.SkinIndex = data->SkinIndex;
    TMessage m = SkinCommand(SkinCmdGetColor);
    EXPECT_FALSE(HandleSkinCommand(m, &ownerless));
    EXPECT_EQ(m.Result, 0);
}

// --- Commands with a manager in lParam -----------------------------------------------------------

struct TManagerCase {
    uint16_t command;
    // True sends the address of the fixture's manager, which the data belongs to; false sends that
    // of a second manager living only in this test.
    bool ownManager;
    bool changes;
};

TEST_F(SkinCommandHandlersTest, CommandsOfAnotherManagerChangeNothing) {
    TsSkinManager other(nullptr);
    const TManagerCase cases[] = {
        {SkinCmdSkinLoaded, false, false}, {SkinCmdSkinRemoved, false, false}, {SkinCmdRefresh, false, false},
        {SkinCmdSkinLoaded, true, true},   {SkinCmdSkinRemoved, true, true},   {SkinCmdRefresh, true, true},
    };
    for (const TManagerCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "command " << c.command << (c.ownManager ? " own" : " other"));
        // Each row shows the section anew, because the row that removes the data's own skin leaves
        // it without an index and with an empty cache.
        Show("PANEL");
        PrepareCacheBmp(*data);
        const int index = data->SkinIndex;
        const int cacheWidth = data->FCacheBmp->Width();
        // These three settings are a known starting point: background not changed, updating set,
        // state bits 0. A command that acts moves at least one of the things compared below.
        data->BGChanged = false;
        data->SetUpdating(true);
        data->PlainPaintEvaluated(false);

        TMessage m = SkinCommand(c.command, c.ownManager ? LPARAM(&Manager()) : LPARAM(&other));
        // The handler returns false even when it has acted, so the message still goes on to the
        // caller. What it did can be seen only in the data.
        EXPECT_FALSE(HandleSkinCommand(m, data.get()));
        EXPECT_EQ(m.Result, 0);
        // Not every command moves every item, so one difference is enough. After a removal by the
        // own manager the updating flag is still set, but the index falls to -1 and the cache
        // width to 0.
        const bool changed = data->BGChanged || !data->UpdatingFlag() || data->CtrlSkinState() != 0 ||
                             data->SkinIndex != index || data->FCacheBmp->Width() != cacheWidth;
        EXPECT_EQ(changed, c.changes);
    }
}

TEST_F(SkinCommandHandlersTest, SkinRemovedDropsIndexesAndEmptiesTheCache) {
    Show("PANEL");
    PrepareCacheBmp(*data);
    // Without a filled cache to begin with, the zero size expected at the end would prove nothing.
    ASSERT_GT(data->FCacheBmp->Width(), 0);
    TMessage m = SkinCommand(SkinCmdSkinRemoved, LPARAM(&Manager()));
    HandleSkinCommand(m, data.get());
    EXPECT_EQ(data->SkinIndex, -1);
    EXPECT_EQ(data->BorderIndex, -1);
    EXPECT_EQ(data->Texture, -1);
    EXPECT_EQ(data->HotTexture, -1);
    // The flag stays set after the removal, so the emptied cache counts as out of date and is not
    // taken for a finished picture.
    EXPECT_TRUE(data->UpdatingFlag());
    ASSERT_NE(data->FCacheBmp, nullptr); // kept for the next paint
    EXPECT_EQ(data->FCacheBmp->Width(), 0);
    EXPECT_EQ(data->FCacheBmp->Height(), 0);
}

// --- Which commands the common handler answers ---------------------------------------------------

enum class TParam { none, manager, indexRecord, backgroundRecord, one, dc };

struct TAnswerCase {
    uint16_t command;
    TParam param;
    // What HandleSkinCommand returns. False does not mean that nothing happened: several commands
    // change the data, and one even fills in Result, while the caller still has to deal with them.
    bool answered;
    std::optional<LRESULT> result; // none: not compared
};

TEST_F(SkinCommandHandlersTest, AnsweredCommandsByTable) {
    Show("PANEL");
    // The start value is no index the data could hold, so the comparison after the loop shows that
    // the command wrote through the pointer it got in lParam.
    int32_t index = -7;
    TacBackgroundInfo background;
    // A made-up handle. The test only has it stored and read back and never draws on it.
    const HDC printDC = reinterpret_cast<HDC>(uintptr_t(0x5150));
    const TAnswerCase cases[] = {
        {SkinCmdIsSkinned, TParam::none, true, 1},
        {SkinCmdGetUpdating, TParam::none, true, 1}, // the cache is out of date after creation
        {SkinCmdGetHalfVisible, TParam::none, true, 1},
        {SkinCmdNeedsMoveRepaint, TParam::none, true, std::nullopt},
        {SkinCmdGetColor, TParam::none, true, std::nullopt},
        {SkinCmdGetSkinIndex, TParam::indexRecord, true, std::nullopt},
        {SkinCmdGetBackground, TParam::backgroundRecord, true, std::nullopt},
        {SkinCmdGetCtrlState, TParam::none, true, std::nullopt},
        {SkinCmdGetSkinData, TParam::none, true, SkinDataAnswer(data.get())},
        {SkinCmdSetPrintDC, TParam::dc, true, std::nullopt},
        // Answers, yet leaves the command to the caller.
        {SkinCmdGetApplication, TParam::none, false, LRESULT(&Application())},
        // Acted on, not answered.
        {SkinCmdSkinLoaded, TParam::manager, false, 0},
        {SkinCmdRefresh, TParam::manager, false, 0},
        {SkinCmdSetUpdating, TParam::none, false, 0},
        {SkinCmdSetUrgentPainting, TParam::none, false, 0},
        {SkinCmdSetBGChanged, TParam::none, false, 0},
        {SkinCmdParentMoved, TParam::none, false, 0},
        {SkinCmdSetHalfVisible, TParam::none, false, 0},
        {SkinCmdDropCache, TParam::none, false, 0},
        // For others to answer.
        {SkinCmdGetProvider, TParam::none, false, 0},
        {SkinCmdRepaint, TParam::none, false, 0},
        {SkinCmdGetSkinManager, TParam::none, false, 0},
        {SkinCmdEndUpdate, TParam::none, false, 0},
        {SkinCmdGetClientOffset, TParam::none, false, 0},
        {SkinCmdTitleChanged, TParam::one, false, 0},
        // Numbers that mean nothing.
        {12, TParam::none, false, 0},
        {24, TParam::none, false, 0},
        {39, TParam::none, false, 0},
        {50, TParam::none, false, 0},
        {53, TParam::none, false, 0},
        {59, TParam::none, false, 0},
        {63, TParam::none, false, 0},
        {0xFFFF, TParam::none, false, 0},
    };
    // All rows work on the same data, so their order counts. The updating flag is asked for in the
    // second row, before a later row sends SkinCmdSetUpdating with argument 0, which clears it.
    // Likewise no row after SkinCmdSetPrintDC resets the printing state checked at the end.
    for (const TAnswerCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "command " << c.command);
        LPARAM lParam = 0;
        switch (c.param) {
        case TParam::none: break;
        case TParam::manager: lParam = LPARAM(&Manager()); break;
        case TParam::indexRecord: lParam = LPARAM(&index); break;
        case TParam::backgroundRecord: lParam = LPARAM(&background); break;
        case TParam::one: lParam = 1; break;
        case TParam::dc: lParam = LPARAM(printDC); break;
        }
        // Earlier rows may have changed this flag, so every row starts with the background marked
        // as changed.
        data->BGChanged = true;
        TMessage m = SkinCommand(c.command, lParam);
        EXPECT_EQ(HandleSkinCommand(m, data.get()), c.answered);
        if (c.result) {
            EXPECT_EQ(m.Result, *c.result);
        }
    }
    // Compared only after all the rows, so the rows that load and refresh the skin must also leave
    // the data at the same index as when it was asked for.
    EXPECT_EQ(index, data->SkinIndex);
    EXPECT_NE(background.BgType, kBgTypeNone);
    EXPECT_EQ(data->PrintDC(), printDC);
    EXPECT_TRUE(data->CtrlSkinState() & kCtrlSkinStatePrinting);
}

TEST_F(SkinCommandHandlersTest, RecordCommandsWithoutARecordStayUnanswered) {
    Show("PANEL");
    // These commands carry a pointer to a record in lParam. With 0 there is nothing to read or
    // fill, so the command is left to the caller, and SkinCmdSetSection keeps the section already
    // shown.
    for (const uint16_t command : {SkinCmdGetSkinIndex, SkinCmdGetBackground, SkinCmdSetSection}) {
        SCOPED_TRACE(testing::Message() << "command " << command);
        TMessage m = SkinCommand(command, 0);
        EXPECT_FALSE(HandleSkinCommand(m, data.get()));
        EXPECT_EQ(m.Result, 0);
        EXPECT_EQ(data->SkinSection(), u"PANEL");
    }
}

TEST_F(SkinCommandHandlersTest, NoSkinDataOrAnotherMessageIsNotTaken) {
    TMessage skin = SkinCommand(SkinCmdIsSkinned);
    EXPECT_FALSE(HandleSkinCommand(skin, nullptr));
    EXPECT_FALSE(HandleCommonMessage(skin, nullptr));
    // The wParam is that of a valid skin command and only the message number differs, so the
    // handler must look at the number before it reads a command out of wParam.
    TMessage other{WM_USER, MakeWParam(0, SkinCmdIsSkinned), 0, 0};
    EXPECT_FALSE(HandleSkinCommand(other, data.get()));
    EXPECT_EQ(other.Result, 0);
    // The common handler hands skin commands to the command handler.
    EXPECT_TRUE(HandleCommonMessage(skin, data.get()));
    EXPECT_EQ(skin.Result, 1);
}

TEST_F(SkinCommandHandlersTest, PrintDCIsSetAndCleared) {
    const HDC printDC = reinterpret_cast<HDC>(uintptr_t(0x5150));
    TMessage start = SkinCommand(SkinCmdSetPrintDC, LPARAM(printDC));
    HandleSkinCommand(start, data.get());
    EXPECT_TRUE(data->CtrlSkinState() & kCtrlSkinStatePrinting);
    // A null device context ends the printing: it is stored like any other and takes the printing
    // bit out of the state again.
    TMessage end = SkinCommand(SkinCmdSetPrintDC, 0);
    HandleSkinCommand(end, data.get());
    EXPECT_FALSE(data->CtrlSkinState() & kCtrlSkinStatePrinting);
    EXPECT_EQ(data->PrintDC(), nullptr);
}

TEST_F(SkinCommandHandlersTest, StateCommandsSetTheirFlags) {
    // A flag is reached through a pair of functions, since some flags are plain fields and others
    // sit behind a getter and a setter. The lambdas capture nothing, so they turn into ordinary
    // function pointers.
    struct TFlag {
        bool (*get)(const TsCommonData&);
        void (*set)(TsCommonData&, bool);
    };
    const TFlag updating{[](const TsCommonData& d) { return d.UpdatingFlag(); },
                         [](TsCommonData& d, bool value) { d.SetUpdating(value); }};
    const TFlag urgent{[](const TsCommonData& d) { return d.UrgentPainting(); },
                       [](TsCommonData& d, bool value) { d.SetUrgentPainting(value); }};
    const TFlag bgChanged{[](const TsCommonData& d) { return d.BGChanged; },
                          [](TsCommonData& d, bool value) { d.BGChanged = value; }};
    const TFlag halfVisible{[](const TsCommonData& d) { return d.HalfVisible(); },
                            [](TsCommonData& d, bool value) { d.SetHalfVisible(value); }};
    struct TFlagCase {
        uint16_t command, argument;
        TFlag flag;
        bool expected;
    };
    // SkinCmdSetHalfVisible expects true although its argument is 0: the command sets the flag by
    // itself, whereas the updating and urgent-painting commands take the new value from the
    // argument.
    const TFlagCase cases[] = {
        {SkinCmdSetUpdating, 1, updating, true},      {SkinCmdSetUpdating, 0, updating, false},
        {SkinCmdSetUrgentPainting, 1, urgent, true},  {SkinCmdSetUrgentPainting, 0, urgent, false},
        {SkinCmdSetBGChanged, 1, bgChanged, true},    {SkinCmdSetHalfVisible, 0, halfVisible, true},
    };
    for (const TFlagCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "command " << c.command << " argument " << c.argument);
        // The flag first gets the opposite of what is expected, so a command that does nothing
        // fails its row.
        c.flag.set(*data, !c.expected);
        TMessage m = SkinCommand(c.command, 0, c.argument);
        HandleSkinCommand(m, data.get());
        EXPECT_EQ(c.flag.get(*data), c.expected);
    }
}

TEST_F(SkinCommandHandlersTest, CtrlStateWithOneReevaluatesTheSubtree) {
    auto* first = Child<TSkinPanel>(owner, "first");
    auto* second = Child<TSkinPanel>(owner, "second");
    first->HandleNeeded();
    second->HandleNeeded();
    MakePlain("PANEL");
    Show("PANEL");
    // The evaluation is thrown away here, so the plain bit found afterwards comes from the command
    // and not from the set-up.
    data->PlainPaintUnknown();

    TMessage m = SkinCommand(SkinCmdGetCtrlState, 1);
    // A marker value: it must still be there afterwards, which tells "handled without an answer"
    // from "answered with 0".
    m.Result = 4321;
    EXPECT_TRUE(HandleSkinCommand(m, data.get()));
    EXPECT_EQ(m.Result, 4321); // no answer of its own
    // A panel on a plain section is evaluated: plain.
    EXPECT_EQ(data->CtrlSkinState() & (kCtrlSkinStatePlain | kCtrlSkinStateNotEvaluated), kCtrlSkinStatePlain);
    // Only the last command received counts, as showing the section may already have sent others.
    // The children get the same lParam of 1, so each of them can evaluate its own subtree in turn.
    for (TSkinPanel* child : {first, second}) {
        ASSERT_FALSE(child->received.empty());
        EXPECT_EQ(child->received.back(), std::make_pair(SkinCmdGetCtrlState, LPARAM(1)));
    }
}

TEST_F(SkinCommandHandlersTest, CtrlStateAnswersTheStateEvaluatedOnce) {
    auto* child = Child<TSkinPanel>(owner, "child");
    child->HandleNeeded();
    MakePlain("PANEL");
    Show("PANEL");
    // Cleared after Show, so that the empty list at the end speaks only of the state command.
    child->received.clear();
    data->PlainPaintUnknown();
    // With 0 in lParam the command is a question. A state not yet known is evaluated first, then
    // stored in the data and returned, while with 1 the whole subtree is evaluated and Result is
    // left alone.
    TMessage m = SkinCommand(SkinCmdGetCtrlState, 0);
    EXPECT_TRUE(HandleSkinCommand(m, data.get()));
    EXPECT_EQ(m.Result, kCtrlSkinStatePlain);
    EXPECT_EQ(data->CtrlSkinState(), kCtrlSkinStatePlain);
    // The children are not told.
    EXPECT_TRUE(child->received.empty());
}

TEST_F(SkinCommandHandlersTest, DropCacheGoesToWindowedChildrenAndEmptiesTheCache) {
    auto* windowed = Child<TSkinPanel>(owner, "windowed");
    // The handle makes this child a target for window messages. The graphic child has no window,
    // and this command passes it by, unlike the one sent when the owner is hidden.
    windowed->HandleNeeded();
    auto* graphic = Child<TSkinGraphic>(owner, "graphic");
    Show("PANEL");
    PrepareCacheBmp(*data);
    windowed->received.clear();
    graphic->received.clear();
    data->BGChanged = false;
    data->SetUpdating(false);
    TMessage m = SkinCommand(SkinCmdDropCache);
    EXPECT_FALSE(HandleSkinCommand(m, data.get()));
    EXPECT_EQ(data->FCacheBmp->Width(), 0);
    EXPECT_TRUE(data->BGChanged);
    EXPECT_TRUE(data->UpdatingFlag());
    ASSERT_EQ(windowed->received.size(), 1u);
    EXPECT_EQ(windowed->received[0].first, SkinCmdDropCache);
    EXPECT_TRUE(graphic->received.empty());
}

TEST_F(SkinCommandHandlersTest, SkinRemovedGivesAnEditItsWindowColoursBack) {
    struct TEditCase {
        bool customColor, customFont;
    };
    for (const TEditCase& c : {TEditCase{false, false}, TEditCase{true, false}, TEditCase{false, true}}) {
        SCOPED_TRACE(testing::Message() << "custom colour " << c.customColor << ", custom font " << c.customFont);
        auto edit = std::make_unique<TEdit>(nullptr);
        edit->SetParent(parent);
        // Declared after the edit, so it is destroyed before it and never outlives the control it
        // was built on.
        TsCommonData editData(edit.get());
        editData.FCustomColor = c.customColor;
        editData.FCustomFont = c.customFont;
        editData.SetSkinSection(u"EDIT");
        // Set after the section, so these are the colours the removal finds. Each is replaced by
        // its window colour unless the matching custom flag protects it: a custom colour keeps
        // red, while the font still goes to clWindowText.
        edit->SetColor(clRed);
        edit->Font()->SetColor(clBlue);

        TMessage m = SkinCommand(SkinCmdSkinRemoved, LPARAM(&Manager()));
        HandleSkinCommand(m, &editData);
        EXPECT_EQ(edit->Color(), c.customColor ? clRed : clWindow);
        EXPECT_EQ(edit->Font()->Color(), c.customFont ? clBlue : clWindowText);
    }
}

TEST_F(SkinCommandHandlersTest, SkinRemovedGivesTheLabelsOfOtherControlsTheWindowTextColour) {
    auto* label = new TLabel(owner);
    label->SetParent(owner);
    label->Font()->SetColor(clRed);
    Show("PANEL");
    // The owner here is a panel and not an edit, so the removal has to reach the font of a label
    // lying on it.
    TMessage m = SkinCommand(SkinCmdSkinRemoved, LPARAM(&Manager()));
    HandleSkinCommand(m, data.get());
    EXPECT_EQ(label->Font()->Color(), clWindowText);
}

TEST_F(SkinCommandHandlersTest, NeedsMoveRepaintByTable) {
    struct TMoveCase {
        const char* name;
        int transparency, gradient, image;
        LRESULT parentAnswer; // to SkinCmdNeedsMoveRepaint
        LRESULT expected;
    };
    const TMoveCase cases[] = {
        {"clear, parent moves", 100, 0, 0, 1, 1},
        {"clear, parent still", 100, 50, 0, 0, 0}, // the parent decides, whatever the section has
        {"opaque plain", 0, 0, 0, 1, 0},
        {"opaque gradient", 0, 50, 0, 0, 1},
        {"opaque image", 0, 0, 30, 0, 1},
        {"half, parent moves", 50, 0, 0, 1, 1},
        {"half, parent still", 50, 0, 0, 0, 0},
    };
    // A section with any transparency passes on the parent's answer, so at 100 a gradient of 50
    // still gives 0 when the parent stands still. An opaque one decides for itself: a gradient of
    // 50 or an image of 30 gives 1 whatever the parent says.
    for (const TMoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        parent->answers.clear();
        parent->answers[SkinCmdIsSkinned] = 1;
        parent->answers[SkinCmdNeedsMoveRepaint] = c.parentAnswer;
        Show("PANEL", c.transparency);
        // Reached through the index that Show has just settled, so the gradient and the image go
        // into the very section the data shows.
        TsGeneralData& gd = Manager().gd[size_t(data->SkinIndex)];
        gd.GradientPercent = c.gradient;
        gd.ImagePercent = c.image;
        TMessage m = SkinCommand(SkinCmdNeedsMoveRepaint);
        EXPECT_TRUE(HandleSkinCommand(m, data.get()));
        EXPECT_EQ(m.Result, c.expected);
    }
    // An unknown section leaves the question to the caller.
    data->SetSkinSection(u"NO SUCH SECTION");
    TMessage m = SkinCommand(SkinCmdNeedsMoveRepaint);
    EXPECT_FALSE(HandleSkinCommand(m, data.get()));
    EXPECT_EQ(m.Result, 0);
}

TEST_F(SkinCommandHandlersTest, ParentMovedTellsChildrenOnlyWhenItMustRepaint) {
    auto* windowed = Child<TSkinPanel>(owner, "windowed");
    windowed->HandleNeeded();
    auto* graphic = Child<TSkinGraphic>(owner, "graphic");
    struct TParentMovedCase {
        const char* name;
        const char* section; // null: unskinned
        int transparency;
        bool repaint;
    };
    const TParentMovedCase cases[] = {
        {"opaque", "PANEL", 0, false},
        {"half over a moving parent", "PANEL", 50, true},
        {"unskinned", nullptr, 0, true},
    };
    // The parent asks for a repaint in every row, so the opaque row shows that a plain section
    // without transparency does not let that answer through.
    parent->answers[SkinCmdIsSkinned] = 1;
    parent->answers[SkinCmdNeedsMoveRepaint] = 1;
    for (const TParentMovedCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.section) {
            // The gradient and the image must be gone, or the opaque section would ask for a
            // repaint on its own account. Show comes second because MakePlain sets the
            // transparency to 0.
            MakePlain(c.section);
            Show(c.section, c.transparency);
        } else {
            data->SetSkinSection(u"NO SUCH SECTION");
        }
        windowed->received.clear();
        graphic->received.clear();
        data->BGChanged = false;
        TMessage m = SkinCommand(SkinCmdParentMoved, 0, 1);
        // The handler resets the answer to 0 although it leaves the command to the caller, unlike
        // SkinCmdGetCtrlState with 1, which keeps the Result it was given.
        m.Result = 99;
        EXPECT_FALSE(HandleSkinCommand(m, data.get()));
        EXPECT_EQ(m.Result, 0);
        EXPECT_EQ(data->BGChanged, c.repaint);
        for (const auto* received : {&windowed->received, &graphic->received}) {
            // Exactly one command or none at all: a child told twice would repaint twice for a
            // single move.
            ASSERT_EQ(received->size(), c.repaint ? 1u : 0u);
            if (c.repaint) {
                EXPECT_EQ(received->front().first, SkinCmdParentMoved);
            }
        }
    }
}

// --- Ordinary messages ---------------------------------------------------------------------------

TEST_F(SkinCommandHandlersTest, ResizingAGradientMovesOnlyChildrenAnchoredTopLeft) {
    struct TAnchorCase {
        const char* name;
        TAnchors anchors;
        bool told;
    };
    const TAnchorCase anchorCases[] = {
        {"left top", TAnchors{akLeft, akTop}, true},
        {"left only", TAnchors{akLeft}, true},
        {"right", TAnchors{akLeft, akTop, akRight}, false},
        {"bottom", TAnchors{akLeft, akTop, akBottom}, false},
        {"right bottom", TAnchors{akRight, akBottom}, false},
    };
    // Filled in the order of the table, so the same index later finds a child and the case it was
    // made for.
    std::vector<TSkinPanel*> children;
    for (const TAnchorCase& c : anchorCases) {
        auto* child = Child<TSkinPanel>(owner, c.name);
        child->SetAnchors(c.anchors);
        children.push_back(child);
    }
    Show("GRADIENT");
    ASSERT_GE(Gd("GRADIENT").GradientPercent, 1);
    // The same section, then without its gradient.
    for (const bool gradient : {true, false}) {
        SCOPED_TRACE(gradient ? "gradient" : "no gradient");
        // The gradient is taken out behind the data's back, with no new call to Show, so the size
        // message has to go by the section's present value. The children are then left alone, but
        // the owner's own background is still marked as changed.
        if (!gradient) Manager().gd[size_t(data->SkinIndex)].GradientPercent = 0;
        for (TSkinPanel* child : children) child->received.clear();
        data->BGChanged = false;
        TMessage m{WM_SIZE, 0, MAKELPARAM(80, 40), 0};
        EXPECT_FALSE(HandleCommonMessage(m, data.get()));
        EXPECT_TRUE(data->BGChanged);
        for (size_t i = 0; i < children.size(); ++i) {
            SCOPED_TRACE(anchorCases[i].name);
            const bool told = !children[i]->received.empty();
            // A child is told only when both hold: the section has a gradient and the child is
            // anchored neither right nor bottom. A child anchored to the left alone counts as
            // staying in place too.
            EXPECT_EQ(told, gradient && anchorCases[i].told);
            if (told) {
                EXPECT_EQ(children[i]->received[0].first, SkinCmdParentMoved);
            }
        }
    }
}

TEST_F(SkinCommandHandlersTest, ResizingUnskinnedChangesNothing) {
    auto* child = Child<TSkinPanel>(owner, "child");
    data->SetSkinSection(u"NO SUCH SECTION");
    data->BGChanged = false;
    TMessage m{WM_SIZE, 0, MAKELPARAM(80, 40), 0};
    EXPECT_FALSE(HandleCommonMessage(m, data.get()));
    EXPECT_FALSE(data->BGChanged);
    // The list was not cleared after the child was made, so nothing at all may have reached it,
    // neither from the unknown section nor from the resizing.
    EXPECT_TRUE(child->received.empty());
}

struct TMouseCase {
    const char* name;
    UINT message;
    // The kind code put into the data before the message. The sets it belongs to are those tested
    // at the end: 53 is a container, 51 a container without glow, 226 a kind without glow that is
    // no container.
    int coc;
    bool mouseAbove;   // FMouseAbove afterwards
    bool glowAsked;    // a shown glow (preset) was taken down
};

TEST_F(SkinCommandHandlersTest, MouseEnterAndLeaveByKind) {
    // A glow is shown before each message. Entering a container kind leaves
    // the mouse-over state off, so a glow shown for it is taken down unless the
    // kind shows no glow; leaving takes the glow down except for no-glow kinds.
    const TMouseCase cases[] = {
        {"enter edit", CM_MOUSEENTER, 2, true, false},
        {"enter button kind", CM_MOUSEENTER, 93, true, false},
        {"enter container", CM_MOUSEENTER, 53, false, true},
        {"enter container without glow", CM_MOUSEENTER, 51, false, false},
        {"enter frame adapter", CM_MOUSEENTER, 226, true, false},
        {"leave edit", CM_MOUSELEAVE, 2, false, true},
        {"leave container", CM_MOUSELEAVE, 53, true, true},
        {"leave container without glow", CM_MOUSELEAVE, 51, true, false},
        {"leave button kind", CM_MOUSELEAVE, 93, false, false},
        {"leave frame adapter", CM_MOUSELEAVE, 226, false, false},
    };
    TLayeredWindowsScope layered;
    // Glowing has to be allowed by the manager and the section needs a glow count, or the rows
    // would not depend on the kind alone.
    Manager().Effects->SetAllowGlowing(true);
    Show("EDIT");
    Manager().gd[size_t(data->SkinIndex)].GlowCount = 1;
    for (const TMouseCase& c : cases) {
        SCOPED_TRACE(c.name);
        data->COC = c.coc;
        // The flag starts as it would stand before the message: set before leaving, clear before
        // entering. A row that expects the start value back therefore shows that the kind kept the
        // message from changing it.
        data->FMouseAbove = c.message == CM_MOUSELEAVE;
        // An invented glow number. If it is still 7 afterwards the glow was left alone, and -1
        // says it was taken down. Entering kind 53 gives -1, entering kind 51 keeps the 7.
        data->GlowShown(7);
        TMessage m{c.message, 0, 0, 0};
        EXPECT_FALSE(HandleCommonMessage(m, data.get()));
        EXPECT_EQ(data->FMouseAbove, c.mouseAbove);
        EXPECT_EQ(data->GlowID(), c.glowAsked ? -1 : 7);
        // The owner becomes the active control for every kind entered, also for containers whose
        // mouse-over flag stays off.
        if (c.message == CM_MOUSEENTER) {
            EXPECT_EQ(Manager().ActiveControl(), owner->Handle());
        }
    }
    // The last row keeps its 7, so the invented number is taken back before the data is destroyed.
    data->GlowShown(-1);
}

TEST_F(SkinCommandHandlersTest, MouseOverAnEditMarksItsFrameForRepaint) {
    Show("EDIT");
    // The test stands on a section with more than one state, where a look for the mouse being over
    // it can differ from the normal one.
    ASSERT_GT(Gd("EDIT").States, 1);
    data->COC = 2;
    // Entering comes first, so the leave message finds the mouse-over flag as the enter message
    // left it.
    for (const UINT message : {CM_MOUSEENTER, CM_MOUSELEAVE}) {
        data->BGChanged = false;
        TMessage m{message, 0, 0, 0};
        HandleCommonMessage(m, data.get());
        EXPECT_TRUE(data->BGChanged) << message;
    }
}

TEST_F(SkinCommandHandlersTest, MouseMessagesOfUnskinnedDataChangeNothing) {
    data->SetSkinSection(u"NO SUCH SECTION");
    data->COC = 2;
    TMessage enter{CM_MOUSEENTER, 0, 0, 0};
    HandleCommonMessage(enter, data.get());
    EXPECT_FALSE(data->FMouseAbove);
    // Set by hand, since the enter message has rightly not set it. Otherwise a leave message that
    // did clear the flag would go unnoticed.
    data->FMouseAbove = true;
    TMessage leave{CM_MOUSELEAVE, 0, 0, 0};
    HandleCommonMessage(leave, data.get());
    EXPECT_TRUE(data->FMouseAbove);
}

TEST_F(SkinCommandHandlersTest, UpdateUIStateIsSwallowedOnlyWhileSkinned) {
    struct TUICase {
        const char16_t* section;
        bool swallowed;
    };
    for (const TUICase& c : {TUICase{u"PANEL", true}, TUICase{u"NO SUCH SECTION", false}}) {
        data->SetSkinSection(c.section);
        TMessage m{WM_UPDATEUISTATE, 0, 0, 0};
        // True means the message ends here and the caller does not pass it on. Without a skin it
        // must go on, so that the control's ordinary handling still gets it.
        EXPECT_EQ(HandleCommonMessage(m, data.get()), c.swallowed);
    }
}

TEST_F(SkinCommandHandlersTest, HidingEmptiesTheCacheAndTellsEveryChild) {
    auto* windowed = Child<TSkinPanel>(owner, "windowed");
    windowed->HandleNeeded();
    auto* graphic = Child<TSkinGraphic>(owner, "graphic");
    Show("PANEL");
    PrepareCacheBmp(*data);
    windowed->received.clear();
    graphic->received.clear();
    data->SetUpdating(true);
    // A wParam of 1 says that the control has become visible. This clears the updating flag but
    // keeps the cache and tells the children nothing, which the checks before the hiding make sure
    // of.
    TMessage shown{CM_VISIBLECHANGED, 1, 0, 0};
    HandleCommonMessage(shown, data.get());
    EXPECT_FALSE(data->UpdatingFlag());
    EXPECT_GT(data->FCacheBmp->Width(), 0);
    EXPECT_TRUE(windowed->received.empty());

    data->BGChanged = false;
    TMessage hidden{CM_VISIBLECHANGED, 0, 0, 0};
    HandleCommonMessage(hidden, data.get());
    EXPECT_EQ(data->FCacheBmp->Width(), 0);
    EXPECT_TRUE(data->BGChanged);
    // Hiding reaches graphic children as well as windowed ones, whereas SkinCmdDropCache sent to
    // the owner goes to the windowed ones only.
    for (const auto* received : {&windowed->received, &graphic->received}) {
        ASSERT_EQ(received->size(), 1u);
        EXPECT_EQ(received->front().first, SkinCmdDropCache);
    }
}

TEST_F(SkinCommandHandlersTest, FocusIsFollowedOnlyForTabStops) {
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 120, 80);
    form->Show();
    auto* edit = new TEdit(form.get());
    edit->SetParent(form.get());
    auto editData = std::make_unique<TsCommonData>(edit);
    editData->SetSkinSection(u"EDIT");
    editData->COC = 2;
    struct TFocusCase {
        UINT message;
        bool tabStop, before, after;
    };
    const TFocusCase cases[] = {
        {WM_SETFOCUS, true, false, true},
        {WM_KILLFOCUS, true, true, false},
        {WM_SETFOCUS, false, false, false},
        {WM_KILLFOCUS, false, true, true},
    };
    for (const TFocusCase& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.message == WM_SETFOCUS ? "set" : "kill") << " tab stop " << c.tabStop);
        edit->SetTabStop(c.tabStop);
        // The last two rows start from the very value they expect, so they show that without a tab
        // stop the message changes neither the focus flag nor the background.
        editData->SetFocused(c.before);
        editData->BGChanged = false;
        TMessage m{c.message, 0, 0, 0};
        EXPECT_FALSE(HandleCommonMessage(m, editData.get()));
        EXPECT_EQ(editData->Focused(), c.after);
        EXPECT_EQ(editData->BGChanged, c.tabStop);
    }
    // The data goes before the form, because the form takes the edit with it and the data was
    // built on that edit.
    editData.reset();
    form.reset();
}

TEST_F(SkinCommandHandlersTest, FontOrEnabledChangeDropsFocusAndMouseOver) {
    // Both messages clear the two flags without a section having been shown first, whereas the
    // mouse messages leave unskinned data as it is.
    for (const UINT message : {UINT(WM_FONTCHANGE), CM_ENABLEDCHANGED}) {
        data->SetFocused(true);
        data->FMouseAbove = true;
        TMessage m{message, 0, 0, 0};
        EXPECT_FALSE(HandleCommonMessage(m, data.get()));
        EXPECT_FALSE(data->Focused());
        EXPECT_FALSE(data->FMouseAbove);
    }
}

// --- Kind sets -----------------------------------------------------------------------------------

TEST(ControlKindsTest, KindSetsByTable) {
    struct TKindCase {
        int coc;
        bool editLike, container, noGlow;
    };
    // The codes were picked on both sides of where a set begins or ends, such as 18, 19 and 20,
    // which are edit-like, container and neither. One code may be in two sets: 51 is a container
    // and a no-glow kind.
    const TKindCase cases[] = {
        {-1, false, false, false},  {0, false, false, false},   {1, false, false, false},
        {2, true, false, false},    {18, true, false, false},   {19, false, true, false},
        {20, false, false, false},  {41, true, false, false},   {50, false, false, false},
        {51, false, true, true},    {53, false, true, false},   {55, false, true, false},
        {60, false, true, true},    {61, false, true, false},   {74, false, true, true},
        {75, false, false, false},  {76, true, false, false},   {84, true, false, false},
        {85, false, false, false},  {96, true, false, false},   {110, false, true, true},
        {130, false, false, false}, {131, true, false, false},  {140, true, false, false},
        {141, false, true, true},   {142, false, true, false},  {143, false, true, true},
        {151, false, true, true},   {161, false, true, true},   {162, false, false, false},
        {226, false, false, true},  {255, false, false, false},
        // Codes above 255 are in no set, also where their low byte is.
        {256 + 2, false, false, false}, {256 + 51, false, false, false}, {512 + 226, false, false, false},
    };
    for (const TKindCase& c : cases) {
        SCOPED_TRACE(c.coc);
        // The whole code has to be tested before it is cut to a byte: 258 would become 2 and pass
        // as edit-like, and 738 would become 226 and pass as a no-glow kind. A code of -1 belongs
        // to no set either.
        EXPECT_EQ(skinning::IsEditLikeKind(c.coc), c.editLike);
        EXPECT_EQ(skinning::IsContainerKind(c.coc), c.container);
        EXPECT_EQ(skinning::IsNoGlowKind(c.coc), c.noGlow);
    }
}

} // namespace skin_command_handlers_test
