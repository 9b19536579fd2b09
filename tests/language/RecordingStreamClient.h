// A stream client that keeps every flush it receives, and a context owned by a test.
#pragma once

#include "language/OutputBuffer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct StreamFlushRecord {
    OutputStreamContext* context;
    std::uint32_t userValue;
    std::uint8_t* buffer;
    std::vector<std::uint8_t> bytes;
};

class RecordingStreamClient : public OutputStreamClient {
public:
    void flushBuffer(OutputStreamContext* context, std::uint32_t userValue, std::uint8_t* buffer,
                     std::uint32_t length) override {
        flushes.push_back({context, userValue, buffer, {buffer, buffer + length}});
        delivered.insert(delivered.end(), buffer, buffer + length);
    }

    std::vector<StreamFlushRecord> flushes;
    std::vector<std::uint8_t> delivered;
};

// A context on a recording client; `bytes()` flushes and gives everything written so far.
class TestOutputStream {
public:
    explicit TestOutputStream(std::uint32_t size = 8192, std::uint32_t userValue = 0)
        : context(outputBufferCreate(size, &client, userValue)) {}
    ~TestOutputStream() { outputBufferDestroy(context); }
    TestOutputStream(const TestOutputStream&) = delete;
    TestOutputStream& operator=(const TestOutputStream&) = delete;

    std::vector<std::uint8_t> bytes() {
        outputBufferFlush(context);
        return client.delivered;
    }

    RecordingStreamClient client;
    OutputStreamContext* context;
};

// The sizes of the flushes the client received, in order.
inline std::vector<std::size_t> flushSizes(const RecordingStreamClient& client) {
    std::vector<std::size_t> sizes;
    for (const StreamFlushRecord& flush : client.flushes) {
        sizes.push_back(flush.bytes.size());
    }
    return sizes;
}

// Writes count bytes of 0x55.
inline void fillBytes(OutputStreamContext* context, std::uint32_t count) {
    const std::vector<std::uint8_t> bytes(count, 0x55);
    outputBufferWrite(context, bytes.data(), count);
}
