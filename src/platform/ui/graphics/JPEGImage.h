#pragma once
// TJPEGImage: a JPEG photograph (baseline, progressive or arithmetic coded;
// greyscale or colour) kept as its compressed bytes, so large pictures cost
// little until they are shown. Loading reads only the header (size and colour
// space); the first draw, copy or Bitmap() decodes the pixels through libjpeg
// into a 24-bit bitmap that the image keeps until the next change.
//
// Malformed data raises EInvalidGraphic "JPEG image is not valid (reason)":
// at loading for a bad header or an unsupported colour space (only greyscale
// and colour pictures are shown), at decoding for bad image data, a file cut
// short, or a progressive file of more than a thousand scans. Image data that
// stops early at a marker decodes as libjpeg mends it (the rest grey), as
// other readers show it. A picture too large for memory raises
// EOutOfResources at decoding; the image keeps its bytes either way.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ui/graphics/Graphic.h"

class TBitmap;

class TJPEGImage : public TGraphic {
    RTL_CLASS(TJPEGImage, TGraphic);

public:
    TJPEGImage();
    ~TJPEGImage() override;
    TJPEGImage(const TJPEGImage&) = delete;
    TJPEGImage& operator=(const TJPEGImage&) = delete;

    // A JPEG image (its compressed bytes) or null (empties the image).
    void Assign(TPersistent* source) override;

    bool Empty() const override { return data_.empty(); }
    // The header's size. Raises EInvalidGraphicOperation "Cannot change the
    // size of a JPEG image" for any change.
    int Width() const override { return width_; }
    void SetWidth(int value) override { SetSize(value, height_); }
    int Height() const override { return height_; }
    void SetHeight(int value) override { SetSize(width_, value); }
    void SetSize(int width, int height) override;
    // A JPEG has no transparent parts.
    bool Transparent() const override { return false; }
    void SetTransparent(bool) override {}
    // Greyscale pictures have three equal channels.
    bool Grayscale() const noexcept { return grayscale_; }

    // Stretched into Rect through the window system's StretchBlt.
    void Draw(TCanvas* canvas, const TRect& rect) override;
    // The rest of the stream is the JPEG file.
    void LoadFromStream(TStream& stream) override;
    // The compressed bytes as loaded; nothing when empty.
    void SaveToStream(TStream& stream) override;

    // The decoded picture, a pf24bit bitmap owned by the image (decoded at the
    // first call after a change); null when empty.
    TBitmap* Bitmap();

protected:
    void Changed() override;

private:
    std::vector<uint8_t> data_;
    int width_ = 0, height_ = 0;
    bool grayscale_ = false;
    std::unique_ptr<TBitmap> bitmap_;
};
