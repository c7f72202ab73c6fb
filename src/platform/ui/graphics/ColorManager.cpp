/*
 * Keeps the settings, lookup tables and palettes behind row conversion. The setters check their
 * value and note a change; ConvertRow then picks a row method once and reuses it for the following
 * rows. Picking also sets the alpha options and, for the two luma-chroma sources, fills the chroma
 * tables. The gamma table is separate: SetGamma computes it from the depths of that moment, so set
 * the depths first. The palette methods read the same depths, options and gamma table.
 */
#include "platform/ui/graphics/ColorManager.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/graphics/PNGStrings.h"

namespace {

// csGA is grey here but not in the target test below, so csGA to csG passes the check in
// SelectRowConversion while csG to csGA raises.
bool IsGreyOrIndexedSource(TColorScheme scheme) noexcept { return scheme == csIndexed || scheme == csG || scheme == csGA; }
bool IsGreyOrIndexedTarget(TColorScheme scheme) noexcept { return scheme == csIndexed || scheme == csG; }
bool HasAlphaSamples(TColorScheme scheme) noexcept { return scheme == csGA || scheme == csRGBA || scheme == csBGRA; }
bool IsRGBKind(TColorScheme scheme) noexcept { return scheme == csRGB || scheme == csRGBA; }
bool IsBGRKind(TColorScheme scheme) noexcept { return scheme == csBGR || scheme == csBGRA; }
bool Is8Or16(int bits) noexcept { return bits == 8 || bits == 16; }

uint16_t ReadWord(const uint8_t* p, bool swap) noexcept {
    // The low byte comes first: 0x34, 0x12 give 0x1234, or 0x3412 when swapped. Reading single
    // bytes also asks no alignment of p.
    const auto value = uint16_t(p[0] | p[1] << 8);
    return swap ? uint16_t(value >> 8 | value << 8) : value;
}

} // namespace

// Fills the table at once, so gamma lookups find their 256 entries even if no caller sets a gamma.
TColorManager::TColorManager() { SetGamma(1.0f, 2.2f); }

void TColorManager::Error(const String& message) { throw EColorConversionError(message); }

void TColorManager::SetSourceBitsPerSample(uint8_t value) {
    if (value == 0 || value > 16) Error(kBadColorDepth);
    // The comparison must precede the assignment, and |= keeps an earlier change pending when this
    // value is the same.
    changed_ |= value != sourceBPS_;
    sourceBPS_ = value;
}

void TColorManager::SetTargetBitsPerSample(uint8_t value) {
    // Zero must not get in: both palette methods divide by a highest value derived from this
    // depth, which would then be 0.
    if (value == 0 || value > 16) Error(kBadColorDepth);
    changed_ |= value != targetBPS_;
    targetBPS_ = value;
}

void TColorManager::SetSourceSamplesPerPixel(uint8_t value) {
    if (value == 0 || value > 4) Error(kBadSampleCount);
    changed_ |= value != sourceSPP_;
    sourceSPP_ = value;
}

void TColorManager::SetTargetSamplesPerPixel(uint8_t value) {
    if (value == 0 || value > 4) Error(kBadSampleCount);
    changed_ |= value != targetSPP_;
    targetSPP_ = value;
}

void TColorManager::SetSourceColorScheme(TColorScheme value) {
    changed_ |= value != sourceScheme_;
    sourceScheme_ = value;
}

void TColorManager::SetTargetColorScheme(TColorScheme value) {
    changed_ |= value != targetScheme_;
    targetScheme_ = value;
}

// What matches no bitmap format ends as pfCustom: two samples, a single sample of 5 to 7 bits, or
// four samples under 8 bits. A single 2-bit sample gives pf4bit, a 16-bit one pf8bit.
TPixelFormat TColorManager::PixelFormatOf(int bitsPerSample, int samplesPerPixel) noexcept {
    if (samplesPerPixel == 1) {
        if (bitsPerSample == 1) return pf1bit;
        if (bitsPerSample <= 4) return pf4bit;
        if (bitsPerSample >= 8) return pf8bit;
    } else if (samplesPerPixel == 3) {
        return bitsPerSample <= 5 ? pf15bit : pf24bit;
    } else if (samplesPerPixel == 4 && bitsPerSample >= 8) {
        return pf32bit;
    }
    return pfCustom;
}

void TColorManager::ConvertRow(TSources source, uint8_t* target, uint32_t count, uint8_t mask) {
    if (changed_) SelectRowConversion();
    // A selection that found no method still clears changed_, so further rows raise here without a
    // new search until a setting changes.
    if (!rowConversion_) Error(kNoConversionMethod);
    (this->*rowConversion_)(source, target, count, mask);
}

