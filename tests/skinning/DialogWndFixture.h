#pragma once
// The dialog wrapper's tests: raw standard dialogs of a style, each wrapped as
// the provider wraps it with a message log put in as the dialog's own
// procedure below the wrapper; the hook wraps none of them. Tear-down frees
// the wrappers, then the logs, then the dialogs still open.
//
//   TWrapped d = Make(kCaptioned | kModalFrame, 0, true);   // shown
//   SendMessageW(d.dialog, WM_GETDLGCODE, 0, 0);
//   EXPECT_EQ(d.original->Count(WM_GETDLGCODE), 0);

#include <memory>
#include <utility>
#include <vector>

#include "RawDialog.h"
#include "RecordingProc.h"
#include "SkinningFixture.h"
#include "WrapperRelease.h"
#include "platform/win/User.h"
#include "skinning/dialogs/DialogWnd.h"
#include "skins/SkinManager.h"

namespace skinningtest {

inline constexpr TRect kDialogBounds{100, 80, 420, 320};
inline constexpr DWORD kModalFrame = 0x80;  // the plain dialog frame
inline constexpr DWORD kCaptioned = WS_POPUP | WS_CAPTION | WS_SYSMENU;
inline constexpr DWORD kSizeable = kCaptioned | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

class TDialogWndTest : public TSkinningTest {
protected:
    struct TWrapped {
        HWND dialog = nullptr;
        TacDialogWnd* wrapper = nullptr;
        TRecordingProc* original = nullptr;  // the dialog's own procedure, seen from below the wrapper
    };

    void SetUp() override {
        TSkinningTest::SetUp();
        Manager().SetSkinningRules({srStdForms, srThirdParty});
    }
    void TearDown() override {
        for (TacDialogWnd*& wrapper : wrappers_) delete std::exchange(wrapper, nullptr);
        originals_.clear();
        for (const HWND dialog : dialogs_)
            if (IsWindow(dialog)) DestroyWindow(dialog);
        // A caption button pressed and never released stays pressed for the next dialog.
        DialogCaptionBtnPressed = false;
        TSkinningTest::TearDown();
    }

    // A dialog of that style at kDialogBounds, wrapped, its log emptied; Shown shows it.
    TWrapped Make(DWORD style, DWORD exStyle = 0, bool shown = false) {
        TWrapped made;
        made.dialog = MakeRawDialog(style, exStyle, kDialogBounds);
        dialogs_.push_back(made.dialog);
        originals_.push_back(std::make_unique<TRecordingProc>(made.dialog));
        made.original = originals_.back().get();
        made.wrapper = WrapRawDialog(made.dialog, &Manager());
        wrappers_.push_back(made.wrapper);
        if (shown) ShowWindow(made.dialog, SW_SHOW);
        made.original->messages.clear();
        return made;
    }

    // Takes a wrapper off its dialog and frees it before the test ends.
    void Release(TacDialogWnd*& wrapper) { ReleaseWrapper(wrappers_, wrapper); }

private:
    std::vector<TacDialogWnd*> wrappers_;
    std::vector<std::unique_ptr<TRecordingProc>> originals_;
    std::vector<HWND> dialogs_;
};

} // namespace skinningtest
