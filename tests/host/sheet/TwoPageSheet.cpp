// A property-sheet seam for tests only, linked into a driver library of its own: the sheet of
// the configuration calls is two pages of the driver's templates, "Podstawy" (1000) and
// "Papier" (2000), so that printhost properties runs its script and takes its pictures through
// the library's exports. On "Podstawy" the copies (1021) and the orientation (1031, 1032) come
// from the request's settings and go back to them on OK; "Informacje..." (1050) opens the
// driver-information dialog (11520), and the "?" (1013) asks a question in a message box. On
// "Papier" the paper list (2015) holds "A4" and "Letter", their system paper ids as item data.
#include "driver/GDriver.h"
#include "driver/PropertySheetSeam.h"
#include "driver/SheetRequest.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "platform/win16/Controls.h"
#include "platform/win16/Dialogs.h"
#include "platform/win16/MessageBoxes.h"
#include "platform/win16/Modules.h"
#include "platform/win16/PropertySheet.h"

#include <array>
#include <string>
#include <vector>

using namespace platform;

namespace {

constexpr INT16 kCopies = 1021;
constexpr INT16 kPortrait = 1031;
constexpr INT16 kLandscape = 1032;
constexpr WORD kInformation = 1050;
constexpr WORD kQuestion = 1013;
constexpr INT16 kPaperList = 2015;
constexpr UINT kInformationTemplate = 11520;

// The module of the templates while the sheet is shown.
HANDLE16 resources = 0;

// The request a page works on: its entry's lParam, kept in DWL_USER.
SheetRequest* requestOf(HWND page) {
    return SheetRequest::fromReference(FARREF(GetWindowLong(page, DWL_USER)));
}

void keepRequest(HWND page, LONG entryReference) {
    std::size_t size = 0;
    const BYTE* bytes = FarReferenceTable::global().resolveBlock(FARREF(entryReference),
                                                                 kPropertySheetPageKind, size);
    const std::optional<PropertySheetPage> entry = propertySheetPageOf(bytes, size);
    SetWindowLong(page, DWL_USER, entry ? entry->lParam : 0);
}

bool applies(UINT message, LONG lParam) {
    return message == WM_NOTIFY &&
           notifyHeaderOf(lParam).value_or(NotifyHeader{}).code == PSN_APPLY;
}

BOOL informationProcedure(HWND dialog, UINT message, WORD wParam, LONG) {
    if (message == WM_COMMAND && (wParam == WORD(IDOK) || wParam == WORD(IDCANCEL))) {
        EndDialog(dialog, INT16(wParam));
        return TRUE16;
    }
    return message == WM_INITDIALOG ? TRUE16 : FALSE16;
}

BOOL basicPage(HWND page, UINT message, WORD wParam, LONG lParam) {
    if (message == WM_INITDIALOG) {
        keepRequest(page, lParam);
        const MPersistent* settings =
            requestOf(page) != nullptr ? requestOf(page)->settings() : nullptr;
        SetDlgItemInt(page, kCopies, UINT(settingValue(settings, kCopyCountId).value_or(1)),
                      FALSE16);
        const bool landscape = settingValue(settings, kOrientationId).value_or(0) == 90;
        CheckRadioButton(page, kPortrait, kLandscape, landscape ? kLandscape : kPortrait);
        return TRUE16;
    }
    if (message == WM_COMMAND && wParam == kInformation) {
        DialogBoxParam(resources, kInformationTemplate, page, informationProcedure, 0);
        return TRUE16;
    }
    if (message == WM_COMMAND && wParam == kQuestion) {
        MessageBox(page, "Czy pokaza\xE6 pomoc?", "Kopie", MB_OKCANCEL);
        return TRUE16;
    }
    if (applies(message, lParam)) {
        if (SheetRequest* request = requestOf(page)) {
            MPersistent* settings = request->settings();
            setAttributeValue(findSetting(settings, kCopyCountId),
                              INT16(GetDlgItemInt(page, kCopies, nullptr, FALSE16)));
            setAttributeValue(findSetting(settings, kOrientationId),
                              IsDlgButtonChecked(page, kLandscape) != 0 ? 90 : 0);
        }
        SetWindowLong(page, DWL_MSGRESULT, 0);
        return TRUE16;
    }
    return FALSE16;
}

BOOL paperPage(HWND page, UINT message, WORD, LONG lParam) {
    if (message == WM_INITDIALOG) {
        keepRequest(page, lParam);
        // The papers with their system ids as item data.
        for (const auto& [paper, id] : {std::pair{"A4", 9}, std::pair{"Letter", 1}}) {
            std::string text = paper;
            ScopedFarReference reference(text.data(), kMessageTextKind, text.size() + 1);
            const LONG at =
                SendDlgItemMessage(page, kPaperList, CB_ADDSTRING, 0, reference.lParam());
            SendDlgItemMessage(page, kPaperList, CB_SETITEMDATA, WORD(at), id);
        }
        SendDlgItemMessage(page, kPaperList, CB_SETCURSEL, 0, 0);
        return TRUE16;
    }
    if (applies(message, lParam)) {
        SetWindowLong(page, DWL_MSGRESULT, 0);
        return TRUE16;
    }
    return FALSE16;
}

class TwoPageLauncher : public PropertySheetLauncher {
public:
    std::int16_t addPages(SheetRequest&) override { return -1; }