void TColorManager::SelectRowConversion() {
    // Cleared first, so that an error or an unsupported combination cannot leave the method of
    // earlier settings in use. After an error changed_ is still true and the next row selects
    // again.
    rowConversion_ = nullptr;
    if (IsGreyOrIndexedSource(sourceScheme_) != IsGreyOrIndexedTarget(targetScheme_)) Error(kIndexedConversion);
    // coAlpha follows the colour scheme; each selection overwrites what the options held for it.
    if (HasAlphaSamples(sourceScheme_)) sourceOptions_.Include(coAlpha);
    else sourceOptions_.Exclude(coAlpha);
    if (HasAlphaSamples(targetScheme_)) targetOptions_.Include(coAlpha);
    else targetOptions_.Exclude(coAlpha);

    const int s = sourceBPS_, t = targetBPS_;
    const bool colorDepths = Is8Or16(s) && Is8Or16(t);
    const bool rgbTarget = IsRGBKind(targetScheme_), bgrTarget = IsBGRKind(targetScheme_);
    switch (sourceScheme_) {
    case csIndexed:
        if (s == 16 && t == 16) rowConversion_ = &TColorManager::RowIndexed16To16;
        else if (s == 16) rowConversion_ = &TColorManager::RowIndexed16ToLow;
        else if (t == 16) rowConversion_ = &TColorManager::RowIndexedLowTo16;
        else rowConversion_ = &TColorManager::RowIndexedToIndexed;
        break;
    case csG:
        // Grey below 16 bits on both sides shares the index method. 8 to 16 bits goes to
        // RowGrayToGray, while 4 to 16 finds no method and makes ConvertRow raise.
        if (s != 16 && t != 16) rowConversion_ = &TColorManager::RowIndexedToIndexed;
        else if (s >= 8 && t >= 8) rowConversion_ = &TColorManager::RowGrayToGray;
        break;
    case csGA:
        if (colorDepths) rowConversion_ = &TColorManager::RowGrayToGray;
        break;
    case csRGB:
    case csRGBA:
        if (colorDepths && rgbTarget) rowConversion_ = &TColorManager::RowRGBToRGB;
        else if (colorDepths && bgrTarget) rowConversion_ = &TColorManager::RowRGBToBGR;
        break;
    case csBGR:
    case csBGRA:
        if (colorDepths && rgbTarget) rowConversion_ = &TColorManager::RowBGRToRGB;
        else if (colorDepths && bgrTarget) rowConversion_ = &TColorManager::RowBGRToBGR;
        break;
    case csCMYK:
        if (colorDepths && rgbTarget) rowConversion_ = &TColorManager::RowCMYKToRGB;
        else if (colorDepths && bgrTarget) rowConversion_ = &TColorManager::RowCMYKToBGR;
        break;
    case csCIELab:
        if (colorDepths && rgbTarget) rowConversion_ = &TColorManager::RowLabToRGB;
        else if (colorDepths && bgrTarget) rowConversion_ = &TColorManager::RowLabToBGR;
        break;
    case csYCbCr:
    case csPhotoYCC:
        if (colorDepths && (rgbTarget || bgrTarget)) {
            // The tables depend on the source scheme, so they are rebuilt at each selection,
            // before a row method can read them.
            BuildChromaTables();
            if (sourceScheme_ == csYCbCr)
                rowConversion_ = rgbTarget ? &TColorManager::RowYCbCrToRGB : &TColorManager::RowYCbCrToBGR;
            else rowConversion_ = rgbTarget ? &TColorManager::RowPhotoYCCToRGB : &TColorManager::RowPhotoYCCToBGR;
        }
        break;
    default: break;
    }
    changed_ = false;
}

void TColorManager::BuildChromaTables() {
    const double kr = yCbCrCoefficients_[0], kg = yCbCrCoefficients_[1], kb = yCbCrCoefficients_[2];
    // With kr 0.299 and kb 0.114, cr is 1.402 and cb 1.772. For csYCbCr, entry 228 of the red
    // table is then 1.402 * 100, rounded to 140, and the same entry of crToGreenTable_ is -71.
    const double cr = 2 - 2 * kr, cb = 2 - 2 * kb;
    const bool photo = sourceScheme_ == csPhotoYCC;
    for (auto* table : {&crToRedTable_, &cbToBlueTable_, &crToGreenTable_, &cbToGreenTable_}) table->resize(256);
    for (int i = 0; i < 256; ++i) {
        // Chroma is measured from its neutral value, whose table entries are 0.
        const double dCr = i - (photo ? 137 : 128), dCb = i - (photo ? 156 : 128);
        crToRedTable_[i] = int32_t(std::nearbyint(cr * dCr));
        cbToBlueTable_[i] = int32_t(std::nearbyint(cb * dCb));
        crToGreenTable_[i] = -int32_t(std::nearbyint(kr * cr / kg * dCr));
        cbToGreenTable_[i] = -int32_t(std::nearbyint(kb * cb / kg * dCb));
    }
}

