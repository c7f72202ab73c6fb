#include "controls/XcCaret.h"

#include "platform/rtl/ClassInfo.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/UpdateBracket.h"
#include "platform/ui/WinControl.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/input/Input.h"
#include "support/storage/XcTypes.h"

RTL_PUBLISHED(TXcCaret, c) {
    c.Property("Width", &TXcCaret::Width, &TXcCaret::SetWidth).Default(0);
    c.Property("Height", &TXcCaret::Height, &TXcCaret::SetHeight).Default(0);
    c.Property("Gray", &TXcCaret::Gray, &TXcCaret::SetGray).Default(false);
}

namespace {

// What CreateCaret takes as the bitmap of a grey caret.
const HBITMAP kXcGrayCaretBitmap = reinterpret_cast<HBITMAP>(1);

} // namespace

TXcCaret::TXcCaret(TWinControl* owner) : owner_(owner), bitmap_(std::make_unique<TBitmap>()) {
    if (!owner_) throw EXCLException(Fmt(u"%s: cannot be created without a valid Owner", ClassName()));
}

TXcCaret::~TXcCaret() = default;

void TXcCaret::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TXcCaret*>(source);
    if (!other) return TPersistent::Assign(source);
    InUpdateBracket(*this, [&] {
        // The bitmap first: setting it puts the sizes back.
        SetBitmap(other->bitmap_.get());
        SetWidth(other->width_);
        SetHeight(other->height_);
        SetGray(other->gray_);
    });
}

void TXcCaret::EndUpdate() {
    if (updateCount_ > 0 && --updateCount_ == 0 && std::exchange(modifiedInUpdate_, false)) Changed();
}

void TXcCaret::SetBitmap(TBitmap* value) {
    bitmap_->Assign(value);
    width_ = 0;
    height_ = 0;
    gray_ = false;
    Changed();
}

// The bitmap is read as it stands: the sizes and the grey flag are properties of their own.
void TXcCaret::DefineProperties(TFiler* filer) {
    TPersistent::DefineProperties(filer);
    filer->DefineBinaryProperty(
        u"CaretBitmap",
        [this](TStream& stream) {
            bitmap_->LoadFromStream(stream);
            Changed();
        },
        [this](TStream& stream) { bitmap_->SaveToStream(stream); }, !bitmap_->Empty());
}

void TXcCaret::SetWidth(int value) {
    if (value == width_) return;
    width_ = value;
    Changed();
}

void TXcCaret::SetHeight(int value) {
    if (value == height_) return;
    height_ = value;
    Changed();
}

void TXcCaret::SetGray(bool value) {
    if (value == gray_) return;
    gray_ = value;
    Changed();
}

void TXcCaret::Changed() {
    if (updateCount_ > 0) {
        modifiedInUpdate_ = true;
        return;
    }
    if (OnChange) OnChange(this);
}

bool TXcCaret::IsDefault() const { return width_ == 0 && height_ == 0 && !gray_ && bitmap_->Empty(); }

bool TXcCaret::IsBitmapCaret() const { return width_ == 0 && height_ == 0 && !gray_ && !bitmap_->Empty(); }

bool TXcCaret::Applies() const {
    return owner_->Focused() && !owner_->ComponentState().Contains(csDesigning) && !IsDefault();
}

void TXcCaret::CreateCaret() {
    if (!Applies()) return;
    const HWND window = owner_->Handle();
    if (IsBitmapCaret()) {
        // The window system sizes a bitmap caret by the sizes given with it.
        if (!::CreateCaret(window, bitmap_->Handle(), bitmap_->Width(), bitmap_->Height())) RaiseLastOSError();
    } else if (!::CreateCaret(window, gray_ ? kXcGrayCaretBitmap : nullptr, width_, height_) &&
               !::CreateCaret(window, nullptr, width_, height_)) {
        RaiseLastOSError();
    }
    created_ = true;
    ShowCaret(window);
}

// Also while the focus is already moving on: the caret made here goes with it.
void TXcCaret::DestroyCaret() {
    if (!created_ || owner_->ComponentState().Contains(csDesigning)) return;
    ::DestroyCaret();
    created_ = false;
}
