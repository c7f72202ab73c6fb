/*
 * Supplies the reference that a PNG decoder is tested against. WritePng turns a spec into a file
 * through libpng, ReadPngRaw reads a file back as unconverted samples and colour chunks,
 * ExpectedBitmap computes from these the bitmap the decoder should produce, and CompareBitmap
 * names the first difference from the one it did produce. The conversion rules are written out
 * here a second time, so a change of the decoder's rules needs the same change in ExpectedBitmap.
 * No state is kept between calls, and the random content follows from the spec's seed.
 */
#include "PngOracle.h"

#include <png.h>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <stdexcept>

#include "platform/ui/graphics/Crc32.h"
#include "platform/ui/graphics/PNGGraphic.h"

namespace {

// Warnings are dropped, since some images are odd on purpose.
void SilentWarning(png_structp, png_const_charp) {}
// libpng requires that its error handler does not return. The exception takes the place of longjmp
// and unwinds through libpng's frames to the catch blocks below, which free the structures.
void ThrowError(png_structp, png_const_charp message) { throw std::runtime_error(message); }

// The io pointer is the vector that was handed to png_set_write_fn.
void AppendBytes(png_structp png, png_bytep data, png_size_t size) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}
// Nothing is buffered here. A null flush function would make libpng use its default, which treats
// the io pointer as a FILE.
void NoFlush(png_structp) {}

// Reads from a borrowed vector, which has to outlive the libpng read structure.
struct TMemoryReader {
    const std::vector<uint8_t>* file;
    size_t position = 0;
};
void ReadBytes(png_structp png, png_bytep data, png_size_t size) {
    auto* reader = static_cast<TMemoryReader*>(png_get_io_ptr(png));
    // png_error ends in ThrowError and does not come back, so the copy below never runs past the
    // end of the file.
    if (reader->position + size > reader->file->size()) png_error(png, "read past the end");
    std::memcpy(data, reader->file->data() + reader->position, size);
    reader->position += size;
}

// Samples per pixel by PNG colour type: grey 1, truecolour 3, indexed 1, grey with alpha 2,
// truecolour with alpha 4. For other values, such as 1 or 5, at() throws std::out_of_range.
int ChannelsOf(int colorType) {
    static const std::map<int, int> channels{{0, 1}, {2, 3}, {3, 1}, {4, 2}, {6, 4}};
    return channels.at(colorType);
}

png_color_16 Color16(const TPngColor16& c) {
    png_color_16 out{};
    out.index = c.index, out.red = c.red, out.green = c.green, out.blue = c.blue, out.gray = c.grey;
    return out;
}

// The bytes are widened before the shift, because a byte of 128 or more moved up by 24 would not
// fit a signed int.
uint32_t BigEndian32At(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint32_t BigEndian16At(const uint8_t* p) { return uint32_t(p[0]) << 8 | p[1]; }

// The chunk with its CRC, for chunks libpng does not write as wanted.
std::vector<uint8_t> RawChunk(const char* type, const std::vector<uint8_t>& body) {
    // The length field counts the body alone, not the type or the CRC. The type must have at least
    // four characters.
    std::vector<uint8_t> chunk{uint8_t(body.size() >> 24), uint8_t(body.size() >> 16), uint8_t(body.size() >> 8),
                               uint8_t(body.size())};
    chunk.insert(chunk.end(), type, type + 4);
    chunk.insert(chunk.end(), body.begin(), body.end());
    // Skips the 4 length bytes, since the CRC covers just type and body.
    const uint32_t crc = Crc32(chunk.data() + 4, chunk.size() - 4);
    for (int shift = 24; shift >= 0; shift -= 8) chunk.push_back(uint8_t(crc >> shift));
    return chunk;
}

// An iCCP chunk whose profile is not one: the decoder skips it, libpng warns and drops it.
std::vector<uint8_t> ProfileChunk() {
    // The profile name, its terminating zero, and the compression method 0; the zlib stream
    // follows.
    std::vector<uint8_t> body{'t', 'e', 's', 't', 0, 0};
    std::vector<uint8_t> profile(200, 0);
    uLongf size = compressBound(uLong(profile.size()));
    std::vector<uint8_t> packed(size);
    compress2(packed.data(), &size, profile.data(), uLong(profile.size()), 9);
    body.insert(body.end(), packed.begin(), packed.begin() + long(size));
    return RawChunk("iCCP", body);
}

} // namespace

