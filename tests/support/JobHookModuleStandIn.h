// A job-hook module for tests, registered in process under a file name (by default the full
// name in the driver's module directory): it records every entry call with its arguments and a
// copy of each block, and answers job handle 7. Variants leave out ksBeginJobEx or ksEndPage,
// or refuse every job. placeModuleFile creates the module file for the existence test.
//
// The test is a PlatformTest with a current services factory; one module is live at a time.
#pragma once

#include "driver/GOSServicesFactory.h"
#include "filters/GJobHookModule.h"
#include "platform/win16/FileSystem.h"
#include "platform/win16/Modules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

class JobHookModuleStandIn {
public:
    enum class Variant { AllEntries, NoBeginJobEx, NoEndPage, RefusesJob };
    static constexpr std::uint16_t kJobHandle = 7;

    struct Call {
        std::string entry;
        std::vector<std::string> texts;
        std::vector<std::uint16_t> values; // job handle, aborted flag
        std::vector<std::uint8_t> block;
    };

    // The module's full name in the driver's module directory.
    static std::string modulePath() {
        return GOSServicesFactory::instance()->moduleDirectory() + "\\" + jobhook::kModuleName;
    }
    // Creates (or removes) a file of that name in the Windows directory.
    static void placeFile(const std::string& windowsName, bool present = true) {
        const auto host = platform::hostPath(windowsName);
        ASSERT_TRUE(host.has_value()) << windowsName;
        if (present) {
            std::filesystem::create_directories(host->parent_path());
            std::ofstream(*host) << "MZ";
        } else {
            std::filesystem::remove(*host);
        }
    }
    static void placeModuleFile(bool present = true) { placeFile(modulePath(), present); }

    explicit JobHookModuleStandIn(Variant variant = Variant::AllEntries,
                                  const std::string& fileName = modulePath())
        : variant_(variant) {
        live() = this;
        platform::ModuleImage image;
        image.exports[jobhook::kBeginJobName] = platform::plainExport<jobhook::BeginJob>(beginJob);
        if (variant != Variant::NoBeginJobEx) {
            image.exports[jobhook::kBeginJobExName] =
                platform::plainExport<jobhook::BeginJobEx>(beginJobEx);
        }
        if (variant != Variant::NoEndPage) {
            image.exports[jobhook::kEndPageName] = platform::plainExport<jobhook::EndPage>(endPage);
        }
        image.exports[jobhook::kEndJobName] = platform::plainExport<jobhook::EndJob>(endJob);
        platform::registerModule(fileName, std::move(image));
    }
    ~JobHookModuleStandIn() { live() = nullptr; }
    JobHookModuleStandIn(const JobHookModuleStandIn&) = delete;
    JobHookModuleStandIn& operator=(const JobHookModuleStandIn&) = delete;

    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const Call& call : calls) {
            names.push_back(call.entry);
        }
        return names;
    }

    std::vector<Call> calls;

private:
    static JobHookModuleStandIn*& live() {
        static JobHookModuleStandIn* module = nullptr;
        return module;
    }
    static std::uint16_t record(Call call) {
        JobHookModuleStandIn* module = live();
        if (module == nullptr) {
            return 0;
        }
        module->calls.push_back(std::move(call));
        return module->variant_ == Variant::RefusesJob ? 0 : kJobHandle;
    }
    static std::vector<std::uint8_t> copyOf(const std::uint8_t* block, std::size_t size) {
        return block != nullptr ? std::vector<std::uint8_t>(block, block + size)
                                : std::vector<std::uint8_t>();
    }
    static std::uint16_t beginJobEx(const char* application, const char* document,
                                    const char* printer, const char* output, const char* output2,
                                    std::uint8_t* block) {
        return record({jobhook::kBeginJobExName,
                       {application, document, printer, output, output2},
                       {},
                       copyOf(block, jobhook::kBeginBlockSize)});
    }
    static std::uint16_t beginJob(const char* document, const char* output, const char* output2,
                                  std::uint8_t* block) {
        return record({jobhook::kBeginJobName,
                       {document, output, output2},
                       {},
                       copyOf(block, jobhook::kBeginBlockSize)});
    }
    static std::uint16_t endPage(std::uint16_t job, std::uint8_t* block) {
        record({jobhook::kEndPageName, {}, {job}, copyOf(block, jobhook::kEndPageBlockSize)});
        return 1;
    }
    static std::uint16_t endJob(std::uint16_t job, std::uint16_t aborted) {
        record({jobhook::kEndJobName, {}, {job, aborted}, {}});
        return 1;
    }

    Variant variant_;
};
