/*
 * Loads a PNG stream into the bitmap it inherits from. LoadFromStream first gathers the picture's
 * properties, then returns to just after the signature and walks the chunks: the small ones set
 * gamma, palette and colours, and image data is inflated row by row, unfiltered and converted into
 * scan lines. The chunk methods share header_, rawBuffer_ and currentCRC_, so a chunk's header,
 * body and CRC must be read in that order. Once the walk has begun, EndLoad runs on success and
 * failure alike.
 */
#include "platform/ui/graphics/PNGGraphic.h"

#include <algorithm>
#include <cstring>

#include <zlib.h>

#include "platform/rtl/Format.h"
#include "platform/ui/Brush.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/graphics/Crc32.h"
#include "platform/ui/graphics/LZ77Decoder.h"
#include "platform/ui/graphics/PNGFilters.h"
#include "platform/ui/graphics/PNGStrings.h"
#include "platform/win/gdi/Gdi.h"

RTL_PUBLISHED_NONE(TPNGGraphic);

namespace {

constexpr uint8_t kPNGSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
// The largest chunk length PNG allows.
constexpr uint32_t kMaxChunkLength = 0x7FFFFFFF;
// Chunk bodies are read at most this much at a time, so a length the stream
// does not back up costs no more memory than the bytes really there.
constexpr size_t kChunkPiece = 64 * 1024;

// One interlace pass. The mask has a bit for each of eight neighbouring columns, the highest for
// the leftmost: start 2 with step 4 means columns 2 and 6, 0x20 | 0x02 = 0x22.
struct TAdam7Pass {
    int startRow, startColumn, rowStep, columnStep;
    uint8_t pixelMask;
};
constexpr TAdam7Pass kAdam7Passes[7] = {
    {0, 0, 8, 8, 0x80}, {0, 4, 8, 8, 0x08}, {4, 0, 8, 4, 0x88}, {0, 2, 4, 4, 0x22},
    {2, 0, 4, 2, 0xAA}, {0, 1, 2, 2, 0x55}, {1, 0, 2, 1, 0xFF},
};

uint32_t BigEndian32(const uint8_t* p) noexcept {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
uint32_t BigEndian16(const uint8_t* p) noexcept { return uint32_t(p[0]) << 8 | p[1]; }
// Red goes into the lowest byte, as in a Windows COLORREF.
TColor RGBColor(uint32_t r, uint32_t g, uint32_t b) noexcept { return TColor(r | g << 8 | b << 16); }

[[noreturn]] void RaisePNGError(const char16_t* text) { throw EInvalidGraphic(Format(text, {kPNGName})); }

// One hook shared by all pictures; while it is null, Draw leaves 32-bit pictures to TBitmap::Draw
// too.
TPNGDraw32 draw32 = nullptr;

} // namespace

void SetPNGDraw32(TPNGDraw32 draw) noexcept { draw32 = draw; }

TPNGGraphic::TPNGGraphic() = default;

TPNGGraphic::~TPNGGraphic() {
    if (palette_) DeleteObject(ToGdiObject(palette_));
}

void TPNGGraphic::Assign(TPersistent* source) {
    if (auto* png = dynamic_cast<TPNGGraphic*>(source)) imageProperties_ = png->imageProperties_;
    TBitmap::Assign(source);
}

void TPNGGraphic::Draw(TCanvas* canvas, const TRect& rect) {
    if (PixelFormat() != pf32bit || !draw32) return TBitmap::Draw(canvas, rect);
    draw32(*this, canvas, rect);
}

// Clears bit 5 of each byte, the ASCII case bit, so the comparison ignores case. The mask is the
// same for all four bytes, so the machine's byte order does not matter.
bool TPNGGraphic::ChunkIs(const char (&type)[5]) const noexcept {
    uint32_t mine, wanted;
    std::memcpy(&mine, header_.ChunkType.data(), 4);
    std::memcpy(&wanted, type, 4);
    return ((mine ^ wanted) & 0xDFDFDFDF) == 0;
}

void TPNGGraphic::ReadChunkHeader() {
    uint8_t bytes[8];
    stream_->ReadBuffer(bytes, 8);
    header_.Length = BigEndian32(bytes);
    std::memcpy(header_.ChunkType.data(), bytes + 4, 4);
    // The CRC covers the type and the body but not the length. It starts here, goes on in
    // ReadChunkBody or FeedImageData and is compared in CheckChunkCrc.
    currentCRC_ = Crc32(bytes + 4, 4);
    if (header_.Length > kMaxChunkLength) RaisePNGError(kInvalidImageFormat);
}

// Leaves the stream at the next chunk's header. With a length of zero rawBuffer_ ends up empty and
// only the CRC is read.
void TPNGGraphic::ReadChunkBody() {
    rawBuffer_.clear();
    for (size_t left = header_.Length; left;) {
        const size_t piece = std::min(left, kChunkPiece), had = rawBuffer_.size();
        rawBuffer_.resize(had + piece);
        stream_->ReadBuffer(rawBuffer_.data() + had, int64_t(piece));
        left -= piece;
    }
    if (!rawBuffer_.empty()) currentCRC_ = UpdateCrc32(currentCRC_, rawBuffer_.data(), rawBuffer_.size());
    CheckChunkCrc();
}

void TPNGGraphic::CheckChunkCrc() {
    uint8_t bytes[4];
    stream_->ReadBuffer(bytes, 4);
    if (BigEndian32(bytes) != currentCRC_) RaisePNGError(kCrcError);
}

// Returns false when the signature or the leading IHDR does not fit, but raises on a wrong CRC. It
// stops after the first gAMA or at IEND, so the caller has to reposition the stream before
// decoding.
bool TPNGGraphic::ReadImageProperties(TStream& stream, uint32_t) {
    imageProperties_ = TImageProperties{};
    imageProperties_.FileGamma = 1.0f;
    stream_ = &stream;
    uint8_t signature[8];
    if (stream.Read(signature, 8) != 8 || std::memcmp(signature, kPNGSignature, 8) != 0) return false;
    ReadChunkHeader();
    // The exact length is what allows body[0] to body[12] to be read below.
    if (!ChunkIs("IHDR") || header_.Length != 13) return false;
    TImageProperties& p = imageProperties_;
    p.Options.Include(ioBigEndian);
    ReadChunkBody();
    const uint8_t* body = rawBuffer_.data();
    const uint32_t width = BigEndian32(body), height = BigEndian32(body + 4);
    // The upper limit is 2^31 - 1, so the later conversions of both sizes to int stay positive.
    if (width == 0 || height == 0 || width > kMaxChunkLength || height > kMaxChunkLength) return false;
    p.Width = width;
    p.Height = height;
    // An unknown method is only recorded here; ReadImageHeader is what refuses it.
    p.Compression = body[10] == 0 ? TCompressionType::ctLZ77 : TCompressionType::ctUnknown;
    p.BitsPerSample = body[8];
    // Both tables are indexed by the PNG colour type, in which 1 and 5 are not assigned.
    static constexpr TColorScheme kSchemes[7] = {csG, csUnknown, csRGB, csIndexed, csGA, csUnknown, csRGBA};
    static constexpr uint8_t kSamples[7] = {1, 0, 3, 1, 2, 0, 4};
    const uint8_t colorType = body[9];
    p.ColorScheme = colorType < 7 ? kSchemes[colorType] : csUnknown;
    p.SamplesPerPixel = colorType < 7 ? kSamples[colorType] : 0;
    // Colour type 6 with 16-bit samples gives 4 * 16 = 64.
    p.BitsPerPixel = uint8_t(p.SamplesPerPixel * p.BitsPerSample);
    p.FilterMode = body[11];
    p.Interlaced = body[12] != 0;
    p.HasAlpha = p.ColorScheme == csGA || p.ColorScheme == csRGBA || p.ColorScheme == csBGRA;
    for (;;) {
        ReadChunkHeader();
        if (ChunkIs("gAMA")) {
            ReadChunkBody();
            if (rawBuffer_.size() >= 4) p.FileGamma = float(BigEndian32(rawBuffer_.data())) / 100000.0f;
            return true;
        }
        // The extra 4 steps over the CRC, which is not compared for a skipped chunk.
        stream.Seek(int64_t(header_.Length) + 4, soCurrent);
        if (ChunkIs("IEND")) return true;
    }
}

void TPNGGraphic::LoadFromStream(TStream& stream) {
    SetHandle(nullptr);
    SetTransparent(false);
    SetTransparentColor(clDefault);
    basePosition_ = stream.Position();
    decoder_.reset();
    if (!ReadImageProperties(stream)) RaisePNGError(kInvalidImageFormat);
    // Skips the 8 signature bytes only, because ReadImageHeader expects to meet IHDR again.
    stream.SetPosition(basePosition_ + 8);
    // One row high; it moves down a row with each progress report.
    progressRect_ = TRect{0, 0, int(imageProperties_.Width), 1};
    Progress(psStarting, 0, false, progressRect_, kPreparing);
    bool failed = true;
    try {
        ResetLoadState();
        ReadImageHeader();
        ChunkLoop();
        failed = false;
    } catch (...) {
        EndLoad(true);
        throw;
    }
    EndLoad(failed);
}

// Lets go of the decoder, the buffer and a palette the bitmap has not taken. A failing DecodeEnd
// is remembered and raised last, and only after a successful load, so the clean-up is completed
// and an earlier exception is not replaced.
void TPNGGraphic::EndLoad(bool failed) {
    bool ended = true;
    if (decoder_) {
        try {
            decoder_->DecodeEnd();
        } catch (const EGraphicCompression&) {
            ended = false;
        }
        decoder_.reset();
    }
    rawBuffer_ = {};
    if (palette_) DeleteObject(ToGdiObject(palette_));
    palette_ = nullptr;
    Progress(psEnding, 0, false, progressRect_, String());
    if (!ended && !failed) throw EGraphicCompression(kLZ77Error);
}

// Nothing of an earlier load decides this one: the gamma flag and the depths
// the gamma table was last built for are reset with the rest.
void TPNGGraphic::ResetLoadState() {
    if (palette_) DeleteObject(ToGdiObject(palette_));
    palette_ = nullptr;
    transparency_.clear();
    backgroundColor_ = 0xFFFFFF;
    transparentColor_ = kNoTransparentColor;
    rawBuffer_ = {};
    // PNG stores 16-bit samples high byte first.
    colorManager_.SetSourceOptions({coNeedByteSwap});
    colorManager_.SetTargetOptions(colorManager_.TargetOptions().Exclude(coApplyGamma));
    colorManager_.SetSourceBitsPerSample(8);
    colorManager_.SetTargetBitsPerSample(8);
    paletteCount_ = 0;
    formatChosen_ = false;
    idatLeft_ = 0;
    idatOpen_ = false;
    currentSource_ = nullptr;
    sourceLeft_ = 0;
}

// The values of IHDR are already known; it is read again to get past it.
void TPNGGraphic::ReadImageHeader() {
    ReadChunkHeader();
    ReadChunkBody();
    if (imageProperties_.Compression != TCompressionType::ctLZ77)
        throw EInvalidGraphic(Format(kNotSupported, {kCompressionScheme, kPNGName}));
    // No reset between calls: all IDAT chunks together form a single zlib stream, which Decode
    // must continue from piece to piece.
    decoder_ = std::make_unique<TLZ77Decoder>(Z_PARTIAL_FLUSH, false);
    decoder_->DecodeInit();
}

// Branches that consume their whole chunk continue. DecodeImageData instead returns with the
// header of the chunk after the image data in header_, so control falls through to the skip below,
// as for an unknown chunk.
void TPNGGraphic::ChunkLoop() {
    for (;;) {
        ReadChunkHeader();
        if (ChunkIs("IDAT")) {
            Progress(psEnding, 0, false, progressRect_, String());
            DecodeImageData();
        } else if (ChunkIs("PLTE")) {
            ReadPaletteChunk();
            continue;
        } else if (ChunkIs("gAMA")) {
            ReadGammaChunk();
            continue;
        } else if (ChunkIs("bKGD")) {
            ReadBackgroundChunk();
            continue;
        } else if (ChunkIs("tRNS")) {
            ReadTransparencyChunk();
            continue;
        }
        stream_->Seek(int64_t(header_.Length) + 4, soCurrent);
        if (ChunkIs("IEND")) return;
        // In PNG a capital first letter, bit 5 clear, marks a chunk the reader must understand;
        // one with a small letter may be skipped.
        if (!(header_.ChunkType[0] & 0x20)) throw EInvalidGraphic(kUnknownCriticalChunk);
    }
}

void TPNGGraphic::ReadPaletteChunk() {
    if (header_.Length % 3) RaisePNGError(kInvalidPalette);
    ReadChunkBody();
    // For other colour schemes the palette is no more than a suggestion, so it is read past and
    // dropped.
    if (imageProperties_.ColorScheme != csIndexed) return;
    // Sets the colour manager's depths, so it has to come before the palette is created.
    if (!formatChosen_) sourceBPP_ = ChoosePixelFormat();
    if (palette_) DeleteObject(ToGdiObject(palette_));
    const void* data[1] = {rawBuffer_.data()};
    palette_ = colorManager_.CreateColorPalette(data, 0, header_.Length / 3, false);
    paletteCount_ = header_.Length / 3;
}

void TPNGGraphic::ReadGammaChunk() {
    ReadChunkBody();
    if (rawBuffer_.size() < 4) return;
    // The file holds gamma times 100000: 45455 means 0.45455.
    colorManager_.SetGamma(float(BigEndian32(rawBuffer_.data())) / 100000.0f, 2.2f);
    // GreyRampColor tests this option when it runs, so a gAMA chunk affects a bKGD grey only if it
    // comes first.
    colorManager_.SetTargetOptions(colorManager_.TargetOptions().Include(coApplyGamma));
    imageProperties_.Options.Include(ioUseGamma);
}

TColor TPNGGraphic::GreyRampColor(uint32_t sample) const {
    const int depth = imageProperties_.BitsPerSample;
    uint32_t level, step;
    if (depth == 16) {
        level = sample * 255 / 65535, step = 1;
    } else {
        // 2-bit greys are shown in a 4-bit ramp.
        const int rampDepth = depth == 2 ? 4 : depth;
        // Caps the sample at the depth's maximum, which keeps the gamma table index within 255. At
        // depth 2, sample 2 gives level 2 * 15 / 3 = 10, step 17 and value 170.
        level = std::min(sample, (1u << depth) - 1) * ((1u << rampDepth) - 1) / ((1u << depth) - 1);
        step = 255 / ((1u << rampDepth) - 1);
    }
    const uint32_t value = level * step;
    const uint32_t grey = colorManager_.TargetOptions().Contains(coApplyGamma) ? colorManager_.GammaTable()[value] : value;
    return RGBColor(grey, grey, grey);
}

// Three big-endian samples scaled to 8 bits the way the pixels are (16-bit
// images) or taken by their low byte.
static TColor TrueColorOf(const uint8_t* body, int depth) {
    uint32_t c[3];
    for (int k = 0; k < 3; ++k) {
        // A sample takes two bytes at any depth, hence the callers' check for six. At depth 16,
        // 32768 becomes 127.
        const uint32_t v = BigEndian16(body + 2 * k);
        c[k] = depth == 16 ? v * 255 / 65535 : v & 0xFF;
    }
    return RGBColor(c[0], c[1], c[2]);
}

void TPNGGraphic::ReadBackgroundChunk() {
    ReadChunkBody();
    const size_t size = rawBuffer_.size();
    const uint8_t* body = rawBuffer_.data();
    const int depth = imageProperties_.BitsPerSample;
    switch (imageProperties_.ColorScheme) {
    case csRGB:
    case csRGBA:
        if (size >= 6) backgroundColor_ = TrueColorOf(body, depth);
        break;
    case csG:
    case csGA:
        if (size >= 2 && (depth <= 8 || depth == 16)) backgroundColor_ = GreyRampColor(BigEndian16(body));
        break;
    case csIndexed: {
        if (size < 1) break;
        // The palette entry that shows this index (2-bit indexes are spread x 5 over 16 entries).
        const uint32_t index = body[0], spread = depth == 2 ? 5 : 1;
        // Black remains when the index has no palette entry or no palette was read before. Index 3
        // of a 2-bit picture looks up entry 15.
        backgroundColor_ = 0;
        if (palette_ && index < paletteCount_ && depth <= 8 && index < (1u << depth)) {
            const std::vector<RGBQUAD> entries = ColorTableOfPalette(palette_, 8);
            if (index * spread < entries.size()) {
                const RGBQUAD& e = entries[index * spread];
                backgroundColor_ = RGBColor(e.rgbRed, e.rgbGreen, e.rgbBlue);
            }
        }
        break;
    }
    default: break;
    }
}

void TPNGGraphic::ReadTransparencyChunk() {
    ReadChunkBody();
    const size_t size = rawBuffer_.size();
    const uint8_t* body = rawBuffer_.data();
    const int depth = imageProperties_.BitsPerSample;
    switch (imageProperties_.ColorScheme) {
    case csG:
        if (size < 2) break;
        if (depth < 8) {
            transparentColor_ = GreyRampColor(BigEndian16(body));
        } else {
            const uint32_t g = (depth == 16 ? BigEndian16(body) * 255 / 65535 : BigEndian16(body)) & 0xFF;
            transparentColor_ = RGBColor(g, g, g);
        }
        break;
    case csRGB:
        if (size >= 6) transparentColor_ = TrueColorOf(body, depth);
        break;
    case csIndexed:
        // Indexes the chunk does not reach keep 255: a chunk of three bytes sets entries 0 to 2
        // only.
        transparency_.assign(256, 255);
        std::copy_n(body, std::min<size_t>(size, 256), transparency_.begin());
        break;
    default: break;
    }
}

// Checks depth against colour scheme, sets up the colour manager and the bitmap's format, and
// returns the distance in bytes that the row filters use between neighbouring pixels. It runs once
// per load, from the palette chunk or else from PrepareBitmap.
int TPNGGraphic::ChoosePixelFormat() {
    const int depth = imageProperties_.BitsPerSample;
    const TColorScheme scheme = imageProperties_.ColorScheme;
    auto oneOf = [depth](std::initializer_list<int> depths) {
        return std::find(depths.begin(), depths.end(), depth) != depths.end();
    };
    const bool valid = scheme == csG         ? oneOf({1, 2, 4, 8, 16})
                       : scheme == csIndexed ? oneOf({1, 2, 4, 8})
                                             : oneOf({8, 16}) && (scheme == csRGB || scheme == csGA || scheme == csRGBA);
    if (!valid) RaisePNGError(kInvalidColorFormat);

    TColorManager& cm = colorManager_;
    const bool paletted = scheme == csG || scheme == csIndexed || scheme == csGA;
    // 2-bit samples widen to 4 bits, and 16-bit greys and greys with alpha become 8-bit.
    const int targetDepth = !paletted ? 8 : depth == 2 ? 4 : depth == 16 || scheme == csGA ? 8 : depth;
    const int samples = paletted ? 1 : scheme == csRGB ? 3 : 4;
    cm.SetSourceColorScheme(scheme);
    // Windows bitmaps store blue first, so colour pictures change their channel order.
    cm.SetTargetColorScheme(scheme == csG ? csG : paletted ? csIndexed : scheme == csRGB ? csBGR : csBGRA);
    cm.SetSourceBitsPerSample(uint8_t(depth));
    cm.SetTargetBitsPerSample(uint8_t(targetDepth));
    cm.SetSourceSamplesPerPixel(uint8_t(samples));
    cm.SetTargetSamplesPerPixel(uint8_t(samples));
    if (scheme == csG || scheme == csGA) {
        if (palette_) DeleteObject(ToGdiObject(palette_));
        palette_ = cm.CreateGrayscalePalette(false);
    }
    SetPixelFormat(paletted ? PixelFormatOfBits(targetDepth) : samples == 3 ? pf24bit : pf32bit);
    formatChosen_ = true;
    switch (scheme) {
    // Pixels smaller than a byte count as one byte for the filters: depth 1 gives 1, depth 16
    // gives 2.
    case csG: return (depth + 7) / 8;
    case csIndexed: return 1;
    default: return depth * imageProperties_.SamplesPerPixel / 8;
    }
}

void TPNGGraphic::PrepareBitmap() {
    if (!formatChosen_) sourceBPP_ = ChoosePixelFormat();
    if (palette_) {
        SetPalette(palette_);
        // The bitmap has the palette now; clearing the field keeps EndLoad from deleting it.
        palette_ = nullptr;
    }
    SetSize(int(imageProperties_.Width), int(imageProperties_.Height));
    TCanvas* canvas = Canvas();
    canvas->Lock();
    try {
        canvas->Brush()->SetColor(backgroundColor_);
        canvas->Brush()->SetStyle(bsSolid);
        // Rows that a shortened stream does not deliver keep this background.
        canvas->FillRect(TRect{0, 0, Width(), Height()});
    } catch (...) {
        canvas->Unlock();
        throw;
    }
    canvas->Unlock();
    if (transparentColor_ != kNoTransparentColor) {
        SetTransparentColor(transparentColor_);
        SetTransparent(true);
    }
}

void TPNGGraphic::ConvertRow(const uint8_t* row, int y, uint8_t mask) {
    const uint8_t* sources[1] = {row};
    // The full width is passed even for an interlace pass; the mask tells which columns its pixels
    // belong to.
    colorManager_.ConvertRow(sources, ScanLine(y), imageProperties_.Width, mask);
}

void TPNGGraphic::DecodeImageData() {
    Progress(psStarting, 0, false, progressRect_, kTransfering);
    PrepareBitmap();
    const int64_t depth = imageProperties_.BitsPerSample, width = imageProperties_.Width;
    const int height = int(imageProperties_.Height);
    // At depth 16, pixels * depth already counts two bytes per sample, so the multiplier is halved
    // to the number of samples.
    const int64_t multiplier = depth == 16 ? sourceBPP_ / 2 : sourceBPP_;
    // Whole bytes plus one for the filter type. Ten RGB pixels at depth 16 take 20 * 3 + 1 = 61
    // bytes, ten 1-bit greys 2 + 1 = 3.
    auto rowBytes = [&](int64_t pixels) { return uint64_t((pixels * depth + 7) / 8 * multiplier + 1); };
    const size_t bpp = size_t(sourceBPP_);
    idatOpen_ = true;
    idatLeft_ = header_.Length;
    {
        // Both start zeroed, since the first row is unfiltered against a row of zeros.
        std::vector<uint8_t> current(rowBytes(width)), previous(current.size());
        const String noText;
        // Undoes the filter of the row just inflated and converts it into scan line Y.
        auto decodeRow = [&](uint64_t size, int y, uint8_t mask) {
            UnfilterRow(current[0], current.data() + 1, previous.data() + 1, size - 1, bpp);
            ConvertRow(current.data() + 1, y, mask);
            // The finished row becomes the prior row of the next one; the vectors trade buffers,
            // so no bytes are copied.
            std::swap(current, previous);
        };
        auto reportRow = [&](int y) {
            // Computed in 64 bits because y * 100 can exceed an int in a very tall picture.
            Progress(psRunning, uint8_t(int64_t(y) * 100 / height), false, progressRect_, noText);
            ++progressRect_.Top;
            ++progressRect_.Bottom;
        };
        if (!imageProperties_.Interlaced) {
            const uint64_t size = current.size();
            for (int y = 0; y < height && InflateRow(current.data(), size); ++y) {
                decodeRow(size, y, 0xFF);
                reportRow(y);
            }
        } else {
            bool complete = true;
            for (int pass = 0; pass < 7 && complete; ++pass) {
                const TAdam7Pass& p = kAdam7Passes[pass];
                // A picture this narrow has no pixels in the pass, and PNG then stores no rows for
                // it, not even filter bytes.
                if (p.startColumn >= width) continue;
                // Rounds the column count up: width 10 with start 4 and step 8 gives 13 / 8 = 1
                // pixel.
                const uint64_t size = rowBytes((width + p.columnStep - p.startColumn - 1) / p.columnStep);
                // Each pass is filtered as a picture of its own, so the last row of the pass
                // before must not serve as prior row.
                std::fill_n(previous.begin(), size, uint8_t(0));
                for (int y = p.startRow; y < height; y += p.rowStep) {
                    // Running out of data ends this loop and, through complete, the passes as
                    // well.
                    if (!(complete = InflateRow(current.data(), size))) break;
                    decodeRow(size, y, p.pixelMask);
                    if (pass == 6) reportRow(y);
                }
            }
        }
    }
    DropImageData();
}

// Fills exactly one row, asking for more input as often as needed, since a row may cross chunk
// borders. Returns false when the image data ends before the row is full; the caller then leaves
// that row unconverted.
bool TPNGGraphic::InflateRow(uint8_t* row, uint64_t size) {
    uint8_t* dest = row;
    uint8_t* const end = row + size;
    while (dest < end) {
        if (sourceLeft_ == 0 && !FeedImageData()) return false;
        // Advances currentSource_ and dest, so the next turn or the next row carries on where
        // inflate stopped. The cap fits the 32-bit parameter, and the loop fetches the rest.
        decoder_->Decode(currentSource_, dest, int32_t(sourceLeft_),
                         int32_t(std::min<uint64_t>(uint64_t(end - dest), uint64_t(INT32_MAX))));
        sourceLeft_ = decoder_->AvailableInput();
        const int result = decoder_->ZLibResult();
        if (result == Z_STREAM_END) {
            // The zlib stream may end only with this row full and both the buffer and the current
            // chunk used up.
            if (dest < end || sourceLeft_ || idatLeft_) RaisePNGError(kExtraCompressedData);
            return true;
        }
        if (result != Z_OK) RaisePNGError(kCompressionError);
    }
    return true;
}

// Refills rawBuffer_ and overwrites it, so InflateRow calls it only when sourceLeft_ is 0. On
// false, header_ holds the header of the chunk that follows the image data; idatOpen_ is then
// clear, so another call returns false without reading on.
bool TPNGGraphic::FeedImageData() {
    // A loop, because an IDAT chunk may be empty and the next has to be tried.
    while (idatLeft_ == 0) {
        if (idatOpen_) {
            CheckChunkCrc();
            idatOpen_ = false;
            ReadChunkHeader();
        }
        if (!ChunkIs("IDAT")) return false;
        idatLeft_ = header_.Length;
        idatOpen_ = true;
    }
    const size_t piece = size_t(std::min<int64_t>(idatLeft_, int64_t(kChunkPiece)));
    rawBuffer_.resize(piece);
    stream_->ReadBuffer(rawBuffer_.data(), int64_t(piece));
    currentCRC_ = UpdateCrc32(currentCRC_, rawBuffer_.data(), piece);
    idatLeft_ -= int64_t(piece);
    currentSource_ = rawBuffer_.data();
    sourceLeft_ = uint32_t(piece);
    return true;
}

// Reads what InflateRow left over, such as the end of the zlib stream or further IDAT chunks, and
// still checks their CRCs. It returns with the first header of another type in header_, where
// ChunkLoop picks it up.
void TPNGGraphic::DropImageData() {
    for (;;) {
        // Not open means that FeedImageData has already checked the last CRC and read the next
        // header.
        if (!idatOpen_) {
            if (!ChunkIs("IDAT")) return;
            idatOpen_ = true;
            idatLeft_ = header_.Length;
        }
        while (idatLeft_) FeedImageData();
        CheckChunkCrc();
        idatOpen_ = false;
        ReadChunkHeader();
    }
}
