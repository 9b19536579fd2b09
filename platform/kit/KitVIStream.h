// A virtual input stream: typed values read in one of the three encodings from a byte source
// that the caller keeps alive. Reading never throws: bad or missing input fails the stream,
// the value read is then 0, and every later read fails too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/kit/KitByteSource.h"
#include "platform/kit/KitReferenceTables.h"

class KitVIStream {
public:
    explicit KitVIStream(KitByteSource& source) : source_(source) {}
    virtual ~KitVIStream();
    KitVIStream(const KitVIStream&) = delete;
    KitVIStream& operator=(const KitVIStream&) = delete;

    // A stream of the given kind (KitStreamKind) over the source; null for any other kind.
    // An endian-tagged stream reads its header here and is failed when it is not valid.
    static std::unique_ptr<KitVIStream> make(short kind, KitByteSource& source);

    virtual bool getChar(char& c) = 0;
    virtual bool getI16(std::int16_t& value) = 0;
    virtual bool getU16(std::uint16_t& value) = 0;
    virtual bool getI32(std::int32_t& value) = 0;
    virtual bool getU32(std::uint32_t& value) = 0;
    virtual bool getFloat(float& value) = 0;
    // A run of bytes, read in the form putBytes wrote it.
    virtual bool getBytes(void* data, std::size_t count) = 0;

    bool failed() const { return failed_ || source_.failed(); }
    void setFailed() { failed_ = true; }
    KitByteSource& source() { return source_; }
    KitTableSlots& tableSlots() { return tables_; }

protected:
    // Reads raw bytes from the source; false (stream failed, bytes zeroed) when short.
    bool take(void* data, std::size_t count);

private:
    KitByteSource& source_;
    bool failed_ = false;
    KitTableSlots tables_;
};
