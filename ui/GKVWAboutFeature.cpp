/*
 * Gathers what is known of the driver and the printer and shows it in a modal dialog. showDialog
 * fills two queues of lines, then hands the feature to the dialog procedure as a far reference,
 * which WM_INITDIALOG resolves before emptying the queues into the list boxes. The version, name
 * and description are worked out only at that point. The queues must therefore be filled, and the
 * reference registered, before DialogBoxParam is called.
 */
#include "ui/GKVWAboutFeature.h"

#include "driver/ExtensionStoredLists.h"
#include "driver/GOSServicesFactory.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/GDisplayStringAttribute.h"
#include "foundation/GDisplayableStringLoader.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "platform/win16/Dialogs.h"
#include "platform/win16/FarReferenceTable.h"
#include "platform/win16/MessageRecords.h"
#include "ui/GDlgItem.h"
#include "ui/GGuardian.h"
#include "ui/UIHelpers.h"

#include <algorithm>
#include <array>
#include <optional>

using namespace platform;

namespace {

constexpr UINT kVersionLabelId = 11015;
constexpr UINT kVersionNumberId = 11016;
constexpr UINT kBuildNoteId = 11017;
constexpr UINT kDialogNoteId = 11019;
constexpr UINT kDescriptionNoteId = 13620;
// The models whose version line shows the number.
constexpr std::array<std::int32_t, 6> kNumberedModels = {8001, 8002, 8003, 8006, 8007, 14113};

constexpr UINT kPreferencesAppliedId = 14110;
constexpr UINT kPreferencesNotAppliedId = 14111;
constexpr UINT kNoPreferencesId = 14112;
constexpr UINT kConfiguredAutomaticallyId = 14113;
constexpr UINT kNotConfiguredAutomaticallyId = 14114;
constexpr UINT kNotTriedAutomaticallyId = 14115;
constexpr UINT kLastConfigurationId = 14116;
constexpr UINT kDefaultConfigurationId = 14117;
constexpr UINT kUserConfigurationId = 14118;
constexpr UINT kAdministratorConfigurationId = 14119;

// The printer value a missing one reads as.
constexpr const char* kFailed = "FAILED";

// A line of exactly 79 characters passes whole; one of 80 loses its last.
std::string cut(std::string line) {
    if (line.size() > GKVWAboutFeature::kMaxLineLength) {
        line.resize(GKVWAboutFeature::kMaxLineLength);
    }
    return line;
}

// The text of the first string, or the second's text, a blank and the value.
std::string stateLine(const std::string& value, UINT errorId, UINT failedId, UINT doneId) {
    // Both words are matched whole and in capitals. Any other value, even an empty one, counts as
    // done and is appended to the third string.
    if (value == "ERROR") {
        return resourceString(errorId);
    }
    if (value == kFailed) {
        return resourceString(failedId);
    }
    return resourceString(doneId) + " " + value;
}

// An unknown type, including the "FAILED" of a missing value, ends as the default configuration.
UINT updateTypeStringId(const std::string& type) {
    if (type == "User") {
        return kUserConfigurationId;
    }
    if (type == "Auto") {
        return kConfiguredAutomaticallyId;
    }
    if (type == "Admin") {
        return kAdministratorConfigurationId;
    }
    return kDefaultConfigurationId;
}

// The dialog over the middle of its parent, its size kept.
void centreOverParent(HWND dialog) {
    const HWND parent = GetParent(dialog);
    if (parent == 0) {
        return;
    }
    RECT outer;
    RECT inner;
    GetWindowRect(parent, &outer);
    GetWindowRect(dialog, &inner);
    // Window rectangles are in screen coordinates. With a parent from 100 to 500 and a dialog 200
    // wide, x is 100 + (400 - 200) / 2 = 200. A dialog wider than its parent gives a negative
    // difference and overhangs it on both sides.
    const INT16 width = INT16(inner.right - inner.left);
    const INT16 height = INT16(inner.bottom - inner.top);
    const INT16 x = INT16(outer.left + (outer.right - outer.left - width) / 2);
    const INT16 y = INT16(outer.top + (outer.bottom - outer.top - height) / 2);
    MoveWindow(dialog, x, y, width, height, FALSE16);
}

// Each line in turn out of the list into the list box.
void moveLines(std::deque<std::string>& lines, HWND dialog, INT16 listId) {
    const GDlgItem list(dialog, listId);
    // The queues belong to the feature and are taken by reference, so removing each line here is
    // what empties them.
    while (!lines.empty()) {
        list.listAddString(lines.front());
        lines.pop_front();
    }
}

void initialiseDialog(HWND dialog, GKVWAboutFeature* feature) {
    centreOverParent(dialog);
    // A reference that does not resolve to a feature leaves the template's texts in place, and the
    // lists are disabled because nothing will fill them.
    if (feature == nullptr) {
        EnableWindow(GetDlgItem(dialog, GKVWAboutFeature::kExtensionList), FALSE16);
        EnableWindow(GetDlgItem(dialog, GKVWAboutFeature::kConfigurationList), FALSE16);
        return;
    }
    SetDlgItemText(dialog, GKVWAboutFeature::kVersionText, feature->versionLine().c_str());
    const std::string note = resourceString(kDialogNoteId);
    // Without a note string the control keeps the text it has from the template.
    if (!note.empty()) {
        SetDlgItemText(dialog, GKVWAboutFeature::kNoteText, note.c_str());
    }
    SetDlgItemText(dialog, GKVWAboutFeature::kPrinterNameText, feature->printerName().c_str());
    SetDlgItemText(dialog, GKVWAboutFeature::kPrinterDescriptionText,
                   feature->printerDescription().c_str());
    moveLines(feature->extensionLines(), dialog, GKVWAboutFeature::kExtensionList);
    moveLines(feature->configurationLines(), dialog, GKVWAboutFeature::kConfigurationList);
}

} // namespace

