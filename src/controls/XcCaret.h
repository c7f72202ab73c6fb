#pragma once
// The caret an extended edit shows while it has the focus: the edit's own
// (all settings at their defaults), a Width x Height block, solid or grey, or
// a bitmap. Each change fires OnChange once, or once at the end of an update.
// A form keeps the bitmap, when there is one, as the binary "CaretBitmap".

#include <memory>

#include "platform/rtl/Persistent.h"
#include "platform/ui/Events.h"

class TBitmap;
class TWinControl;

class TXcCaret : public TPersistent {
    RTL_CLASS(TXcCaret, TPersistent);

public:
    // Raises EXCLException without an owning edit.
    explicit TXcCaret(TWinControl* owner);
    ~TXcCaret() override;

    // From another caret: width, height, grey flag and bitmap, one notification.
    void Assign(TPersistent* source) override;
    void BeginUpdate() noexcept { ++updateCount_; }
    void EndUpdate();

    TBitmap* Bitmap() const noexcept { return bitmap_.get(); }
    // Copies Value and puts Width, Height and Gray back to their defaults.
    void SetBitmap(TBitmap* value);
    int Width() const noexcept { return width_; }
    void SetWidth(int value);
    int Height() const noexcept { return height_; }
    void SetHeight(int value);
    bool Gray() const noexcept { return gray_; }
    void SetGray(bool value);

    // No setting differs from its default: the edit keeps its own caret.
    bool IsDefault() const;
    bool IsBitmapCaret() const;
    // For the focused edit (not at design time, not the default): raises the
    // system's error when no caret can be made.
    void CreateCaret();
    // The caret made by CreateCaret, if any.
    void DestroyCaret();
    bool Created() const noexcept { return created_; }

    TNotifyEvent OnChange;

protected:
    void DefineProperties(TFiler* filer) override;

private:
    bool Applies() const;
    void Changed();

    TWinControl* owner_;
    std::unique_ptr<TBitmap> bitmap_;
    int width_ = 0;
    int height_ = 0;
    bool gray_ = false;
    int updateCount_ = 0;
    bool modifiedInUpdate_ = false;
    bool created_ = false;
};
