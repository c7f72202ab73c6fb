#include "skinning/wrappers/WrapperBase.h"
#pragma once
// The push-button wrappers. TacBtnWnd paints a "BUTTON" window of a push
// style entirely from the skin section (default "BUTTON"): the section in the
// button's live state, the caption, a glyph, faded into the parent when
// disabled, all rendered into the skin data's cache and copied in one go. The
// state is read at every paint:
//   2 pressed (BST_PUSHED; a glow shown on entry goes),
//   0 disabled,
//   1 focused or under the mouse (the default manager's ActiveControl),
//   1 the default button (BS_DEFPUSHBUTTON for a framework button, bit 0 of
//     the style for a raw one),
//   0 otherwise.
// TacBitBtnWnd adds a TBitBtn's glyph (or, on a raw window, room for the
// bitmap of BM_GETIMAGE); TacButtonWnd a TButton's image from its image list.
//
//   auto* w = new TacBtnWnd(buttonHandle, nullptr, manager);   // section "BUTTON"
//   TacMainWnd* base = w; DetachWnd(buttonHandle, true, false, base);


class TBitBtn;
class TButton;

// Rect moved by (DX, DY).
TRect ShiftedRect(const TRect& r, int dx, int dy);

class TacBtnWnd : public TacMainWnd {
public:
    // An empty SkinSection gives "BUTTON".
    TacBtnWnd(HWND AHandle, TsCommonData* ASkinData = nullptr, TsSkinManager* ASkinManager = nullptr,
              const String& SkinSection = String(), bool Repaint = true);

    void RestoreStdParams() override;
    void SetSkinParams() override;
    void acWndProc(TMessage& Message) override;

    // The caption in the cache, with the focus frame when the section shows focus.
    virtual void DrawCaption();
    virtual void DrawGlyph() {}
    virtual TSize GlyphSize() { return TSize{0, 0}; }
    virtual void DoDrawText(TRect& Rect, UINT Flags);
    // Where the caption goes, in window coordinates.
    virtual TRect CaptionRect();
    virtual int MaxCaptionWidth();
    // The caption's size wrapped (unless BS_MULTILINE) at MaxCaptionWidth + 2.
    virtual TSize TextRectSize();
    // Renders the whole button into the cache.
    virtual void PrepareCache();

    void AC_WMPaint(TMessage& Message);
    int CurrentState();
    DWORD CtrlStyle() const;
    bool Down() const;
    void Repaint();

protected:
    // Runs Action with the window's redrawing switched off around it.
    template <class F>
    void Frozen(F&& Action);
    // The cache's canvas, the cache made first when missing.
    TCanvas* CacheCanvas();

private:
    bool SkinCommand(TMessage& Message);
    void AfterMouseMove();
};

class TacBitBtnWnd : public TacBtnWnd {
public:
    using TacBtnWnd::TacBtnWnd;

    HBITMAP hBmp = nullptr;
    HICON hIco = nullptr;

    TSize GlyphSize() override;
    int MaxCaptionWidth() override;
    TRect CaptionRect() override;
    void DrawGlyph() override;
    TRect GlyphRect();

private:
    TBitBtn* Owner() const;
};

class TacButtonWnd : public TacBtnWnd {
public:
    // Btn is the owner control of ASkinData when that is a TButton.
    TacButtonWnd(HWND AHandle, TsCommonData* ASkinData = nullptr, TsSkinManager* ASkinManager = nullptr,
                 const String& SkinSection = String(), bool Repaint = true);

    TButton* Btn = nullptr;

    bool HaveImage() const;
    int GlyphIndex();
    TSize GlyphSize() override;
    TRect CaptionRect() override;
    TRect GlyphRect();
    void DrawGlyph() override;
};
