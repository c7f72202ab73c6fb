/*
 * Publishes the alert settings' properties under their names and gives the colours, a button item
 * and the button list their copying. Each Assign tests the source's type with a dynamic cast, so a
 * null source or one of another type goes to the inherited Assign. Copying the list runs through
 * the item's Assign, once for each source item.
 */
#include "controls/XcDesktopAlertOptions.h"

RTL_PUBLISHED_NONE(TXcDesktopAlertChangePersistent);

RTL_PUBLISHED(TXcDesktopAlertColors, c) {
    // The defaults repeat the field initialisers in the header, so a colour changed in one place
    // has to be changed in the other.
    c.Property("WindowFrom", &TXcDesktopAlertColors::WindowFrom, &TXcDesktopAlertColors::SetWindowFrom)
        .Default(0xFFE7CE);
    c.Property("CaptionTo", &TXcDesktopAlertColors::CaptionTo, &TXcDesktopAlertColors::SetCaptionTo).Default(0x944110);
    c.Property("WindowTo", &TXcDesktopAlertColors::WindowTo, &TXcDesktopAlertColors::SetWindowTo).Default(0xE7A67B);
    c.Property("Frame", &TXcDesktopAlertColors::Frame, &TXcDesktopAlertColors::SetFrame).Default(0x943000);
    c.Property("CaptionFrom", &TXcDesktopAlertColors::CaptionFrom, &TXcDesktopAlertColors::SetCaptionFrom)
        .Default(0xD68652);
}

RTL_PUBLISHED(TXcDesktopAlertLocation, c) {
    c.Property("Top", &TXcDesktopAlertLocation::Top, &TXcDesktopAlertLocation::SetTop).Default(0);
    c.Property("Left", &TXcDesktopAlertLocation::Left, &TXcDesktopAlertLocation::SetLeft).Default(0);
    c.Property("Position", &TXcDesktopAlertLocation::Position, &TXcDesktopAlertLocation::SetPosition)
        .Default(dapBottomRight);
    c.Property("AlwaysResetPosition", &TXcDesktopAlertLocation::AlwaysResetPosition,
               &TXcDesktopAlertLocation::SetAlwaysResetPosition)
        .Default(1);
    c.Property("Height", &TXcDesktopAlertLocation::Height, &TXcDesktopAlertLocation::SetHeight).Default(0);
    c.Property("Width", &TXcDesktopAlertLocation::Width, &TXcDesktopAlertLocation::SetWidth).Default(0);
}

RTL_PUBLISHED(TXcDesktopAlertButtonItem, c) {
    c.Property("ImageIndex", &TXcDesktopAlertButtonItem::ImageIndex, &TXcDesktopAlertButtonItem::SetImageIndex);
    c.Property("OnClick", &TXcDesktopAlertButtonItem::OnClick);
    c.Property("Tag", &TXcDesktopAlertButtonItem::Tag, &TXcDesktopAlertButtonItem::SetTag);
}

RTL_PUBLISHED_NONE(TXcDesktopAlertButtons);

void TXcDesktopAlertColors::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TXcDesktopAlertColors*>(source);
    if (!other) return TXcDesktopAlertChangePersistent::Assign(source);
    if (other == this) return;
    // The fields are written directly because each setter notifies by itself: five differing
    // colours would give five notifications instead of the one below, which comes even when no
    // colour differs.
    windowFrom_ = other->windowFrom_;
    captionTo_ = other->captionTo_;
    windowTo_ = other->windowTo_;
    frame_ = other->frame_;
    captionFrom_ = other->captionFrom_;
    Changed();
}

void TXcDesktopAlertButtonItem::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TXcDesktopAlertButtonItem*>(source);
    if (!other) return TCollectionItem::Assign(source);
    imageIndex_ = other->imageIndex_;
    OnClick = other->OnClick;
    tag_ = other->tag_;
}

void TXcDesktopAlertButtons::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TXcDesktopAlertButtons*>(source);
    if (!other) return TOwnedCollection::Assign(source);
    // Without this test Clear would empty the source too, and the loop would find nothing to copy.
    if (other == this) return;
    BeginUpdate();
    Clear();
    for (int i = 0; i < other->Count(); ++i) Add()->Assign(other->Items(i));
    EndUpdate();
}
