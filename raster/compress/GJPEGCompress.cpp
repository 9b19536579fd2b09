/*
 * Pulls a whole image from the stage below through the JPEG library and gathers the stream in a
 * caller's buffer, all within one nextRow call. setOutputBuffer and start come before that call,
 * in either order; compressImage then feeds pulled rows to the library while the finished bytes
 * arrive through sinkBytes. Progress is kept in members because a library error jumps back into
 * compressImage. Once done_ is set, nextRow answers empty until start is called again.
 */
#include "raster/compress/GJPEGCompress.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <limits>

#include <jpeglib.h>

#include "raster/compress/JpegDestination.h"

// setUpCompressor passes the same 62 at run time, and the library checks it against its own
// version.
static_assert(JPEG_LIB_VERSION == 62, "the encoder drives the version-62 interface");

namespace {
constexpr int kQuality = 95;
} // namespace

// The library's objects. Library errors return to catchPoint by a non-local jump: the frames
// it crosses hold nothing with a destructor, and what changes after it lives in the encoder.
struct GJPEGCompress::Library {
    jpeg_compress_struct compressor{};
    jpeg_error_mgr errors{};
    std::jmp_buf catchPoint;
    // jpeg_write_scanlines takes an array of row pointers; this one entry stays on rowBuffer_, so
    // a repeated row is written again without a copy.
    JSAMPROW scanline[1] = {nullptr};
};

namespace {
// The library relies on error_exit not returning, so control goes back to the setjmp in
// compressImage.
[[noreturn]] void jpegErrorExit(j_common_ptr compressor) {
    std::longjmp(*static_cast<std::jmp_buf*>(compressor->client_data), 1);
}
} // namespace

GJPEGCompress::GJPEGCompress(std::uint16_t padMultiple, std::uint16_t invert)
    : GBitmapCompress(padMultiple, invert), library_(std::make_unique<Library>()) {}

GJPEGCompress::~GJPEGCompress() {
    if (started_ != 0) {
        jpeg_destroy_compress(&library_->compressor);
    }
}

void GJPEGCompress::setOutputBuffer(std::span<std::uint8_t> buffer) {
    output_ = buffer.data();
    capacity_ = static_cast<std::uint32_t>(
        std::min<std::size_t>(buffer.size(), std::numeric_limits<std::uint32_t>::max()));
    total_ = 0;
}

void setJpegOutputBuffer(GJPEGCompress* encoder, std::span<std::uint8_t> buffer) {
    if (encoder != nullptr) {
        encoder->setOutputBuffer(buffer);
    }
}

std::uint32_t jpegOutputByteCount(const GJPEGCompress* encoder) {
    return encoder != nullptr ? encoder->outputByteCount() : 0;
}

// Takes a piece whole or not at all. total_ never exceeds capacity_, so the subtraction cannot
// wrap.
bool GJPEGCompress::sinkBytes(void* encoder, const std::uint8_t* bytes, std::size_t count) {
    GJPEGCompress& self = *static_cast<GJPEGCompress*>(encoder);
    if (count > self.capacity_ - self.total_) {
        return false;
    }
    std::memcpy(self.output_ + self.total_, bytes, count);
    self.total_ += static_cast<std::uint32_t>(count);
    return true;
}

std::uint16_t GJPEGCompress::start() {
    ready_ = 0;
    if (next_ == nullptr) {
        return 0;
    }
    // The library reads width x components bytes of every scanline.
    const GBox box = next_->bounds();
    // A width of 100 at 24 bits needs 300 bytes. A negative width counts as 0 here, as it would
    // otherwise turn into a huge size.
    const std::size_t scanlineBytes =
        std::size_t(std::max(0, std::int32_t(box.right) - box.left)) * (next_->bitsPerPixel() / 8);
    rowBuffer_.assign(std::max<std::size_t>(next_->maxRowBytes(), scanlineBytes), 0);
    started_ = 0;
    rowIndex_ = 0;
    nextRowIndex_ = 0;
    repeatCount_ = 0;
    rowsPerUse_ = 0;
    done_ = 0;
    ready_ = 1;
    return 1;
}