INT16 GKVWAboutFeature::showDialog(HWND parent, UINT templateId) {
    // Win16 calls the procedure through this thunk, which sets up the driver's data segment; it
    // has to last until the dialog has closed.
    const DLGPROC procedure = MakeProcInstance(&aboutDialogProcedure, driverInstance());
    // Both builders append without clearing first, so they count on the queues being empty when
    // showDialog starts.
    buildExtensionLines();
    buildConfigurationLines();
    FarReferenceTable& references = FarReferenceTable::global();
    // The reference fits the LONG creation parameter, and its kind is checked again when the
    // dialog procedure resolves it.
    const FARREF self = references.add(this, kFeatureKind);
    const INT16 result =
        DialogBoxParam(resourceInstance(), templateId, parent, procedure, LONG(self));
    // DialogBoxParam returns only after the dialog has ended, so the reference is no longer needed
    // here.
    references.remove(self);
    FreeProcInstance(procedure);
    // A dialog that could not be made leaves no line behind for the next one.
    extensionLines_.clear();
    configurationLines_.clear();
    return result;
}

void GKVWAboutFeature::buildExtensionLines() {
    const GAttributeComposite* records = extension::storedList(
        owner().settingsAccessor().composite(), kFurtherSettingsId, kExtensionRegistrationsId);
    // With no stored registrations the queue stays empty, and so does the list box.
    if (records == nullptr) {
        return;
    }
    const GCountedPtrVector& members = records->members();
    for (std::uint16_t i = 0; i < members.entries(); ++i) {
        const auto* record = dynamic_cast<const GAttributeComposite*>(members.at(i));
        if (record == nullptr) {
            continue;
        }
        const std::string name = settingTextOr(record, kExtensionNameId);
        // A record without a name is left out altogether, separator included.
        if (name.empty()) {
            continue;
        }
        extensionLines_.push_back(cut(name + "   " + settingTextOr(record, kExtensionSubtitleId)));
        extensionLines_.push_back(cut("   " + settingTextOr(record, kExtensionOwnerId)));
        extensionLines_.push_back(
            cut("   Extension support: " + settingTextOr(record, kExtensionSupportId)));
        extensionLines_.push_back(cut("   " + settingTextOr(record, kExtensionNoteId)));
        // At 70 characters the separator is below the 79 limit and needs no cut.
        extensionLines_.push_back(std::string(kSeparatorLength, '-'));
    }
}

