// The JPEG library's destination for compressed data: the library fills a 4096-byte staging
// buffer from its image pool, and each full buffer, then the rest when the image ends, goes
// to a sink. A sink that cannot take the bytes ends the image as a library error does.
#pragma once

#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

// Takes count bytes; false when they do not fit.
using JpegSink = bool (*)(void* context, const JOCTET* bytes, std::size_t count);

struct JpegDestination {
    static constexpr std::size_t kStagingBytes = 4096;

    // First, so that the library's destination pointer is this record's.
    jpeg_destination_mgr manager;
    JOCTET* staging;
    JpegSink sink;
    void* context;
};

// Makes the compression object's destination this one (in its permanent pool, the first
// time) with the sink.
void installJpegDestination(j_compress_ptr compressor, JpegSink sink, void* context);
