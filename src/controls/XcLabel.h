#pragma once
// A caption control without a window: hot tracking (a hover font, and a
// hover fill and frame), a text shadow, rotation by an angle, an image
// beside the text, margins, a plain or chamfered frame, ellipsis modes, a
// link opened with the desktop, and a focus control reached with Alt and
// the accelerator. The desktop alert's message is one.
//
// Painting lives in XcLabelPaint.cpp; the rotated layout in XcRotatedText.h.

#include <memory>

#include "controls/XcExControls.h"
#include "controls/XcHotTrackPersistent.h"
#include "controls/XcTrackFont.h"
#include "platform/rtl/Alignment.h"
#include "platform/ui/graphics/ImageList.h"
#include "platform/ui/stdctrls/Label.h"
#include "support/dataproviders/XcDataConsumer.h"

enum class TShadowPosition { spLeftTop, spLeftBottom, spRightBottom, spRightTop };
using enum TShadowPosition;
RTL_ENUM(TShadowPosition, spLeftTop, spLeftBottom, spRightBottom, spRightTop);

enum class TXcTextEllipsis { teNone, teWordEllipsis, tePathEllipsis, teEndEllipsis };
using enum TXcTextEllipsis;
RTL_ENUM(TXcTextEllipsis, teNone, teWordEllipsis, tePathEllipsis, teEndEllipsis);

// Degrees counter-clockwise, 0 to 359.
using TXcLabelRotateAngle = int;

// The hot-track settings a label (and a speed button) offers, copied as a whole.
class IHotTrackSettings : public virtual IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{8F1B40FB-D8E3-46FE-A7A3-21CE4B199A8F}");
    virtual bool GetHotTrack() = 0;
    virtual void SetHotTrack(bool value) = 0;
    virtual TFont* GetHotTrackFont() = 0;
    virtual void SetHotTrackFont(TFont* value) = 0;
    virtual TXcTrackFontOptions GetHotTrackFontOptions() = 0;
    virtual void SetHotTrackFontOptions(TXcTrackFontOptions value) = 0;
    virtual TXcHotTrackOptions* GetHotTrackOptions() = 0;
    virtual void SetHotTrackOptions(TXcHotTrackOptions* value) = 0;
    // Copies all four from Source (nothing for null or this object).
    virtual void AssignHotTrack(IHotTrackSettings* source) = 0;
};

// What a data item offers to handle a click on the label that shows it.
class IXcDataItemClick : public virtual IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{86859A20-560D-4E9A-AC8B-2457789451B0}");
    virtual void Click() = 0;
};

class TXcCustomLabel : public TXcExGraphicControl, public IHotTrackSettings {
    RTL_CLASS(TXcCustomLabel, TXcExGraphicControl);

public:
    static constexpr TXcTrackFontOptions kDefaultHotTrackFontOptions{hoFollowFont, hoPreserveColor, hoPreserveStyle};

    explicit TXcCustomLabel(TComponent* owner);
    ~TXcCustomLabel() override;

    bool GetInterface(const TGUID& iid, void** obj) override;

    TAlignment Alignment() const noexcept { return alignment_; }
    void SetAlignment(TAlignment value);
    void SetAutoSize(bool value) override;
    TTextLayout Layout() const noexcept { return layout_; }
    void SetLayout(TTextLayout value);
    // One value for the four margins; a negative one is 0.
    int Margin() const noexcept { return margins_.Left; }
    void SetMargin(int value);
    TColor ShadowColor() const noexcept { return shadowColor_; }
    void SetShadowColor(TColor value);
    uint8_t ShadowSize() const noexcept { return shadowSize_; }
    void SetShadowSize(uint8_t value);
    TShadowPosition ShadowPos() const noexcept { return shadowPos_; }
    void SetShadowPos(TShadowPosition value);
    bool WordWrap() const noexcept { return wordWrap_; }
    void SetWordWrap(bool value);
    bool ShowAccelChar() const noexcept { return showAccelChar_; }
    void SetShowAccelChar(bool value);
    // A focus rectangle around the text while FocusControl has the focus.
    bool ShowFocus() const noexcept { return showFocus_; }
    void SetShowFocus(bool value);
    TWinControl* FocusControl() const noexcept { return focusControl_; }
    void SetFocusControl(TWinControl* value);
    int ImageIndex() const noexcept { return imageIndex_; }
    void SetImageIndex(int value);
    TCustomImageList* Images() const noexcept { return images_; }
    void SetImages(TCustomImageList* value);
    bool HotTrack() const noexcept { return hotTrack_; }
    void SetHotTrack(bool value) override { hotTrack_ = value; }
    TFont* HotTrackFont() const noexcept { return hotTrackFont_.get(); }
    void SetHotTrackFont(TFont* value) override { hotTrackFont_->Assign(value); }
    TXcTrackFontOptions HotTrackFontOptions() const noexcept { return hotTrackFontOptions_; }
    void SetHotTrackFontOptions(TXcTrackFontOptions value) override;
    TXcHotTrackOptions* HotTrackOptions() const noexcept { return hotTrackOptions_.get(); }
    void SetHotTrackOptions(TXcHotTrackOptions* value) override;
    bool AutoOpenURL() const noexcept { return autoOpenURL_; }
    void SetAutoOpenURL(bool value) { autoOpenURL_ = value; }
    const String& URL() const noexcept { return url_; }
    void SetURL(const String& value) { url_ = value; }
    TXcLabelRotateAngle Angle() const noexcept { return angle_; }
    // A negative angle counts from 360.
    void SetAngle(TXcLabelRotateAngle value);
    // Pixels between the image and the text.
    int Spacing() const noexcept { return spacing_; }
    void SetSpacing(int value);
    TXcTextEllipsis TextEllipsis() const noexcept { return textEllipsis_; }
    void SetTextEllipsis(TXcTextEllipsis value);
    TColor FrameColor() const noexcept { return frameColor_; }
    void SetFrameColor(TColor value);
    // The chamfer of the frame's corners; values from half the height up are refused.
    int RoundedFrame() const noexcept { return roundedFrame_; }
    void SetRoundedFrame(int value);
    bool Transparent() const noexcept { return !ControlStyle().Contains(csOpaque); }
    void SetTransparent(bool value);
    // The source of the text: with a provider, the selected item shows
    // (drawing itself when it can) instead of the caption and the image.
    // The consumer is edited in place; setting the caption, an image or
    // the image list detaches its provider.
    TXcDataConsumer* Provider() const noexcept { return provider_; }
    // The pointer is over the enabled label while this program is active.
    bool Hovered() const noexcept { return hovered_; }

