/*
 * Checks the raster, lets libpng write it as one 8-bit RGB image, and deletes the file again if
 * any step after the open failed. Once the file is open, success and failure share the same
 * cleanup.
 */
#include "platform/win16/PngWriter.h"

#include <cstdio>
#include <png.h>

namespace platform {

bool writePng(const std::string& path, const Raster& raster) {
    const std::size_t rowBytes = std::size_t(raster.width) * 3;
    // The pixels must be packed without row padding: a 2 x 2 raster needs exactly 12 bytes. The
    // row loop relies on this when it steps by rowBytes.
    if (raster.width <= 0 || raster.height <= 0 ||
        raster.rgb.size() != rowBytes * std::size_t(raster.height)) {
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // Becomes true after the last libpng call of the block, so a jump back leaves it false.
    bool written = false;
    // libpng reports its failures by a long jump back here.
    if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, png_uint_32(raster.width), png_uint_32(raster.height), 8,
                     PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        // 96 dpi: 3780 pixels a metre.
        png_set_pHYs(png, info, 3780, 3780, PNG_RESOLUTION_METER);
        png_write_info(png, info);
        for (INT16 row = 0; row < raster.height; ++row) {
            png_write_row(png, raster.rgb.data() + rowBytes * std::size_t(row));
        }
        png_write_end(png, info);
        written = true;
    }
    png_destroy_write_struct(&png, &info);
    // The close comes first so that it happens even after a failure. It also flushes buffered
    // bytes, so a full disk may show only here.
    written = std::fclose(file) == 0 && written;
    if (!written) {
        std::remove(path.c_str());
    }
    return written;
}

} // namespace platform