    std::int16_t show(SheetRequest& request, std::int16_t) override {
        GDriver* driver = request.driver();
        if (driver == nullptr) {
            return -1;
        }
        resources = LoadLibrary(driver->configurationString());
        std::vector<BYTE> entries;
        for (const auto& [id, procedure] : {std::pair{1000u, &basicPage}, {2000u, &paperPage}}) {
            PropertySheetPage page;
            page.instance = resources;
            page.templateName = id;
            page.procedure = dialogProcedureReference(procedure);
            page.lParam = LONG(request.reference());
            const std::array<BYTE, kPropertySheetPageSize> bytes = propertySheetPageBytes(page);
            entries.insert(entries.end(), bytes.begin(), bytes.end());
        }
        std::string caption = driver->printerName();
        FarReferenceTable& table = FarReferenceTable::global();
        PropertySheetHeader header;
        header.flags = PSH_PROPTITLE | PSH_PROPSHEETPAGE;
        header.parent = request.parentWindow();
        header.caption = table.add(caption.data(), kMessageTextKind, caption.size() + 1);
        header.pageCount = 2;
        header.pages = table.add(entries.data(), kPropertySheetPageKind, entries.size());
        std::array<BYTE, kPropertySheetHeaderSize> bytes = propertySheetHeaderBytes(header);
        const FARREF reference = table.add(bytes.data(), kPropertySheetHeaderKind, bytes.size());
        const INT16 result = PropertySheet(reference);
        for (const FARREF made : {header.caption, header.pages, reference}) {
            table.remove(made);
        }
        FreeLibrary(resources);
        resources = 0;
        if (result == 1) {
            request.setResult(SheetRequest::kConfirmed);
        }
        return result == 1 ? 1 : result == 0 ? 2 : -1;
    }

    void releasePages() override {}
};

class TwoPageSheet : public PropertySheetSeam {
public:
    TwoPageSheet() { install(this); }
    ~TwoPageSheet() override { install(nullptr); }
    TwoPageSheet(const TwoPageSheet&) = delete;
    TwoPageSheet& operator=(const TwoPageSheet&) = delete;

    std::unique_ptr<PropertySheetLauncher> makeLauncher() const override {
        return std::make_unique<TwoPageLauncher>();
    }
    bool showsSheet() const override { return true; }
};

// Installed as the library is loaded.
const TwoPageSheet sheet;

} // namespace
