/*
 * Picks the output stream class for a stored kind number and passes raw bytes on to the sink while
 * the stream is good.
 */
#include "platform/kit/KitVOStream.h"

#include "platform/kit/KitBinaryOStream.h"
#include "platform/kit/KitPortableOStream.h"
#include "platform/kit/KitStreamKind.h"

#include <new>

KitVOStream::~KitVOStream() = default;

std::unique_ptr<KitVOStream> KitVOStream::make(short kind, KitByteSink& sink) {
    switch (kind) {
    case kKitPortableStream:
        // Null also results when there is no memory for the stream.
        return std::unique_ptr<KitVOStream>(new (std::nothrow) KitPortableOStream(sink));
    case kKitBinaryStream:
        return std::unique_ptr<KitVOStream>(new (std::nothrow) KitBinaryOStream(sink));
    case kKitEndianTaggedStream:
        return std::unique_ptr<KitVOStream>(new (std::nothrow) KitEndianOStream(sink));
    default:
        return nullptr;
    }
}

void KitVOStream::emit(const void* data, std::size_t count) {
    // Checked at each call, since the sink may have failed since the last one.
    if (!failed()) {
        sink_.write(data, count);
    }
}
