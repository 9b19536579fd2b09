// The built-in sample job: what an application would print, played through the driver's
// exported entry points as the graphics interface calls them.
#pragma once

#include "host/DriverLibrary.h"

#include <string>

struct SampleJobOptions {
    std::string outputFile;
    std::string title = "printhost sample";
    int pages = 1;
};

// Exit codes of the sample job.
enum SampleJobResult : int {
    kSamplePrinted = 0,
    kSampleFailed = 1,
    kSampleNotAvailable = 3, // the driver does not export what the sample job needs yet
};

SampleJobResult printSampleJob(const DriverLibrary& driver, const SampleJobOptions& options);
