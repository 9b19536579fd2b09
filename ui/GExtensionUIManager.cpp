/*
 * Keeps the list of loaded UI modules and runs host-block operations over it in list order.
 * Building pages takes two passes: the first adds up the page counts, the second fills an array of
 * that size. destroyPages() reverses this, letting the modules clean up before the array is freed
 * and the list unloaded. The list is loaded on demand, so callers need not call loadModules()
 * first.
 */
#include "ui/GExtensionUIManager.h"

#include "driver/UiHostBlock.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/GStringAttribute.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "ui/UiPageRecord.h"

GExtensionUIManager::~GExtensionUIManager() {
    unloadModules();
}

std::uint16_t GExtensionUIManager::loadModules(FARREF host) {
    unloadModules();
    // The module list comes from the model's defaults only (the reader never stores into it).
    const auto* list = findSettingAs<GAttributeComposite>(
        uihost::UiHostBlock::fromReference(host).settingsRoot(), kDefaultsOnlyId);
    if (list == nullptr || list->entries() == 0) {
        return 0;
    }
    modules_.reserve(list->entries());
    for (std::uint16_t i = 0; i < list->entries(); ++i) {
        const auto* name = dynamic_cast<const GStringAttribute*>(list->members().at(i));
        auto module = std::make_unique<UIExtensionModule>();
        // A member that is not a string, or a module that fails to load, is left out; the others
        // keep their order.
        if (name != nullptr && module->load(name->value())) {
            modules_.push_back(std::move(module));
        }
    }
    // Without a usable module the array goes too.
    if (modules_.empty()) {
        unloadModules();
    }
    return moduleCount();
}

void GExtensionUIManager::unloadModules() {
    // Swapping with an empty vector also releases the array's storage, which clear() would keep.
    std::vector<std::unique_ptr<UIExtensionModule>>().swap(modules_);
}

void GExtensionUIManager::ensureLoaded(FARREF host) {
    if (modules_.empty()) {
        loadModules(host);
    }
}

INT16 GExtensionUIManager::runEveryModule(FARREF host, INT16 (UIExtensionModule::*run)(FARREF)) {
    ensureLoaded(host);
    INT16 result = 0;
    for (const auto& module : modules_) {
        // A later 0 does not erase an earlier answer: 3, 0, 5, 0 gives 5.
        if (const INT16 answer = (module.get()->*run)(host); answer != 0) {
            result = answer;
        }
    }
    return result;
}

INT16 GExtensionUIManager::configToSettings(FARREF host) {
    return runEveryModule(host, &UIExtensionModule::configToSettings);
}

INT16 GExtensionUIManager::settingsToConfig(FARREF host) {
    return runEveryModule(host, &UIExtensionModule::settingsToConfig);
}

void GExtensionUIManager::storePageArray(FARREF host, std::uint16_t count) {
    uihost::UiHostBlock block = uihost::UiHostBlock::fromReference(host);
    block.setField16(uihost::kPageCountOffset, count);
    block.setField32(uihost::kPageArrayOffset, uipage::newPageArray(count, host));
}

INT16 GExtensionUIManager::buildPages(FARREF host) {
    ensureLoaded(host);
    // Summed wide: a 16-bit sum of large counts would wrap to a small array.
    std::int32_t sum = 0;
    for (const auto& module : modules_) {
        // This pass uses the answers only as counts, before the new array is stored; one negative
        // count abandons the whole build.
        const INT16 count = module->initialize(host, 0);
        if (count < 0) {
            return 0;
        }
        sum += count;
    }
    if (sum <= 0 || sum > kMaxPages || !uihost::UiHostBlock::fromReference(host).valid()) {
        return 0;
    }
    storePageArray(host, static_cast<std::uint16_t>(sum));
    std::int32_t start = 0;
    for (const auto& module : modules_) {
        // Each module starts at the entry after the pages accepted so far: after a first module
        // with 2 pages, the second starts at 2.
        const INT16 written = module->initialize(host, static_cast<WORD>(start));
        if (written <= 0) {
            continue;
        }
        // A module may answer more than it announced. With 2 and 3 announced the sum is 5; if the
        // first now writes 3 and the second 3, 3 + 3 passes 5, so the second is destroyed and 3 is
        // returned.
        if (start + written > sum) {
            module->destroy(host);
        } else {
            start += written;
        }
    }
    return static_cast<INT16>(start);
}

INT16 GExtensionUIManager::buildSinglePage(FARREF host, WORD code) {
    ensureLoaded(host);
    if (!uihost::UiHostBlock::fromReference(host).valid()) {
        return 0;
    }
    storePageArray(host, 1);
    if (!modules_.empty()) {
        modules_.front()->initialize(host, code);
    }
    return 1;
}

void GExtensionUIManager::destroyPages(FARREF host) {
    uihost::UiHostBlock block = uihost::UiHostBlock::fromReference(host);
    if (!block.valid()) {
        return;
    }
    // Loads the list again if it was emptied, so that the modules can release their pages.
    ensureLoaded(host);
    for (const auto& module : modules_) {
        module->destroy(host);
    }
    if (block.pageArray() != 0) {
        uipage::deletePageArray(block.pageArray());
        // Clearing the reference and count keeps a second call from freeing the array again.
        block.setField32(uihost::kPageArrayOffset, 0);
        block.setField16(uihost::kPageCountOffset, 0);
    }
    unloadModules();
}
