// The built-in sample job: what an application would print, played through the driver's
// exported entry points as the graphics interface calls them.
#pragma once

#include "host/DriverLibrary.h"
#include "host/JobSettings.h"
#include "host/SampleModelData.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct SampleJobOptions {
    std::string outputFile;
    std::string title = "printhost sample";
    int pages = 1;
    // The copies the application asks for in its DEVMODE (1 to 999); none: the device mode's.
    std::optional<int> copies;
    // The page language of the sample printer, and the printer to print on (empty: the
    // language's sample printer).
    sample::Language language = sample::Language::PclXl;
    std::string printer;
    std::string port = "LPT1:";
    // The device mode the application prints with: the printer's current one (EXTDEVICEMODE,
    // DM_OUT_BUFFER), or the bytes of this file when it is named, with the fields below changed
    // where they are given, then merged by the driver.
    std::string deviceModeFile;
    // The system paper id and the orientation (1 portrait, 2 landscape) the application asks
    // for; none: the device mode's.
    std::optional<std::int16_t> paper;
    std::optional<std::int16_t> orientation;
    // "shapes": lines, a rectangle, an ellipse, text, a small bitmap and a memory bitmap on
    // each page; "cad": a thousand lines, rectangles, ellipses and polygons with changing pens
    // and brushes on each page; "rectangles": solid rectangles painted over each other;
    // "text": lines in several fonts, a Central European and a rotated one among them;
    // "blank": empty pages.
    std::string sample = "shapes";
    // When not empty: the "cad" pages are also written there as PostScript.
    std::string postScriptFile;
    // The platform's data directory, where the registry, the profiles and the spool files are
    // kept between runs; empty: a temporary one for this run alone.
    std::filesystem::path state;
    // Job settings and printer configuration values the sample printer is installed with.
    JobSettings settings;
    // The mode of the sample chain's colour filter (0 off, 1, 3 or 4).
    std::int16_t colourMode = 0;
    // The class ids of sample-chain filters left out of the chain, to compare jobs with and
    // without one.
    std::vector<std::uint16_t> leftOutFilters;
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

// The faces whose fonts the sample draws its text in (the shapes' title in the default font).
std::vector<std::string> sampleFaces(const std::string& sample);

// The code page of the font the sample draws its title in: 1250 for the "text" sample's
// Central European font, else 1252 (the default font's ANSI characters).
int titleCodePage(const std::string& sample);
// UTF-8 text in the single-byte code page, as an application hands text to the graphics
// interface; nothing when the text is not valid UTF-8 or holds a character the code page
// lacks.
std::optional<std::string> inCodePage(const std::string& utf8, int codePage);
// Text of the single-byte code page as UTF-8; nothing for a byte the code page leaves undefined.
std::optional<std::string> fromCodePage(const std::string& text, int codePage);

// The whole job: begun, its pages printed, finished.
SampleJobResult printSampleJob(const DriverLibrary& driver, const SampleJobOptions& options);

// The sample job page by page: begin() starts the library, enables the device and starts the
// document; printPage() prints one page; finish() ends the document, the device and the library
// and moves the spool file to the output file (an empty output file name leaves the spool file
// where the spooler put it). Whatever is left begun is aborted and ended on destruction.
class SampleJob {
public:
    SampleJob(const DriverLibrary& driver, const SampleJobOptions& options);
    SampleJob(const SampleJob&) = delete;
    SampleJob& operator=(const SampleJob&) = delete;
    ~SampleJob();

    SampleJobResult begin();
    bool printPage();
    SampleJobResult finish();

    // The entry-point calls that one page makes, its end (NEWFRAME) among them; banded pages
    // make more.
    int callsPerPage() const;

private:
    class Run;
    std::unique_ptr<Run> run_;
};
