#pragma once
// A push button without a window: a glyph (or an image-list picture) and a
// caption, hot tracking, radio-like groups (one button Down per group),
// auto-repeat while held and an optional drop-down menu. The combo edits'
// glued button is one. Paint states: up, disabled, down (pressed),
// exclusive (held Down) and inactive (a flat button away from the mouse).

#include <memory>

#include "controls/XcButtonGlyph.h"
#include "controls/XcExControls.h"
#include "controls/XcHotTrackPersistent.h"
#include "controls/XcTrackFont.h"
#include "platform/ui/ControlActionLink.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Timer.h"

enum class TButtonStyle { bsAutoDetect, bsWin31, bsNew };
using enum TButtonStyle;
RTL_ENUM(TButtonStyle, bsAutoDetect, bsWin31, bsNew);

enum class TXcDropDownMenuPos { dmpBottom, dmpRight };
using enum TXcDropDownMenuPos;
RTL_ENUM(TXcDropDownMenuPos, dmpBottom, dmpRight);

// Broadcast to the parent's controls when a grouped button went down:
// WParam the group, LParam the button (as TControl*).
constexpr UINT CM_XCSPEEDBUTTONPRESSED = CM_BASE + 0x201;

class TXcCustomSpeedButton : public TXcExGraphicControl {
    RTL_CLASS(TXcCustomSpeedButton, TXcExGraphicControl);

public:
    static constexpr TXcTrackFontOptions kDefaultHotTrackFontOptions{hoFollowFont, hoPreserveColor, hoPreserveStyle};
    static constexpr uint32_t kDefaultInitPause = 500;
    static constexpr uint32_t kDefaultRepeatInterval = 100;

    explicit TXcCustomSpeedButton(TComponent* owner);
    ~TXcCustomSpeedButton() override;

    void Click() override;

    TXcButtonPaintState PaintState() const noexcept { return state_; }
    bool Dragging() const noexcept { return dragging_; }

    bool AllowAllUp() const noexcept { return allowAllUp_; }
    void SetAllowAllUp(bool value);
    // The repeat timer clicks while the button is held; off frees it.
    bool AllowTimer() const noexcept { return allowTimer_; }
    void SetAllowTimer(bool value);
    uint32_t InitPause() const noexcept { return initPause_; }
    void SetInitPause(uint32_t value) { initPause_ = value; }
    uint32_t RepeatInterval() const noexcept { return repeatInterval_; }
    void SetRepeatInterval(uint32_t value) { repeatInterval_ = value; }
    // Always false without a group.
    bool Down() const noexcept { return down_; }
    void SetDown(bool value);
    int GroupIndex() const noexcept { return groupIndex_; }
    void SetGroupIndex(int value);
    TPopupMenu* DropDownMenu() const noexcept { return dropDownMenu_; }
    void SetDropDownMenu(TPopupMenu* value);
    TXcDropDownMenuPos MenuPosition() const noexcept { return menuPosition_; }
    void SetMenuPosition(TXcDropDownMenuPos value) { menuPosition_ = value; }
    bool MarkDropDown() const noexcept { return markDropDown_; }
    void SetMarkDropDown(bool value) { SetAndRepaint(markDropDown_, value); }
    bool Flat() const noexcept { return flat_; }
    void SetFlat(bool value) { SetAndRepaint(flat_, value); }
    bool GrayedInactive() const noexcept { return grayedInactive_; }
    void SetGrayedInactive(bool value) { SetAndRepaint(grayedInactive_, value); }
    TModalResult ModalResult() const noexcept { return modalResult_; }
    void SetModalResult(TModalResult value) { modalResult_ = value; }
    TButtonLayout Layout() const noexcept { return layout_; }
    void SetLayout(TButtonLayout value) { SetAndRepaint(layout_, value); }
    // -1 centres; values below -1 are ignored.
    int Margin() const noexcept { return margin_; }
    void SetMargin(int value);
    int Spacing() const noexcept { return spacing_; }
    void SetSpacing(int value) { SetAndRepaint(spacing_, value); }
    TButtonStyle Style() const noexcept { return style_; }
    void SetStyle(TButtonStyle value) { SetAndRepaint(style_, value); }
    bool Transparent() const noexcept { return transparent_; }
    void SetTransparent(bool value) { SetAndRepaint(transparent_, value); }
    bool DoubleBuffered() const noexcept { return doubleBuffered_; }
    void SetDoubleBuffered(bool value) { doubleBuffered_ = value; }

    bool HotTrack() const noexcept { return hotTrack_; }
    void SetHotTrack(bool value) { hotTrack_ = value; }
    TFont* HotTrackFont() const noexcept { return hotTrackFont_.get(); }
    void SetHotTrackFont(TFont* value) { hotTrackFont_->Assign(value); }
    TXcTrackFontOptions HotTrackFontOptions() const noexcept { return hotTrackFontOptions_; }
    void SetHotTrackFontOptions(TXcTrackFontOptions value);
    TXcHotTrackOptions* HotTrackOptions() const noexcept { return hotTrackOptions_.get(); }

