// The window region of a skinned form: the key-coloured corners of the skin's
// border and title masks cut out of the window rectangle, a maximized form's
// frame cut away, a docked form left unshaped, the client part alone behind a
// border form, and the windows and states that keep the region they have.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "SkinningFixture.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/gdi/Gdi.h"
#include "skinning/forms/FormGeometry.h"
#include "skinning/forms/SkinProvider.h"
#include "skins/SkinProviderDouble.h"

namespace formregiontest {

using skinningtest::kKeyCorner;

// A region handle freed with its holder.
class TRegionHandle {
public:
    explicit TRegionHandle(HRGN region = CreateRectRgn(0, 0, 0, 0)) : region_(region) {}
    ~TRegionHandle() { DeleteObject(HGDIOBJ(region_)); }
    TRegionHandle(const TRegionHandle&) = delete;
    TRegionHandle& operator=(const TRegionHandle&) = delete;
    HRGN Get() const { return region_; }

private:
    HRGN region_;
};

// Whole less the Cut rectangles.
std::unique_ptr<TRegionHandle> RegionMinus(const TRect& whole, const std::vector<TRect>& cut) {
    auto region = std::make_unique<TRegionHandle>(CreateRectRgn(whole.Left, whole.Top, whole.Right, whole.Bottom));
    for (const TRect& r : cut) {
        TRegionHandle piece(CreateRectRgn(r.Left, r.Top, r.Right, r.Bottom));
        CombineRgn(region->Get(), region->Get(), piece.Get(), RGN_DIFF);
    }
    return region;
}

// The key-coloured squares of the test skin's borders in the corners of a
// Width x Height window at (X, Y): the top two, and with Bottom the bottom two.
std::vector<TRect> KeyCorners(int width, int height, bool bottom, int x = 0, int y = 0) {
    const int k = kKeyCorner;
    std::vector<TRect> corners{{x, y, x + k, y + k}, {x + width - k, y, x + width, y + k}};
    if (bottom) {
        corners.push_back({x, y + height - k, x + k, y + height});
        corners.push_back({x + width - k, y + height - k, x + width, y + height});
    }
    return corners;
}

std::string Describe(HRGN region) {
    RECT box{};
    const int kind = GetRgnBox(region, &box);
    std::ostringstream text;
    text << "kind " << kind << ", box (" << box.left << ", " << box.top << ", " << box.right << ", " << box.bottom
         << ")";
    return text.str();
}

class FormRegion : public skinningtest::TSkinningTest {
protected:
    void TearDown() override {
        if (provider_) provider_->BorderForm = nullptr; // the stand-in is not the provider's to free
        forms_.clear();
        TSkinningTest::TearDown();
    }
    // A form of the test with its window and a provider placed on it (so
    // prepared for the active skin); Before runs on the form first.
    TsSkinProvider& MakeProvider(TFormBorderStyle style = bsSizeable,
                                 const std::function<void(TForm&)>& before = nullptr) {
        forms_.push_back(std::make_unique<TForm>(nullptr));
        TForm* form = forms_.back().get();
        form->SetBorderStyle(style);
        form->SetBounds(40, 40, kWidth, kHeight);
        if (before) before(*form);
        form->HandleNeeded();
        provider_ = new TsSkinProvider(form);
        return *provider_;
    }
    TForm& Form() { return *provider_->Form; }
    HWND Window() { return provider_->Form->Handle(); }
    void AttachBorderForm() {
        border_.SkinData = provider_->FCommonData;
        provider_->BorderForm = &border_;
    }
    // The window's region, or null when it has none.
    std::unique_ptr<TRegionHandle> WindowRegion() {
        auto region = std::make_unique<TRegionHandle>();
        if (GetWindowRgn(Window(), region->Get()) == RGN_ERROR) return nullptr;
        return region;
    }
    // The window's region equals Expected.
    ::testing::AssertionResult RegionIs(const TRegionHandle& expected) {
        const std::unique_ptr<TRegionHandle> actual = WindowRegion();
        if (!actual) return ::testing::AssertionFailure() << "the window has no region";
        if (EqualRgn(actual->Get(), expected.Get())) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "region " << Describe(actual->Get()) << ", expected "
                                             << Describe(expected.Get());
    }
    // Rebuilds ArOR and applies the region as the frame painting does.
    void Rebuild() {
        provider_->BuildRegionRects();
        provider_->ApplyWindowRegion(false);
    }
    TRect WholeWindow() { return TRect{0, 0, Form().Width(), Form().Height()}; }

