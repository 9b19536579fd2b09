// A virtual output stream: typed values written in one of the three encodings onto a byte
// sink that the caller keeps alive. Writing never throws; a failed stream writes nothing more.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/kit/KitByteSink.h"
#include "platform/kit/KitReferenceTables.h"

class KitVOStream {
public:
    explicit KitVOStream(KitByteSink& sink) : sink_(sink) {}
    virtual ~KitVOStream();
    KitVOStream(const KitVOStream&) = delete;
    KitVOStream& operator=(const KitVOStream&) = delete;

    // A stream of the given kind (KitStreamKind) over the sink; null for any other kind.
    static std::unique_ptr<KitVOStream> make(short kind, KitByteSink& sink);

    virtual void putChar(char c) = 0;
    virtual void putI16(std::int16_t value) = 0;
    virtual void putU16(std::uint16_t value) = 0;
    virtual void putI32(std::int32_t value) = 0;
    virtual void putU32(std::uint32_t value) = 0;
    virtual void putFloat(float value) = 0;
    // A run of bytes: as they are on the binary kinds, as characters on the portable kind.
    virtual void putBytes(const void* data, std::size_t count) = 0;

    bool failed() const { return failed_ || sink_.failed(); }
    void setFailed() { failed_ = true; }
    KitByteSink& sink() { return sink_; }
    KitTableSlots& tableSlots() { return tables_; }

protected:
    // Writes raw bytes to the sink unless the stream has failed.
    void emit(const void* data, std::size_t count);

private:
    KitByteSink& sink_;
    bool failed_ = false;
    KitTableSlots tables_;
};
