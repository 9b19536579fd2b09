/*
 * Keeps an outside module loaded for the length of one print job and tells it of page ends and the
 * job end. beginJob loads the module and stores the handle it answers; endPage and endJob do their
 * work only with a nonzero handle, and endJob unloads on each path. The entry pointers are good
 * only while the module is loaded, so they are cleared together with it.
 */
#include "filters/GJobHookModule.h"

#include "driver/GOSServicesFactory.h"
#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/FileSystem.h"
#include "platform/win16/Modules.h"

namespace {
template <class Entry> Entry resolve(HANDLE16 module, const char* name) {
    // Nothing checks the signature: Entry has to match what the module exports under this name.
    const platform::ModuleExport* found = platform::GetProcAddress(module, name);
    return found != nullptr ? reinterpret_cast<Entry>(found->entry) : nullptr;
}
} // namespace

GJobHookModule::~GJobHookModule() {
    endJob(true);
}

std::string GJobHookModule::modulePath() const {
    GOSServicesFactory* factory = GOSServicesFactory::instance();
    const std::string directory = factory != nullptr ? factory->moduleDirectory() : std::string();
    return directory.empty() ? std::string() : directory + "\\" + moduleName_;
}

bool GJobHookModule::load() {
    // Releases an earlier load first, so module loads and frees stay paired.
    unload();
    const std::string path = modulePath();
    platform::OFSTRUCT info;
    if (path.empty() ||
        platform::OpenFile(path, info, platform::OF_EXIST) == platform::HFILE_ERROR) {
        return false;
    }
    const HANDLE16 module = platform::LoadLibrary(path);
    // A failed load answers an error code below HINSTANCE_ERROR, not a handle, so there is nothing
    // to free.
    if (module < platform::HINSTANCE_ERROR) {
        return false;
    }
    beginJob_ = resolve<jobhook::BeginJob>(module, jobhook::kBeginJobName);
    beginJobEx_ = resolve<jobhook::BeginJobEx>(module, jobhook::kBeginJobExName);
    endPage_ = resolve<jobhook::EndPage>(module, jobhook::kEndPageName);
    endJob_ = resolve<jobhook::EndJob>(module, jobhook::kEndJobName);
    if ((beginJob_ == nullptr && beginJobEx_ == nullptr) || endPage_ == nullptr ||
        endJob_ == nullptr) {
        // Freed directly, because module_ is not set yet and unload would return at once.
        platform::FreeLibrary(module);
        beginJob_ = nullptr;
        beginJobEx_ = nullptr;
        endPage_ = nullptr;
        endJob_ = nullptr;
        return false;
    }
    module_ = module;
    return true;
}

void GJobHookModule::unload() {
    if (module_ == 0) {
        return;
    }
    platform::FreeLibrary(module_);
    module_ = 0;
    beginJob_ = nullptr;
    beginJobEx_ = nullptr;
    endPage_ = nullptr;
    endJob_ = nullptr;
}

bool GJobHookModule::beginJob(const std::string& application, const std::string& document,
                              const std::string& printer, const std::string& output,
                              const std::string& output2, jobhook::BeginBlock& block) {
    if (!load()) {
        return false;
    }
    // The extended entry is preferred; the plain one is not told the application or the printer.
    job_ = beginJobEx_ != nullptr
               ? beginJobEx_(application.c_str(), document.c_str(), printer.c_str(), output.c_str(),
                             output2.c_str(), block.data())
               : beginJob_(document.c_str(), output.c_str(), output2.c_str(), block.data());
    if (job_ == 0) {
        unload();
        return false;
    }
    return true;
}

bool GJobHookModule::endPage() {
    if (job_ == 0 || endPage_ == nullptr) {
        return false;
    }
    std::uint8_t block[jobhook::kEndPageBlockSize] = {};
    // The block opens with its own size, 14; the rest stays zero.
    kitEncodeU16(block, jobhook::kEndPageBlockSize);
    endPage_(job_, block);
    return true;
}

bool GJobHookModule::endJob(bool aborted) {
    if (job_ == 0 || endJob_ == nullptr) {
        unload();
        return false;
    }
    endJob_(job_, aborted ? 1 : 0);
    // Cleared so that the destructor's endJob does not report the same job again.
    job_ = 0;
    unload();
    return true;
}