// Makes a readable name for a test case, such as type3_d8_5x4_adam7_f0_l9, with a suffix for each
// optional part that is set. The seed, the smooth flag and the values of the key and background
// colours do not appear, so specs that differ just in these share a name.
std::string TPngSpec::Name() const {
    std::string name = "type" + std::to_string(colorType) + "_d" + std::to_string(depth) + "_" + std::to_string(width) +
                       "x" + std::to_string(height) + (interlaced ? "_adam7" : "") + "_f" + std::to_string(filter) +
                       "_l" + std::to_string(level);
    if (paletteSize >= 0) name += "_plte" + std::to_string(paletteSize);
    if (!indexAlpha.empty()) name += "_trns" + std::to_string(indexAlpha.size());
    if (transparentKey) name += "_key";
    if (background) name += "_bkgd";
    if (gamma) name += "_gama" + std::to_string(*gamma);
    if (ancillaryChunks) name += "_ancillary";
    return name;
}

// Makes random packed rows, describes the image to libpng and lets it write the file into memory.
// An error from libpng reaches the caller as std::runtime_error once the structures are freed.
std::vector<uint8_t> WritePng(const TPngSpec& spec) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, ThrowError, SilentWarning);
    png_infop info = png_create_info_struct(png);
    // Pixels are drawn first and the palette after them, so one more draw in between would change
    // the files made from existing seeds.
    std::mt19937 random(spec.seed);
    // Rounds up to whole bytes: 5 pixels of 2 bits are 10 bits, and (10 + 7) / 8 gives 2.
    const size_t rowBytes = (size_t(spec.width) * ChannelsOf(spec.colorType) * spec.depth + 7) / 8;
    std::vector<std::vector<uint8_t>> rows(size_t(spec.height), std::vector<uint8_t>(rowBytes));
    // A negative size asks for the full palette of the depth, 16 entries at 4 bits; 0 writes no
    // PLTE.
    const int entries = spec.paletteSize < 0 ? 1 << spec.depth : spec.paletteSize;
    for (size_t y = 0; y < rows.size(); ++y) {
        auto& row = rows[y];
        // Smooth rows rise slowly with a little noise: at byte 40 of row 6, (10 + 6) / 8 = 2 plus
        // 0 to 3. The others are pure noise.
        for (size_t i = 0; i < row.size(); ++i)
            row[i] = spec.smooth ? uint8_t((i / 4 + y) / 8 + random() % 4) : uint8_t(random());
        if (spec.colorType == 3 && spec.depth == 8 && entries > 0 && spec.paletteSize < 0)
            for (auto& byte : row) byte = uint8_t(byte % entries);
    }
    // libpng takes an array of row pointers and reads through them in png_write_png, so the rows
    // must not be resized from here on.
    std::vector<png_bytep> rowPointers;
    for (auto& row : rows) rowPointers.push_back(row.data());
    std::vector<png_color> palette(size_t(std::max(entries, 0)));
    for (auto& c : palette) c = png_color{uint8_t(random()), uint8_t(random()), uint8_t(random())};
    try {
        png_set_write_fn(png, &out, AppendBytes, NoFlush);
        png_set_benign_errors(png, 1); // a short palette is written on purpose
        // Comes before the other setters because png_set_PLTE checks the number of entries against
        // the colour type and depth set here.
        png_set_IHDR(png, info, png_uint_32(spec.width), png_uint_32(spec.height), spec.depth, spec.colorType,
                     spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_set_compression_level(png, spec.level);
        // A negative filter lets libpng choose for each row. Otherwise the mask is
        // PNG_FILTER_NONE, 0x08, shifted by the filter type: 1 gives 0x10 for Sub, 4 gives 0x80
        // for Paeth.
        png_set_filter(png, 0, spec.filter < 0 ? PNG_ALL_FILTERS : PNG_FILTER_NONE << spec.filter);
        if (spec.gamma) png_set_gAMA_fixed(png, info, png_fixed_point(*spec.gamma));
        if (spec.colorType == 3 && entries > 0) png_set_PLTE(png, info, palette.data(), entries);
        png_color_16 key{};
        // One call serves both forms of tRNS: alpha values for palette entries, or a single colour
        // key. The form not wanted is passed as null.
        if (!spec.indexAlpha.empty() || spec.transparentKey) {
            if (spec.transparentKey) key = Color16(*spec.transparentKey);
            png_set_tRNS(png, info, spec.indexAlpha.empty() ? nullptr : spec.indexAlpha.data(),
                         int(spec.indexAlpha.size()), spec.transparentKey ? &key : nullptr);
        }
        png_color_16 background{};
        if (spec.background) {
            background = Color16(*spec.background);
            png_set_bKGD(png, info, &background);
        }
        png_text texts[3]{};
        png_time time{2024, 5, 6, 7, 8, 9};
        png_color_8 significant{5, 5, 5, 5, 1};
        if (spec.ancillaryChunks) {
            const char* kinds[3] = {"tEXt", "zTXt", "iTXt"};
            const int compression[3] = {PNG_TEXT_COMPRESSION_NONE, PNG_TEXT_COMPRESSION_zTXt, PNG_ITXT_COMPRESSION_NONE};
            for (int i = 0; i < 3; ++i) {
                // The compression value decides which kind of chunk libpng writes for the text:
                // tEXt, zTXt or iTXt, in the order of kinds.
                texts[i].compression = compression[i];
                texts[i].key = const_cast<char*>("Comment");
                texts[i].text = const_cast<char*>(kinds[i]);
                texts[i].lang = const_cast<char*>("en");
                texts[i].lang_key = const_cast<char*>("Comment");
            }
            png_set_text(png, info, texts, 3);
            png_set_tIME(png, info, &time);
            png_set_pHYs(png, info, 2835, 2835, PNG_RESOLUTION_METER);
            png_set_sBIT(png, info, &significant);
            // White, red, green and blue points in units of 1/100000. These are the sRGB values,
            // with white at 0.3127, 0.3290.
            png_set_cHRM_fixed(png, info, 31270, 32900, 64000, 33000, 30000, 60000, 15000, 6000);
            png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
        }
        png_set_rows(png, info, rowPointers.data());
        // Writes the info chunks, the image data and IEND in one call; without transforms the rows
        // go out packed as they were built.
        png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    } catch (...) {
        png_destroy_write_struct(&png, &info);
        throw;
    }
    png_destroy_write_struct(&png, &info);
    if (spec.ancillaryChunks) {
        const std::vector<uint8_t> profile = ProfileChunk();
        // The signature takes 8 bytes and IHDR 4 + 4 + 13 + 4 = 25, hence 33. An iCCP chunk must
        // stand before PLTE and IDAT.
        out.insert(out.begin() + 33, profile.begin(), profile.end()); // after the signature and IHDR
    }
    return out;
}

