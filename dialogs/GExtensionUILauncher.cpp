/*
 * Shows the driver's property sheet for a request and cleans up after it. showPropertySheet files
 * a host block for the request, has the pages built into it, and then runs a tab sheet module,
 * runs the system's property sheet or adds the pages to a sheet of the caller, by platform class
 * and by whether the request has an add-page callback. The sheet's callbacks find their way from a
 * page to the block and the request, where they leave the confirmation, the changed settings and
 * the start page. Two flags and the map of host blocks are shared by the whole process.
 * releasePages must follow, even after a failed start, to free the block and let the next sheet
 * open.
 */
#include "dialogs/GExtensionUILauncher.h"

#include "dialogs/GPropertySheetAPI.h"
#include "driver/GDriver.h"
#include "driver/PropertySheetSeam.h"
#include "driver/SheetRequest.h"
#include "driver/UiHostBlock.h"
#include "foundation/GStringAttribute.h"
#include "foundation/MPersistent.h"
#include "foundation/OSVersion.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "foundation/SystemString.h"
#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/Dialogs.h"
#include "platform/win16/FarReferenceTable.h"
#include "platform/win16/MessageBoxes.h"
#include "platform/win16/MessageRecords.h"
#include "platform/win16/Modules.h"
#include "platform/win16/PropertySheet.h"
#include "platform/win16/WindowFunctions.h"
#include "ui/GExtensionUIManager.h"
#include "ui/UiPageRecord.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

using namespace platform;