    // IHotTrackSettings
    bool GetHotTrack() override { return hotTrack_; }
    TFont* GetHotTrackFont() override { return HotTrackFont(); }
    TXcTrackFontOptions GetHotTrackFontOptions() override { return hotTrackFontOptions_; }
    TXcHotTrackOptions* GetHotTrackOptions() override { return HotTrackOptions(); }
    void AssignHotTrack(IHotTrackSettings* source) override;

    void SetBounds(int left, int top, int width, int height) override;

protected:
    void Paint() override;
    void Loaded() override;
    void Notification(TComponent* component, TOperation operation) override;
    void Click() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

    void HandleTextChanged() override;
    bool HandleDialogChar(WORD key, TShiftState shift, const String& character) override;
    void HandleEnabledChanged() override;
    void HandleFontChanged() override;
    void HandleFocusChanged(TWinControl* focused) override;
    void HandleMouseEnter(TControl* control) override;
    void HandleMouseLeave(TControl* control) override;

    // Draws, or with DT_CALCRECT measures into Rect, the text (and image).
    virtual void DrawLabelText(TRect& rect, UINT flags);
    // Lets the provider's selected item draw (or measure) itself, else DrawLabelText.
    virtual void DrawProviderItem(TRect& rect, UINT flags);
    virtual void DrawLabel(TRect& rect, UINT flags);
    // Takes the size of the text when AutoSize allows.
    virtual void AdjustLabelBounds();
    virtual TColor DefaultTextColor() { return Font()->Color(); }
    // The provider's selected item's text, else the caption.
    virtual String GetLabelText();
    virtual int ImageWidth() { return ShowsImage() ? images_->Width() : 0; }
    virtual int ImageHeight() { return ShowsImage() ? images_->Height() : 0; }

    bool HasImage() const noexcept { return images_ && imageIndex_ >= 0; }
    bool ProviderAssigned() const { return bool(provider_->Provider()); }

private:
    bool ShowsImage() const { return HasImage() && !ProviderAssigned(); }
    // The provider's selected item, if any.
    TIntfPtr<IXcDataItem> ProviderItem() const;
    void DetachProvider();
    // Hovered: enabled, no button down, under the pointer, and our window active.
    void UpdateHover();
    bool HotTrackApplies() const { return hovered_ && hotTrack_ && Enabled(); }
    // An opaque hot-tracked label repaints as the pointer comes and goes, unless pressed.
    void RepaintHotTrack();
    // The bounds may be recomputed again, and are.
    void Readjust();
    UINT PaintFlags() const;
    void PaintBackground(const TRect& client);
    // The octagon of RoundedFrame, outlined in the pen and filled with the brush.
    void DrawChamferedFrame(TColor frameColor);
    void DrawRotatedText(TRect& rect, UINT flags, TShadowPosition shadowPos, TColor shadowColor, int shadowSize);
    void DrawImage();
    String ShownText(UINT flags, size_t limit);

    TAlignment alignment_ = taLeftJustify;
    TTextLayout layout_ = tlTop;
    TRect margins_{0, 0, 0, 0};
    TColor shadowColor_ = clBtnHighlight;
    uint8_t shadowSize_ = 0;
    TShadowPosition shadowPos_ = spRightBottom;
    bool wordWrap_ = false;
    bool showAccelChar_ = true;
    bool showFocus_ = false;
    TWinControl* focusControl_ = nullptr;
    int imageIndex_ = -1;
    TCustomImageList* images_ = nullptr;
    TChangeLink imagesLink_;
    bool hotTrack_ = false;
    std::unique_ptr<TFont> hotTrackFont_;
    TXcTrackFontOptions hotTrackFontOptions_ = kDefaultHotTrackFontOptions;
    std::unique_ptr<TXcHotTrackOptions> hotTrackOptions_;
    bool autoOpenURL_ = true;
    String url_;
    TXcLabelRotateAngle angle_ = 0;
    int spacing_ = 4;
    TXcTextEllipsis textEllipsis_ = teNone;
    TColor frameColor_ = clNone;
    int roundedFrame_ = 0;
    // Owned; not counted.
    TXcDataConsumer* provider_;

    bool hovered_ = false;
    bool pressed_ = false;
    bool focused_ = false;
    bool adjustAllowed_ = true;
};

class TXcLabel : public TXcCustomLabel {
    RTL_CLASS(TXcLabel, TXcCustomLabel);

public:
    using TXcCustomLabel::TXcCustomLabel;
};
