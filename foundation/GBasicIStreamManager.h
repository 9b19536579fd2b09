// An input stream manager over a file or a caller's memory buffer, with a virtual stream of
// kind 0 (portable), 1 (binary) or 2 (endian-tagged); any other kind gives no stream.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/GStreamManager.h"
#include "platform/kit/KitByteSource.h"
#include "platform/kit/KitVIStream.h"

class GBasicIStreamManager : public GStreamManager<KitVIStream> {
public:
    // Reads the caller's buffer, which must outlive the manager; the length is full width so
    // that stored objects above 64 KB read whole.
    GBasicIStreamManager(const char* buffer, std::uint32_t length, short kind);
    // Reads the named file (binary input).
    GBasicIStreamManager(const std::string& fileName, short kind);
    ~GBasicIStreamManager() override;

    KitVIStream* stream() override { return stream_.get(); }
    std::int32_t position() override;
    // An input manager does not move.
    void seek(std::int32_t) override {}

private:
    std::unique_ptr<KitByteSource> source_;
    std::unique_ptr<KitVIStream> stream_;
};
