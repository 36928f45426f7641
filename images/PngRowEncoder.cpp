#include "images/PngRowEncoder.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>

namespace pictavo {

namespace {

void appendPng(png_structp writer, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(writer))->append(reinterpret_cast<const char*>(data), length);
}

void flushNothing(png_structp) {}

void keepMessage(png_structp writer, png_const_charp message) {
    *static_cast<std::string*>(png_get_error_ptr(writer)) = message ? message : "libpng failed";
    png_longjmp(writer, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

// libpng reports errors by longjmp, so nothing with a destructor may live in this frame.
bool writeRows(png_structp writer, png_infop info, int width, int height, bool alpha,
               const unsigned char* pixels, int stride) {
    if (setjmp(png_jmpbuf(writer)))
        return false;
    png_set_IHDR(writer, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Measured on the sample drawings' bitmaps: "up" with level 1 is about three times as fast as
    // libpng's adaptive filters at level 3, for files a few percent larger; run-length matches alone
    // take another quarter off that for files about a tenth larger (still under a third of the BMPs).
    png_set_filter(writer, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_compression_level(writer, 1);
    png_set_compression_strategy(writer, Z_RLE);
    png_write_info(writer, info);
    for (int y = 0; y < height; ++y)
        png_write_row(writer, const_cast<png_bytep>(pixels + static_cast<std::size_t>(y) * stride));
    png_write_end(writer, info);
    return true;
}

} // namespace

bool PngRowEncoder::encode(int width, int height, bool alpha, const unsigned char* pixels, int stride,
                           std::string& png, std::string& error) {
    png.clear();
    if (width <= 0 || height <= 0 || !pixels) {
        error = "there is no image to write";
        return false;
    }
    std::string message;
    png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, &message, keepMessage, ignoreWarning);
    png_infop info = writer ? png_create_info_struct(writer) : nullptr;
    if (!info) {
        png_destroy_write_struct(&writer, nullptr);
        error = "cannot make a PNG: out of memory";
        return false;
    }
    png_set_write_fn(writer, &png, appendPng, flushNothing);
    const bool ok = writeRows(writer, info, width, height, alpha, pixels, stride);
    png_destroy_write_struct(&writer, &info);
    if (!ok) {
        error = "cannot make a PNG: " + message;
        png.clear();
    }
    return ok;
}

} // namespace pictavo