namespace {

constexpr const char* kNoDriverName = "UIApp";
constexpr std::size_t kNoticeBufferSize = 256;
constexpr std::size_t kCaptionBufferSize = 80;
constexpr std::size_t kApplicationNameSize = kTabNameSize;
constexpr std::size_t kTitleSize = kTabNameSize;
constexpr WORD kTabEntryMark = 2;
// PSH_USEPSTARTPAGE makes the sheet choose its first page by title instead of by index, which is
// why runPropertySheet files a start page text.
constexpr DWORD kSheetFlags = PSH_PROPTITLE | PSH_PROPSHEETPAGE | PSH_USEPSTARTPAGE | PSH_HASHELP;
constexpr int kWindows3Class = 2;
constexpr int kWindows95Class = 3;
constexpr int kWindowsNTClass = 4;
// The dialog template header: style (32), item count (8), x, y, width, height (16 each).
constexpr std::size_t kTemplateHeaderSize = 13;
constexpr BYTE kOrdinalMark = 0xFF;

FarReferenceTable& table() {
    return FarReferenceTable::global();
}

// One set for the process, not one for each manager: a second manager is turned away while the
// first has its sheet open.
struct ProcessSheets {
    bool sheetOpen = false;
    bool captionExtended = false;
};

ProcessSheets& process() {
    static ProcessSheets flags;
    return flags;
}

// A host block the launcher made: its 56 bytes, the owned name copies and the references it
// filed (the block's own last). The release callback runs once for it, and not for the pages
// that the add-page path destroys itself (the caller refused them: the sheet lives on).
struct HostBlockStore {
    // The addresses of these bytes and of the names are filed in the reference table, so the store
    // must not move. It is held by a unique_ptr, which leaves it in place when the map grows.
    std::array<std::uint8_t, uihost::kSize> bytes{};
    std::array<std::string, 3> names;
    // Removed from the table in this order by deleteHostBlock.
    std::vector<FARREF> references;
    bool releaseCalled = false;
    bool adding = false;
};

// The key is the block's own far reference, the value that the request and the page records carry.
std::unordered_map<FARREF, std::unique_ptr<HostBlockStore>>& hostBlocks() {
    static std::unordered_map<FARREF, std::unique_ptr<HostBlockStore>> made;
    return made;
}

HostBlockStore* storeOf(FARREF host) {
    const auto found = hostBlocks().find(host);
    return found != hostBlocks().end() ? found->second.get() : nullptr;
}

INT16 pageCallbackEntry(WORD window, WORD message, WORD wParam, DWORD lParam, FARREF host) {
    return uiHostPageCallback(window, message, wParam, lParam, host);
}

// The block of the request: offsets 2 to 25 from the request's 2, 10, 14, 18, 22 and 26, the
// request itself, copies of the query driver's names.
FARREF newHostBlock(SheetRequest& request) {
    auto store = std::make_unique<HostBlockStore>();
    uihost::UiHostBlock block(store->bytes.data(), store->bytes.size());
    const std::array<BYTE, SheetRequest::kSize>& from = request.bytes();
    block.setField16(uihost::kSizeOffset, uihost::kSize);
    constexpr std::array<std::pair<std::size_t, std::size_t>, 6> kCopied = {
        {{uihost::kDriverOffset, 2},
         {uihost::kSettingsOffset, 10},
         {uihost::kDeviceTreeOffset, 14},
         {uihost::kInstanceOffset, 18},
         {uihost::kPageSetFlagsOffset, 22},
         {uihost::kSheetFlagsOffset, 26}}};
    // Each pair is a target offset and a source offset, four bytes wide: bytes 10 to 13 of the
    // request become the block's settings field.
    for (const auto& [to, at] : kCopied) {
        block.setField32(to, kitDecodeU32(from.data() + at));
    }
    block.setField32(uihost::kRequestOffset, request.reference());
    // Without a driver the names stay empty but are still filed, so the three name fields refer to
    // zero-ended texts in either case.
    if (const GDriver* driver = request.driver()) {
        store->names = {driver->modelName(), driver->printerName(), driver->portName()};
    }
    constexpr std::array<std::size_t, 3> kNameOffsets = {
        uihost::kModelNameOffset, uihost::kPrinterNameOffset, uihost::kPortNameOffset};
    for (std::size_t i = 0; i < kNameOffsets.size(); ++i) {
        // Taken by reference, because the address filed next must be that of the stored string and
        // not of a local copy. Changing a name later could move its text away from the filed
        // address.
        std::string& name = store->names[i];
        const FARREF reference = table().add(name.data(), uihost::kNameKind, name.size() + 1);
        store->references.push_back(reference);
        block.setField32(kNameOffsets[i], reference);
    }
    // Filed once its fields are set and before the store moves into the map; moving the unique_ptr
    // does not change the address of the bytes.
    const FARREF host = table().add(store->bytes.data(), uihost::kBlockKind, store->bytes.size());
    store->references.push_back(host);
    hostBlocks()[host] = std::move(store);
    return host;
}

// The references are withdrawn while the memory they name still exists, and the erase then frees
// it. A host that is not in the map is ignored, so a second call does nothing.
void deleteHostBlock(FARREF host) {
    const auto found = hostBlocks().find(host);
    if (found == hostBlocks().end()) {
        return;
    }
    for (const FARREF reference : found->second->references) {
        table().remove(reference);
    }
    hostBlocks().erase(found);
}

// The resource module the request's query driver names, loaded; 0 when it cannot be.
HANDLE16 loadResourceModule(const GDriver* driver) {
    if (driver == nullptr) {
        return 0;
    }
    const HANDLE16 module = LoadLibrary(const_cast<GDriver*>(driver)->configurationString());
    // LoadLibrary reports failure with a value below HINSTANCE_ERROR, which is turned into 0 here.
    // A caller that gets a module has to free it with FreeLibrary.
    return module >= HINSTANCE_ERROR ? module : 0;
}

// The information box that a sheet is open already, over the request's parent.
void showSheetOpenNotice(const SheetRequest& request) {
    const HANDLE16 module = loadResourceModule(request.driver());
    if (module == 0) {
        return;
    }
    std::array<char, kNoticeBufferSize> caption{};
    std::array<char, kNoticeBufferSize> text{};
    LoadString(module, kSheetOpenCaptionString, caption.data(), int(caption.size()));
    LoadString(module, kSheetOpenTextString, text.data(), int(text.size()));
    if (text[0] != '\0') {
        MessageBox(request.parentWindow(), text.data(), caption.data(), MB_ICONINFORMATION);
    }
    FreeLibrary(module);
}

std::string applicationName(const SheetRequest& request) {
    const GDriver* driver = request.driver();
    return driver != nullptr ? driver->printerName() : kNoDriverName;
}

// An entry no module filled (announced, never built): it names neither template nor procedure.
bool isEmptyEntry(const PropertySheetPage& entry) {
    return entry.templateName == 0 && entry.procedure == 0;
}

// The settings member that holds the sheet's start page.
MPersistent* startPageGroup(const MPersistent* settings) {
    return findSetting(settings, kDocumentSettingsId);
}

// Dialog procedure for the prologue template: it closes the dialog on its first initialisation, so
// the user has nothing to answer.
BOOL endDialogAtInit(HWND dialog, UINT message, WORD, LONG) {
    if (message == WM_INITDIALOG) {
        EndDialog(dialog, 0);
        return 0;
    }
    return 1;
}

using TabSheetEntry = INT16 (*)(HWND parent, DWORD descriptor);

// Each page entry of the host block, in order, within its page count.
template <class Visit> void forEachEntry(FARREF host, Visit visit) {
    std::size_t count = 0;
    std::uint8_t* entries =
        uipage::pageEntries(uihost::UiHostBlock::fromReference(host).pageArray(), count);
    count = std::min<std::size_t>(count, uihost::UiHostBlock::fromReference(host).pageCount());
    for (std::size_t i = 0; i < count; ++i) {
        visit(entries + i * kPropertySheetPageSize);
    }
}

} // namespace