    static constexpr int kWidth = 400, kHeight = 300;

private:
    std::vector<std::unique_ptr<TForm>> forms_;
    TsSkinProvider* provider_ = nullptr;
    TBorderFormDouble border_;
};

// --- The corners ------------------------------------------------------------------------------

// FORM's border gives the four corners, the title's border the top two; a
// form whose skin has neither keeps its whole rectangle.
TEST_F(FormRegion, CornersOfTheBorderAndTitleMasks) {
    struct TCase {
        const char* name;
        bool formBorder, title;
        const char* titleSkin;
        bool topCut, bottomCut;
    };
    const TCase cases[] = {
        {"Both", true, true, "", true, true},
        {"BorderOnly", true, false, "", true, true},
        {"TitleOnly", false, true, "", true, false},
        {"TitleSkinWithoutBorder", false, true, "PANEL", false, false},
        {"Neither", false, false, "", false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        LoadEditedSkin(c.name, [&](skintest::TTestSkin& skin) {
            if (!c.formBorder) skinningtest::RemoveSectionKey(skin, "FORM", "BORDERSMASK");
            if (!c.title) skinningtest::RenameSection(skin, "FORMTITLE");
        });
        TsSkinProvider& provider = MakeProvider();
        provider.SetTitleSkin(String::FromUtf8(c.titleSkin));
        Rebuild();
        std::vector<TRect> cut = c.topCut ? KeyCorners(kWidth, kHeight, c.bottomCut) : std::vector<TRect>{};
        EXPECT_TRUE(RegionIs(*RegionMinus(WholeWindow(), cut)));
        EXPECT_FALSE(provider.RgnChanged);
        EXPECT_FALSE(provider.RgnChanging);
    }
}

// The region follows the window's size: after a resize the rebuilt corners
// lie at the new edges, and RegionFromRects moves everything by its offset.
TEST_F(FormRegion, CornersFollowTheSizeAndTheOffset) {
    TsSkinProvider& provider = MakeProvider();
    Rebuild();
    Form().SetBounds(40, 40, 250, 180);
    Rebuild();
    EXPECT_TRUE(RegionIs(*RegionMinus({0, 0, 250, 180}, KeyCorners(250, 180, true))));

    TRegionHandle moved(provider.RegionFromRects(7, 11));
    const std::unique_ptr<TRegionHandle> expected = RegionMinus({7, 11, 257, 191}, KeyCorners(250, 180, true, 7, 11));
    EXPECT_TRUE(EqualRgn(moved.Get(), expected->Get())) << Describe(moved.Get());
}

// --- The form's state -------------------------------------------------------------------------

// Maximized, the form loses its frame all round, unless a maximum size keeps
// its corners.
TEST_F(FormRegion, MaximizedFormLosesItsFrameUnlessConstrained) {
    struct TCase {
        const char* name;
        bool maxWidth, maxHeight, shrunk;
    };
    const TCase cases[] = {
        {"Unconstrained", false, false, true},
        {"MaxWidth", true, false, false},
        {"MaxHeight", false, true, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        MakeProvider(bsSizeable, [&](TForm& form) {
            if (c.maxWidth) form.Constraints()->SetMaxWidth(5000);
            if (c.maxHeight) form.Constraints()->SetMaxHeight(5000);
        });
        ShowWindow(Window(), SW_SHOWMAXIMIZED);
        ASSERT_TRUE(IsZoomed(Window()));
        Rebuild();
        const TRect whole = WholeWindow();
        if (c.shrunk) {
            const int frame = FormFrameWidth(Window(), nullptr, false);
            ASSERT_GT(frame, 0);
            TRegionHandle expected(CreateRectRgn(frame, frame, whole.Right - frame, whole.Bottom - frame));
            EXPECT_TRUE(RegionIs(expected));
        } else {
            EXPECT_TRUE(RegionIs(*RegionMinus(whole, KeyCorners(whole.Width(), whole.Height(), true))));
        }
    }
}

// A maximized MDI child keeps its corners: it is maximized inside its main form.
TEST_F(FormRegion, MaximizedMDIChildKeepsItsCorners) {
    ASSERT_EQ(Application().MainForm(), nullptr);
    std::unique_ptr<TForm> frame(Application().CreateForm<TForm>());
    frame->SetFormStyle(fsMDIForm);
    frame->SetBounds(0, 0, 800, 600);
    frame->Show();
    std::unique_ptr<TForm> child(Application().CreateForm<TForm>());
    child->SetFormStyle(fsMDIChild);
    child->SetBounds(10, 10, kWidth, kHeight);
    child->Show();
    auto* provider = new TsSkinProvider(child.get());
    ShowWindow(child->Handle(), SW_SHOWMAXIMIZED);
    ASSERT_TRUE(IsZoomed(child->Handle()));
    provider->BuildRegionRects();
    provider->ApplyWindowRegion(false);

    TRegionHandle actual;
    ASSERT_NE(GetWindowRgn(child->Handle(), actual.Get()), RGN_ERROR);
    const int width = child->Width(), height = child->Height();
    const std::unique_ptr<TRegionHandle> expected = RegionMinus({0, 0, width, height}, KeyCorners(width, height, true));
    EXPECT_TRUE(EqualRgn(actual.Get(), expected->Get())) << Describe(actual.Get());
    child.reset();
    frame.reset();
}

// A form docked in a parent control is not shaped at all; one only placed
// in a parent gets its corners.
TEST_F(FormRegion, DockedFormHasNoRegion) {
    struct TCase {
        const char* name;
        TDragKind kind;
        bool shaped;
    };
    const TCase cases[] = {{"Docked", dkDock, false}, {"DraggedOnly", dkDrag, true}};
    TForm host(nullptr);
    host.SetBounds(0, 0, 800, 600);
    host.HandleNeeded();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        MakeProvider(bsSizeable, [&](TForm& form) {
            form.SetParent(&host);
            form.SetDragKind(c.kind);
        });
        SetWindowRgn(Window(), CreateRectRgn(0, 0, 10, 10), FALSE);
        Rebuild();
        if (c.shaped) {
            EXPECT_TRUE(RegionIs(*RegionMinus(WholeWindow(), KeyCorners(kWidth, kHeight, true))));
        } else {
            EXPECT_EQ(WindowRegion(), nullptr);
        }
        Form().SetParent(nullptr);
    }
}

// With a border form only the client part stays: the system frame on every
// side and the system caption above are cut away.
TEST_F(FormRegion, BorderFormKeepsTheClientPartBelowTheSystemCaption) {
    for (const TFormBorderStyle style : {bsSizeable, bsSizeToolWin}) {
        SCOPED_TRACE(int(style));
        TsSkinProvider& provider = MakeProvider(style);
        AttachBorderForm();
        provider.ApplyWindowRegion(false);
        const int frame = FormFrameWidth(Window(), provider.BorderForm, false);
        ASSERT_GT(frame, 0);
        TRegionHandle expected(
            CreateRectRgn(frame, frame + SysCaptionHeight(&Form()), kWidth - frame, kHeight - frame));
        EXPECT_TRUE(RegionIs(expected));
        provider.BorderForm = nullptr;
    }
}

// The region is left as it is while the provider does not draw the frame,
// in a menu loop, and for a window without frame that is neither sizeable
// nor minimized; minimized, such a window is shaped.
TEST_F(FormRegion, StatesThatLeaveTheRegionAlone) {
    struct TCase {
        const char* name;
        TFormBorderStyle style;
        bool drawNonClient, inMenu, minimize, applied;
    };
    const TCase cases[] = {
        {"Drawn", bsSizeable, true, false, false, true},
        {"NotDrawingTheFrame", bsSizeable, false, false, false, false},
        {"InMenuLoop", bsSizeable, true, true, false, false},
        {"Frameless", bsNone, true, false, false, false},
        {"FramelessMinimized", bsNone, true, false, true, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TsSkinProvider& provider = MakeProvider(c.style);
        if (c.minimize) ShowWindow(Window(), SW_SHOWMINNOACTIVE);
        provider.FDrawNonClientArea = c.drawNonClient;
        provider.InMenu = c.inMenu;
        TRegionHandle before(CreateRectRgn(0, 0, 10, 10));
        SetWindowRgn(Window(), CreateRectRgn(0, 0, 10, 10), FALSE);
        provider.RgnChanged = true;
        Rebuild();
        EXPECT_EQ(!static_cast<bool>(RegionIs(before)), c.applied);
        EXPECT_EQ(provider.RgnChanged, !c.applied);
        provider.InMenu = false;
    }
}

// Before its frame is first painted, a window that answers the own-region
// query with its token keeps its region; any other answer, or a form whose
// frame was painted, is shaped.
TEST_F(FormRegion, WindowKeepingItsOwnRegionBeforeTheFirstFramePainting) {
    struct TCase {
        const char* name;
        LRESULT answer;
        bool firstInitialized, applied;
    };
    const TCase cases[] = {
        {"KeepsItsOwn", 0x41A2, false, false},
        {"AnswersOtherwise", 1, false, true},
        {"FramePainted", 0x41A2, true, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto queries = std::make_shared<int>(0);
        TsSkinProvider& provider = MakeProvider();
        // The skinned form's own procedure answers the query with 0: the
        // answering procedure is put over the provider's.
        const TWindowProc previous = Form().WindowProc();
        Form().SetWindowProc([queries, answer = c.answer, previous](TMessage& message) {
            if (message.Msg == 0xBC4D && message.WParam == 0x41A2 && message.LParam == 0) {
                ++*queries;
                message.Result = answer;
                return;
            }
            previous(message);
        });
        provider.FirstInitialized = c.firstInitialized;
        SetWindowRgn(Window(), nullptr, FALSE);
        Rebuild();
        EXPECT_EQ(WindowRegion() != nullptr, c.applied);
        EXPECT_EQ(*queries, c.firstInitialized ? 0 : 1);
    }
}

// --- The engine's seam ------------------------------------------------------------------------

// RebuildRegion takes the corners from the skin loaded now; ApplyRegion
// applies the rectangles as they are.
TEST_F(FormRegion, SeamRebuildsFromTheSkinAndApplies) {
    TsSkinProvider& provider = MakeProvider();
    provider.RebuildRegion();
    EXPECT_TRUE(RegionIs(*RegionMinus(WholeWindow(), KeyCorners(kWidth, kHeight, true))));

    LoadEditedSkin("NoCorners", [](skintest::TTestSkin& skin) {
        skinningtest::RemoveSectionKey(skin, "FORM", "BORDERSMASK");
        skinningtest::RenameSection(skin, "FORMTITLE");
    });
    provider.RebuildRegion();
    EXPECT_TRUE(RegionIs(TRegionHandle(CreateRectRgn(0, 0, kWidth, kHeight))));

    provider.ArOR = {TRect{10, 0, 30, 5}};
    provider.ApplyRegion();
    EXPECT_TRUE(RegionIs(*RegionMinus(WholeWindow(), {{10, 0, 30, 5}})));
}

// A form with a border form keeps its rectangles: the border form shows the corners.
TEST_F(FormRegion, SeamKeepsTheRectanglesBehindABorderForm) {
    TsSkinProvider& provider = MakeProvider();
    AttachBorderForm();
    const TAOR kept{TRect{1, 2, 3, 4}};
    provider.ArOR = kept;
    provider.RebuildRegion();
    EXPECT_EQ(provider.ArOR, kept);
    const int frame = FormFrameWidth(Window(), provider.BorderForm, false);
    EXPECT_TRUE(RegionIs(
        TRegionHandle(CreateRectRgn(frame, frame + SysCaptionHeight(&Form()), kWidth - frame, kHeight - frame))));
}

} // namespace formregiontest
