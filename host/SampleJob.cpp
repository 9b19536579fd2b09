#include "host/SampleJob.h"

#include <cstdio>
#include <vector>

namespace {

// The entry points the sample job calls, in the order the graphics interface calls them.
const std::vector<std::string> kSampleEntryPoints = {
    "LIBMAIN", "ENABLE", "CONTROL", "OUTPUT", "DISABLE", "WEP",
};

} // namespace

SampleJobResult printSampleJob(const DriverLibrary& driver, const SampleJobOptions& options) {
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
