#pragma once
// The desktop alert's small owner-drawn buttons: a symbol glyph (close,
// arrows, drop-down ...) or an image of an image list, with a framed hot
// state. A drop-down glyph with a menu pops it up at its bottom-left corner,
// between OnBeforeDropDown and OnAfterDropDown.

#include <memory>

#include "controls/XcExControls.h"
#include "platform/ui/graphics/ImageList.h"

class TPopupMenu;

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

class TXcDesktopAlertButton : public TXcExGraphicControl {
    RTL_CLASS(TXcDesktopAlertButton, TXcExGraphicControl);

public:
    explicit TXcDesktopAlertButton(TComponent* owner);
    ~TXcDesktopAlertButton() override;

    TXcDesktopAlertButtonType ToolType() const noexcept { return toolType_; }
    void SetToolType(TXcDesktopAlertButtonType value);
    TPopupMenu* DropDownMenu() const noexcept { return dropDownMenu_; }
    void SetDropDownMenu(TPopupMenu* value);
    TCustomImageList* Images() const noexcept { return images_; }
    void SetImages(TCustomImageList* value);
    int ImageIndex() const noexcept { return imageIndex_; }
    void SetImageIndex(int value);
    bool Pressed() const noexcept { return pressed_; }

    // The alert's handler of a row button (its item's OnClick).
    TNotifyEvent RowHandler;
    TNotifyEvent OnBeforeDropDown;
    TNotifyEvent OnAfterDropDown;

    void Click() override;

protected:
    void Paint() override;
    void Notification(TComponent* component, TOperation operation) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void HandleMouseEnter(TControl* control) override;
    void HandleMouseLeave(TControl* control) override;

private:
    void PaintSymbol(const TRect& rect);
    void PaintChevron(const TRect& rect);
    void PaintImage(const TRect& rect);
    void SetPressed(bool value);

    TXcDesktopAlertButtonType toolType_ = abtClose;
    TPopupMenu* dropDownMenu_ = nullptr;
    TCustomImageList* images_ = nullptr;
    int imageIndex_ = -1;
    bool pressed_ = false;
    std::unique_ptr<TChangeLink> imageChangeLink_;
};
