// The file drop target over a control tree, driven through its IDropTarget
// calls with a data object holding dropped files.

#include <stdexcept>

#include "DropTargetFormFixture.h"
#include "controls/dragdrop/FeedbackFormats.h"
#include "platform/win/dataxfer/DropRegistry.h"
#include "platform/win/User.h"

namespace {

constexpr DWORD kAllEffects = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;

// A child panel sits inside the panel that is the drop target, and only the outer one is
// registered. Tests call DragEnter, DragOver, Drop and DragLeave directly, as a drag source's loop
// would.
class DropFileTargetTest : public DropTargetFormTest {
protected:
    void SetUp() override {
        DropTargetFormTest::SetUp();
        ShowFormWithTarget({0, 0, 300, 200});
        panel_ = new TTestPanel(form_);
        panel_->SetBounds(10, 10, 200, 150);
        panel_->SetParent(form_);
        child_ = new TTestPanel(form_);
        child_->SetBounds(20, 20, 50, 50);
        child_->SetParent(panel_);
        // Makes the target read the data when the drag enters, so Files can be checked before any
        // drop.
        target_->GetDataOnEnter = true;
        target_->SetTarget(panel_);
        PumpMessages();
    }

    TTestPanel* panel_ = nullptr;
    TTestPanel* child_ = nullptr;
};

} // namespace

TEST_F(DropFileTargetTest, TheKeysChooseAmongTheAllowedEffects) {
    // Without keys a move is chosen, with Ctrl a copy, with Ctrl and Shift a link; Shift alone is
    // still a move. If the source does not allow that effect another is taken: Ctrl with move and
    // link allowed gives a move, no key with copy and link gives a copy.
    struct Case {
        DWORD keys;
        DWORD allowed;
        DWORD effect;
    } const cases[] = {
        {MK_LBUTTON, kAllEffects, DROPEFFECT_MOVE},
        {MK_LBUTTON | MK_CONTROL, kAllEffects, DROPEFFECT_COPY},
        {MK_LBUTTON | MK_CONTROL | MK_SHIFT, kAllEffects, DROPEFFECT_LINK},
        {MK_LBUTTON | MK_SHIFT, kAllEffects, DROPEFFECT_MOVE},
        {MK_LBUTTON, DROPEFFECT_COPY | DROPEFFECT_LINK, DROPEFFECT_COPY},
        {MK_LBUTTON | MK_CONTROL, DROPEFFECT_MOVE | DROPEFFECT_LINK, DROPEFFECT_MOVE},
        {MK_LBUTTON, DROPEFFECT_LINK, DROPEFFECT_LINK},
    };
    // With this on, a move can be reported as a copy, as a later test shows. Off, the chosen
    // effect can be compared as it is.
    target_->OptimizedMove = false;
    for (const Case& c : cases) {
        // Not a value the table expects, so a handler that never ran would be noticed.
        DWORD dropped = 0xFF;
        target_->OnDrop = [&](TObject*, TShiftState, TPoint, DWORD& effect) { dropped = effect; };
        const POINTL at = ScreenOf(panel_, 100, 75);
        DWORD effect = c.allowed;
        ASSERT_EQ(target_->DragEnter(data_.get(), c.keys, at, effect), S_OK);
        EXPECT_EQ(effect, c.effect) << c.keys << " " << c.allowed;
        // The effect goes both ways: on entry it holds what the source allows, on return the one
        // chosen. It must be refilled before each call, or the drop would see only the previous
        // answer.
        effect = c.allowed;
        ASSERT_EQ(target_->Drop(data_.get(), c.keys, at, effect), S_OK);
        EXPECT_EQ(dropped, c.effect) << c.keys << " " << c.allowed;
    }
}

