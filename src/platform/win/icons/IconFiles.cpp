// Icons from ICO and CUR files and back.
#include "platform/win/icons/IconFiles.h"

// The order of steps matters: the entry is chosen by the size asked for, decoded at its own size,
// and only then stretched. A cursor's hot spot must go through the same scaling as its picture.
std::unique_ptr<TIconObject> IconOfDirectory(const TIcoDirectory& directory, int width, int height) {
    const int index = BestIcoEntry(directory, width, height);
    if (index < 0) return nullptr;
    const TIcoEntry& entry = directory.entries[size_t(index)];
    TIconImage image;
    if (!DecodeIcoEntry(entry, image)) return nullptr;
    auto icon = std::make_unique<TIconObject>();
    icon->image = Stretched(image, width, height);
    // Stretched reports a refused size, such as one past the pixel limit, by returning an empty
    // image, so that failure is caught here.
    if (icon->image.Empty()) return nullptr;
    icon->isIcon = !directory.cursor;
    icon->hotSpot = directory.cursor ? ScaledHotSpot(entry.hotSpot, image.width, image.height, width, height)
                                     : POINT{width / 2, height / 2};
    return icon;
}

HICON ReadIconFile(std::span<const uint8_t> file, int width, int height) {
    TIcoDirectory directory;
    if (!ReadIcoDirectory(file, directory) || directory.cursor || directory.entries.empty() || width < 0 ||
        height < 0)
        return nullptr;
    // One zero side replaces both: 0 x 48 takes the first entry's width and height.
    if (!width || !height) {
        width = directory.entries[0].width;
        height = directory.entries[0].height;
    }
    auto icon = IconOfDirectory(directory, width, height);
    return icon ? AddIcon(std::move(icon)) : nullptr;
}

std::vector<uint8_t> WriteIconFile(HICON handle) {
    const TIconObject* icon = FindIcon(handle);
    if (!icon) return {};
    return WriteIcoFile(std::span(&icon->image, 1));
}
