/*
 * Joins libjpeg's three destination callbacks to a caller's sink. The library calls
 * initDestination as an image starts, emptyOutputBuffer whenever staging fills and termDestination
 * at the end, so installJpegDestination must run before compression starts.
 */
#include "raster/compress/JpegDestination.h"

#include <jerror.h>

namespace {

JpegDestination& destinationOf(j_compress_ptr compressor) {
    return *reinterpret_cast<JpegDestination*>(compressor->dest);
}

void resetStaging(JpegDestination& destination) {
    destination.manager.next_output_byte = destination.staging;
    destination.manager.free_in_buffer = JpegDestination::kStagingBytes;
}

void deliver(j_compress_ptr compressor, std::size_t count) {
    JpegDestination& destination = destinationOf(compressor);
    // libjpeg requires that error_exit not return, so after a refused write neither the staging
    // reset nor any further compression happens.
    if (!destination.sink(destination.context, destination.staging, count)) {
        compressor->err->msg_code = JERR_FILE_WRITE;
        compressor->err->error_exit(reinterpret_cast<j_common_ptr>(compressor));
    }
}

void initDestination(j_compress_ptr compressor) {
    JpegDestination& destination = destinationOf(compressor);
    // The library releases the image pool when an image ends, so each image needs its own staging
    // buffer.
    destination.staging = static_cast<JOCTET*>(compressor->mem->alloc_small(
        reinterpret_cast<j_common_ptr>(compressor), JPOOL_IMAGE, JpegDestination::kStagingBytes));
    resetStaging(destination);
}

boolean emptyOutputBuffer(j_compress_ptr compressor) {
    // libjpeg's contract is to write the whole buffer here and ignore free_in_buffer, which may
    // not be up to date.
    deliver(compressor, JpegDestination::kStagingBytes);
    resetStaging(destinationOf(compressor));
    return TRUE;
}

void termDestination(j_compress_ptr compressor) {
    // With 4000 bytes still free, 96 are delivered; nothing is sent when staging is empty.
    const std::size_t count =
        JpegDestination::kStagingBytes - destinationOf(compressor).manager.free_in_buffer;
    if (count > 0) {
        deliver(compressor, count);
    }
}

} // namespace

void installJpegDestination(j_compress_ptr compressor, JpegSink sink, void* context) {
    // An existing destination is reused and taken to be a JpegDestination, so no other kind may
    // have been installed on this object.
    if (compressor->dest == nullptr) {
        compressor->dest = static_cast<jpeg_destination_mgr*>(compressor->mem->alloc_small(
            reinterpret_cast<j_common_ptr>(compressor), JPOOL_PERMANENT, sizeof(JpegDestination)));
    }
    JpegDestination& destination = destinationOf(compressor);
    destination.manager.init_destination = initDestination;
    destination.manager.empty_output_buffer = emptyOutputBuffer;
    destination.manager.term_destination = termDestination;
    destination.staging = nullptr;
    destination.sink = sink;
    destination.context = context;
}