std::uint16_t GJPEGCompress::nextRow(std::span<std::uint8_t>, std::uint16_t& rowIndex,
                                     std::uint16_t& byteCount, std::uint8_t& repeatCount,
                                     std::uint8_t& rowsPerUse) {
    rowIndex = nextRowIndex_;
    if (ready_ == 0 || done_ != 0) {
        byteCount = 0;
        repeatCount = 0;
        rowsPerUse = 0;
        return kRowDone;
    }
    scanlinesWritten_ = 0;
    if (!compressImage()) {
        byteCount = 0;
        repeatCount = 1;
        rowsPerUse = 1;
        return kRowDone;
    }
    rowIndex = nextRowIndex_;
    // Only the low 16 bits fit: a stream of 70000 bytes answers 4464.
    byteCount = static_cast<std::uint16_t>(total_);
    repeatCount = 1;
    rowsPerUse = scanlinesWritten_;
    return kRowDone;
}

bool GJPEGCompress::compressImage() {
    Library& library = *library_;
    jpeg_compress_struct& compressor = library.compressor;
    // The error handler and client_data must be in place before setUpCompressor, since creating
    // the compressor can already fail; creation keeps both fields.
    compressor.err = jpeg_std_error(&library.errors);
    library.errors.error_exit = jpegErrorExit;
    compressor.client_data = &library.catchPoint;
    total_ = 0;
    if (setjmp(library.catchPoint) != 0) {
        jpeg_destroy_compress(&compressor);
        started_ = 0;
        done_ = 1;
        // A partial stream may be in the buffer by now; a size of 0 keeps it from being taken for
        // an image.
        total_ = 0;
        return false;
    }
    started_ = 1;
    setUpCompressor();
    library.scanline[0] = rowBuffer_.data();
    while (compressor.next_scanline < compressor.image_height) {
        next_->nextRow(rowBuffer_, rowIndex_, byteCount_, repeatCount_, rowsPerUse_);
        if (byteCount_ == 0) {
            break;
        }
        // Zero means no index taken yet. The first row's index starts the count and each scanline
        // adds one: index 5 used twice gives 7.
        if (nextRowIndex_ == 0) {
            nextRowIndex_ = rowIndex_;
        }
        for (usesLeft_ = repeatCount_;
             usesLeft_ > 0 && compressor.next_scanline < compressor.image_height; --usesLeft_) {
            const JDIMENSION written = jpeg_write_scanlines(&compressor, library.scanline, 1);
            // Wraps at 8 bits, so 300 scanlines leave 44.
            scanlinesWritten_ = static_cast<std::uint8_t>(scanlinesWritten_ + written);
            nextRowIndex_ = static_cast<std::uint16_t>(nextRowIndex_ + written);
        }
    }
    // With rows missing the library fails the image here.
    jpeg_finish_compress(&compressor);
    jpeg_destroy_compress(&compressor);
    started_ = 0;
    done_ = 1;
    return true;
}

void GJPEGCompress::setUpCompressor() {
    jpeg_compress_struct& compressor = library_->compressor;
    jpeg_CreateCompress(&compressor, 62, sizeof compressor);
    // jpeg_set_defaults derives its settings from the input colour space, so this has to be set
    // first.
    compressor.in_color_space = JCS_RGB;
    jpeg_set_defaults(&compressor);
    // Empty or negative sizes are the library's errors.
    const GBox box = next_->bounds();
    compressor.image_width = static_cast<JDIMENSION>(std::int32_t(box.right) - box.left);
    compressor.image_height = static_cast<JDIMENSION>(std::int32_t(box.bottom) - box.top);
    // 24 bits give the 3 components that JCS_RGB needs; 8 bits give 1, which the library rejects
    // as an error.
    compressor.input_components = next_->bitsPerPixel() / 8;
    compressor.data_precision = 8;
    jpeg_default_colorspace(&compressor);
    jpeg_set_quality(&compressor, kQuality, TRUE);
    installJpegDestination(&compressor, sinkBytes, this);
    jpeg_start_compress(&compressor, TRUE);
}