// Writes given 8-bit samples, not interlaced. The samples are the rows one after another without
// filter bytes or padding, so a 2 x 2 truecolour image needs 12 of them; the palette is a list of
// red, green, blue triples and may be empty.
std::vector<uint8_t> WritePngSamples(int width, int height, int colorType, const std::vector<uint8_t>& samples,
                                     const std::vector<uint8_t>& palette) {
    const size_t rowBytes = size_t(width) * size_t(ChannelsOf(colorType));
    // Checked before libpng allocates its structures, so this exception leaves nothing to free.
    if (samples.size() != rowBytes * size_t(height) || palette.size() % 3 != 0)
        throw std::invalid_argument("the samples do not fit the image");
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, ThrowError, SilentWarning);
    png_infop info = png_create_info_struct(png);
    std::vector<png_bytep> rows;
    // The pointers lead into the caller's samples without a copy. The cast is needed because
    // libpng declares row pointers as non-const.
    for (int y = 0; y < height; ++y) rows.push_back(const_cast<png_bytep>(samples.data() + rowBytes * size_t(y)));
    std::vector<png_color> entries;
    for (size_t i = 0; i < palette.size(); i += 3) entries.push_back(png_color{palette[i], palette[i + 1], palette[i + 2]});
    try {
        png_set_write_fn(png, &out, AppendBytes, NoFlush);
        png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, colorType, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        if (!entries.empty()) png_set_PLTE(png, info, entries.data(), int(entries.size()));
        png_set_rows(png, info, rows.data());
        png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    } catch (...) {
        png_destroy_write_struct(&png, &info);
        throw;
    }
    png_destroy_write_struct(&png, &info);
    return out;
}

