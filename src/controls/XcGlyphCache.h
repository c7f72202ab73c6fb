#pragma once
// The prepared pictures of the speed buttons' glyphs, shared by the whole
// process: one image list per picture size, and a picture of the same
// pixels and key colour is held once however many glyphs ask for it (the
// many combo edits of a dialog share one picture per glyph and state).
// The cache exists while pictures are held, and goes at unit shutdown.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/graphics/ImageList.h"

// An image list whose slots are taken from the first free one and given back.
class TXcGlyphList : public TCustomImageList {
public:
    TXcGlyphList(int width, int height);

    // A free slot holding the image (masked with Key); the list grows by
    // one image when every slot is used.
    int AddGlyph(TBitmap* image, TColor key);
    void ReleaseGlyph(int index);
    int UsedCount() const noexcept { return usedCount_; }

private:
    std::vector<bool> used_;
    int usedCount_ = 0;
};

// A prepared picture: a slot of a glyph list.
struct TXcGlyphPicture {
    TXcGlyphList* List = nullptr;
    int Index = -1;
    explicit operator bool() const noexcept { return List != nullptr; }
};

class TXcGlyphCache {
public:
    // The picture of Image's pixels keyed on Key, added when no glyph holds it yet.
    TXcGlyphPicture Acquire(TBitmap* image, TColor key);
    // One holder less; the slot is freed with the last holder, and a list
    // with no used slot left goes.
    void Release(TXcGlyphPicture picture);
    int ListCount() const noexcept { return int(lists_.size()); }
    // The pictures held, over every list.
    int PictureCount() const noexcept { return int(pictures_.size()); }
    bool Empty() const noexcept { return lists_.empty(); }

private:
    struct THeld {
        TXcGlyphPicture Picture;
        int Holders = 0;
    };
    TXcGlyphList* ListOfSize(int width, int height);

    std::vector<std::unique_ptr<TXcGlyphList>> lists_;
    std::map<std::string, THeld> pictures_;
};

// The process's cache, made on first use.
TXcGlyphCache& GlyphCache();
// Null when none exists.
TXcGlyphCache* GlyphCacheIfAny();
// Frees the cache when it holds nothing (and always at unit shutdown).
void FreeGlyphCacheWhenEmpty();
void FreeGlyphCache();
