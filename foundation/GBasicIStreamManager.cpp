/*
 * Opens a byte source over a buffer or a file and lays a virtual stream of the wanted kind on it.
 * The stream refers to the source, so the source is made first.
 */
#include "foundation/GBasicIStreamManager.h"

#include <new>

#include "foundation/SystemString.h"

GBasicIStreamManager::GBasicIStreamManager(const char* buffer, std::uint32_t length, short kind)
    : source_(new(std::nothrow) KitBufferSource(buffer, length)) {
    // When the source cannot be allocated, stream_ stays null too, so callers must test stream()
    // before reading.
    if (source_ != nullptr) {
        stream_ = KitVIStream::make(kind, *source_);
    }
}

GBasicIStreamManager::GBasicIStreamManager(const std::string& fileName, short kind) {
    std::string name;
    fromSystemString(fileName, name);
    source_.reset(new (std::nothrow) KitFileSource(name));
    if (source_ != nullptr) {
        stream_ = KitVIStream::make(kind, *source_);
    }
}

// The virtual stream goes first, then the stream under it.
GBasicIStreamManager::~GBasicIStreamManager() {
    stream_.reset();
}

std::int32_t GBasicIStreamManager::position() {
    return source_ != nullptr ? source_->position() : -1;
}
