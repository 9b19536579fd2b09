// A long job's memory stays flat: the peak of the heap while the sample job prints 999 pages is
// within a few kilobytes of its peak for 10 pages. The binary counts every allocation of the
// process (the driver library's included) by standing in for the C library's allocator.
#include "host/DriverLibrary.h"
#include "host/SampleJob.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <malloc.h>
#include <string>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* block);
}

namespace {

std::atomic<std::size_t> live{0};
std::atomic<std::size_t> peak{0};

void* counted(void* block) {
    if (block != nullptr) {
        const std::size_t now = live += malloc_usable_size(block);
        std::size_t high = peak.load();
        while (now > high && !peak.compare_exchange_weak(high, now)) {
        }
    }
    return block;
}

void uncount(void* block) {
    if (block != nullptr) {
        live -= malloc_usable_size(block);
    }
}

} // namespace

#define PD_ALLOCATOR extern "C" __attribute__((visibility("default")))

PD_ALLOCATOR void* malloc(std::size_t size) {
    return counted(__libc_malloc(size));
}
PD_ALLOCATOR void* calloc(std::size_t count, std::size_t size) {
    return counted(__libc_calloc(count, size));
}
PD_ALLOCATOR void* realloc(void* block, std::size_t size) {
    uncount(block);
    void* moved = __libc_realloc(block, size);
    if (moved == nullptr && size != 0) {
        counted(block); // the old block stays
        return nullptr;
    }
    return counted(moved);
}
PD_ALLOCATOR void* memalign(std::size_t alignment, std::size_t size) {
    return counted(__libc_memalign(alignment, size));
}
PD_ALLOCATOR void* aligned_alloc(std::size_t alignment, std::size_t size) {
    return counted(__libc_memalign(alignment, size));
}
PD_ALLOCATOR int posix_memalign(void** block, std::size_t alignment, std::size_t size) {
    void* made = counted(__libc_memalign(alignment, size));
    if (made == nullptr) {
        return ENOMEM;
    }
    *block = made;
    return 0;
}
PD_ALLOCATOR void free(void* block) {
    uncount(block);
    __libc_free(block);
}

namespace {

namespace fs = std::filesystem;

// The heap's peak above what was in use when the job started.
std::size_t peakOfJob(const DriverLibrary& driver, SampleJobOptions options, int pages) {
    options.pages = pages;
    const std::size_t before = live.load();
    peak = before;
    EXPECT_EQ(printSampleJob(driver, options), kSamplePrinted) << pages << " pages";
    return peak.load() - before;
}

TEST(HeapPeak, ALongJobNeedsNoMoreMemoryThanAShortOne) {
    DriverLibrary driver;
    ASSERT_TRUE(driver.load(PD_DRIVER_LIBRARY)) << driver.error();
    std::string pattern = (fs::temp_directory_path() / "pd-heap-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path root = pattern;
    SampleJobOptions options;
    options.state = root / "state";
    options.outputFile = (root / "job.prn").string();
    // A first job installs the printer and fills what the process keeps once.
    options.pages = 1;
    const SampleJobResult first = printSampleJob(driver, options);
    if (first == kSampleNotAvailable) {
        fs::remove_all(root);
        GTEST_SKIP() << "the driver does not print yet";
    }
    ASSERT_EQ(first, kSamplePrinted);

    const std::size_t shortJob = peakOfJob(driver, options, 10);
    const std::size_t longJob = peakOfJob(driver, options, 999);
    RecordProperty("peak10", std::to_string(shortJob));
    RecordProperty("peak999", std::to_string(longJob));
    std::printf("heap peak: %zu bytes for 10 pages, %zu bytes for 999 pages\n", shortJob, longJob);
    EXPECT_LE(longJob, shortJob + 4096)
        << "999 pages: " << longJob << " bytes, 10 pages: " << shortJob << " bytes";
    fs::remove_all(root);
}

} // namespace
