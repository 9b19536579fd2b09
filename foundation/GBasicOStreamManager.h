// An output stream manager over a file (truncated at construction) or a caller's memory
// buffer, with a virtual stream of kind 0 (portable), 1 (binary) or 2 (endian-tagged); any
// other kind gives no stream.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/GStreamManager.h"
#include "platform/kit/KitByteSink.h"
#include "platform/kit/KitVOStream.h"

class GBasicOStreamManager : public GStreamManager<KitVOStream> {
public:
    // Writes into the caller's buffer, which must outlive the manager; the length is full
    // width so that objects above 64 KB are stored whole.
    GBasicOStreamManager(char* buffer, std::uint32_t length, short kind);
    // Writes the named file.
    GBasicOStreamManager(const std::string& fileName, short kind);
    ~GBasicOStreamManager() override;

    KitVOStream* stream() override { return stream_.get(); }
    std::int32_t position() override;
    // Moves the write position; the stream is failed when that is impossible.
    void seek(std::int32_t offset) override;

private:
    std::unique_ptr<KitByteSink> sink_;
    std::unique_ptr<KitVOStream> stream_;
};
