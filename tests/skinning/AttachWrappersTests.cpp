// Keeping a control's scrolling or edit wrapper in step with its skin: made
// while the control is skinned (once), replaced when its window went and took
// the old one down, freed when the control stops being skinned; the scrolling
// one leaves a control alone while it loads or is designed and hands the
// window's flat bars over.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "SkinningFixture.h"
#include "platform/ui/Forms.h"
#include "platform/ui/stdctrls/Edits.h"
#include "platform/win/User.h"
#include "skinning/common/CommonData.h"
#include "skinning/wrappers/EditWnd.h"
#include "skinning/wrappers/ScrollBar.h"

namespace attachwrapperstest {

// The flat-bar entries of the common controls, recording the windows they are given.
std::vector<HWND> flatInit, flatUninit;
BOOL RecordFlatInit(HWND window) {
    flatInit.push_back(window);
    return TRUE;
}
BOOL RecordFlatUninit(HWND window) {
    flatUninit.push_back(window);
    return TRUE;
}

class AttachWrappers : public skinningtest::TSkinningTest {
protected:
    void SetUp() override {
        TSkinningTest::SetUp();
        form_ = std::make_unique<TForm>(nullptr);
        form_->SetBounds(20, 20, 240, 120);
        edit_ = new TEdit(form_.get());
        edit_->SetParent(form_.get());
        edit_->SetBounds(10, 10, 120, 24);
        form_->Show();
        data_ = std::make_unique<TsCommonData>(edit_, true);
        data_->SetSkinSection(u"EDIT");
        flatInit.clear();
        flatUninit.clear();
        savedInit_ = FlatSBInitProc;
        savedUninit_ = FlatSBUninitProc;
        FlatSBInitProc = &RecordFlatInit;
        FlatSBUninitProc = &RecordFlatUninit;
    }
    void TearDown() override {
        FlatSBInitProc = savedInit_;
        FlatSBUninitProc = savedUninit_;
        form_.reset();
        data_.reset();
        TSkinningTest::TearDown();
    }
    void Unskin() { data_->SetSkinSection(u"NOSUCHSECTION"); }

    std::unique_ptr<TForm> form_;
    TEdit* edit_ = nullptr;
    std::unique_ptr<TsCommonData> data_;
    TFlatScrollBarProc savedInit_ = nullptr, savedUninit_ = nullptr;
};

// What both attachers share, through the wrapper type they keep.
template <class TWrapper>
void FollowsTheSkin(TsCommonData& data, TEdit* edit, void (*attach)(TsCommonData*, TWrapper*&), std::function<void()> unskin) {
    TWrapper* wrapper = nullptr;
    attach(&data, wrapper);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(GetWndWrapper(edit->Handle()), wrapper);
    EXPECT_EQ(wrapper->SkinData, &data) << "shared";
    EXPECT_FALSE(wrapper->OwnSkinData);
    TWrapper* first = wrapper;
    attach(&data, wrapper);
    EXPECT_EQ(wrapper, first) << "one wrapper while it stands";

    edit->RecreateWnd(); // the old window takes the wrapper down with it
    ASSERT_TRUE(wrapper->Destroyed);
    attach(&data, wrapper);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_FALSE(wrapper->Destroyed);
    EXPECT_EQ(GetWndWrapper(edit->Handle()), wrapper) << "on the new window";

    unskin();
    attach(&data, wrapper);
    EXPECT_EQ(wrapper, nullptr);
    EXPECT_EQ(GetWndWrapper(edit->Handle()), nullptr);
    attach(&data, wrapper);
    EXPECT_EQ(wrapper, nullptr);
}

TEST_F(AttachWrappers, AnEditWrapperFollowsTheSkinAndLeavesTheFlatBarsAlone) {
    FollowsTheSkin<TacEditWnd>(*data_, edit_, &AttachEditWnd, [this] { Unskin(); });
    EXPECT_TRUE(flatInit.empty());
    EXPECT_TRUE(flatUninit.empty());
}

TEST_F(AttachWrappers, AScrollingWrapperFollowsTheSkinAndHandsTheFlatBarsOver) {
    FollowsTheSkin<TacScrollWnd>(*data_, edit_, &AttachScrollWnd, [this] { Unskin(); });
    EXPECT_FALSE(flatUninit.empty());
    for (const HWND w : flatUninit) EXPECT_TRUE(w == edit_->Handle() || !IsWindow(w));
    EXPECT_EQ(flatInit, (std::vector<HWND>{edit_->Handle(), edit_->Handle()})) << "each time it is not skinned";
}

TEST_F(AttachWrappers, AScrollingWrapperLeavesALoadingOrDesignedControlAlone) {
    struct TCase {
        const char* name;
        void (*set)(TEdit*, bool);
    } cases[] = {
        {"designed", [](TEdit* e, bool on) { e->SetDesigning(on); }},
        {"loading", [](TEdit* e, bool on) { on ? e->BeginLoading() : e->EndLoading(); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.set(edit_, true);
        TacScrollWnd* wrapper = nullptr;
        AttachScrollWnd(data_.get(), wrapper);
        EXPECT_EQ(wrapper, nullptr);
        EXPECT_TRUE(flatUninit.empty());
        c.set(edit_, false);
    }
}

} // namespace attachwrapperstest