void GKVWAboutFeature::buildConfigurationLines() {
    GSettingsAccessor settings = owner().settingsAccessor();
    if (settings.getIntOr(kSecondQueryFlagId, 0) == 1) {
        // The ids go in the order error, failed, done: "ERROR" reads as not tried, "FAILED" as not
        // configured, and anything else as configured, followed by the value.
        configurationLines_.push_back(
            stateLine(printerText("EACLastUpdate"), kNotTriedAutomaticallyId,
                      kNotConfiguredAutomaticallyId, kConfiguredAutomaticallyId));
    }
    if (settings.getIntOr(kFirstQueryFlagId, 0) == 1) {
        configurationLines_.push_back(stateLine(printerText("DMCLastUpdate"), kNoPreferencesId,
                                                kPreferencesNotAppliedId, kPreferencesAppliedId));
    }
    // This line and the next are added whatever the flags say, so the list holds two to four
    // lines. A missing date shows as the word "FAILED".
    configurationLines_.push_back(resourceString(kLastConfigurationId) + " " +
                                  printerText("LastUpdated"));
    configurationLines_.push_back(
        resourceString(updateTypeStringId(printerText("LastUpdateType"))));
}

std::string GKVWAboutFeature::versionLine() {
    // A missing model reads as 0, which is not among the numbered ones, so the number is left out.
    const std::int32_t model = owner().settingsAccessor().getIntOr(kModelBundleId, 0);
    std::string line = resourceString(kVersionLabelId);
    if (std::find(kNumberedModels.begin(), kNumberedModels.end(), model) != kNumberedModels.end()) {
        line += resourceString(kVersionNumberId);
    }
    line += " " + resourceString(kBuildNoteId);
    if (owner().deviceDataAccessor().getIntOr(kExtensionsSwitchId, 0) == 1) {
        line += " (ZOR 2.0)";
    }
    return line;
}

std::string GKVWAboutFeature::printerName() {
    return displayText(kPrinterDisplayNameId);
}

std::string GKVWAboutFeature::printerDescription() {
    std::string text = displayText(kPrinterDescriptionId);
    const std::string note = resourceString(kDescriptionNoteId);
    // The dash is added only together with a note, so a description without one stands alone.
    if (!note.empty()) {
        text += " - " + note;
    }
    return text;
}

std::string GKVWAboutFeature::displayText(std::int32_t key) {
    // An absent setting and one of another class both end as a null pointer here, and so as an
    // empty text.
    const auto* attribute = dynamic_cast<const GDisplayStringAttribute*>(
        owner().settingsAccessor().findOfClass(key, GDisplayStringAttribute::kClassId));
    if (attribute == nullptr) {
        return {};
    }
    return GDisplayableStringLoader(resourceInstance(), &attribute->displayString()).text();
}

std::string GKVWAboutFeature::printerText(const char* name) const {
    GOSServicesFactory* services = GOSServicesFactory::instance();
    GDriver* host = owner().hostInterface();
    // Without services or a host the result is the same "FAILED" as for a missing value, so
    // callers have one case to handle.
    return services != nullptr && host != nullptr ? services->getPrinterString(*host, name, kFailed)
                                                  : std::string(kFailed);
}

BOOL aboutDialogProcedure(HWND dialog, UINT message, WORD wParam, LONG lParam) {
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLong(dialog, DWL_USER, lParam);
        initialiseDialog(dialog, FarReferenceTable::global().resolveAs<GKVWAboutFeature>(
                                     FARREF(lParam), GKVWAboutFeature::kFeatureKind));
        // TRUE16 lets Windows give the focus to the dialog's first suitable control.
        return TRUE16;
    case WM_DRAWITEM: {
        const HWND logo = GetDlgItem(dialog, GKVWAboutFeature::kLogoButton);
        const std::optional<DrawItem> record = drawItemOf(lParam);
        // Only a whole redraw of the logo button paints; other draw requests fall through to
        // FALSE16.
        if (logo != 0 && record && record->controlId == UINT(GKVWAboutFeature::kLogoButton) &&
            record->itemAction == ODA_DRAWENTIRE) {
            paintBitmapInWindow(logo, GKVWAboutFeature::kLogoPicture, GKVWAboutFeature::kLogoMask,
                                0, 2);
        }
        return FALSE16;
    }
    case WM_COMMAND:
        // In Win16 wParam is the control id alone, so it can be compared directly. The id passed
        // to EndDialog becomes the result of showDialog.
        if (wParam == IDOK || wParam == IDCANCEL) {
            EndDialog(dialog, INT16(wParam));
            return TRUE16;
        }
        return FALSE16;
    default:
        return FALSE16;
    }
}
