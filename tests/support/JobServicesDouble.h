// The job services of a print job without a print driver: each member logs its name and
// answers what the test sets (no configuration, no media pool, no font store, no temporary
// folder, no extension host unless given); the application fonts answer and log as AppFontLog
// does, and the gray conversion is the test's routine.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "driver/MJobServices.h"
#include "tests/support/AppFontLog.h"

class JobServicesDouble : public LoggedAppFonts<MJobServices> {
public:
    GConfiguration* printerConfiguration() const override {
        return asked("printerConfiguration", configuration);
    }
    std::int16_t cachedSettingValue() override { return asked("cachedSettingValue", colourClass); }
    bool applySettingPreset(GConfiguration&) override { return asked("applySettingPreset", false); }
    std::int16_t resolutionValue() const override { return asked("resolutionValue", resolution); }
    MPersistent* mediaPool() const override { return asked("mediaPool", pool); }
    bool paperSizeWithinLimits(std::int16_t, MPersistent*) override {
        return asked("paperSizeWithinLimits", withinLimits);
    }
    bool isMediaTypeAllowed(const std::string&) override {
        return asked("isMediaTypeAllowed", mediaTypesAllowed);
    }
    const std::string& printerName() const override {
        members.emplace_back("printerName");
        return name;
    }
    std::uint32_t appFlags() const override { return asked("appFlags", flags); }
    GGrayConverter grayConverter() const override { return asked("grayConverter", gray); }
    bool textAsBlack() const override { return asked("textAsBlack", allTextBlack); }
    std::int16_t postScriptAppOption() const override {
        return asked("postScriptAppOption", postScriptOption);
    }
    std::int16_t graphicsModeTest(std::int16_t) const override {
        return asked("graphicsModeTest", rasterGraphics);
    }
    std::uint32_t driverKey() const override { return asked("driverKey", key); }
    GJobFontStore* jobFontStore() const override { return asked("jobFontStore", fontStore); }
    std::optional<std::string> temporaryDirectory() override {
        return asked("temporaryDirectory", temporaryFolder);
    }
    GExtensionHost* extensionHost() const override { return asked("extensionHost", extensions); }

    // How often the member was asked.
    int count(const std::string& member) const {
        int n = 0;
        for (const std::string& name : members) {
            n += name == member ? 1 : 0;
        }
        return n;
    }

    GConfiguration* configuration = nullptr;
    std::int16_t colourClass = 0;
    std::int16_t resolution = 0;
    MPersistent* pool = nullptr;
    bool withinLimits = true;
    bool mediaTypesAllowed = true;
    std::string name = "Printer";
    std::uint32_t flags = 0;
    GGrayConverter gray = nullptr;
    bool allTextBlack = false;
    std::int16_t postScriptOption = 0;
    std::int16_t rasterGraphics = 0;
    std::uint32_t key = 0;
    GJobFontStore* fontStore = nullptr;
    std::optional<std::string> temporaryFolder;
    GExtensionHost* extensions = nullptr;
    // The members asked, in order.
    mutable std::vector<std::string> members;

private:
    template <class T> T asked(const char* member, T answer) const {
        members.emplace_back(member);
        return answer;
    }
};