GExtensionUIManager* GExtensionUIManager::create() {
    // A new manager means a new sheet, whose caption has not been extended yet.
    process().captionExtended = false;
    return new GExtensionUIManager();
}

// Bit 0 of the argument decides whether the object itself is deleted as well; after that the
// caller must not use it. Without the bit just the modules are unloaded.
void GExtensionUIManager::destroy(WORD deleting) {
    unloadModules();
    if ((deleting & 1) != 0) {
        delete this;
    }
}

// Gives 0 for a request of the wrong size or while a sheet is open, and in both cases leaves the
// request without a new block. Otherwise the result is that of the page building if it made no
// page, or that of the way of showing chosen below.
INT16 GExtensionUIManager::showPropertySheet(SheetRequest& request, WORD code) {
    if (request.sizeField() != SheetRequest::kSize) {
        return 0;
    }
    if (process().sheetOpen) {
        showSheetOpenNotice(request);
        return 0;
    }
    // The block is filed and noted in the request before the pages are built, since the builders
    // put them into it. If they return 0 or less, the block and both open flags stay as they are
    // until releasePages.
    const FARREF host = newHostBlock(request);
    process().sheetOpen = true;
    sheetOpen_ = true;
    request.setHostBlock(host);
    const INT16 pages = code == WORD(PropertySheetLauncher::kSinglePageCode)
                            ? buildSinglePage(host, code)
                            : buildPages(host);
    if (pages <= 0) {
        return pages;
    }
    switch (osPlatformClass(request.record())) {
    case kWindows3Class:
        return runTabSheet(request, host);
    case kWindows95Class:
    case kWindowsNTClass: {
        HostBlockStore* store = storeOf(host);
        const FARREF callback =
            table().add(reinterpret_cast<void*>(&pageCallbackEntry), uihost::kPageCallbackKind);
        // Put in front so that the block's own reference stays the last one. From here on the
        // callback's reference is withdrawn together with the block.
        store->references.insert(store->references.begin(), callback);
        uihost::UiHostBlock::fromReference(host).setField32(uihost::kPageCallbackOffset, callback);
        // A request with an add-page callback brings its own sheet, so the pages go there; without
        // one a sheet is run here, and the call returns after it closes.
        return request.addPageCallback() != nullptr ? addPages(request, host)
                                                    : runPropertySheet(request, host);
    }
    default:
        // No sheet is shown for another platform class; the caller gets the number of pages built.
        return pages;
    }
}

