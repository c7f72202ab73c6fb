#pragma once
// The desktop alert's small owner-drawn buttons: the graphic button's
// behaviour (hot and pressed states, the drop-down menu) with a face of a
// symbol glyph (close, arrows, drop-down ...) or an image of an image list,
// framed while hot.

#include <memory>

#include "controls/XcButton.h"
#include "platform/ui/graphics/ImageList.h"

enum class TXcDesktopAlertButtonType {
    abtArrowLeft,
    abtArrowRight,
    abtClose,
    abtMaximize,
    abtMinimize,
    abtDropDown,
    abtDropDownChevron,
    abtRestore,
    abtImage
};
using enum TXcDesktopAlertButtonType;
RTL_ENUM(TXcDesktopAlertButtonType, abtArrowLeft, abtArrowRight, abtClose, abtMaximize, abtMinimize, abtDropDown,
         abtDropDownChevron, abtRestore, abtImage);

// Hot-state colours.
constexpr TColor kXcAlertButtonHotFrame = 0x663300;
constexpr TColor kXcAlertButtonHotFill = 0xD6BEB5;
constexpr TColor kXcAlertButtonPressedFill = 0xCC9999;

class TXcDesktopAlertButton : public TXcCustomGraphicButton {
    RTL_CLASS(TXcDesktopAlertButton, TXcCustomGraphicButton);

public:
    explicit TXcDesktopAlertButton(TComponent* owner);

    TXcDesktopAlertButtonType ToolType() const noexcept { return toolType_; }
    void SetToolType(TXcDesktopAlertButtonType value);
    TCustomImageList* Images() const noexcept { return images_; }
    void SetImages(TCustomImageList* value);
    int ImageIndex() const noexcept { return imageIndex_; }
    void SetImageIndex(int value);

    // The alert's handler of a row button (its item's OnClick).
    TNotifyEvent RowHandler;

protected:
    void Paint() override;
    void Notification(TComponent* component, TOperation operation) override;
    void HandleMouseEnter(TControl* control) override;
    void HandleMouseLeave(TControl* control) override;

private:
    void PaintSymbol(const TRect& rect);
    void PaintChevron(const TRect& rect);
    void PaintImage(const TRect& rect);

    TXcDesktopAlertButtonType toolType_ = abtClose;
    TCustomImageList* images_ = nullptr;
    int imageIndex_ = -1;
    TChangeLink imageChangeLink_;
};
