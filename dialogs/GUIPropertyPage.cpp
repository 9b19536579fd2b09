/*
 * Ties a page object to the property sheet page that Windows creates from the host's entry. The
 * constructor completes the entry and files the object's far reference in the page record. From
 * then on pageProc finds the object in three steps: window to entry, entry to record, record to
 * object. The object handles the message first, then the guardian receives it.
 */
#include "dialogs/GUIPropertyPage.h"

#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/FarReferenceTable.h"
#include "platform/win16/PropertySheet.h"
#include "platform/win16/WindowFunctions.h"
#include "ui/GGuardian.h"
#include "ui/UiPageRecord.h"

using namespace platform;

namespace {

// The page object of the record an entry names; null when either is missing.
GUIPropertyPage* pageOfEntry(const std::uint8_t* entry) {
    if (entry == nullptr) {
        return nullptr;
    }
    const std::uint8_t* record = uipage::pageRecord(FARREF(uipage::pageEntry(entry).lParam));
    if (record == nullptr) {
        return nullptr;
    }
    return FarReferenceTable::global().resolveAs<GUIPropertyPage>(
        kitDecodeU32(record + uipage::kPageObjectOffset), GUIPropertyPage::kPageObjectKind);
}

// The entry a reference names (the sheet's copy at WM_INITDIALOG); null when it names none.
const std::uint8_t* entryOf(LONG reference) {
    std::size_t size = 0;
    const std::uint8_t* bytes =
        FarReferenceTable::global().resolveBlock(FARREF(reference), kPropertySheetPageKind, size);
    // A block shorter than a full entry is refused, since reading the entry's fields would run
    // past its end.
    return bytes != nullptr && size >= kPropertySheetPageSize ? bytes : nullptr;
}

} // namespace

GUIPropertyPage::GUIPropertyPage(std::uint8_t* pageEntry, HANDLE16 moduleInstance,
                                 std::uint16_t templateId, GGuardian& owner, std::int16_t hasHelp,
                                 std::uint16_t helpContext)
    : GDialogBox(templateId, owner, hasHelp, helpContext), pageEntry_(pageEntry) {
    // The entry is read, changed and written back, so fields not set here keep the host's values;
    // lParam matters most, as it leads to the page record.
    PropertySheetPage fields = uipage::pageEntry(pageEntry_);
    fields.flags = kPageFlags | (hasHelp != 0 ? PSP_HASHELP : 0);
    fields.instance = moduleInstance;
    fields.templateName = templateId;
    fields.procedure = dialogProcedureReference(pageProc);
    uipage::setPageEntry(pageEntry_, fields);
    // Without a record self_ stays 0, and pageProc, which finds no page, answers 0.
    if (std::uint8_t* record = uipage::pageRecord(FARREF(fields.lParam))) {
        self_ = FarReferenceTable::global().add(this, kPageObjectKind);
        kitEncodeU32(record + uipage::kPageObjectOffset, self_);
    }
}

GUIPropertyPage::~GUIPropertyPage() {
    // The table entry is removed here; the number written into the page record is not cleared.
    if (self_ != 0) {
        FarReferenceTable::global().remove(self_);
    }
}

std::int16_t GUIPropertyPage::dialogProc(UINT message, WORD wParam, LONG lParam) {
    const std::int16_t result = GDialogBox::dialogProc(message, wParam, lParam);
    owner().forwardPageMessage(window(), std::uint16_t(message), wParam, std::uint32_t(lParam));
    return result;
}

BOOL GUIPropertyPage::pageProc(HWND window, UINT message, WORD wParam, LONG lParam) {
    GUIPropertyPage* page = nullptr;
    if (message == WM_INITDIALOG) {
        page = pageOfEntry(entryOf(lParam));
        if (page != nullptr) {
            // The window must be set before dialogProc runs, because that passes window() on to
            // the guardian.
            page->setWindow(window);
        }
        // Kept even when no page was found; each later message repeats the lookup from this
        // reference.
        SetWindowLong(window, DWL_USER, lParam);
    } else {
        page = pageOfEntry(entryOf(GetWindowLong(window, DWL_USER)));
    }
    if (page == nullptr) {
        return 0;
    }
    const BOOL result = BOOL(page->dialogProc(message, wParam, lParam));
    if (message == WM_DESTROY) {
        SetWindowLong(window, DWL_USER, 0);
    }
    return result;
}