    TXcxButtonGlyph* ButtonGlyph() const noexcept { return glyph_.get(); }
    TBitmap* Glyph() const noexcept { return glyph_->Glyph(); }
    void SetGlyph(TBitmap* value) { glyph_->SetGlyph(value); }
    int NumGlyphs() const noexcept { return glyph_->NumGlyphs(); }
    void SetNumGlyphs(int value) { glyph_->SetNumGlyphs(value); }
    TAlignment Alignment() const noexcept { return glyph_->Alignment(); }
    void SetAlignment(TAlignment value) { glyph_->SetAlignment(value); }
    bool GrayNewStyle() const noexcept { return glyph_->GrayNewStyle(); }
    void SetGrayNewStyle(bool value) { glyph_->SetGrayNewStyle(value); }
    bool WordWrap() const noexcept { return glyph_->WordWrap(); }
    void SetWordWrap(bool value) { glyph_->SetWordWrap(value); }

    // The drop-down menu's point for a button of Width x Height, relative to the button.
    static TPoint MenuPoint(TXcDropDownMenuPos position, TPopupAlignment alignment, int width, int height);

protected:
    void WndProc(TMessage& message) override;
    void Paint() override;
    void Notification(TComponent* component, TOperation operation) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void DblClick() override;

    void HandleEnabledChanged() override;
    void HandleVisibleChanged() override;
    void HandleFontChanged() override;
    void HandleMouseEnter(TControl* control) override;
    void HandleMouseLeave(TControl* control) override;

    // The picture and caption; the glyph's by default.
    virtual void DrawGlyph(TCanvas* canvas, const TXcGlyphDrawing& drawing);
    // Inside for a release: the row just below the button counts, the column right of it does not.
    bool InsideForRelease(int x, int y) const noexcept;
    // Whether the hot-track picture or font show now.
    bool ShowsHot() const noexcept { return hotTrack_ && (MouseOver() || dragging_); }
    // Mouse-over follows the pointer; enter or leave is sent when it changes.
    void UpdateTracking();

    template <class T>
    void SetAndRepaint(T& field, T value) {
        if (field == value) return;
        field = value;
        Invalidate();
    }

private:
    void ButtonPressed(TControl* sender, int group);
    void PopDropDownMenu();
    void RepeatTimerTick();
    void StopRepeatTimer();
    void PaintFace(TCanvas* canvas, TXcButtonPaintState drawn);

    TXcButtonPaintState state_ = bpsUp;
    bool allowAllUp_ = false;
    bool allowTimer_ = false;
    uint32_t initPause_ = kDefaultInitPause;
    uint32_t repeatInterval_ = kDefaultRepeatInterval;
    bool down_ = false;
    int groupIndex_ = 0;
    TPopupMenu* dropDownMenu_ = nullptr;
    TXcDropDownMenuPos menuPosition_ = dmpBottom;
    bool markDropDown_ = true;
    bool flat_ = false;
    bool grayedInactive_ = true;
    TModalResult modalResult_ = mrNone;
    TButtonLayout layout_ = blGlyphTop;
    int margin_ = -1;
    int spacing_ = 1;
    TButtonStyle style_ = bsAutoDetect;
    bool transparent_ = false;
    bool doubleBuffered_ = true;
    bool hotTrack_ = false;
    std::unique_ptr<TFont> hotTrackFont_;
    TXcTrackFontOptions hotTrackFontOptions_ = kDefaultHotTrackFontOptions;
    std::unique_ptr<TXcHotTrackOptions> hotTrackOptions_;
    std::unique_ptr<TXcxButtonGlyph> glyph_;
    bool dragging_ = false;
    bool menuTracking_ = false;
    std::unique_ptr<TTimer> repeatTimer_;
};

// The hot pattern and the glyph cache go (at unit shutdown).
void FreeSpeedButtonCaches();

// A speed button with an image list: ImageIndex, or HotTrackImageIndex while hot.
class TXcImageSpeedButton : public TXcCustomSpeedButton {
    RTL_CLASS(TXcImageSpeedButton, TXcCustomSpeedButton);

public:
    explicit TXcImageSpeedButton(TComponent* owner);
    ~TXcImageSpeedButton() override;

    TCustomImageList* Images() const noexcept { return images_; }
    void SetImages(TCustomImageList* value);
    int ImageIndex() const noexcept { return imageIndex_; }
    void SetImageIndex(int value);
    // -1: ImageIndex.
    int HotTrackImageIndex() const noexcept { return hotTrackImageIndex_; }
    void SetHotTrackImageIndex(int value);

protected:
    void Notification(TComponent* component, TOperation operation) override;
    void DrawGlyph(TCanvas* canvas, const TXcGlyphDrawing& drawing) override;
    // The action's image index (and check) where the button still has its own defaults.
    void ActionChange(TBasicAction* sender, bool checkDefaults) override;
    std::unique_ptr<TControlActionLink> CreateActionLink() override;
    // The index shown now.
    int ShownImageIndex() const noexcept;

private:
    TCustomImageList* images_ = nullptr;
    std::unique_ptr<TChangeLink> imageChangeLink_;
    int imageIndex_ = -1;
    int hotTrackImageIndex_ = -1;
};

// The action's check drives Down (while the button is in a group that allows
// all up and both agree), its group index GroupIndex, its image index ImageIndex.
class TXcImageSpeedButtonActionLink : public TControlActionLink {
public:
    explicit TXcImageSpeedButtonActionLink(TXcImageSpeedButton* client) : TControlActionLink(client) {}

    bool IsCheckedLinked() const override;
    bool IsGroupIndexLinked() const override;
    bool IsImageIndexLinked() const override;
    void SetChecked(bool value) override;
    void SetGroupIndex(int value) override;
    void SetImageIndex(int value) override;

private:
    TXcImageSpeedButton* Button() const { return static_cast<TXcImageSpeedButton*>(Control()); }
};