// Translates the page entries into the tab records of a separate module and calls its
// DoTabSheetDlg. The result is that function's answer, or -1 when memory, the module or the export
// is lacking.
INT16 GExtensionUIManager::runTabSheet(SheetRequest& request, FARREF host) {
    const std::size_t pages = uihost::UiHostBlock::fromReference(host).pageCount();
    // Sized for all the entries and zeroed. Empty entries are skipped without advancing count, so
    // the filled tabs lie side by side: of 4 entries with one empty, 3 tabs are filled and the
    // descriptor says 3.
    std::unique_ptr<BYTE[]> tabs(new (std::nothrow) BYTE[pages * kTabEntrySize]());
    std::unique_ptr<BYTE[]> titles(new (std::nothrow) BYTE[pages * kTitleSize]());
    if (tabs == nullptr || titles == nullptr) {
        return -1;
    }
    std::vector<FARREF> made;
    WORD count = 0;
    forEachEntry(host, [&](std::uint8_t* entryBytes) {
        const PropertySheetPage entry = uipage::pageEntry(entryBytes);
        if (isEmptyEntry(entry)) {
            return;
        }
        BYTE* tab = tabs.get() + count * kTabEntrySize;
        char* title = reinterpret_cast<char*>(titles.get() + count * kTitleSize);
        // The tab's title is the caption of the page's dialog template. It stays empty if the
        // caption cannot be read.
        dialogTemplateCaption(entry.instance, entry.templateName, title, kTitleSize);
        made.push_back(table().add(title, kMessageTextKind, kTitleSize));
        kitEncodeU16(tab + 8, entry.instance);
        kitEncodeU32(tab + 10, entry.templateName);
        kitEncodeU32(tab + 18, made.back());
        kitEncodeU32(tab + 22, entry.procedure);
        // Refers to the entry inside the host block, not to a copy, so the block has to outlast
        // the dialog.
        made.push_back(table().add(entryBytes, kPropertySheetPageKind, kPropertySheetPageSize));
        kitEncodeU32(tab + 26, made.back());
        kitEncodeU16(tab + 30, kTabEntryMark);
        ++count;
    });
    std::array<BYTE, kTabSheetDescriptorSize> descriptor{};
    const std::string name = applicationName(request);
    // One byte less than the field is copied at most, and the zeroed descriptor supplies the end
    // of the text.
    std::copy_n(name.begin(), std::min(name.size(), kApplicationNameSize - 1), descriptor.begin());
    kitEncodeU16(descriptor.data() + 64, count);
    made.push_back(table().add(tabs.get(), kTabSheetKind, pages * kTabEntrySize));
    kitEncodeU32(descriptor.data() + 68, made.back());
    kitEncodeU32(descriptor.data() + 72, kTabEntrySize);
    made.push_back(table().add(descriptor.data(), kTabSheetKind, descriptor.size()));
    const FARREF descriptorReference = made.back();

    const HANDLE16 instance = HANDLE16(kitDecodeU32(request.bytes().data() + 18));
    // The prologue dialog is run only if the caller's module has its template, and it closes
    // itself at once.
    if (FindResource(instance, kTabSheetPrologueTemplate, RT_DIALOG) != 0) {
        DialogBoxParam(instance, kTabSheetPrologueTemplate, request.parentWindow(), endDialogAtInit,
                       0);
    }
    // The module's name comes from the printer configuration if the setting is there, else from
    // the built-in default.
    const std::string module = settingTextOr(GDriver::printerConfigurationOf(request.deviceTree()),
                                             kTabSheetModuleId, kTabSheetModuleName);
    INT16 result = -1;
    const HANDLE16 library = LoadLibrary(module);
    if (library >= HINSTANCE_ERROR) {
        const ModuleExport* entry = GetProcAddress(library, "DoTabSheetDlg");
        if (entry != nullptr && entry->entry != nullptr) {
            result = reinterpret_cast<TabSheetEntry>(entry->entry)(request.parentWindow(),
                                                                   descriptorReference);
            // Of the module's answers, 1 alone counts as confirmation and is noted in the request.
            if (result == 1) {
                request.setResult(SheetRequest::kConfirmed);
            }
        }
        FreeLibrary(library);
    }
    // Withdrawn after the dialog has returned, yet before tabs, titles and descriptor go out of
    // scope, so no reference outlives its memory.
    for (const FARREF reference : made) {
        table().remove(reference);
    }
    return result;
}

