// The job-hook module "qxkeystn.dll", an outside module that hears of each print job: one
// begin entry at the document start, ksEndPage after every page, ksEndJob at the end. It is
// loaded from the driver's module directory only, with one full path for both the existence
// test and the load, so that no module of that name beside a document or in the current
// directory runs inside the application.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/win16/Win16Types.h"

namespace jobhook {
inline constexpr const char* kModuleName = "qxkeystn.dll";
inline constexpr const char* kBeginJobName = "ksBeginJob";
inline constexpr const char* kBeginJobExName = "ksBeginJobEx";
inline constexpr const char* kEndPageName = "ksEndPage";
inline constexpr const char* kEndJobName = "ksEndJob";

// Texts are zero-terminated 8-bit strings, blocks the caller's memory, valid during the call.
// The begin entries answer the job handle, 0 when the job is refused.
using BeginJobEx = std::uint16_t (*)(const char* application, const char* document,
                                     const char* printer, const char* output, const char* output2,
                                     std::uint8_t* block);
using BeginJob = std::uint16_t (*)(const char* document, const char* output, const char* output2,
                                   std::uint8_t* block);
using EndPage = std::uint16_t (*)(std::uint16_t job, std::uint8_t* block);
using EndJob = std::uint16_t (*)(std::uint16_t job, std::uint16_t aborted);

inline constexpr std::size_t kBeginBlockSize = 26;
inline constexpr std::size_t kEndPageBlockSize = 14;
using BeginBlock = std::array<std::uint8_t, kBeginBlockSize>;
} // namespace jobhook

class GJobHookModule {
public:
    explicit GJobHookModule(std::string moduleName = jobhook::kModuleName)
        : moduleName_(std::move(moduleName)) {}
    // Ends a job still open (aborted) and unloads the module.
    ~GJobHookModule();
    GJobHookModule(const GJobHookModule&) = delete;
    GJobHookModule& operator=(const GJobHookModule&) = delete;

    // Unloads first; true when the module file is in the module directory, loads, and exports
    // a begin entry and both end entries.
    bool load();
    void unload();
    // Loads and begins a job; false (module unloaded) when the module refuses it.
    bool beginJob(const std::string& application, const std::string& document,
                  const std::string& printer, const std::string& output, const std::string& output2,
                  jobhook::BeginBlock& block);
    bool endPage();
    // Ends the job (when there is one) and unloads.
    bool endJob(bool aborted);

    const std::string& moduleName() const { return moduleName_; }
    HANDLE16 moduleHandle() const { return module_; }
    std::uint16_t jobHandle() const { return job_; }

private:
    // The module file's full name in the driver's module directory; empty without one.
    std::string modulePath() const;

    HANDLE16 module_ = 0;
    std::uint16_t job_ = 0;
    std::string moduleName_;
    jobhook::BeginJob beginJob_ = nullptr;
    jobhook::BeginJobEx beginJobEx_ = nullptr;
    jobhook::EndPage endPage_ = nullptr;
    jobhook::EndJob endJob_ = nullptr;
};
