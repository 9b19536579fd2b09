// Semaphores that the services factory makes. The library runs on its callers' tasks one at a
// time, so the default semaphore never blocks.
#pragma once

#include <cstdint>

class GSimpleSemaphore {
public:
    virtual ~GSimpleSemaphore() = default;
    virtual std::int16_t release() = 0;
    virtual std::int16_t acquire() = 0;
    virtual void wait(std::uint32_t /*timeout*/) {}
};

class GDefSimpleSemaphore : public GSimpleSemaphore {
public:
    std::int16_t release() override { return 0; }
    std::int16_t acquire() override { return 0; }
};
