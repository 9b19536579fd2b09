/*
 * Turns four kinds of command into calls on a job-hook object that is created at the document
 * start and dropped when the job ends. filterCommand dispatches to the visit methods; the start
 * visit builds the hook and its begin block, and the page and end visits act only while the hook
 * exists. A null hook therefore means that no job is being reported.
 */
#include "filters/GDocWiseFilter.h"

#include <new>

#include "command/GDocumentEnd.h"
#include "command/GDocumentStart.h"
#include "command/GJobAbort.h"
#include "command/GPageEnd.h"
#include "driver/MJobServices.h"
#include "foundation/FoundationVersion.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "foundation/StoredValue.h"
#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/ToolHelp.h"

GDocWiseFilter::GDocWiseFilter(const GDocWiseFilter& other) : GPeripheral(other) {
    // Only the module name carries over. No job is begun on the new hook, so the job the source
    // may be reporting is not ended a second time by the copy. If the allocation fails, the copy
    // has no hook.
    if (other.jobHook_) {
        jobHook_.reset(new (std::nothrow) GJobHookModule(other.jobHook_->moduleName()));
    }
}

GDocWiseFilter::~GDocWiseFilter() = default;

GDocWiseFilter* GDocWiseFilter::newSpecies() const {
    return new (std::nothrow) GDocWiseFilter();
}

GDocWiseFilter* GDocWiseFilter::copy() const {
    return new (std::nothrow) GDocWiseFilter(*this);
}

bool GDocWiseFilter::isKindOf(std::uint16_t kindId) const {
    return kindId == kKindId || GPeripheral::isKindOf(kindId);
}

bool GDocWiseFilter::isEqualTo(const MPersistent& other) const {
    if (other.isA() != isA() || !GPeripheral::isEqualTo(other)) {
        return false;
    }
    // The class ids were compared above, which makes this cast valid. Two absent hooks count as
    // equal, one absent and one present do not.
    const auto& hook = static_cast<const GDocWiseFilter&>(other).jobHook_;
    if (!jobHook_ || !hook) {
        return !jobHook_ && !hook;
    }
    return jobHook_->moduleName() == hook->moduleName();
}

std::uint32_t GDocWiseFilter::binaryStoreSize() const {
    return GPeripheral::binaryStoreSize() + 4;
}

template <class In> bool GDocWiseFilter::restoreVersion(In& in) {
    std::uint32_t version = 0;
    if (!stored::getU32(in, version)) {
        return false;
    }
    // Another version is no error: the restore still succeeds and the present hook stays.
    if (version == kVersion) {
        // A hook still holding a job ends it (aborted) before it goes.
        jobHook_.reset();
    }
    return true;
}

bool GDocWiseFilter::restoreGuts(KitBinaryFile& file) {
    return GPeripheral::restoreGuts(file) && restoreVersion(file);
}
bool GDocWiseFilter::restoreGuts(KitVIStream& stream) {
    return GPeripheral::restoreGuts(stream) && restoreVersion(stream);
}
void GDocWiseFilter::saveGuts(KitBinaryFile& file) const {
    GPeripheral::saveGuts(file);
    stored::putU32(file, kVersion);
}
void GDocWiseFilter::saveGuts(KitVOStream& stream) const {
    GPeripheral::saveGuts(stream);
    stored::putU32(stream, kVersion);
}

GCommandPtr GDocWiseFilter::filterCommand(GCommandPtr command) {
    if (command.isNull()) {
        return command;
    }
    // The active state is not tested here, so a document start that arrives can activate the
    // filter again after an earlier job was refused.
    switch (command->isA()) {
    case GDocumentStart::kClassId:
    case GPageEnd::kClassId:
    case GDocumentEnd::kClassId:
    case GJobAbort::kClassId:
        command->applyToPeripheral(*this);
        break;
    default:
        break;
    }
    return command;
}

jobhook::BeginBlock GDocWiseFilter::beginBlock(const MPersistent* jobSettings,
                                               const MJobServices* driver) {
    jobhook::BeginBlock block{}; // the first word too: nothing of ours goes out unfilled
    kitEncodeU32(block.data() + 2, 4);
    std::uint32_t high = 0;
    std::uint32_t low = 0;
    getVersionNumbers(high, low);
    // Only the upper half of the first version number goes out: 0x00030001 would be written as 3.
    kitEncodeU16(block.data() + 6, static_cast<std::uint16_t>(high >> 16));
    const std::int16_t copies = settingValue(jobSettings, kCopyCountId).value_or(1);
    kitEncodeU16(block.data() + 8, static_cast<std::uint16_t>(copies));
    const MPersistent* configuration = driver != nullptr ? driver->printerConfiguration() : nullptr;
    // A null driver leaves the configuration null, and the value then falls back to 2, just as a
    // missing setting does.
    const std::int16_t value = settingValue(configuration, kJobHookSettingId).value_or(2);
    kitEncodeU16(block.data() + 10, static_cast<std::uint16_t>(value));
    return block;
}

std::string GDocWiseFilter::applicationName() {
    platform::TASKENTRY task;
    const HANDLE16 current = platform::GetCurrentTask();
    if (current == 0 || !platform::TaskFindHandle(&task, current)) {
        return kDefaultApplication;
    }
    // Bounds the text at MAX_MODULE_NAME characters before it is read as a C string.
    task.szModule[platform::MAX_MODULE_NAME] = 0;
    return task.szModule;
}

std::uint16_t GDocWiseFilter::visitDocumentStart(GDocumentStart& start) {
    // A hook left from an earlier document ends its job (aborted) as it goes.
    jobHook_.reset(new (std::nothrow) GJobHookModule());
    // Without memory for a hook the document still goes on, only unreported.
    if (!jobHook_) {
        deactivate();
        return 0;
    }
    const MJobServices* driver = start.driver();
    jobhook::BeginBlock block = beginBlock(start.state(), driver);
    const std::string printer = driver != nullptr ? driver->printerName() : std::string();
    if (jobHook_->beginJob(applicationName(), start.documentName(), printer, start.outputName(),
                           start.outputName(), block)) {
        activate();
    } else {
        // Dropping the hook is what silences the later visits. They test the hook and not the
        // active state, so deactivating alone would still report pages of a refused job.
        jobHook_.reset();
        deactivate();
    }
    return 0;
}

std::uint16_t GDocWiseFilter::visitPageEnd(GPageEnd&) {
    if (jobHook_) {
        jobHook_->endPage();
    }
    return 0;
}

// Does nothing without a hook, so an abort after the document end, or an end after a refused
// start, has no effect. The reset after the call keeps a job from being ended twice.
void GDocWiseFilter::endJob(bool aborted) {
    if (jobHook_) {
        jobHook_->endJob(aborted);
        jobHook_.reset();
    }
}

std::uint16_t GDocWiseFilter::visitDocumentEnd(GDocumentEnd&) {
    endJob(false);
    return 0;
}

std::uint16_t GDocWiseFilter::visitJobAbort(GJobAbort&) {
    endJob(true);
    return 0;
}
