#pragma once
// The wizard's seven navigation buttons and the wrappers through which a
// form sets them up. A click first asks the active page's handler of the
// button's kind, which may stop it; otherwise the button sets the form's
// ModalResult and fires its OnClick, then navigates (Start, Last, Back and
// Next). A change of a button's visibility lays the bar out again.

#include "controls/XcWizardPage.h"
#include "platform/ui/stdctrls/BitBtn.h"

inline constexpr TResStringRec SXcWizardStartCaption{0xC472, u"To &Start Page"};
inline constexpr TResStringRec SXcWizardLastCaption{0xC473, u"To &Last Page"};
inline constexpr TResStringRec SXcWizardBackCaption{0xC474, u"< &Back"};
inline constexpr TResStringRec SXcWizardNextCaption{0xC475, u"&Next >"};
inline constexpr TResStringRec SXcWizardFinishCaption{0xC476, u"&Finish"};
inline constexpr TResStringRec SXcWizardCancelCaption{0xC477, u"Cancel"};
inline constexpr TResStringRec SXcWizardHelpCaption{0xC478, u"&Help"};

class TXcWizardButtonControl : public TBitBtn {
    RTL_CLASS(TXcWizardButtonControl, TBitBtn);

public:
    static constexpr int kButtonHeight = 25;

    // Owned by the wizard and shown in it.
    TXcWizardButtonControl(TXcWizard* wizard, TXcWizardButtonKind kind);

    TXcWizard* Wizard() const noexcept { return wizard_; }
    TXcWizardButtonKind ButtonKind() const noexcept { return kind_; }
    // alLeft: laid out from the bar's left edge; alRight: from its right edge.
    TAlign BarSide() const noexcept { return barSide_; }

protected:
    void WndProc(TMessage& message) override;

    friend class TXcWizard;
    TXcWizard* wizard_;
    TXcWizardButtonKind kind_;
    TAlign barSide_;
};

class TXcWizardBaseButton : public TXcWizardButtonControl {
    RTL_CLASS(TXcWizardBaseButton, TXcWizardButtonControl);

public:
    using TXcWizardButtonControl::TXcWizardButtonControl;
    void Click() override;

protected:
    // Calls the page's handler of this button's kind.
    virtual void FirePageButtonEvent(TXcWizardCustomPage* page, bool& stop);
    virtual void NavigateAfterClick() {}
};

class TXcWizardStartButton : public TXcWizardBaseButton {
    RTL_CLASS(TXcWizardStartButton, TXcWizardBaseButton);

public:
    explicit TXcWizardStartButton(TXcWizard* wizard);

protected:
    void NavigateAfterClick() override;
};

class TXcWizardLastButton : public TXcWizardBaseButton {
    RTL_CLASS(TXcWizardLastButton, TXcWizardBaseButton);

public:
    explicit TXcWizardLastButton(TXcWizard* wizard);

protected:
    void NavigateAfterClick() override;
};

class TXcWizardBackButton : public TXcWizardBaseButton {
    RTL_CLASS(TXcWizardBackButton, TXcWizardBaseButton);

public:
    explicit TXcWizardBackButton(TXcWizard* wizard);

protected:
    void NavigateAfterClick() override;
};

class TXcWizardNextButton : public TXcWizardBaseButton {
    RTL_CLASS(TXcWizardNextButton, TXcWizardBaseButton);

public:
    explicit TXcWizardNextButton(TXcWizard* wizard);

protected:
    void NavigateAfterClick() override;
};

class TXcWizardFinishButton : public TXcWizardBaseButton {
    RTL_CLASS(TXcWizardFinishButton, TXcWizardBaseButton);

public:
    explicit TXcWizardFinishButton(TXcWizard* wizard);
};

class TXcWizardCancelButton : public TXcWizardBaseButton {
    RTL_CLASS(TXcWizardCancelButton, TXcWizardBaseButton);

public:
    explicit TXcWizardCancelButton(TXcWizard* wizard);
};

// Without a page handler the help button asks the application for the help
// of the active page's context (the parent form's without a page), leaving
// the form's ModalResult and the wizard's event alone.
class TXcWizardHelpButton : public TXcWizardBaseButton {
    RTL_CLASS(TXcWizardHelpButton, TXcWizardBaseButton);

public:
    explicit TXcWizardHelpButton(TXcWizard* wizard);
    void Click() override;
};

// A button as a form sets it up; without a control every property reads
// its default.
class TXcWizardNavigateButton : public TPersistent {
    RTL_CLASS(TXcWizardNavigateButton, TPersistent);

public:
    explicit TXcWizardNavigateButton(TXcWizardButtonControl* control) : control_(control) {}

    TXcWizardButtonControl* Control() const noexcept { return control_; }
    String Caption() const;
    void SetCaption(const String& value);
    TBitmap* Glyph() const;
    void SetGlyph(TBitmap* value);
    int NumGlyphs() const;
    void SetNumGlyphs(int value);
    TButtonLayout Layout() const;
    void SetLayout(TButtonLayout value);
    TModalResult ModalResult() const;
    void SetModalResult(TModalResult value);
    int Width() const;
    // A new width lays the bar out again.
    void SetWidth(int value);

private:
    TXcWizardButtonControl* control_;
};
