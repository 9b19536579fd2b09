// The job-hook filter: reports each job to the job-hook module (see GJobHookModule) and
// changes no command. The document start loads the module and begins a job there, every page
// end is reported, the document end or an abort ends the job and unloads the module. When the
// module is missing, unusable or refuses the job, the filter drops out for the job. It stands
// last in the chain, so it reports what goes to the printer.
//
// Stored form after the peripheral part: version 1. The job hook is not stored.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "command/GPeripheral.h"
#include "filters/GJobHookModule.h"

class MJobServices;

class GDocWiseFilter : public GPeripheral {
public:
    static constexpr std::uint16_t kClassId = 1106;
    static constexpr std::uint16_t kKindId = kClassId;
    static constexpr const char* kClassName = "GDocWiseFilter";
    static constexpr std::uint32_t kVersion = 1;
    // The application name when no current task is known.
    static constexpr const char* kDefaultApplication = "Application";

    GDocWiseFilter() : GPeripheral(0) {}
    // The peripheral part; a job hook of the same name, not loaded, when the source has one.
    GDocWiseFilter(const GDocWiseFilter& other);
    GDocWiseFilter& operator=(const GDocWiseFilter&) = delete;
    ~GDocWiseFilter() override;

    GDocWiseFilter* newSpecies() const override;
    GDocWiseFilter* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    // Also the job hooks' module names.
    bool isEqualTo(const MPersistent& other) const override;

    // Visits the document start, page end, document end and abort; every command passes.
    GCommandPtr filterCommand(GCommandPtr command) override;
    void applyAttributeSet(GState*) override {}
    void emitAttributeSet(std::int32_t) override {}
    std::uint32_t pipelineTraits() const override { return 0; }
    std::uint16_t visitDocumentStart(GDocumentStart& start) override;
    std::uint16_t visitPageEnd(GPageEnd& end) override;
    std::uint16_t visitDocumentEnd(GDocumentEnd& end) override;
    std::uint16_t visitJobAbort(GJobAbort& abort) override;

    // The begin block of a job with these settings and driver (either may be null).
    static jobhook::BeginBlock beginBlock(const MPersistent* jobSettings,
                                          const MJobServices* driver);
    // The current task's module name (at most 8 characters), else "Application".
    static std::string applicationName();

    const GJobHookModule* jobHook() const { return jobHook_.get(); }

private:
    template <class In> bool restoreVersion(In& in);
    void endJob(bool aborted);

    std::unique_ptr<GJobHookModule> jobHook_;
};
