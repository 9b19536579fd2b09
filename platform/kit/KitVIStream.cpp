/*
 * Picks the input stream class for a stored kind number and gives the stream classes one checked
 * way to read raw bytes.
 */
#include "platform/kit/KitVIStream.h"

#include "platform/kit/KitBinaryIStream.h"
#include "platform/kit/KitPortableIStream.h"
#include "platform/kit/KitStreamKind.h"

#include <cstring>
#include <new>

KitVIStream::~KitVIStream() = default;

std::unique_ptr<KitVIStream> KitVIStream::make(short kind, KitByteSource& source) {
    switch (kind) {
    case kKitPortableStream:
        // The nothrow form gives null when memory runs out, so null does not always mean an
        // unknown kind.
        return std::unique_ptr<KitVIStream>(new (std::nothrow) KitPortableIStream(source));
    case kKitBinaryStream:
        return std::unique_ptr<KitVIStream>(new (std::nothrow) KitBinaryIStream(source));
    case kKitEndianTaggedStream:
        return std::unique_ptr<KitVIStream>(new (std::nothrow) KitEndianIStream(source));
    default:
        return nullptr;
    }
}

bool KitVIStream::take(void* data, std::size_t count) {
    // An already failed stream leaves the source unread.
    if (failed() || !source_.read(data, count)) {
        std::memset(data, 0, count);
        failed_ = true;
        return false;
    }
    return true;
}
