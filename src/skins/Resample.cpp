#include "skins/Resample.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "platform/rtl/Conversions.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/graphics/Bitmap.h"
#include "skins/Pixels32.h"

using namespace skins;

namespace {

constexpr const char16_t* kSourceTooSmall = u"Source bitmap is too small";

// A filter's weight at a distance X >= 0 (in input pixels after scaling) and
// how far it reaches. Right is true for an input pixel on the right of the
// centre: the box takes the pixel exactly half a pixel to the left and not the
// one half a pixel to the right, so that no output pixel sums two inputs.
struct TFilter {
    double (*Weight)(double x, bool right);
    double Support;
};

double Box(double x, bool right) { return x < 0.5 || (x == 0.5 && !right) ? 1 : 0; }
double Triangle(double x, bool) { return x < 1 ? 1 - x : 0; }
double Hermite(double x, bool) { return x < 1 ? x * x * (2 * x - 3) + 1 : 0; }
double Bell(double x, bool) {
    if (x < 0.5) return 0.75 - x * x;
    if (x < 1.5) return 0.5 * (x - 1.5) * (x - 1.5);
    return 0;
}
double BSpline(double x, bool) {
    if (x < 1) return x * x * (x / 2 - 1) + 2.0 / 3;
    if (x < 2) return (2 - x) * (2 - x) * (2 - x) / 6;
    return 0;
}
double SincProduct(double x, bool) {
    if (x == 0) return 1;
    return std::sin(std::numbers::pi * x) * std::sin(x) / (std::numbers::pi * x * x);
}
double Mitchell(double x, bool) {
    if (x < 1) return x * x * (7.0 / 6 * x - 2) + 8.0 / 9;
    if (x < 2) return x * x * (-7.0 / 18 * x + 2) - 10.0 / 3 * x + 16.0 / 9;
    return 0;
}

constexpr TFilter kFilters[] = {{Box, 0.51},     {Triangle, 1.0},    {Hermite, 1.0}, {Bell, 1.5},
                                {BSpline, 2.0},  {SincProduct, 3.0}, {Mitchell, 2.0}};

struct TContribution {
    std::ptrdiff_t Offset; // bytes from the start of the line
    int Weight;            // 16.16 fixed point
};
using TContributors = std::vector<std::vector<TContribution>>;

// For each of N output pixels, the input pixels (of M, Step bytes apart) that
// make it up and their weights.
TContributors BuildContributors(int n, int m, std::ptrdiff_t step, const TFilter& filter) {
    const double scale = n < m ? double(n) / m : 1.0;
    const double width = filter.Support / scale;
    TContributors list(static_cast<size_t>(n), std::vector<TContribution>{});
    for (int i = 0; i < n; ++i) {
        auto& contributions = list[size_t(i)];
        contributions.reserve(size_t(2 * width + 1));
        const double centre = double(m) * i / n;
        const int first = int(std::floor(centre - width)), last = int(std::ceil(centre + width));
        for (int j = first; j <= last; ++j) {
            const double d = std::abs(centre - j) * scale;
            if (!(d < filter.Support)) continue;
            const double w = filter.Weight(d, j > centre);
            if (w == 0) continue;
            // Reflected at the edges; a shrink wide enough to reach past a whole
            // reflection is held at the edge pixels.
            int k = j < 0 ? -j : j >= m ? 2 * m - 1 - j : j;
            k = std::clamp(k, 0, m - 1);
            contributions.push_back({std::ptrdiff_t(k) * step, int(Round(w * scale * 65536))});
        }
    }
    return list;
}

inline uint8_t Channel(int64_t sum) noexcept { return uint8_t(std::clamp<int64_t>(sum >> 16, 0, 255)); }

// One output pixel of Channels bytes from its contributions.
template <int Channels>
inline void ApplyPixel(const std::vector<TContribution>& contributions, const uint8_t* line, uint8_t* out) noexcept {
    int64_t sum[Channels] = {};
    for (const TContribution& c : contributions) {
        const uint8_t* p = line + c.Offset;
        for (int k = 0; k < Channels; ++k) sum[k] += int64_t(c.Weight) * p[k];
    }
    for (int k = 0; k < Channels; ++k) out[k] = Channel(sum[k]);
}

template <int Channels> void ResampleAcross(const TRows& source, const TRows& work, const TFilter& filter) {
    const TContributors across = BuildContributors(work.Width, source.Width, Channels, filter);
    for (int y = 0; y < source.Height; ++y) {
        const uint8_t* in = source.Row(y);
        uint8_t* out = work.Row(y);
        for (int x = 0; x < work.Width; ++x, out += Channels) ApplyPixel<Channels>(across[size_t(x)], in, out);
    }
}

// The vertical pass walks the output row by row: the same sums as column by
// column, in the order the rows lie in memory.
template <int Channels> void ResampleDown(const TRows& work, const TRows& dest, const TFilter& filter) {
    const TContributors down = BuildContributors(dest.Height, work.Height, work.Stride, filter);
    for (int y = 0; y < dest.Height; ++y) {
        uint8_t* out = dest.Row(y);
        const uint8_t* in = work.Row0;
        for (int x = 0; x < dest.Width; ++x, out += Channels, in += Channels)
            ApplyPixel<Channels>(down[size_t(y)], in, out);
    }
}

} // namespace

void ResampleBitmap(TBitmap* source, TBitmap* dest, int newWidth, uint8_t filter, int newHeight) {
    if (!source || !dest || newWidth <= 0 || newHeight <= 0) return;
    if (source->Width() <= 1 || source->Height() <= 1) throw Exception(kSourceTooSmall);
    if (newWidth == source->Width() && newHeight == source->Height()) {
        if (dest != source) dest->Assign(source);
        return;
    }
    std::unique_ptr<TBitmap> copy;
    if (source->PixelFormat() != pf32bit && source->PixelFormat() != pf24bit) {
        copy = std::make_unique<TBitmap>();
        copy->Assign(source);
        copy->SetPixelFormat(pf24bit);
        source = copy.get();
    }
    const TPixelFormat format = source->PixelFormat();
    const TFilter& kernel = kFilters[filter < std::size(kFilters) ? filter : 0];

    TBitmap work;
    work.SetPixelFormat(format);
    work.SetSize(newWidth, source->Height());
    TRows src, across, out;
    if (!RowsOf(source, src) || !RowsOf(&work, across)) return;
    if (format == pf32bit) ResampleAcross<4>(src, across, kernel);
    else ResampleAcross<3>(src, across, kernel);
    // Dest is sized only now: it may be the source itself.
    dest->SetPixelFormat(format);
    dest->SetSize(newWidth, newHeight);
    if (!RowsOf(dest, out)) return;
    if (format == pf32bit) ResampleDown<4>(across, out, kernel);
    else ResampleDown<3>(across, out, kernel);
}
