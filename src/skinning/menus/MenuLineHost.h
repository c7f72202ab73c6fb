#pragma once
// TacMenuLineHost: what the menu painter asks of the form whose menu line it
// draws (the form skin provider, forms/SkinProvider.h, implements it): the
// form's frame image and its menu-line image, and where an item's rectangle
// lies in that image. A form answers its provider to SkinCmdGetProvider; the
// painter finds the host there, else in the MDI main form's.
//
//   if (auto* host = dynamic_cast<TacMenuLineHost*>(core)) host->MenuLineImage();

#include "platform/rtl/Geometry.h"

class TBitmap;
class TForm;

class TacMenuLineHost {
public:
    virtual TForm* MenuLineForm() const = 0;
    // The form's whole frame image, or null.
    virtual TBitmap* MenuLineFrameImage() const = 0;
    // The menu line's background as the frame image shows it, or null.
    virtual TBitmap* MenuLineImage() const = 0;
    // A border form draws the frame (the text takes the frame image's alpha).
    virtual bool MenuLineOnBorderForm() const = 0;
    // Where Rect lies in the menu-line image: the canvas drawn on is the frame
    // image (Rect in its coordinates) or the form window's (Rect in the window's).
    virtual TPoint MenuLineItemPlace(const TRect& Rect, bool OnFrameImage) = 0;

protected:
    ~TacMenuLineHost() = default;
};

// The MDI main form's host, or null; the form skin provider sets it.
extern TacMenuLineHost* (*MDIMenuLineHost)();
