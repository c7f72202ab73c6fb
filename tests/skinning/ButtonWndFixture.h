#pragma once
// The push-button wrappers' fixture: a shown form with a framework edit that
// keeps the focus away from the buttons, and buttons of three kinds made on it and
// wrapped: a raw "BUTTON" window (TacBtnWnd, the spy of TRecordingProc in
// front of its own procedure), a TButton with an image list of five
// one-colour images (TacButtonWnd) and a TBitBtn with a one-colour glyph
// (TacBitBtnWnd). The framework buttons write in the built-in test face (8
// pixels a character, 16 a line). The test skin's BUTTON section has a
// border of three state images, each one colour, 4 pixels wide.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PixelProbes.h"
#include "WrapperRelease.h"
#include "RecordingProc.h"
#include "SkinningFixture.h"
#include "platform/ui/Forms.h"
#include "platform/ui/graphics/ImageList.h"
#include "platform/ui/stdctrls/BitBtn.h"
#include "platform/ui/stdctrls/Edits.h"
#include "platform/ui/stdctrls/StdButtons.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/controls/ControlConstants.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/input/Input.h"
#include "platform/win/paint/Composite.h"
#include "platform/win/text/FontEngine.h"
#include "platform/win/window/WindowProperties.h"
#include "skinning/common/CommonData.h"
#include "skinning/common/Glow.h"
#include "skinning/wrappers/ButtonWnd.h"
#include "skins/SkinManager.h"

namespace buttonwndtest {

using skinningtest::SectionColours;

enum class TKind { Raw, Button, BitBtn };

inline const char* KindName(TKind kind) {
    switch (kind) {
    case TKind::Raw: return "RawButton";
    case TKind::Button: return "TButton";
    case TKind::BitBtn: return "TBitBtn";
    }
    return "";
}

// The colours of the TButton's images: normal, hot, pressed, selected, disabled.
inline constexpr TColor kImageColours[] = {0x2040C0, 0x30C050, 0xC03070, 0x70A0E0, 0x505090};
inline constexpr TColor kGlyphColour = 0x1090D0;
inline constexpr int kImageSide = 16;

using skinningtest::Mix;

using skinningtest::Shown;

class ButtonWndTest : public skinningtest::TSkinningTest {
protected:
    void SetUp() override {
        TSkinningTest::SetUp();
        form_ = std::make_unique<TForm>(nullptr);
        form_->SetBounds(20, 20, 400, 300);
        form_->Show();
        auto* sink = new TEdit(form_.get());
        sink->SetParent(form_.get());
        sink->SetBounds(300, 240, 60, 20);
        sink_ = sink->Handle();
        SetFocus(sink_);
        images_ = std::make_unique<TImageList>(nullptr, kImageSide, kImageSide);
        for (const TColor colour : kImageColours) {
            TBitmap image;
            image.SetPixelFormat(pf32bit);
            image.SetSize(kImageSide, kImageSide);
            image.Canvas()->Brush()->SetColor(colour);
            image.Canvas()->FillRect(TRect{0, 0, kImageSide, kImageSide});
            images_->Add(&image, nullptr);
        }
    }
    void TearDown() override {
        Manager().SetActiveControl(nullptr);
        for (TacMainWnd*& w : wrappers_) Release(w);
        FreeGlowEffects(true);
        spies_.clear();
        form_.reset();
        data_.clear();
        images_.reset();
        TSkinningTest::TearDown();
    }

    // A raw push button (its style's type bits in Style) under a spy, not wrapped.
    HWND Raw(DWORD style = BS_PUSHBUTTON, const char16_t* caption = u"确定", TRect bounds = {10, 10, 110, 40}) {
        const HWND window = CreateWindowExW(0, u"BUTTON", caption, WS_CHILD | WS_VISIBLE | WS_TABSTOP | style,
                                            bounds.Left, bounds.Top, bounds.Width(), bounds.Height(), form_->Handle(),
                                            nullptr, nullptr, nullptr);
        EXPECT_NE(window, nullptr);
        spies_.push_back(std::make_unique<skinningtest::TRecordingProc>(window));
        return window;
    }
    skinningtest::TRecordingProc& Spy() { return *spies_.back(); }