// Runs the system's own property sheet over the pages and returns after it closes. A positive
// answer of the sheet becomes the request's result, which uiHostPageCallback sets to confirmed on
// PSN_APPLY; otherwise 0 is returned.
INT16 GExtensionUIManager::runPropertySheet(SheetRequest& request, FARREF host) {
    std::string startPage;
    // The title kept by the last PSN_KILLACTIVE, converted for the system. It is empty if none was
    // kept.
    toSystemString(settingTextOr(startPageGroup(request.settings()), kSheetStartPageId, ""),
                   startPage);
    std::string caption = applicationName(request);
    std::vector<BYTE> entries;
    WORD count = 0;
    forEachEntry(host, [&](const std::uint8_t* entry) {
        if (!isEmptyEntry(uipage::pageEntry(entry))) {
            // The filled entries are copied into one unbroken run, because the header describes
            // the pages by a start and a count. Of 3 entries with the second empty, the first and
            // third are copied and the count is 2.
            entries.insert(entries.end(), entry, entry + kPropertySheetPageSize);
            ++count;
        }
    });
    PropertySheetHeader header;
    header.flags = kSheetFlags;
    header.parent = request.parentWindow();
    header.caption = table().add(caption.data(), kMessageTextKind, caption.size() + 1);
    header.pageCount = count;
    header.startPage = table().add(startPage.data(), kMessageTextKind, startPage.size() + 1);
    // Filed when the vector has stopped growing, since growth would move the entries away from the
    // filed address.
    header.pages = table().add(entries.data(), kPropertySheetPageKind, entries.size());
    std::array<BYTE, kPropertySheetHeaderSize> bytes = propertySheetHeaderBytes(header);
    const FARREF reference = table().add(bytes.data(), kPropertySheetHeaderKind, bytes.size());
    const INT16 result = GPropertySheetAPI().propertySheet(reference);
    for (const FARREF made : {header.caption, header.startPage, header.pages, reference}) {
        table().remove(made);
    }
    const DWORD settings =
        uihost::UiHostBlock::fromReference(host).field32(uihost::kSettingsOffset);
    // The block began with the request's settings reference. If it holds another by now, the
    // request takes that over, so the caller goes on with the settings of the sheet.
    if (settings != request.settingsReference()) {
        request.setSettingsReference(settings);
    }
    return result > 0 ? INT16(request.result()) : 0;
}

// Makes a system page of each filled entry and offers it to the caller's sheet. The result is the
// negated number of accepted pages: 3 accepted give -3, and 0 means that none was taken.
INT16 GExtensionUIManager::addPages(SheetRequest& request, FARREF host) {
    const GPropertySheetAPI api;
    const SheetRequest::AddPageCallback addPage = request.addPageCallback();
    const DWORD callback = pageCallbackReference(&uiPageCallback);
    HostBlockStore* store = storeOf(host);
    // Destroying a refused page makes the system send PSPCB_RELEASE to uiPageCallback. The mark
    // keeps that from running the request's release callback while pages are still being added.
    store->adding = true;
    INT16 count = 0;
    forEachEntry(host, [&](std::uint8_t* entryBytes) {
        PropertySheetPage entry = uipage::pageEntry(entryBytes);
        if (isEmptyEntry(entry)) {
            return;
        }
        entry.flags |= PSP_USECALLBACK;
        entry.callback = callback;
        // Written back before the page is created, because createPage is given the bytes in the
        // block and not this local copy.
        uipage::setPageEntry(entryBytes, entry);
        // The reference lasts for this one visit and is withdrawn at its end, whatever becomes of
        // the page.
        const ScopedFarReference reference(entryBytes, kPropertySheetPageKind,
                                           kPropertySheetPageSize);
        const DWORD page = api.createPage(DWORD(reference.lParam()));
        std::uint8_t* record = uipage::pageRecord(FARREF(entry.lParam));
        if (record != nullptr) {
            // Noted before the page is offered; a failed creation leaves 0 in the record.
            kitEncodeU32(record + uipage::kPageHandleOffset, page);
        }
        if (page == 0) {
            return;
        }
        // The callback accepts a page by answering 1; for another answer the page is still ours to
        // destroy.
        if (addPage(page, request.callbackData()) == 1) {
            --count;
        } else {
            api.destroyPage(page);
            // The handle is cleared because the page is gone and must not be destroyed a second
            // time from its record.
            if (record != nullptr) {
                kitEncodeU32(record + uipage::kPageHandleOffset, 0);
            }
        }
    });
    // From here on a release comes from the sheet itself and may run the request's release
    // callback.
    store->adding = false;
    return count;
}

