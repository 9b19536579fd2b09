// The built-in sample job: what an application would print, played through the driver's
// exported entry points as the graphics interface calls them.
#pragma once

#include "host/DriverLibrary.h"

#include <cstddef>
#include <filesystem>
#include <string>

struct SampleJobOptions {
    std::string outputFile;
    std::string title = "printhost sample";
    int pages = 1;
    std::string printer = "Lumotype";
    std::string port = "LPT1:";
    // "shapes": lines, a rectangle, an ellipse, text, a small bitmap and a memory bitmap on
    // each page; "blank": empty pages.
    std::string sample = "shapes";
    // The platform's data directory, where the registry, the profiles and the spool files are
    // kept between runs; empty: a temporary one for this run alone.
    std::filesystem::path state;
};

// Longest value of a text option (title, printer, port) and of a file or folder name option;
// printhost refuses longer ones.
inline constexpr std::size_t kMaxTextOption = 255;
inline constexpr std::size_t kMaxNameOption = 4095;
// Most characters that one EXTTEXTOUT call takes (its count is a signed 16-bit number).
inline constexpr std::size_t kMaxTextCount = 0x7FFF;

// Exit codes of the sample job.
enum SampleJobResult : int {
    kSamplePrinted = 0,
    kSampleFailed = 1,
    kSampleNotAvailable = 3, // the driver does not export what the sample job needs yet
};

// True for the names the sample option takes.
bool isSampleName(const std::string& name);

SampleJobResult printSampleJob(const DriverLibrary& driver, const SampleJobOptions& options);
