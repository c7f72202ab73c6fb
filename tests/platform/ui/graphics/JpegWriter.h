#pragma once
// JPEG files written at test time by libjpeg's compressor: a pattern of
// smooth ramps and hard-edged squares in any size, greyscale, colour or CMYK,
// with the coding choices the decoder must handle.

#include <cstdint>
#include <cstdio> // jpeglib.h needs FILE
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

struct TJpegOptions {
    int width = 16, height = 16;
    int components = 3; // 1 greyscale, 3 RGB, 4 CMYK
    int quality = 90;
    // Of the first component (when stored as YCbCr): 2x2 is 4:2:0, 2x1 4:2:2, 1x1 4:4:4.
    int hSampling = 2, vSampling = 2;
    bool progressive = false;
    bool arithmetic = false;
    int restartRows = 0; // a restart marker every so many rows of MCUs
    int restartMcus = 0; // or every so many MCUs
    J_COLOR_SPACE stored = JCS_UNKNOWN; // the colour space in the file; unknown: libjpeg's choice
    std::vector<jpeg_scan_info> scans; // a progressive scan script of its own
};

// The progressive script of the most scans libjpeg writes: every coefficient
// of every component alone, each bit of it in a scan of its own.
inline std::vector<jpeg_scan_info> FinestScans(int components) {
    constexpr int kTopBit = 10; // the last bit libjpeg lets a first scan leave out
    std::vector<jpeg_scan_info> scans;
    jpeg_scan_info dc{};
    dc.comps_in_scan = components;
    for (int c = 0; c < components; ++c) dc.component_index[c] = c;
    for (int al = kTopBit; al >= 0; --al) {
        dc.Ah = al == kTopBit ? 0 : al + 1;
        dc.Al = al;
        scans.push_back(dc);
    }
    for (int c = 0; c < components; ++c)
        for (int k = 1; k < 64; ++k)
            for (int al = kTopBit; al >= 0; --al) {
                jpeg_scan_info ac{};
                ac.comps_in_scan = 1;
                ac.component_index[0] = c;
                ac.Ss = ac.Se = k;
                ac.Ah = al == kTopBit ? 0 : al + 1;
                ac.Al = al;
                scans.push_back(ac);
            }
    return scans;
}

// Channel C of the pattern at (X, Y).
inline uint8_t JpegPatternSample(int x, int y, int c, int width, int height) {
    const bool square = (x / 40 + y / 40) % 2 != 0;
    switch (c) {
    case 0: return uint8_t(x * 255 / (width > 1 ? width - 1 : 1));
    case 1: return uint8_t(y * 255 / (height > 1 ? height - 1 : 1));
    case 2: return square ? 200 : 40;
    default: return uint8_t((x + y) & 0x3F);
    }
}

inline std::vector<uint8_t> WriteJpeg(const TJpegOptions& options,
                                      uint8_t (*sample)(int x, int y, int c, int width, int height) = JpegPatternSample) {
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(options.width);
    info.image_height = JDIMENSION(options.height);
    info.input_components = options.components;
    info.in_color_space = options.components == 1 ? JCS_GRAYSCALE : options.components == 3 ? JCS_RGB : JCS_CMYK;
    jpeg_set_defaults(&info);
    if (options.stored != JCS_UNKNOWN) jpeg_set_colorspace(&info, options.stored);
    jpeg_set_quality(&info, options.quality, TRUE);
    if (info.jpeg_color_space == JCS_YCbCr) {
        info.comp_info[0].h_samp_factor = options.hSampling;
        info.comp_info[0].v_samp_factor = options.vSampling;
    }
    if (options.progressive) jpeg_simple_progression(&info);
    if (!options.scans.empty()) {
        info.scan_info = options.scans.data();
        info.num_scans = int(options.scans.size());
    }
    info.arith_code = options.arithmetic ? TRUE : FALSE;
    info.restart_in_rows = options.restartRows;
    info.restart_interval = unsigned(options.restartMcus);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(size_t(options.width) * size_t(options.components));
    while (info.next_scanline < info.image_height) {
        const int y = int(info.next_scanline);
        for (int x = 0; x < options.width; ++x)
            for (int c = 0; c < options.components; ++c)
                row[size_t(x) * size_t(options.components) + size_t(c)] = sample(x, y, c, options.width, options.height);
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<uint8_t> file(buffer, buffer + size);
    std::free(buffer);
    return file;
}
