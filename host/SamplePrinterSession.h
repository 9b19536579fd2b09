// The driver library started for one printer of the sample model, as the configuration
// commands ask it: the data directory made, the printer installed there, the host's routines
// handed over and LIBMAIN run. The end of the session frees the library (WEP).
#pragma once

#include "host/DataDirectory.h"
#include "host/DriverLibrary.h"
#include "host/GraphicsInterfaceHost.h"
#include "host/SampleModelData.h"

#include <filesystem>
#include <string>

class SamplePrinterSession {
public:
    // The library's instance handle, also the module the configuration calls are given.
    static constexpr HANDLE16 kInstance = 0x1E87;

    // An empty printer name stands for the language's sample printer.
    SamplePrinterSession(const DriverLibrary& library, const std::string& printer,
                         const std::string& port, const std::filesystem::path& state,
                         sample::Language language = sample::Language::PclXl);
    ~SamplePrinterSession();
    SamplePrinterSession(const SamplePrinterSession&) = delete;
    SamplePrinterSession& operator=(const SamplePrinterSession&) = delete;

    // False with the reason in problem() when the library could not be started.
    bool started() const { return started_; }
    const std::string& problem() const { return problem_; }
    const std::string& printer() const { return printer_; }

private:
    GraphicsInterfaceHost gdi_;
    DataDirectory data_;
    std::string printer_;
    std::string problem_;
    bool started_ = false;
};