// Reads in two steps: libpng unpacks the samples, then a walk over the file collects the raw
// bodies of the colour chunks. If libpng gives up, the result is empty and its message goes to
// error, which may be null.
std::optional<TPngRaw> ReadPngRaw(const std::vector<uint8_t>& file, std::string* error) {
    TPngRaw raw;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, ThrowError, SilentWarning);
    png_infop info = png_create_info_struct(png);
    TMemoryReader reader{&file};
    try {
        png_set_read_fn(png, &reader, ReadBytes);
        // Errors that libpng regards as benign become warnings, so a file with such a flaw is
        // still read.
        png_set_benign_errors(png, 1);
        // libpng refuses widths and heights above a million by default; this raises the limit to
        // the largest that PNG allows.
        png_set_user_limits(png, 0x7FFFFFFF, 0x7FFFFFFF);
        png_read_info(png, info);
        raw.width = png_get_image_width(png, info);
        raw.height = png_get_image_height(png, info);
        raw.colorType = png_get_color_type(png, info);
        raw.depth = png_get_bit_depth(png, info);
        raw.interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
        // Makes libpng merge the seven Adam7 passes, so raw.rows holds whole rows whether the file
        // is interlaced or not.
        png_set_interlace_handling(png);
        png_read_update_info(png, info);
        // The row size is asked for after png_read_update_info, which settles it. No transform is
        // requested, so samples stay packed at the depth of the file.
        raw.rows.assign(raw.height, std::vector<uint8_t>(png_get_rowbytes(png, info)));
        std::vector<png_bytep> pointers;
        for (auto& row : raw.rows) pointers.push_back(row.data());
        png_read_image(png, pointers.data());
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        png_destroy_read_struct(&png, &info, nullptr);
        return std::nullopt;
    }
    png_destroy_read_struct(&png, &info, nullptr);

    // The chunks that decide colours, as they stand before the image data.
    for (size_t at = 8; at + 12 <= file.size();) {
        const uint32_t length = BigEndian32At(file.data() + at);
        const std::string type(reinterpret_cast<const char*>(file.data() + at + 4), 4);
        // Also stops where the declared length would run past the end of the file, so the body can
        // be copied without a further check.
        if (type == "IDAT" || type == "IEND" || at + 12 + length > file.size()) break;
        const std::vector<uint8_t> body(file.begin() + long(at + 8), file.begin() + long(at + 8 + length));
        // A repeated chunk replaces the earlier one. A gAMA, bKGD or colour key too short for its
        // values leaves its field unset.
        if (type == "PLTE") raw.palette = body;
        else if (type == "gAMA" && body.size() >= 4) raw.gamma = BigEndian32At(body.data());
        else if (type == "tRNS" && raw.colorType == 3) raw.indexAlpha = body;
        else if (type == "tRNS" && raw.colorType == 0 && body.size() >= 2) raw.transparentKey = TPngColor16{.grey = uint16_t(BigEndian16At(body.data()))};
        else if (type == "tRNS" && raw.colorType == 2 && body.size() >= 6)
            raw.transparentKey = TPngColor16{uint16_t(BigEndian16At(body.data())), uint16_t(BigEndian16At(body.data() + 2)),
                                             uint16_t(BigEndian16At(body.data() + 4))};
        else if (type == "bKGD") {
            // The layout of bKGD follows the colour type: three 16-bit samples for truecolour, one
            // for grey, a single index byte for a palette.
            if ((raw.colorType == 2 || raw.colorType == 6) && body.size() >= 6)
                raw.background = TPngColor16{uint16_t(BigEndian16At(body.data())), uint16_t(BigEndian16At(body.data() + 2)),
                                             uint16_t(BigEndian16At(body.data() + 4))};
            else if ((raw.colorType == 0 || raw.colorType == 4) && body.size() >= 2)
                raw.background = TPngColor16{.grey = uint16_t(BigEndian16At(body.data()))};
            else if (raw.colorType == 3 && body.size() >= 1)
                raw.background = TPngColor16{.index = body[0]};
        }
        at += 12 + length;
    }
    return raw;
}

