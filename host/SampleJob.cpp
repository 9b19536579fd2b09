#include "host/SampleJob.h"

#include "host/SampleModelData.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

// The entry points the sample job calls, in the order the graphics interface calls them.
const std::vector<std::string> kSampleEntryPoints = {
    "LIBMAIN", "ENABLE", "CONTROL", "OUTPUT", "DISABLE", "WEP",
};

// The library's load and unload entry points, as the system calls them.
using LibMainEntry = std::uint16_t (*)(std::uint16_t instance, std::uint16_t dataSegment,
                                       std::uint16_t heapSize, const char* commandLine);
using WepEntry = std::int16_t (*)(std::int16_t exitType);

// What the system passes: a library's instance handle is its data segment; the heap size is the
// one the library asks for; a library gets an empty command line; WEP is told that the library
// is freed (not that the system ends).
constexpr std::uint16_t kLibraryInstance = 0x1E87;
constexpr std::uint16_t kLibraryHeapSize = 1024;
constexpr std::int16_t kWepFreeDll = 0;

SampleJobResult playSampleJob(const DriverLibrary& driver, const SampleJobOptions& options) {
    const std::vector<std::string> absent = driver.missing(kSampleEntryPoints);
    if (!absent.empty()) {
        std::fprintf(stderr, "printhost: the driver library does not export these entry points yet:");
        for (const std::string& name : absent) {
            std::fprintf(stderr, " %s", name.c_str());
        }
        std::fprintf(stderr, "\nprinthost: the sample job (\"%s\", %d page(s)) cannot be printed yet; "
                             "%s was not written\n",
                     options.title.c_str(), options.pages, options.outputFile.c_str());
        return kSampleNotAvailable;
    }
    std::fprintf(stderr, "printhost: the driver exports the entry points, but this host does not "
                         "drive them yet; %s was not written\n",
                 options.outputFile.c_str());
    return kSampleNotAvailable;
}

} // namespace

SampleJobResult printSampleJob(const DriverLibrary& driver, const SampleJobOptions& options) {
    auto libMain = reinterpret_cast<LibMainEntry>(driver.entry("LIBMAIN"));
    auto wep = reinterpret_cast<WepEntry>(driver.entry("WEP"));
    if (libMain == nullptr || wep == nullptr) {
        return playSampleJob(driver, options);
    }
    // The sample printer and its model data, where the driver looks for them once it starts.
    if (!sample::installSamplePrinter()) {
        std::fprintf(stderr, "printhost: the sample printer cannot be installed\n");
        return kSampleFailed;
    }
    if (libMain(kLibraryInstance, kLibraryInstance, kLibraryHeapSize, "") == 0) {
        std::fprintf(stderr, "printhost: the driver library failed to start (LIBMAIN answered 0)\n");
        return kSampleFailed;
    }
    const SampleJobResult result = playSampleJob(driver, options);
    wep(kWepFreeDll);
    return result;
}