    template <class T>
    T* Framework(const char16_t* caption = u"ABCD", TRect bounds = {10, 10, 110, 40}) {
        auto* button = new T(form_.get());
        button->SetParent(form_.get());
        button->SetBoundsRect(bounds);
        button->SetCaption(caption);
        button->Font()->SetName(kTestFaceName);
        button->Font()->SetHeight(16);
        return button;
    }
    TButton* ImageButton(const char16_t* caption = u"ABCD", TRect bounds = {10, 10, 110, 40}) {
        TButton* button = Framework<TButton>(caption, bounds);
        button->SetImages(images_.get());
        button->SetImageIndex(0);
        button->SetHotImageIndex(1);
        button->SetPressedImageIndex(2);
        button->SetSelectedImageIndex(3);
        button->SetDisabledImageIndex(4);
        return button;
    }
    TBitBtn* GlyphButton(const char16_t* caption = u"ABCD", TRect bounds = {10, 10, 110, 40}) {
        TBitBtn* button = Framework<TBitBtn>(caption, bounds);
        TBitmap glyph;
        glyph.SetPixelFormat(pf24bit);
        glyph.SetSize(kImageSide, kImageSide);
        glyph.Canvas()->Brush()->SetColor(kGlyphColour);
        glyph.Canvas()->FillRect(TRect{0, 0, kImageSide, kImageSide});
        // The bottom-left pixel's colour is see-through; one pixel of another keeps the rest.
        glyph.Canvas()->SetPixel(0, kImageSide - 1, clFuchsia);
        button->SetGlyph(&glyph);
        return button;
    }

    TsCommonData* DataOf(TControl* owner) {
        data_.push_back(std::make_unique<TsCommonData>(owner, true));
        data_.back()->SetSkinSection(u"BUTTON");
        return data_.back().get();
    }
    template <class W>
    W* Wrap(HWND window, TControl* owner = nullptr) {
        auto* wrapper = new W(window, owner ? DataOf(owner) : nullptr, &Manager());
        wrappers_.push_back(wrapper);
        return wrapper;
    }
    // A button of the kind, wrapped by its wrapper.
    TacBtnWnd* Make(TKind kind, DWORD rawStyle = BS_PUSHBUTTON, const char16_t* caption = u"ABCD") {
        switch (kind) {
        case TKind::Raw: return Wrap<TacBtnWnd>(Raw(rawStyle, caption));
        case TKind::Button: {
            TButton* b = ImageButton(caption);
            return Wrap<TacButtonWnd>(b->Handle(), b);
        }
        case TKind::BitBtn: {
            TBitBtn* b = GlyphButton(caption);
            return Wrap<TacBitBtnWnd>(b->Handle(), b);
        }
        }
        return nullptr;
    }
    void Release(TacMainWnd*& wrapper) {
        skinningtest::ReleaseWrapper(wrappers_, wrapper);
    }
    // The pointer put on the middle of Window, or outside it.
    static void PointerOn(HWND window, bool inside = true) {
        RECT r{};
        GetWindowRect(window, &r);
        if (inside)
            SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        else
            SetCursorPos(r.right + 40, r.bottom + 40);
    }
    // The top border as the desktop shows it, at the left where no glow of
    // the caption (drawn while hot) reaches.
    static TColor TopBorder(HWND window) { return skinningtest::WindowPixel(window, 6, 1); }
    // The colour the parent gives a button to stand on (the form answers none:
    // the manager's plain colour).
    static TColor ParentColour(HWND window) {
        TCacheInfo info;
        GetWndParentCacheInfo(window, info);
        EXPECT_FALSE(info.Ready);
        return TColor(info.FillColor);
    }

    std::unique_ptr<TForm> form_;
    HWND sink_ = nullptr;
    std::unique_ptr<TImageList> images_;
    std::vector<std::unique_ptr<skinningtest::TRecordingProc>> spies_;
    std::vector<std::unique_ptr<TsCommonData>> data_;
    std::vector<TacMainWnd*> wrappers_;
};

} // namespace buttonwndtest