// Table from file level to screen level for a display gamma of 2.2. A gAMA of 100000 gives the
// exponent 1 / 2.2, so level 64 becomes 136; 45455 gives nearly 1 and leaves the levels almost
// alone. With 0 the exponent is infinite, and the table is 0 except at 255.
std::vector<uint8_t> ExpectedGammaTable(uint32_t value) {
    // The quotient and the 2.2 are deliberately taken in float precision before widening; plain
    // doubles could tip an entry that lies close to a half.
    const double g = 1.0 / (double(float(value) / 100000.0f) * double(2.2f));
    std::vector<uint8_t> table(256);
    for (int i = 0; i < 256; ++i) table[size_t(i)] = uint8_t(std::nearbyint(std::pow(i / 255.0, g) * 255));
    return table;
}

namespace {

// Samples of Bits bits packed most significant bit first.
uint32_t PackedSample(const std::vector<uint8_t>& row, size_t index, int bits) {
    // Samples of 16 bits are stored high byte first and need both bytes; the shift below handles
    // those that lie inside one byte.
    if (bits == 16) return BigEndian16At(row.data() + 2 * index);
    if (bits == 8) return row[index];
    const size_t bit = index * size_t(bits);
    // Moves the sample to the low end and masks off its neighbours: index 1 of 2-bit samples in
    // 0b00011011 is shifted by 8 - 2 - 2 = 4, which leaves 1.
    return (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
}

// The value is combined by OR, so the row must start zeroed, each position be written once, and
// the value fit into its bits, at most 8.
void PutPacked(std::vector<uint8_t>& row, size_t index, int bits, uint32_t value) {
    const size_t bit = index * size_t(bits);
    row[bit / 8] |= uint8_t(value << (8 - bits - bit % 8));
}

// TColor holds red in its lowest byte, so pure red is 0x0000FF.
TColor RGBOf(uint32_t r, uint32_t g, uint32_t b) { return TColor(r | g << 8 | b << 16); }

} // namespace

// Works out format, colour table, pixel rows and transparency data from the raw samples. Gamma is
// applied to the colour table of grey and indexed images, whose pixels remain plain indexes, but
// to the pixels themselves in truecolour images.
TExpectedBitmap ExpectedBitmap(const TPngRaw& raw) {
    TExpectedBitmap out;
    const int d = raw.depth, type = raw.colorType;
    std::vector<uint8_t> gamma(256);
    for (int i = 0; i < 256; ++i) gamma[size_t(i)] = uint8_t(i);
    if (raw.gamma) gamma = ExpectedGammaTable(*raw.gamma);
    // Scales by 255 / 65535 and truncates, which differs from taking the high byte: 0x8000 becomes
    // 127, not 128.
    auto to8 = [d](uint32_t v) { return d == 16 ? v * 255 / 65535 : v; };
    // Greys and indexes: 2 bits go into a 4-bit field x 5, 16 bits become 8.
    const int fieldBits = type == 4 || d == 16 ? 8 : d == 2 ? 4 : d;
    const int bpp = type == 2 ? 24 : type == 6 ? 32 : fieldBits;
    out.format = PixelFormatOfBits(bpp);
    const int channels = ChannelsOf(type);
    std::vector<RGBQUAD> ramp;
    // Spreads the greys evenly over 0 to 255: the step is 255 for 2 entries, 17 for 16 and 1 for
    // 256.
    const int rampSize = 1 << fieldBits, step = 255 / (rampSize - 1);
    for (int i = 0; i < rampSize; ++i) {
        const uint8_t v = gamma[size_t(i * step)];
        ramp.push_back(RGBQUAD{v, v, v, 0});
    }
    // Finds the colour that a grey sample of the file shows. At 2 bits, sample 2 becomes 2 * 15 /
    // 3 = 10, entry 10 of the 16; a sample beyond the depth's range counts as the highest one.
    auto rampColor = [&](uint32_t sample) {
        const uint32_t level = d == 16 ? sample * 255 / 65535
                                       : std::min(sample, (1u << d) - 1) * ((1u << fieldBits) - 1) / ((1u << d) - 1);
        const RGBQUAD q = ramp[level];
        return RGBOf(q.rgbRed, q.rgbGreen, q.rgbBlue);
    };
    if (type == 0 || type == 4) out.colors = ramp;
    std::vector<RGBQUAD> plte;
    if (type == 3) {
        if (raw.palette) {
            // Keeps at most 256 entries and drops an incomplete triple at the end.
            const size_t count = std::min<size_t>(raw.palette->size() / 3, 256);
            for (size_t i = 0; i < count; ++i) {
                const uint8_t* c = raw.palette->data() + 3 * i;
                // PLTE holds red, green, blue while RGBQUAD begins with blue, hence the reversed
                // indexes.
                plte.push_back(RGBQUAD{gamma[c[2]], gamma[c[1]], gamma[c[0]], 0});
            }
            std::vector<RGBQUAD> table = plte;
            // Pixels hold the index times 5, so entry 5 of the table has to show palette entry 1
            // and entry 10 entry 2. Those beyond the supplied palette stay black.
            if (d == 2) {
                table.assign(16, RGBQUAD{});
                for (size_t j = 0; j < 16; ++j)
                    if (j / 5 < plte.size()) table[j] = plte[j / 5];
            }
            // A palette longer than the format can address is cut, to 2 entries at 1 bit. A
            // shorter one is not padded, and an empty one gives way to the default table.
            if (table.size() > size_t(1) << bpp) table.resize(size_t(1) << bpp);
            out.colors = table.empty() ? DefaultColorTable(bpp) : table;
        } else {
            out.colors = DefaultColorTable(bpp);
        }
    }
    // The rows carry no alignment padding, so CompareBitmap looks at pixel bytes alone.
    const size_t rowBytes = (size_t(raw.width) * size_t(bpp) + 7) / 8;
    for (const auto& row : raw.rows) {
        std::vector<uint8_t> pixels(rowBytes, 0);
        for (size_t x = 0; x < raw.width; ++x) {
            if (type == 0 || type == 3 || type == 4) {
                // For grey with alpha the index steps by two samples, so the alpha is passed over
                // and does not enter the bitmap.
                const uint32_t v = PackedSample(row, x * size_t(channels), d);
                const uint32_t index = d == 16 ? v * 255 / 65535 : d == 2 ? v * 5 : v;
                PutPacked(pixels, x, bpp, index);
            } else {
                uint8_t* p = pixels.data() + x * size_t(bpp / 8);
                const size_t first = x * size_t(channels);
                // Writes the channels in reverse, since the bitmap stores blue first. The alpha
                // below is scaled but not gamma corrected, as it is not a colour.
                for (int k = 0; k < 3; ++k) p[2 - k] = gamma[to8(PackedSample(row, first + size_t(k), d))];
                if (type == 6) p[3] = uint8_t(to8(PackedSample(row, first + 3, d)));
            }
        }
        out.rows.push_back(std::move(pixels));
    }
    if (raw.indexAlpha) {
        // Palette entries without an alpha value of their own count as opaque.
        out.transparency.assign(256, 255);
        std::copy_n(raw.indexAlpha->begin(), std::min<size_t>(raw.indexAlpha->size(), 256), out.transparency.begin());
    }
    if (raw.transparentKey) {
        out.transparent = true;
        const TPngColor16& k = *raw.transparentKey;
        if (type == 0) {
            // The key is a 16-bit field even for shallow images, so its upper byte is dropped
            // after scaling. Below 8 bits the colour comes from the gamma corrected ramp; at 8 and
            // 16 bits, and for truecolour, it is used without gamma.
            const uint32_t g = to8(k.grey) & 0xFF;
            out.transparentColor = d < 8 ? rampColor(k.grey) : RGBOf(g, g, g);
        } else {
            out.transparentColor = RGBOf(to8(k.red) & 0xFF, to8(k.green) & 0xFF, to8(k.blue) & 0xFF);
        }
    }
    if (raw.background) {
        const TPngColor16& b = *raw.background;
        // A truecolour background is likewise taken without gamma, whereas those from the ramp or
        // the palette have been corrected already.
        if (type == 2 || type == 6) {
            out.background = RGBOf(to8(b.red) & 0xFF, to8(b.green) & 0xFF, to8(b.blue) & 0xFF);
        } else if (type == 0 || type == 4) {
            out.background = rampColor(b.grey);
        } else {
            out.background = 0;
            // The index has to lie within the supplied palette and within the range of the depth;
            // otherwise the background is black.
            if (b.index < plte.size() && b.index < (1u << d)) {
                const RGBQUAD q = plte[b.index];
                out.background = RGBOf(q.rgbRed, q.rgbGreen, q.rgbBlue);
            }
        }
    }
    return out;
}

// Returns an empty string for a match, or a description of the first difference. The pixel format
// comes first because the number of bits decides how the colours and rows are read.
std::string CompareBitmap(TPNGGraphic& bitmap, const TExpectedBitmap& expected) {
    if (bitmap.PixelFormat() != expected.format)
        return "pixel format " + std::to_string(int(bitmap.PixelFormat())) + " != " + std::to_string(int(expected.format));
    const int bpp = BitsOfPixelFormat(expected.format);
    if (bpp <= 8) {
        const std::vector<RGBQUAD> colors = ColorTableOfPalette(bitmap.Palette(), bpp);
        if (colors.size() != expected.colors.size())
            return "colour table of " + std::to_string(colors.size()) + " != " + std::to_string(expected.colors.size());
        for (size_t i = 0; i < colors.size(); ++i) {
            // The reserved byte of the entries is left out of the comparison.
            const RGBQUAD a = colors[i], b = expected.colors[i];
            if (a.rgbRed != b.rgbRed || a.rgbGreen != b.rgbGreen || a.rgbBlue != b.rgbBlue)
                return "colour " + std::to_string(i) + " differs";
        }
    }
    // Checked before the loop, so ScanLine is not asked for rows that the bitmap does not have.
    if (size_t(bitmap.Height()) != expected.rows.size()) return "height differs";
    for (size_t y = 0; y < expected.rows.size(); ++y) {
        const std::vector<uint8_t>& want = expected.rows[y];
        const uint8_t* have = bitmap.ScanLine(int(y));
        const size_t bits = size_t(bitmap.Width()) * size_t(bpp);
        for (size_t i = 0; i < want.size(); ++i) {
            // Blanks the unused low bits of a row's last byte, which the decoder may leave at any
            // value: 3 pixels of 1 bit give the mask 0xE0. The expected row has zeros there
            // because it starts zeroed.
            const uint8_t mask = i + 1 == want.size() && bits % 8 ? uint8_t(0xFF << (8 - bits % 8)) : 0xFF;
            if ((have[i] & mask) != want[i])
                return "row " + std::to_string(y) + " byte " + std::to_string(i) + ": " + std::to_string(have[i] & mask) +
                       " != " + std::to_string(want[i]);
        }
    }
    if (bitmap.Transparent() != expected.transparent) return "Transparent differs";
    // The colour is compared just when the image is transparent, since no value is expected of it
    // otherwise.
    if (expected.transparent && bitmap.TransparentColor() != expected.transparentColor)
        return "transparent colour " + std::to_string(bitmap.TransparentColor()) + " != " +
               std::to_string(expected.transparentColor);
    if (bitmap.BackgroundColor() != expected.background)
        return "background " + std::to_string(bitmap.BackgroundColor()) + " != " + std::to_string(expected.background);
    if (bitmap.Transparency() != expected.transparency) return "transparency table differs";
    return {};
}