TEST_F(DropFileTargetTest, ACopyOnlyTargetRefusesAMoveOnlySource) {
    // The target takes copies and the source offers only a move, so no effect is left in common.
    target_->DragTypes = TDragTypes{dtCopy};
    int entered = 0, draggedOver = 0;
    DWORD enterEffect = 0xFF;
    target_->OnEnter = [&](TObject*, TShiftState, TPoint, DWORD& effect) {
        ++entered;
        enterEffect = effect;
    };
    target_->OnDragOver = [&](TObject*, TShiftState, TPoint, DWORD&) { ++draggedOver; };
    const POINTL at = ScreenOf(panel_, 100, 75);
    DWORD effect = DROPEFFECT_MOVE;
    EXPECT_EQ(target_->DragEnter(data_.get(), MK_LBUTTON, at, effect), S_OK);
    EXPECT_EQ(effect, DROPEFFECT_NONE);
    // The enter handler is still called for a refused drag, and sees that no effect is left.
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(enterEffect, DROPEFFECT_NONE);
    // The refusal releases the data at once. That is why the next drag-over reports a format error
    // without calling its handler, and why the drop fails.
    EXPECT_EQ(target_->DataObject(), nullptr);
    effect = DROPEFFECT_MOVE;
    EXPECT_EQ(target_->DragOver(MK_LBUTTON, at, effect), DV_E_CLIPFORMAT);
    EXPECT_EQ(draggedOver, 0);
    effect = DROPEFFECT_MOVE;
    EXPECT_EQ(target_->Drop(data_.get(), MK_LBUTTON, at, effect), E_UNEXPECTED);
    EXPECT_EQ(effect, DROPEFFECT_NONE);
}

TEST_F(DropFileTargetTest, AnEffectHandlerGetsTheAllowedSetAndDecides) {
    DWORD offered = 0;
    target_->OnGetDropEffect = [&](TObject*, TShiftState, TPoint, DWORD& effect) {
        offered = effect;
        // A link is not among the copy and move the source allows, yet the handler's choice is
        // returned unchanged.
        effect = DROPEFFECT_LINK;
    };
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    target_->DragEnter(data_.get(), MK_LBUTTON, ScreenOf(panel_, 100, 75), effect);
    EXPECT_EQ(offered, DROPEFFECT_COPY | DROPEFFECT_MOVE);
    EXPECT_EQ(effect, DROPEFFECT_LINK);
    target_->DragLeave();
}

TEST_F(DropFileTargetTest, TheDropEffectIsChosenAnewAtTheDrop) {
    target_->OptimizedMove = false;
    DWORD dropped = 0;
    // Turns the answer to each drag-over into a link. The drop does not inherit it: with no keys
    // held and every effect allowed, it comes out as a move again.
    target_->OnDragOver = [](TObject*, TShiftState, TPoint, DWORD& effect) { effect = DROPEFFECT_LINK; };
    target_->OnDrop = [&](TObject*, TShiftState, TPoint, DWORD& effect) { dropped = effect; };
    const POINTL at = ScreenOf(panel_, 100, 75);
    DWORD effect = kAllEffects;
    target_->DragEnter(data_.get(), MK_LBUTTON, at, effect);
    effect = kAllEffects;
    target_->DragOver(MK_LBUTTON, at, effect);
    EXPECT_EQ(effect, DROPEFFECT_LINK);
    effect = kAllEffects;
    target_->Drop(data_.get(), MK_LBUTTON, at, effect);
    EXPECT_EQ(dropped, DROPEFFECT_MOVE);
}

