// The UI extension manager: the UI modules named in the settings (composite 63 of the host
// block's settings root, one module name per string member, the driver among them), their
// pages counted and built into the host block's page array, torn down again, and the
// configuration runs forwarded to every module. Every operation that takes a host block (its
// far reference) loads the module list first when it is empty.
//
// The same object is the property-sheet launcher: its operations (create, destroy,
// showPropertySheet, releasePages) and its sheet-open flag join this class, defined with the
// dialogs.
#pragma once

#include "platform/win16/Win16Types.h"
#include "ui/UIExtensionModule.h"

#include <cstdint>
#include <memory>
#include <vector>

class SheetRequest;

class GExtensionUIManager {
public:
    // No page array is made for more pages than this.
    static constexpr std::int32_t kMaxPages = 8127;

    GExtensionUIManager() = default;
    ~GExtensionUIManager();
    GExtensionUIManager(const GExtensionUIManager&) = delete;
    GExtensionUIManager& operator=(const GExtensionUIManager&) = delete;

    // Unloads a list present, then loads the usable modules the settings name: their number.
    std::uint16_t loadModules(FARREF host);
    void unloadModules();
    std::uint16_t moduleCount() const { return static_cast<std::uint16_t>(modules_.size()); }
    const std::vector<std::unique_ptr<UIExtensionModule>>& modules() const { return modules_; }

    // Every module in order: the last non-zero answer, else 0.
    INT16 configToSettings(FARREF host);
    INT16 settingsToConfig(FARREF host);
    // Counts the modules' pages, makes the page array and lets each module fill its entries:
    // the pages built. 0, with the block unchanged, when no page is announced, a module
    // announces a negative count or the sum passes kMaxPages.
    INT16 buildPages(FARREF host);
    // A one-entry page array handed with the code to the first module: 1.
    INT16 buildSinglePage(FARREF host, WORD code);
    // Every module's destroy, the page array with its titles and records freed, the modules
    // unloaded. Nothing for a block that names none.
    void destroyPages(FARREF host);

    // The launcher (defined with the dialogs). `create` also clears the process-wide flag of
    // the extended sheet caption; `destroy` unloads the modules and deletes the launcher when
    // bit 0 of the flag is set.
    static GExtensionUIManager* create();
    void destroy(WORD deleting);
    // Builds the request's host block, has the modules' pages collected (one page of the first
    // module for the single-page code) and shows them as the request's system does: the tab
    // sheet, the common controls' sheet or the caller's add-page callback. 0 for a request of
    // another size or while a sheet is open in the process (which a message box says).
    INT16 showPropertySheet(SheetRequest& request, WORD code);
    // The modules' pages, the host block and its names freed; the sheet closed. 0.
    INT16 releasePages(SheetRequest& request);
    bool sheetOpen() const { return sheetOpen_; }

private:
    INT16 runTabSheet(SheetRequest& request, FARREF host);
    INT16 runPropertySheet(SheetRequest& request, FARREF host);
    INT16 addPages(SheetRequest& request, FARREF host);

    void ensureLoaded(FARREF host);
    // The operation of every module in order: the last non-zero answer, else 0.
    INT16 runEveryModule(FARREF host, INT16 (UIExtensionModule::*run)(FARREF));
    // A new page array of `count` entries stored in the block with its count.
    static void storePageArray(FARREF host, std::uint16_t count);

    std::vector<std::unique_ptr<UIExtensionModule>> modules_;
    bool sheetOpen_ = false;
};