// Undoes showPropertySheet and can be called again: with the block gone from the request there is
// nothing to delete, and the flags are down already.
INT16 GExtensionUIManager::releasePages(SheetRequest& request) {
    if (const FARREF host = request.hostBlock(); storeOf(host) != nullptr) {
        // The pages go before the block, since their entries lie in it and their release still
        // looks it up.
        destroyPages(host);
        deleteHostBlock(host);
        request.setHostBlock(0);
    }
    // The process flag is lowered just by the manager that raised it, so one whose request was
    // turned away cannot free the way while another's sheet is open.
    if (sheetOpen_ && process().sheetOpen) {
        sheetOpen_ = false;
        process().sheetOpen = false;
    }
    return 0;
}

// The system calls this when a page is created or released. The page's record, found through the
// entry's lParam, leads to the host block and from there to the request. With no record the answer
// is 0, which on PSPCB_CREATE refuses the page.
UINT uiPageCallback(HANDLE16, UINT message, DWORD pageEntry) {
    std::size_t size = 0;
    const BYTE* entry = table().resolveBlock(FARREF(pageEntry), kPropertySheetPageKind, size);
    std::uint8_t* record = entry != nullptr && size >= kPropertySheetPageSize
                               ? uipage::pageRecord(FARREF(uipage::pageEntry(entry).lParam))
                               : nullptr;
    if (record == nullptr) {
        return 0;
    }
    if (message == PSPCB_CREATE) {
        kitEncodeU16(record + uipage::kCreatedOffset, 1);
        // A nonzero answer lets the page be created.
        return 1;
    }
    if (message != PSPCB_RELEASE) {
        return 0;
    }
    // Read before the callback below, which may free the record.
    const FARREF host = kitDecodeU32(record + uipage::kHostBlockOffset);
    kitEncodeU16(record + uipage::kReleasedOffset, 1);
    const uihost::UiHostBlock block = uihost::UiHostBlock::fromReference(host);
    SheetRequest* request = SheetRequest::fromReference(block.request());
    HostBlockStore* store = storeOf(host);
    if (request == nullptr || store == nullptr) {
        return 0;
    }
    // The settings are handed over before the release callback, so the caller finds the current
    // reference in the request when it is told.
    if (block.field32(uihost::kSettingsOffset) != request->settingsReference()) {
        request->setSettingsReference(block.field32(uihost::kSettingsOffset));
    }
    // The first call may release the pages, the records and this block: nothing is touched
    // after it, and later releases find no record.
    if (!store->releaseCalled && !store->adding) {
        // Set before the call, because the callback may delete this store and may lead to further
        // releases.
        store->releaseCalled = true;
        if (const SheetRequest::ReleaseCallback release = request->releaseCallback()) {
            release(request->reference());
        }
    }
    return 0;
}

// Watches the window messages of the pages on behalf of the host block. It answers 0 in all cases
// and works by what it leaves behind: the confirmed result, the start page's title, the longer
// sheet caption and the page's window in its record.
INT16 uiHostPageCallback(WORD window, WORD message, WORD, DWORD lParam, FARREF host) {
    const uihost::UiHostBlock block = uihost::UiHostBlock::fromReference(host);
    if (!block.valid()) {
        return 0;
    }
    std::size_t size = 0;
    // The page's entry is reached through the reference in the dialog's DWL_USER slot. If that
    // does not resolve, the entry stays absent and the steps that need it are passed over.
    const BYTE* entryBytes =
        table().resolveBlock(FARREF(GetWindowLong(window, DWL_USER)), kPropertySheetPageKind, size);
    const std::optional<PropertySheetPage> entry = propertySheetPageOf(entryBytes, size);
    if (message == WM_NOTIFY) {
        const WORD code = notifyHeaderOf(LONG(lParam)).value_or(NotifyHeader{}).code;
        if (code == PSN_APPLY) {
            if (SheetRequest* request = SheetRequest::fromReference(block.request())) {
                // runPropertySheet later returns this result once the sheet has closed with a
                // positive answer.
                request->setResult(SheetRequest::kConfirmed);
            }
        } else if (code == PSN_KILLACTIVE && entry) {
            // Keeps the title of the page being left. The system sends this notification on a
            // change of page and also when the user presses OK, so the last title kept is that of
            // the page shown at the end, and the next sheet starts there.
            std::string title;
            MPersistent* group = startPageGroup(block.settingsRoot());
            if (const std::optional<std::string> text = messageTextOf(LONG(entry->title));
                text && group != nullptr && fromSystemString(*text, title)) {
                // The attribute is updated if the group has one and is added the first time, which
                // avoids a second one under the same id.
                if (auto* kept = findSettingAs<GStringAttribute>(group, kSheetStartPageId)) {
                    kept->setValue(title);
                } else {
                    group->insert(new GStringAttribute(title, kSheetStartPageId));
                }
            }
        }
    } else if (message == WM_INITDIALOG) {
        // Each page gets its own WM_INITDIALOG, so without the flag the addition would be appended
        // again for each page opened.
        if (!process().captionExtended) {
            if (const HANDLE16 module = loadResourceModule(block.hostDriver())) {
                std::array<char, kCaptionBufferSize> addition{};
                if (LoadString(module, kSheetCaptionString, addition.data(), int(addition.size())) >
                    0) {
                    // The page is a child of the sheet, and the caption to extend is the sheet's.
                    // A caption "Printer" with the addition "Draft" becomes "Printer - Draft".
                    const HWND sheet = GetParent(window);
                    std::array<char, kCaptionBufferSize> caption{};
                    GetWindowText(sheet, caption.data(), INT16(caption.size()));
                    const std::string extended =
                        std::string(caption.data()) + " - " + addition.data();
                    SetWindowText(sheet, extended.c_str());
                }
                FreeLibrary(module);
            }
            // Set even if the module or the text could not be loaded, so later pages do not try
            // again.
            process().captionExtended = true;
        }
        if (entry) {
            if (std::uint8_t* record = uipage::pageRecord(FARREF(entry->lParam))) {
                kitEncodeU16(record + uipage::kWindowOffset, window);
            }
        }
    }
    return 0;
}

