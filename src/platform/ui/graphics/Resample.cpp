#include "platform/ui/graphics/Resample.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "platform/rtl/Conversions.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/graphics/BitmapRows.h"
#include "platform/ui/graphics/ResampleKernels.h"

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

// For each of N output pixels, the input pixels that make it up and their
// weights (16.16 fixed point): those of pixel i are Starts[i] to Starts[i + 1] - 1,
// one list for the whole line so that no row or pixel allocates.
struct TContributors {
    std::vector<int> Starts;
    std::vector<std::ptrdiff_t> Offsets; // bytes from the start of the line
    std::vector<int> Weights;
};

// The contributions of the input pixels (of M, Step bytes apart) to N output pixels.
//
// A sum of contributions fits 32 bits: each weight is the filter's value (at
// most 1 in size) over the sum of its pixel's values (about 1 / Scale) times
// 65536, over at most 2 * Support / Scale + 2
// pixels, so their sizes add up to at most (2 * 3 + 2) * 65536; rounding at
// most doubles that (a weight under 0.5 rounds to 0), and 255 times 2^20 is
// below 2^31. The vector loops sum in 32 bits for that.
TContributors BuildContributors(int n, int m, std::ptrdiff_t step, const TFilter& filter) {
    const double scale = n < m ? double(n) / m : 1.0;
    const double width = filter.Support / scale;
    TContributors list;
    list.Starts.reserve(size_t(n) + 1);
    const size_t most = size_t(n) * size_t(2 * width + 2);
    list.Offsets.reserve(most);
    list.Weights.reserve(most);
    for (int i = 0; i < n; ++i) {
        list.Starts.push_back(int(list.Weights.size()));
        const double centre = double(m) * i / n;
        const int first = int(std::floor(centre - width)), last = int(std::ceil(centre + width));
        // The weights of one output pixel add up to one, so that a flat
        // colour stays that colour whatever the phase of the pixel.
        double total = 0;
        for (int j = first; j <= last; ++j) {
            const double d = std::abs(centre - j) * scale;
            if (d < filter.Support) total += filter.Weight(d, j > centre);
        }
        if (total == 0) total = 1;
        for (int j = first; j <= last; ++j) {
            const double d = std::abs(centre - j) * scale;
            if (!(d < filter.Support)) continue;
            const double w = filter.Weight(d, j > centre);
            if (w == 0) continue;
            // Reflected at the edges; a shrink wide enough to reach past a whole
            // reflection is held at the edge pixels.
            int k = j < 0 ? -j : j >= m ? 2 * m - 1 - j : j;
            k = std::clamp(k, 0, m - 1);
            list.Offsets.push_back(std::ptrdiff_t(k) * step);
            list.Weights.push_back(int(Round(w / total * 65536)));
        }
        // What rounding took or gave goes to the largest weight: the sum is exactly one.
        const auto begin = list.Weights.begin() + list.Starts.back(), end = list.Weights.end();
        if (begin != end) {
            int sum = 0;
            for (auto it = begin; it != end; ++it) sum += *it;
            *std::max_element(begin, end) += 65536 - sum;
        }
    }
    list.Starts.push_back(int(list.Weights.size()));
    return list;
}

inline uint8_t Channel(int64_t sum) noexcept { return uint8_t(std::clamp<int64_t>(sum >> 16, 0, 255)); }

// One output byte from the contributions First to Last - 1.
inline uint8_t ApplyByte(const TContributors& list, int first, int last, const uint8_t* line) noexcept {
    int64_t sum = 0;
    for (int t = first; t < last; ++t) sum += int64_t(list.Weights[size_t(t)]) * line[list.Offsets[size_t(t)]];
    return Channel(sum);
}

template <int Channels>
void ResampleAcross(const TBitmapRows& source, const TBitmapRows& work, const TFilter& filter,
                    const TResampleKernels* kernels) {
    const TContributors across = BuildContributors(work.Width, source.Width, Channels, filter);
    for (int y = 0; y < source.Height; ++y) {
        const uint8_t* in = source.Row(y);
        uint8_t* out = work.Row(y);
        if (Channels == 4 && kernels) {
            kernels->Across4(in, across.Starts.data(), across.Offsets.data(), across.Weights.data(), work.Width, out);
            continue;
        }
        for (int x = 0; x < work.Width; ++x, out += Channels) {
            const int first = across.Starts[size_t(x)], last = across.Starts[size_t(x) + 1];
            for (int k = 0; k < Channels; ++k) out[k] = ApplyByte(across, first, last, in + k);
        }
    }
}

// The vertical pass makes each output row from its input rows, byte by byte:
// every byte of a row has the same contributions.
void ResampleDown(const TBitmapRows& work, const TBitmapRows& dest, int channels, const TFilter& filter,
                  const TResampleKernels* kernels) {
    const TContributors down = BuildContributors(dest.Height, work.Height, work.Stride, filter);
    const int bytes = dest.Width * channels;
    for (int y = 0; y < dest.Height; ++y) {
        uint8_t* out = dest.Row(y);
        const int first = down.Starts[size_t(y)], last = down.Starts[size_t(y) + 1];
        int x = 0;
        if (kernels)
            x = kernels->Row(work.Row0, down.Offsets.data() + first, down.Weights.data() + first, last - first, out,
                             bytes);
        for (; x < bytes; ++x) out[x] = ApplyByte(down, first, last, work.Row0 + x);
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
    TBitmapRows src, across, out;
    if (!BitmapRowsOf(source, src) || !BitmapRowsOf(&work, across)) return;
    const TResampleKernels* kernels = ResampleKernels();
    if (format == pf32bit) ResampleAcross<4>(src, across, kernel, kernels);
    else ResampleAcross<3>(src, across, kernel, kernels);
    // Dest is sized only now: it may be the source itself.
    dest->SetPixelFormat(format);
    dest->SetSize(newWidth, newHeight);
    if (!BitmapRowsOf(dest, out)) return;
    ResampleDown(across, out, format == pf32bit ? 4 : 3, kernel, kernels);
}