TEST_F(DropFileTargetTest, FilesHoldTheNamesFromEnterUntilTheDropHandlerReturns) {
    std::vector<String> atDrop;
    // The names are copied while the handler runs, because the list is cleared when it returns.
    target_->OnDrop = [&](TObject*, TShiftState, TPoint, DWORD&) { atDrop = StringsOf(target_->Files()); };
    const POINTL at = ScreenOf(panel_, 100, 75);
    DWORD effect = kAllEffects;
    target_->DragEnter(data_.get(), MK_LBUTTON, at, effect);
    EXPECT_EQ(StringsOf(target_->Files()), (std::vector<String>{u"/tmp/a.mkv"}));
    // Leaving clears the list as well, so the second drag starts from an empty one.
    target_->DragLeave();
    EXPECT_EQ(target_->Files().Count(), 0);

    effect = kAllEffects;
    target_->DragEnter(data_.get(), MK_LBUTTON, at, effect);
    effect = kAllEffects;
    target_->Drop(data_.get(), MK_LBUTTON, at, effect);
    EXPECT_EQ(atDrop, (std::vector<String>{u"/tmp/a.mkv"}));
    EXPECT_EQ(target_->Files().Count(), 0);
}

TEST_F(DropFileTargetTest, AnOptimizedMoveIsReportedAsACopyWhenTheSourceTakesIt) {
    const CLIPFORMAT performed = TPerformedDropEffectClipboardFormat::ClassClipboardFormat();
    for (const bool accepts : {true, false}) {
        // Each round gets a new data object, so that the acceptance granted in the first does not
        // carry over to the second.
        data_ = MakeIntf<TStoredDataObject>();
        data_->SetFiles({u"/tmp/a.mkv"});
        // Lets the source take the performed effect that the target sets on it. In the other round
        // it is not asked to accept that format, and the move is reported as a move.
        if (accepts) data_->AcceptSetData(performed);
        const POINTL at = ScreenOf(panel_, 100, 75);
        DWORD effect = kAllEffects;
        target_->DragEnter(data_.get(), MK_LBUTTON, at, effect);
        effect = kAllEffects;
        ASSERT_EQ(target_->Drop(data_.get(), MK_LBUTTON, at, effect), S_OK);
        EXPECT_EQ(effect, accepts ? DROPEFFECT_COPY : DROPEFFECT_MOVE) << accepts;
        if (accepts) {
            // The performed effect is a four-byte little-endian number, here 1 for a copy,
            // matching the effect returned by the drop.
            EXPECT_EQ(data_->Bytes(performed), (TBytes{1, 0, 0, 0}));
        }
    }
}

TEST_F(DropFileTargetTest, AHandlerThatRaisesGivesUnexpectedAndLetsTheDataGo) {
    // A standard exception, not one of the program's own, has to be turned into a result code too,
    // since none may cross a COM call.
    target_->OnEnter = [](TObject*, TShiftState, TPoint, DWORD&) { throw std::runtime_error("handler"); };
    DWORD effect = kAllEffects;
    EXPECT_EQ(target_->DragEnter(data_.get(), MK_LBUTTON, ScreenOf(panel_, 100, 75), effect), E_UNEXPECTED);
    EXPECT_EQ(effect, DROPEFFECT_NONE);
    EXPECT_EQ(target_->DataObject(), nullptr);
    // Only data_ itself still holds the object, so the target has kept no reference after the
    // failure.
    EXPECT_EQ(data_->RefCount(), 1);
}

TEST_F(DropFileTargetTest, AnUnregisteredChildMakesItsRegisteredAncestorTheTarget) {
    DWORD effect = kAllEffects;
    target_->DragEnter(data_.get(), MK_LBUTTON, ScreenOf(child_, 5, 5), effect);
    EXPECT_EQ(target_->Target(), panel_);
    target_->DragLeave();
    // Looking up the child's window gives the same target, found through the registered parent.
    EXPECT_EQ(FindDropTarget(child_->Handle()).get(), static_cast<IDropTarget*>(target_));
}

