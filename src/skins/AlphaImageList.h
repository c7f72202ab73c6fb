#pragma once
// TsAlphaImageList: an image list whose pictures are kept as PNG or ICO file
// bytes in its items and built into 32-bit icons of its system image list
// (GenerateStdList), and which draws them with their alpha channel.
//
// While the list keeps its data (DoubleData, or in design mode) pictures are
// drawn and sized from the items, each item caching the last size asked of
// it; otherwise the items are dropped once the system list is built and the
// pictures come from its icons. The image-list "Bitmap" stream data is
// neither written nor read: the items carry the pictures.
//
//   TsAlphaImageList list(nullptr);
//   list.SetSize(16, 16);
//   TsImgListItem* item = list.Items()->Add();
//   item->ImgData.LoadFromFile(u"glyph.png");
//   list.GenerateStdList();
//   std::unique_ptr<TBitmap> image = list.CreateBitmap32(0, 16, 16);

#include <memory>

#include "platform/rtl/Geometry.h"
#include "platform/ui/graphics/ImageList.h"
#include "skins/AlphaImageListItems.h"
#include "support/utils/ScSysInfo.h"

class TBitmap;

class TsAlphaImageList : public TImageList {
    RTL_CLASS(TsAlphaImageList, TImageList);

public:
    // Makes the system list (AfterConstruction).
    explicit TsAlphaImageList(TComponent* owner);
    ~TsAlphaImageList() override;

    // Unless loading: the system list made if missing, and the pictures
    // built into it when they have not been.
    void AfterConstruction();

    TsImgListItems* Items() const noexcept { return items_.get(); }
    void SetItems(TsImgListItems* value) { items_->Assign(value); }
    // The own background colour; clNone reads the image list's.
    TColor BkColor() const noexcept;
    void SetBkColor(TColor value);

    // Builds the system list from the items, in order; without one it does nothing.
    void GenerateStdList();
    // Image Index as a new 32-bit bitmap of AWidth x AHeight, owned by the
    // caller; null without a system list, for an index outside it or a size
    // of 0 or less.
    std::unique_ptr<TBitmap> CreateBitmap32(int index, int aWidth, int aHeight);
    // The images of ImgList: copies of its items (then built) when this list
    // keeps data and ImgList still has an item for every image, else its icons.
    void CopyImages(TsAlphaImageList* imgList);
    // Width and height of the given system list.
    void SetNewDimensions(HIMAGELIST value);
    void AcBeginUpdate() noexcept { AcChanging = true; }
    void AcEndUpdate(bool doChange);

    void Assign(TPersistent* source) override;

    // Whether the items stay after the system list is built.
    bool DoubleData = true;
    bool StdListIsGenerated = false;
    bool AcChanging = false;

protected:
    void AssignTo(TPersistent* dest) override;
    void Loaded() override;
    void DoDraw(int index, TCanvas* canvas, int x, int y, UINT style, bool enabled = true) override;
    void ReadData(TStream& stream) override;
    void WriteData(TStream& stream) override;
    void Change() override;

    // The release the list adapts to and the screen's colour depth (tests
    // answer others): PNGs become alpha icons from XP on, and icons read
    // before Vista on a screen of fewer than 32 bits are keyed by their corner.
    virtual TWindowsVersionRecord HostVersion() const;
    virtual int ScreenBitsPerPixel() const;

private:
    bool KeepsData() const;
    // Adds alpha to every image of the system list that has none.
    void AddAlphaToImages();

    std::unique_ptr<TsImgListItems> items_;
    TColor bkColor_ = clNone;
};

// When no pixel of a 32-bit bitmap has alpha, every pixel whose colour differs
// from the bottom-left one becomes opaque; otherwise the bitmap is left.
void MakeAlphaFromCorner(TBitmap* bitmap);

// Draws state State of image Index of ImageList, whose states lie side by
// side (NumGlyphs of them, fewer than 1 counting as 1; State clamped to them),
// into Bmp at (X, Y); Size gives the glyph's width and height. An alpha list's
// image is blended with reflection, transparency (percent) and tint
// (kNoTint for none); any other list draws the image over what Bmp shows.
// Nothing for a null or empty Bmp or a list without system list.
void DrawImageListGlyph(TCustomImageList* imageList, TBitmap* bmp, int x, TSize& size, bool reflected, int numGlyphs,
                        int state, TColor tintColor, int transparency, int index, int y);
// The same at (X, Y) without reflection: StateCount glyphs, Blend the
// transparency, Tint clNone for none.
void DrawImageListGlyph(TCustomImageList* imageList, TBitmap* bmp, int x, int y, int stateCount, int state, int blend,
                        TColor tint, int index);
