/*
 * Holds back a block of memory that the new-handler gives up when an allocation fails. The handler
 * then asks the driver registry to free memory, sets a new block aside and returns, which makes
 * operator new try again. With no block left, or nothing freed, it reports a fatal error and
 * throws std::bad_alloc. The lock source must be set before installing, since installing without a
 * lock does nothing.
 */
#include "foundation/MemoryReserve.h"

#include "foundation/DriverRegistryHooks.h"
#include "foundation/FatalErrorReport.h"

#include <new>

namespace {

struct Reserve {
    std::function<std::unique_ptr<MReserveLock>()> lockSource;
    std::unique_ptr<MReserveLock> lock;
    bool installed = false;
    std::new_handler previous = nullptr;
    std::uint8_t* block = nullptr;
    std::uint16_t blockSize = 0;
    std::uint16_t size = kDefaultReserveSize;
    bool reporting = false;
};

Reserve& reserve() {
    static Reserve state;
    return state;
}

// Allocated outside the lock: the allocation itself may run the memory handler.
std::uint8_t* newBlock(std::uint16_t size) {
    // A handler that throws std::bad_alloc makes this nothrow form answer null, which keepBlock
    // records as an empty reserve of size 0.
    return new (std::nothrow) std::uint8_t[size];
}

// Keeps the block as the reserve, giving back one set aside in the meantime.
void keepBlock(std::uint8_t* block, std::uint16_t size) {
    Reserve& r = reserve();
    r.lock->acquire();
    delete[] r.block;
    r.block = block;
    r.blockSize = block != nullptr ? size : 0;
    r.lock->release();
}

// The critical report from inside the handler; when it returns, the allocation fails.
[[noreturn]] void outOfMemory(const char* source) {
    Reserve& r = reserve();
    if (!r.reporting) {
        // While this is set, an allocation that fails inside the report throws at once from
        // memoryHandler instead of starting a second report.
        r.reporting = true;
        reportFatalError(kFatalReportCritical, kOutOfMemoryErrorId, source, 0, std::string());
        r.reporting = false;
    }
    throw std::bad_alloc();
}

} // namespace

void setReserveLockSource(std::function<std::unique_ptr<MReserveLock>()> source) {
    reserve().lockSource = std::move(source);
}

void installMemoryReserve(std::uint16_t size) {
    Reserve& r = reserve();
    if (r.lock == nullptr && r.lockSource) {
        r.lock = r.lockSource();
    }
    if (r.lock == nullptr) {
        return;
    }
    r.lock->acquire();
    // A repeated install must not save memoryHandler as its own predecessor; it only renews the
    // block.
    if (!r.installed) {
        r.previous = std::set_new_handler(memoryHandler);
        r.installed = true;
    }
    // Zero keeps the size set earlier, at first kDefaultReserveSize.
    if (size != 0) {
        r.size = size;
    }
    const std::uint16_t blockSize = r.size;
    r.lock->release();
    keepBlock(newBlock(blockSize), blockSize);
}

void removeMemoryReserve() {
    Reserve& r = reserve();
    if (r.lock == nullptr) {
        return;
    }
    r.lock->acquire();
    if (r.installed) {
        std::set_new_handler(r.previous);
        r.previous = nullptr;
        r.installed = false;
    }
    delete[] r.block;
    r.block = nullptr;
    r.blockSize = 0;
    r.lock->release();
    r.lock.reset();
}

void memoryHandler() {
    Reserve& r = reserve();
    if (r.lock == nullptr || r.reporting) {
        throw std::bad_alloc();
    }
    r.lock->acquire();
    if (r.block == nullptr) {
        r.lock->release();
        outOfMemory("newhndlr");
    }
    delete[] r.block;
    // Cleared before the registry runs, so a failure nested in its work finds no block and ends in
    // outOfMemory.
    r.block = nullptr;
    r.blockSize = 0;
    const std::uint16_t size = r.size;
    r.lock->release();

    const DriverRegistryHooks& registry = driverRegistryHooks();
    if (!registry.freeMemory || !registry.freeMemory()) {
        if (registry.setFailed) {
            registry.setFailed();
        }
        outOfMemory("gbnewhnd");
    }
    keepBlock(newBlock(size), size);
}

std::uint16_t memoryReserveHeld() {
    return reserve().blockSize;
}

std::uint16_t memoryReserveSize() {
    return reserve().size;
}
