/*
 * Keeps one prepared copy of each distinct picture and counts its holders. Acquire turns a bitmap
 * into a text key; an unknown key takes a slot in the list of the bitmap's size, while a known one
 * only gains a holder. Release goes the opposite way: the last holder takes the map entry, then
 * the slot, then the list itself once it has no used slot. A caller therefore owes one Release for
 * each picture it got and must not touch the list after it.
 */
#include "controls/XcGlyphCache.h"

#include <algorithm>

#include "platform/ui/Canvas.h"
#include "platform/win/gdi/Gdi.h"

namespace {

std::unique_ptr<TXcGlyphCache>& GlyphCacheSlot() {
    static std::unique_ptr<TXcGlyphCache> cache;
    return cache;
}

// What makes two pictures the same: size, key and every pixel.
std::string GlyphPictureKey(TBitmap* image, TColor key) {
    const int w = image->Width(), h = image->Height();
    // A 16 by 16 picture with key 255 gives "16x16:255:" and then 4 raw bytes per pixel, 1024 in
    // all.
    std::string text = std::to_string(w) + "x" + std::to_string(h) + ":" + std::to_string(key) + ":";
    text.reserve(text.size() + size_t(w) * size_t(h) * sizeof(COLORREF));
    HDC dc = image->Canvas()->Handle();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const COLORREF c = GetPixel(dc, x, y);
            text.append(reinterpret_cast<const char*>(&c), sizeof c);
        }
    return text;
}

} // namespace

TXcGlyphList::TXcGlyphList(int width, int height) : TCustomImageList(nullptr, width, height) {}

int TXcGlyphList::AddGlyph(TBitmap* image, TColor key) {
    // used_ runs parallel to the list's images, so with no free slot the index is the old image
    // count.
    const auto free = std::find(used_.begin(), used_.end(), false);
    int index = int(free - used_.begin());
    if (free == used_.end()) {
        index = AddMasked(image, key);
        used_.push_back(true);
    } else {
        // ReleaseGlyph only clears the flag, so the slot still has its former image to overwrite.
        ReplaceMasked(index, image, key);
        *free = true;
    }
    ++usedCount_;
    return index;
}

void TXcGlyphList::ReleaseGlyph(int index) {
    if (index < 0 || index >= int(used_.size()) || !used_[size_t(index)]) return;
    used_[size_t(index)] = false;
    --usedCount_;
}

TXcGlyphList* TXcGlyphCache::ListOfSize(int width, int height) {
    for (const auto& list : lists_)
        if (list->Width() == width && list->Height() == height) return list.get();
    lists_.push_back(std::make_unique<TXcGlyphList>(width, height));
    return lists_.back().get();
}

TXcGlyphPicture TXcGlyphCache::Acquire(TBitmap* image, TColor key) {
    if (!image || image->Empty()) return {};
    // A new key gets an entry with a null picture, which the next test takes as not yet prepared.
    THeld& held = pictures_[GlyphPictureKey(image, key)];
    if (!held.Picture) {
        TXcGlyphList* list = ListOfSize(image->Width(), image->Height());
        held.Picture = {list, list->AddGlyph(image, key)};
    }
    ++held.Holders;
    return held.Picture;
}

void TXcGlyphCache::Release(TXcGlyphPicture picture) {
    if (!picture) return;
    const auto held = std::find_if(pictures_.begin(), pictures_.end(), [&](const auto& entry) {
        return entry.second.Picture.List == picture.List && entry.second.Picture.Index == picture.Index;
    });
    if (held == pictures_.end() || --held->second.Holders > 0) return;
    // The picture was passed by value, so its list and index outlive the erased entry.
    pictures_.erase(held);
    picture.List->ReleaseGlyph(picture.Index);
    if (picture.List->UsedCount() == 0)
        std::erase_if(lists_, [&](const auto& list) { return list.get() == picture.List; });
}

TXcGlyphCache& GlyphCache() {
    auto& cache = GlyphCacheSlot();
    if (!cache) cache = std::make_unique<TXcGlyphCache>();
    return *cache;
}

TXcGlyphCache* GlyphCacheIfAny() { return GlyphCacheSlot().get(); }

void FreeGlyphCacheWhenEmpty() {
    auto& cache = GlyphCacheSlot();
    if (cache && cache->Empty()) cache.reset();
}

void FreeGlyphCache() { GlyphCacheSlot().reset(); }
