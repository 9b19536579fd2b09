/*
 * Opens a byte sink over a buffer or a file and lays a virtual stream on it. Data goes in through
 * the stream, while position and seek act on the sink directly.
 */
#include "foundation/GBasicOStreamManager.h"

#include <new>

#include "foundation/SystemString.h"

GBasicOStreamManager::GBasicOStreamManager(char* buffer, std::uint32_t length, short kind)
    : sink_(new(std::nothrow) KitBufferSink(buffer, length)) {
    // When the sink cannot be allocated, stream_ stays null too, so callers must test stream()
    // before writing.
    if (sink_ != nullptr) {
        stream_ = KitVOStream::make(kind, *sink_);
    }
}

GBasicOStreamManager::GBasicOStreamManager(const std::string& fileName, short kind) {
    std::string name;
    fromSystemString(fileName, name);
    sink_.reset(new (std::nothrow) KitFileSink(name));
    if (sink_ != nullptr) {
        stream_ = KitVOStream::make(kind, *sink_);
    }
}

// The virtual stream goes first, then the stream under it (which closes a file).
GBasicOStreamManager::~GBasicOStreamManager() {
    stream_.reset();
}

std::int32_t GBasicOStreamManager::position() {
    return sink_ != nullptr ? sink_->position() : -1;
}

void GBasicOStreamManager::seek(std::int32_t offset) {
    // Without a sink the call does nothing and reports nothing; position() then gives -1.
    if (sink_ != nullptr) {
        sink_->seek(offset);
    }
}