TEST_F(DropFileTargetTest, RegistrationFollowsTheTargetsWindowAndItsReplacement) {
    // The control gets a new window, and the registration has to follow it there.
    panel_->RecreateWnd();
    PumpMessages();
    EXPECT_EQ(FindDropTarget(panel_->Handle()).get(), static_cast<IDropTarget*>(target_));
    // Replaces the previous target instead of adding to it, so the list holds the child alone.
    target_->SetTarget(child_);
    EXPECT_EQ(target_->Targets(), (std::vector<TWinControl*>{child_}));
    // Stays null if the search finds nothing. As the search also climbs to parent windows, this
    // shows that neither the panel nor the form above it is registered.
    HWND registered = nullptr;
    FindDropTarget(panel_->Handle(), &registered);
    EXPECT_EQ(registered, nullptr);
}

TEST_F(DropFileTargetTest, TheAcceptFormatHandlerCanRefuseADataFormat) {
    for (const bool accept : {true, false}) {
        int asked = 0;
        target_->OnAcceptFormat = [&](TObject*, TCustomDataFormat&, bool& accepted) {
            ++asked;
            accepted = accept;
        };
        DWORD effect = kAllEffects;
        target_->DragEnter(data_.get(), MK_LBUTTON, ScreenOf(panel_, 100, 75), effect);
        // Checks only that the handler was asked, not how often, as that depends on how many data
        // formats the target tries.
        EXPECT_GT(asked, 0) << accept;
        EXPECT_EQ(effect != DROPEFFECT_NONE, accept) << accept;
        // A refused format leaves the list empty although the data object does hold a file.
        EXPECT_EQ(target_->Files().Count(), accept ? 1 : 0) << accept;
        target_->DragLeave();
    }
}

TEST_F(DropFileTargetTest, APasteWithNothingPasteableFailsAndChangesNothing) {
    // Empties the clipboard, so no data object from an earlier test can be pasted.
    ASSERT_EQ(OleSetClipboard(nullptr), S_OK);
    DWORD dropped = 0xFF;
    target_->OnDrop = [&](TObject*, TShiftState, TPoint, DWORD& effect) { dropped = effect; };
    EXPECT_FALSE(target_->CanPasteFromClipboard());
    EXPECT_EQ(target_->PasteFromClipboard(), DROPEFFECT_NONE);
    // The initial 0xFF has been replaced, so the drop handler is called even for a failed paste
    // and is told that there is no effect.
    EXPECT_EQ(dropped, DROPEFFECT_NONE);
    EXPECT_EQ(target_->Files().Count(), 0);
    EXPECT_EQ(target_->DataObject(), nullptr);
}

TEST_F(DropFileTargetTest, ATargetControlFreedDuringADragEndsItAndLeavesNoRegistration) {
    int drops = 0;
    target_->OnDrop = [&](TObject*, TShiftState, TPoint, DWORD&) { ++drops; };
    const POINTL at = ScreenOf(panel_, 100, 75);
    // Read before the panel is deleted, because the lookup afterwards needs the handle of a window
    // whose control is gone.
    const HWND window = panel_->Handle();
    DWORD effect = kAllEffects;
    ASSERT_EQ(target_->DragEnter(data_.get(), MK_LBUTTON, at, effect), S_OK);
    // Both panel_ and child_ dangle from here on, so the rest of the test uses only the saved
    // handle and point.
    delete panel_; // and its child with it
    EXPECT_FALSE(FindDropTarget(window));
    EXPECT_EQ(target_->Files().Count(), 0);
    effect = kAllEffects;
    // The drag ended with the control, so later calls from a source that does not know this fail
    // with no effect, and the drop handler never runs.
    EXPECT_EQ(target_->DragOver(MK_LBUTTON, at, effect), E_UNEXPECTED);
    EXPECT_EQ(effect, DWORD(DROPEFFECT_NONE));
    effect = kAllEffects;
    EXPECT_EQ(target_->Drop(data_.get(), MK_LBUTTON, at, effect), E_UNEXPECTED);
    EXPECT_EQ(effect, DWORD(DROPEFFECT_NONE));
    EXPECT_EQ(drops, 0);
    // The target is deleted after its control, so its own cleanup also runs with no panel left to
    // unregister.
    delete target_;
}