// Reads the caption straight from the bytes of a 16-bit dialog template, without creating the
// dialog. After the fixed header come menu, class and caption, each of varying length, so the
// first two must be stepped over to reach the third.
void dialogTemplateCaption(HANDLE16 instance, DWORD templateName, char* buffer,
                           std::size_t length) {
    if (buffer == nullptr || length == 0) {
        return;
    }
    // Cleared first, so the early returns below leave an empty text.
    std::fill_n(buffer, length, '\0');
    // Our modules number their templates: a name is never one of theirs.
    if ((templateName >> 16) != 0) {
        return;
    }
    const HRSRC found = FindResource(instance, UINT(templateName), RT_DIALOG);
    const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(instance, found)));
    // If no bytes could be locked the size is 0, and the length test below ends the search before
    // a byte is read.
    const std::size_t size = bytes != nullptr ? SizeofResource(instance, found) : 0;
    std::size_t at = kTemplateHeaderSize;
    // Past a zero-ended text at `at`; false when its end is not within the bytes.
    const auto skipText = [&] {
        const BYTE* end = at < size ? std::find(bytes + at, bytes + size, BYTE(0)) : nullptr;
        if (end == nullptr || end == bytes + size) {
            return false;
        }
        at = std::size_t(end - bytes) + 1;
        return true;
    };
    if (at >= size) {
        return;
    }
    // The menu is either this mark with a two-byte number, three bytes in all, or a zero-ended
    // text that may be empty.
    if (bytes[at] == kOrdinalMark) {
        at += 3;
    } else if (!skipText()) {
        return;
    }
    if (!skipText()) {
        return; // the class name
    }
    // With an empty menu and an empty class the zeros are at 13 and 14, and the caption starts at
    // 15. For "Paper" the last skip moves to 21, so the length is 21 - 1 - 15 = 5.
    const std::size_t caption = at;
    if (!skipText()) {
        return;
    }
    const std::size_t copied = std::min(at - 1 - caption, length);
    std::copy_n(reinterpret_cast<const char*>(bytes) + caption, copied, buffer);
    // Cuts a caption that fills the buffer: with a length of 4, "Pape" is copied and its last
    // letter then gives way to the zero.
    buffer[length - 1] = '\0';
}

bool propertySheetOpenInProcess() {
    return process().sheetOpen;
}

bool sheetCaptionExtended() {
    return process().captionExtended;
}

// Counts the blocks filed by newHostBlock and not yet deleted. A run that has been released leaves
// the number as it was before.
std::size_t liveHostBlocks() {
    return hostBlocks().size();
}
