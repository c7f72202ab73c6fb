/*
 * Checks the buffer's size, then has libpng write it row by row, reporting every failure as false.
 */
#pragma once
// Writes 8-bit RGBA rows (top down, no padding) as a PNG file, for the tools
// that draw the program's own artwork.

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

inline bool SaveRgbaPng(const std::filesystem::path& path, const std::vector<uint8_t>& rgba, int width, int height) {
    // Guards the row pointers below, which reach width * height * 4 bytes; 2 x 3 pixels need
    // exactly 24.
    if (rgba.size() != size_t(width) * size_t(height) * 4) return false;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = png && info;
    // With no error handler given, libpng reports errors by jumping back here with a nonzero
    // value, which leads to the else branch.
    if (ok && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_compression_level(png, 9);
        png_write_info(png, info);
        for (int y = 0; y < height; ++y)
            png_write_row(png, const_cast<png_bytep>(rgba.data() + size_t(y) * size_t(width) * 4));
        png_write_end(png, nullptr);
    } else {
        ok = false;
    }
    png_destroy_write_struct(&png, &info);
    // fclose comes first so that the file is closed even after a failure, and a failed last flush
    // counts too.
    return std::fclose(file) == 0 && ok;
}
