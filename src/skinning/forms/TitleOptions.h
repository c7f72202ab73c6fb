#pragma once
// The title options of a form skin provider: the title icon (TsTitleIcon),
// the user caption buttons (TsTitleButtons of TsTitleButton) and an extra
// caption text with its own font (TacAddedTitle). The provider owns and
// streams them; its caption layout fills each title button's Data.
//
//   auto* button = static_cast<TsTitleButton*>(provider->TitleButtons()->Add());
//   button->Glyph()->Assign(picture);        // drops the button's running fade
//   button->OnMouseUp = [](TObject*, TMouseButton, TShiftState, int, int) { ... };

#include <memory>

#include "platform/rtl/Collection.h"
#include "platform/ui/Events.h"
#include "skinning/forms/SkinProvider.h"

class TBitmap;
class TFont;
class THintWindow;

class TsTitleIcon : public TPersistent {
    RTL_CLASS(TsTitleIcon, TPersistent);

public:
    explicit TsTitleIcon(TsSkinProvider* owner = nullptr);
    ~TsTitleIcon() override;

    TBitmap* Glyph() const noexcept { return FGlyph.get(); }
    // Copies Value.
    void SetGlyph(TBitmap* value);
    // 0: the size the caption height gives.
    int Height() const noexcept { return FHeight; }
    void SetHeight(int value) noexcept { FHeight = value; }
    int Width() const noexcept { return FWidth; }
    void SetWidth(int value) noexcept { FWidth = value; }
    bool Visible() const noexcept { return FVisible; }
    // Repaints the provider's frame unless it is loading.
    void SetVisible(bool value);

    TsSkinProvider* FOwner;

private:
    std::unique_ptr<TBitmap> FGlyph;
    int FHeight = 0;
    int FWidth = 0;
    bool FVisible = true;
};

class TsTitleButton : public TCollectionItem {
    RTL_CLASS(TsTitleButton, TCollectionItem);

public:
    explicit TsTitleButton(TCollection* collection);
    ~TsTitleButton() override;

    bool Enabled() const noexcept { return FEnabled; }
    void SetEnabled(bool value) noexcept { FEnabled = value; }
    TBitmap* Glyph() const noexcept { return FGlyph.get(); }
    // Copies Value.
    void SetGlyph(TBitmap* value);
    const String& Hint() const noexcept { return FHint; }
    void SetHint(const String& value) { FHint = value; }
    const String& Name() const noexcept { return FName; }
    void SetName(const String& value);
    bool UseSkinData() const noexcept { return FUseSkinData; }
    void SetUseSkinData(bool value) noexcept { FUseSkinData = value; }
    bool Visible() const noexcept { return FVisible; }
    // Repaints the provider's frame.
    void SetVisible(bool value);
    const TMouseEvent& OnMouseDown() const noexcept { return FOnMouseDown; }
    void SetOnMouseDown(TMouseEvent value) { FOnMouseDown = std::move(value); }
    const TMouseEvent& OnMouseUp() const noexcept { return FOnMouseUp; }
    void SetOnMouseUp(TMouseEvent value) { FOnMouseUp = std::move(value); }

    String DisplayName() const override { return FName; }
    // The provider of the collection, or null.
    TsSkinProvider* Provider() const;
    void DoMouseDown(TMouseButton button, TShiftState shift, int x, int y);
    void DoMouseUp(TMouseButton button, TShiftState shift, int x, int y);
    // The hint window below and right of the pointer, kept inside the form's
    // work area; a short hint fades in when the desktop's tool tips fade.
    // Nothing while one shows or without a hint.
    void ShowTitleButtonHint();
    void HideTitleButtonHint();

    // The button's hint window (owned), null until needed.
    THintWindow* HintWnd = nullptr;
    // Laid out by the provider's caption layout; Timer is owned by the button.
    TsCaptionButton Data;

protected:
    // To another title button: everything but Visible.
    void AssignTo(TPersistent* dest) override;

private:
    // The glyph changed: the fade made with the old one is dropped.
    void GlyphChanged();

    bool FUseSkinData = true;
    String FName;
    std::unique_ptr<TBitmap> FGlyph;
    TMouseEvent FOnMouseUp;
    TMouseEvent FOnMouseDown;
    bool FEnabled = true;
    String FHint;
    bool FVisible = true;
};

class TsTitleButtons : public TCollection {
    RTL_CLASS(TsTitleButtons, TCollection);

public:
    explicit TsTitleButtons(TsSkinProvider* owner);
    ~TsTitleButtons() override;

    TsTitleButton* Items(int index) const { return static_cast<TsTitleButton*>(TCollection::Items(index)); }
    TPersistent* GetOwner() const override;

    TsSkinProvider* FOwner;
};

class TacAddedTitle : public TPersistent {
    RTL_CLASS(TacAddedTitle, TPersistent);

public:
    TacAddedTitle();
    ~TacAddedTitle() override;

    // Colour clNone until set.
    TFont* Font() const noexcept { return FFont.get(); }
    // Copies Value.
    void SetFont(TFont* value);
    const String& Text() const noexcept { return FText; }
    void SetText(const String& value);
    bool ShowMainCaption() const noexcept { return FShowMainCaption; }
    void SetShowMainCaption(bool value);

    // Set by the provider after creating it.
    TsSkinProvider* FOwner = nullptr;

private:
    // Repaints the provider's frame unless it is loading.
    void Changed();

    bool FShowMainCaption = true;
    String FText;
    std::unique_ptr<TFont> FFont;
};