void TColorManager::SetGamma(float mainGamma, float displayGamma) {
    mainGamma_ = mainGamma > 0 ? mainGamma : 1.0f;
    displayGamma_ = displayGamma > 0 ? displayGamma : 2.2f;
    // Each index is scaled to 0..1, raised to g and scaled to the target's range. With the default
    // gammas and 8-bit depths g is about 0.4545, and entry 128 becomes 0.731 * 255, rounded to
    // 186.
    const double g = 1.0 / (double(mainGamma_) * double(displayGamma_));
    const int targetHigh = targetBPS_ >= 8 ? 255 : (1 << targetBPS_) - 1;
    // A source under 8 bits indexes the table by target values, up to 65535 for a 16-bit target.
    const int sourceHigh = sourceBPS_ >= 8 ? 255 : (1 << targetBPS_) - 1;
    // Never fewer than the 256 entries that 8-bit samples look up; entries past
    // SourceHigh keep the values an earlier call gave them.
    gammaTable_.resize(std::max<size_t>(256, size_t(sourceHigh) + 1));
    for (int i = 0; i <= sourceHigh; ++i)
        gammaTable_[size_t(i)] = uint8_t(std::nearbyint(std::pow(double(i) / sourceHigh, g) * targetHigh));
}

HPALETTE TColorManager::CreateColorPalette(std::span<const void* const> data, int dataFormat, uint32_t colorCount,
                                           bool orderFlag) {
    const bool wide = dataFormat >= 4, planar = dataFormat == 2 || dataFormat == 3 || dataFormat >= 6;
    // Planar data takes one pointer per colour, so three must be present before component indexes
    // the span.
    if (dataFormat < 0 || dataFormat > 7 || data.size() < (planar ? 3u : 1u)) Error(kNoConversionMethod);
    const bool gamma = targetOptions_.Contains(coApplyGamma), swap = Swapped();
    auto component = [&](int plane, size_t index) -> uint8_t {
        const auto* base = static_cast<const uint8_t*>(data[size_t(plane)]);
        if (!wide) return gamma ? gammaTable_[base[index]] : base[index];
        // Reduces 16 bits to 8 before the gamma lookup, dropping the fraction: 65535 gives 255 and
        // 32768 gives 127. The bytes must be swapped before this scaling.
        const uint8_t v = uint8_t(ReadWord(base + 2 * index, swap) * 255u / 65535u);
        return gamma ? gammaTable_[v] : v;
    };
    const size_t count = std::min<uint32_t>(colorCount, 256);
    // Odd formats hold quadruples, whose fourth value is stepped over unread.
    const size_t stride = dataFormat % 2 ? 4 : 3;
    // Sample order within an interleaved entry: red first unless the flag says otherwise.
    const bool redFirst = wide ? orderFlag : !orderFlag;
    std::vector<RGBQUAD> entries(count);
    for (size_t i = 0; i < count; ++i) {
        uint8_t r, g, b;
        if (planar) {
            r = component(0, i), g = component(1, i), b = component(2, i);
        } else {
            const uint8_t first = component(0, i * stride), second = component(0, i * stride + 1),
                          third = component(0, i * stride + 2);
            r = redFirst ? first : third, g = second, b = redFirst ? third : first;
        }
        entries[i] = RGBQUAD{b, g, r, 0};
    }
    const uint32_t sourceHigh = (1u << sourceBPS_) - 1, targetHigh = (1u << targetBPS_) - 1;
    if (targetBPS_ <= 8 && sourceHigh != targetHigh) {
        // Index j of the target depth shows the source colour j scaled back; colours not supplied are black.
        std::vector<RGBQUAD> spread(size_t(targetHigh) + 1);
        for (uint32_t j = 0; j <= targetHigh; ++j) {
            // From 8 bits to 4, index 2 takes entry 2 * 255 / 15 = 34. From 2 bits to 4, indexes 5
            // to 9 all take entry 1.
            const size_t from = size_t(uint64_t(j) * sourceHigh / targetHigh);
            if (from < entries.size()) spread[j] = entries[from];
        }
        entries = std::move(spread);
    }
    return PaletteOfColorTable(entries);
}

HPALETTE TColorManager::CreateGrayscalePalette(bool minimumIsWhite) {
    // One 4-bit sample gives 16 entries and a step of 17: index 3 is grey 51, or 204 when the
    // minimum is white. Depth and sample count are at least 1, so count is at least 2 and the
    // division below never meets 0.
    const int count = 1 << std::min(targetBPS_ * targetSPP_, 8);
    const int step = 255 / (count - 1);
    const bool gamma = targetOptions_.Contains(coApplyGamma);
    std::vector<RGBQUAD> entries(size_t(count), RGBQUAD{});
    for (int i = 0; i < count; ++i) {
        const int level = minimumIsWhite ? count - 1 - i : i;
        // level * step stays within 255, so it fits both the table and a byte.
        const uint8_t v = gamma ? gammaTable_[size_t(level * step)] : uint8_t(level * step);
        entries[size_t(i)] = RGBQUAD{v, v, v, 0};
    }
    return PaletteOfColorTable(entries);
}
