// A stream client that keeps every flush it receives, and a context owned by a test.
#pragma once

#include "language/XLOutputBuffer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct XLFlushRecord {
    XLStreamContext* context;
    std::uint32_t userValue;
    std::uint8_t* buffer;
    std::vector<std::uint8_t> bytes;
};

class XLRecordingClient : public XLStreamClient {
public:
    void flushBuffer(XLStreamContext* context, std::uint32_t userValue, std::uint8_t* buffer,
                     std::uint32_t length) override {
        flushes.push_back({context, userValue, buffer, {buffer, buffer + length}});
        delivered.insert(delivered.end(), buffer, buffer + length);
    }

    std::vector<XLFlushRecord> flushes;
    std::vector<std::uint8_t> delivered;
};

// A context on a recording client; `bytes()` flushes and gives everything written so far.
class XLTestStream {
public:
    explicit XLTestStream(std::uint32_t size = 8192, std::uint32_t userValue = 0)
        : context(outputBufferCreate(size, &client, userValue)) {}
    ~XLTestStream() { outputBufferDestroy(context); }
    XLTestStream(const XLTestStream&) = delete;
    XLTestStream& operator=(const XLTestStream&) = delete;

    std::vector<std::uint8_t> bytes() {
        outputBufferFlush(context);
        return client.delivered;
    }

    XLRecordingClient client;
    XLStreamContext* context;
};

// The sizes of the flushes the client received, in order.
inline std::vector<std::size_t> flushSizes(const XLRecordingClient& client) {
    std::vector<std::size_t> sizes;
    for (const XLFlushRecord& flush : client.flushes) {
        sizes.push_back(flush.bytes.size());
    }
    return sizes;
}

// Writes count bytes of 0x55.
inline void fillBytes(XLStreamContext* context, std::uint32_t count) {
    const std::vector<std::uint8_t> bytes(count, 0x55);
    outputBufferWrite(context, bytes.data(), count);
}
