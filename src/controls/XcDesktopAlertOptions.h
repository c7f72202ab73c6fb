#pragma once
// What a desktop alert is told: where it goes, what the user may do with
// it, which driver animates it, its colours and the row of image buttons
// along its bottom.

#include <cstdint>

#include "platform/rtl/ClassInfo.h"
#include "platform/rtl/Collection.h"
#include "platform/rtl/Set.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Events.h"

// The order is part of the stored format.
enum class TXcDesktopAlertPosition : uint8_t {
    dapTopLeft,
    dapTopRight,
    dapBottomLeft,
    dapBottomRight,
    dapCustom,
    dapDesktopCenter,
    dapMainFormCenter,
    dapOwnerFormCenter,
    dapActiveFormCenter,
    dapMainFormTopLeft,
    dapMainFormTopRight,
    dapMainFormBottomLeft,
    dapMainFormBottomRight,
    dapOwnerFormTopLeft,
    dapOwnerFormTopRight,
    dapOwnerFormBottomLeft,
    dapOwnerFormBottomRight,
    dapActiveFormTopLeft,
    dapActiveFormTopRight,
    dapActiveFormBottomLeft,
    dapActiveFormBottomRight
};
using enum TXcDesktopAlertPosition;
RTL_ENUM(TXcDesktopAlertPosition, dapTopLeft, dapTopRight, dapBottomLeft, dapBottomRight, dapCustom, dapDesktopCenter,
         dapMainFormCenter, dapOwnerFormCenter, dapActiveFormCenter, dapMainFormTopLeft, dapMainFormTopRight,
         dapMainFormBottomLeft, dapMainFormBottomRight, dapOwnerFormTopLeft, dapOwnerFormTopRight,
         dapOwnerFormBottomLeft, dapOwnerFormBottomRight, dapActiveFormTopLeft, dapActiveFormTopRight,
         dapActiveFormBottomLeft, dapActiveFormBottomRight);

// daoCanClick: the message is a link; daoCanMove: the caption strip drags
// the popup; daoCanMoveAnywhere (only with daoCanMove): so does any place
// without a control; daoCanClose: the close glyph and Alt+F4 close it.
enum class TXcDesktopAlertOption { daoCanClick, daoCanMove, daoCanMoveAnywhere, daoCanClose };
using enum TXcDesktopAlertOption;
RTL_ENUM(TXcDesktopAlertOption, daoCanClick, daoCanMove, daoCanMoveAnywhere, daoCanClose);
using TXcDesktopAlertOptions = TSet<TXcDesktopAlertOption>;
inline constexpr TXcDesktopAlertOptions kXcAllDesktopAlertOptions{daoCanClick, daoCanMove, daoCanMoveAnywhere,
                                                                  daoCanClose};

enum class TXcAlertStyle { asFade, asCenterGrow };
using enum TXcAlertStyle;
RTL_ENUM(TXcAlertStyle, asFade, asCenterGrow);

// A sub-object that tells its holder of changes (when the holder listens).
class TXcDesktopAlertChangePersistent : public TPersistent {
    RTL_CLASS(TXcDesktopAlertChangePersistent, TPersistent);

public:
    TNotifyEvent OnChange;

protected:
    void Changed() {
        if (OnChange) OnChange(this);
    }
    template <class T>
    void Change(T& field, T value) {
        if (field == value) return;
        field = value;
        Changed();
    }
};

class TXcDesktopAlertColors : public TXcDesktopAlertChangePersistent {
    RTL_CLASS(TXcDesktopAlertColors, TXcDesktopAlertChangePersistent);

public:
    TColor WindowFrom() const noexcept { return windowFrom_; }
    void SetWindowFrom(TColor value) { Change(windowFrom_, value); }
    TColor CaptionTo() const noexcept { return captionTo_; }
    void SetCaptionTo(TColor value) { Change(captionTo_, value); }
    TColor WindowTo() const noexcept { return windowTo_; }
    void SetWindowTo(TColor value) { Change(windowTo_, value); }
    TColor Frame() const noexcept { return frame_; }
    void SetFrame(TColor value) { Change(frame_, value); }
    TColor CaptionFrom() const noexcept { return captionFrom_; }
    void SetCaptionFrom(TColor value) { Change(captionFrom_, value); }

    // From other colours: all five, one notification.
    void Assign(TPersistent* source) override;

private:
    TColor windowFrom_ = 0xFFE7CE;
    TColor captionTo_ = 0x944110;
    TColor windowTo_ = 0xE7A67B;
    TColor frame_ = 0x943000;
    TColor captionFrom_ = 0xD68652;
};

// Width and Height 0 stand for the popup's own 329 x 76.
class TXcDesktopAlertLocation : public TXcDesktopAlertChangePersistent {
    RTL_CLASS(TXcDesktopAlertLocation, TXcDesktopAlertChangePersistent);

public:
    static constexpr int kDefaultWidth = 329;
    static constexpr int kDefaultHeight = 76;

    int Top() const noexcept { return top_; }
    void SetTop(int value) { Change(top_, value); }
    int Left() const noexcept { return left_; }
    void SetLeft(int value) { Change(left_, value); }
    TXcDesktopAlertPosition Position() const noexcept { return position_; }
    // Notifies also when unchanged.
    void SetPosition(TXcDesktopAlertPosition value) {
        position_ = value;
        Changed();
    }
    // False: a popup the user dragged leaves its stack and stays where dropped.
    bool AlwaysResetPosition() const noexcept { return alwaysResetPosition_; }
    void SetAlwaysResetPosition(bool value) noexcept { alwaysResetPosition_ = value; }
    int Height() const noexcept { return height_; }
    void SetHeight(int value) { Change(height_, value); }
    int Width() const noexcept { return width_; }
    void SetWidth(int value) { Change(width_, value); }

    int EffectiveWidth() const noexcept { return width_ ? width_ : kDefaultWidth; }
    int EffectiveHeight() const noexcept { return height_ ? height_ : kDefaultHeight; }

private:
    int top_ = 0;
    int left_ = 0;
    TXcDesktopAlertPosition position_ = dapBottomRight;
    bool alwaysResetPosition_ = true;
    int height_ = 0;
    int width_ = 0;
};

class TXcDesktopAlertButtonItem : public TCollectionItem {
    RTL_CLASS(TXcDesktopAlertButtonItem, TCollectionItem);

public:
    using TCollectionItem::TCollectionItem;

    int ImageIndex() const noexcept { return imageIndex_; }
    void SetImageIndex(int value) noexcept { imageIndex_ = value; }
    int Tag() const noexcept { return tag_; }
    void SetTag(int value) noexcept { tag_ = value; }
    TNotifyEvent OnClick;

    void Assign(TPersistent* source) override;

private:
    int imageIndex_ = -1;
    int tag_ = 0;
};

class TXcDesktopAlertButtons : public TOwnedCollection {
    RTL_CLASS(TXcDesktopAlertButtons, TOwnedCollection);

public:
    explicit TXcDesktopAlertButtons(TPersistent* owner)
        : TOwnedCollection(owner, TXcDesktopAlertButtonItem::StaticClass()) {}

    TXcDesktopAlertButtonItem* Items(int index) const {
        return static_cast<TXcDesktopAlertButtonItem*>(TOwnedCollection::Items(index));
    }
    TXcDesktopAlertButtonItem* Add() { return static_cast<TXcDesktopAlertButtonItem*>(TOwnedCollection::Add()); }
    // From other buttons: cleared, then a copy of each of theirs in order.
    void Assign(TPersistent* source) override;
};
