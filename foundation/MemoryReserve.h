// The out-of-memory reserve: a block set aside at library start. When an allocation fails, the
// memory handler (the allocator's new-handler) gives the block back, asks the driver registry
// to free what it can, sets a new block aside and lets the allocation try again. When nothing
// is left to give, the critical fatal-error report (error id 101) ends the process.
//
// The reserve's state is touched only with its lock held, the services factory's semaphore
// (which never blocks on this platform); without a services factory installing does nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

inline constexpr std::uint16_t kDefaultReserveSize = 1024;
inline constexpr std::uint16_t kOutOfMemoryErrorId = 101;

// The services factory's semaphore, as the reserve holds it.
class MReserveLock {
public:
    virtual ~MReserveLock() = default;
    virtual void acquire() = 0;
    virtual void release() = 0;
};

// The services factory's semaphore operation: a new lock, or null when there is no services
// factory. The driver layer installs it; an empty source means no factory.
void setReserveLockSource(std::function<std::unique_ptr<MReserveLock>()> source);

// Sets a new block aside (size 0 keeps the current size) and, the first time, installs the
// memory handler in place of the allocator's current one.
void installMemoryReserve(std::uint16_t size);
// Puts the allocator's previous handler back, gives the block back and drops the lock.
void removeMemoryReserve();
// The memory handler. When the process does not end where the report says it does (an
// end-process hook returned), it throws std::bad_alloc so that the allocation fails.
void memoryHandler();

// The reserve as it stands (tests): the size of the block set aside (0: none) and the size of
// the next block.
std::uint16_t memoryReserveHeld();
std::uint16_t memoryReserveSize();
