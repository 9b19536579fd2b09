/*
 * Translates installed hardware and the printer model between the library's "physical" features
 * and the installed options. Texts cross between the library's wide characters and the narrow
 * string settings through narrowText and exportText. Some translators reach beyond their own
 * setting: the bundle, paper-source and accessory-unit translators consult the driver or its
 * printer configuration, and the output-bin, memory and tray imports adjust related settings that
 * depend on the new value. Row and numeric translators leave the basic transfer to their base
 * classes and add just these follow-up steps.
 */
#include "config/GDMCInstallableOptionTranslators.h"

#include "config/DMCAccessoryParts.h"
#include "config/GDMCLibrary.h"
#include "driver/GDriver.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/GConfiguration.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/MPersistentIterator.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "media/GPaperHandlingDevice.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <string>

namespace {

constexpr const char16_t* kBundlesPath = u"physical/Bundles";
// The buffer of the texts of this group: 256 bytes, 127 units and the ending unit.
constexpr std::uint32_t kTextBufferUnits = 128;
// The narrow buffer between the library and a string setting: at most 127 characters.
constexpr std::size_t kNarrowBytes = 128;

// The printer models of the model data this driver comes with.
constexpr DMCNameRow kBundleRows[] = {
    {"QX Lumotype K4410", u"QX Lumotype K4410"},
    {"QX Lumotype K4410 Series PCL6", u"QX Lumotype K4410 Series PCL6"},
    {"QX Lumotype K4410 Series PCL5e", u"QX Lumotype K4410 Series PCL5e"},
    {"QX Lumotype K4410 Series PS", u"QX Lumotype K4410 Series PS"},
};

constexpr DMCRow kTray1Rows[] = {{0, u"NotInstalled"}, {1, u"Installed"}};
const DMCRowRule kTray1Rule{u"physical/Tray1",  u"physical/Tray1", kInstalledOptionsId, 974, 255,
                            DMCRecordKind::none};

const DMCNumericRule kMemoryRule{u"physical/Memory", u"physical/Memory", kInstalledOptionsId, 925,
                                 64};

// Ties a feature name, by which the constructor picks the row, to its path and setting. The
// setting id has a second use on export, where it identifies the matching option records of the
// printer configuration.
struct AccessoryUnitRow {
    std::int32_t settingId;
    const char16_t* featureName;
    const char16_t* path;
};
constexpr AccessoryUnitRow kAccessoryUnitRows[] = {
    {1205, u"QXPostInsertionKit", u"physical/QXPostInsertionKit"},
    {1203, u"QXPunchUnitType", u"physical/QXPunchUnitType"},
};

// The library's text through the narrow buffer.
std::string narrowText(GDMCLibrary& library, const char16_t* text) {
    std::array<char, kNarrowBytes> narrow;
    narrow.fill(0x20);
    narrow.back() = 0;
    library.wideToChar(narrow.data(), text, kNarrowBytes);
    // The length is bounded by the array, so the read ends inside it even if the conversion left
    // no ending zero.
    return std::string(narrow.data(), ::strnlen(narrow.data(), kNarrowBytes));
}

// Hands the text to the library under the path (an empty text as emptyName, when given): 1, or
// 0 with nothing handed over when the text does not fit the narrow buffer, where cutting it
// would name another value.
std::int16_t exportText(GDMCLibrary& library, const char16_t* path, const std::string& text,
                        const char16_t* emptyName) {
    // 127 characters are the longest text that still leaves room for the ending zero; 128 are
    // refused.
    if (text.size() >= kNarrowBytes) {
        return 0;
    }
    // Zero-filled, so the copied text is ended without a separate step.
    std::array<char, kNarrowBytes> narrow{};
    std::copy(text.begin(), text.end(), narrow.begin());
    DMCValueBuffer wide(kTextBufferUnits);
    library.charToWide(wide.data(), narrow.data(), wide.capacity());
    // With a null emptyName an empty text is handed over as it is, not replaced by a name.
    library.setExport(path, text.empty() && emptyName != nullptr ? emptyName : wide.data());
    return 1;
}

// The direct member of the node under the id, or null.
const MPersistent* directMember(const MPersistent& node, std::int32_t id) {
    const MPersistent* found = nullptr;
    // The callback returns false to end the walk, so the first member with the id wins and later
    // ones are not looked at.
    forEachMemberWhile(&node, [&](const MPersistent& member) {
        found = member.objectId() == id ? &member : nullptr;
        return found == nullptr;
    });
    return found;
}

// Exact comparison of a wide text with a narrow one, without the library's conversion. "ABC"
// against "AB" passes the loop but fails at the end, where wide[2] is 'C' and not zero.
bool sameText(const char16_t* wide, std::string_view narrow) {
    std::size_t i = 0;
    for (; i < narrow.size(); ++i) {
        // The step through unsigned char keeps bytes above 127 from being sign-extended to a
        // different wide unit. A shorter wide text fails here at its ending zero, before anything
        // behind it is read.
        if (wide[i] != char16_t(static_cast<unsigned char>(narrow[i]))) {
            return false;
        }
    }
    return wide[i] == 0;
}

GConfiguration* configurationOf(const GDriver* driver) {
    return driver != nullptr ? driver->printerConfiguration() : nullptr;
}

} // namespace

GDMCBundleTranslator::GDMCBundleTranslator(GDMCLibrary* library, GDriver* driver)
    : GDMCTranslator(library), driver_(driver), rowCount_(std::uint16_t(std::size(kBundleRows))) {}

// The setting is not written here; the driver is asked to select the entry by its driver name and
// is given root. A known model gives 1 even without a driver or root, an unknown one gives 0.
std::int16_t GDMCBundleTranslator::importValue(MPersistent* root, MPersistent*) {
    DMCValueBuffer buffer(kTextBufferUnits);
    if (library()->setContext(kBundlesPath) == 0) {
        return 0;
    }
    library()->get(nullptr, buffer.data(), buffer.capacity());
    for (const DMCNameRow& row : kBundleRows) {
        if (wideEquals(row.libraryName, buffer.data())) {
            if (driver_ != nullptr && root != nullptr) {
                driver_->selectNamedEntry(row.driverName, *root);
            }
            return 1;
        }
    }
    return 0;
}

// Goes from the model number in the installed options to the record with that number in the
// printer configuration, from there to the record's name, and from the name to the library's text.
// The answer is 0 if a link of this chain is missing.
std::int16_t GDMCBundleTranslator::exportValue(MPersistent* root) {
    const GValueAttribute* model = findValue(root, kInstalledOptionsId, kModelBundleId);
    const MPersistent* models = findSetting(configurationOf(driver_), kNamedEntriesId);
    if (model == nullptr || models == nullptr) {
        return 0;
    }
    const MPersistent* record = nullptr;
    forEachMemberWhile(models, [&](const MPersistent& member) {
        std::int16_t id = 0;
        // The number is looked up among the record's direct members, so one nested deeper in the
        // record is not taken for its own.
        if (attributeValue(directMember(member, kModelBundleId), id) && id == model->value()) {
            record = &member;
        }
        return record == nullptr;
    });
    if (record == nullptr) {
        return 0;
    }
    const auto* name = dynamic_cast<const GStringAttribute*>(directMember(*record, kEntryNameId));
    // A record without a name gives an empty string, which equals none of the table's names.
    const std::string modelName = name != nullptr ? name->value() : std::string();
    for (const DMCNameRow& row : kBundleRows) {
        if (modelName == row.driverName) {
            library()->setExport(kBundlesPath, row.libraryName);
            return 1;
        }
    }
    return 0;
}

// The default form is for paper sources. The output bins reuse the class with another setting,
// path and text for "nothing fitted".
GDMCOPSTranslator::GDMCOPSTranslator(GDMCLibrary* library, GDriver* driver)
    : GDMCOPSTranslator(library, driver, 315, u"physical/OptionalPaperSources", u"None") {}

GDMCOPSTranslator::GDMCOPSTranslator(GDMCLibrary* library, GDriver* driver, std::int32_t settingId,
                                     const char16_t* path, const char16_t* noneName)
    : GDMCTranslator(library), driver_(driver), settingId_(settingId), path_(path),
      noneName_(noneName) {}

// Stores the library's text in the string setting, then lets a derived class react, then marks the
// matching paper handling device. Answers 1 once the text is stored, whether or not a device has
// that name.
std::int16_t GDMCOPSTranslator::importValue(MPersistent* root, MPersistent*) {
    const auto* installed = findSettingAs<GAttributeComposite>(root, kInstalledOptionsId);
    auto* setting =
        installed != nullptr ? findSettingAs<GStringAttribute>(installed, settingId_) : nullptr;
    if (setting == nullptr) {
        return 0;
    }
    DMCValueBuffer buffer(kTextBufferUnits);
    if (library()->setContext(path_) == 0) {
        return 0;
    }
    library()->get(nullptr, buffer.data(), buffer.capacity());
    const std::string text = narrowText(*library(), buffer.data());
    // "Nothing fitted" is stored as an empty string; exportValue turns an empty string back into
    // noneName_.
    setting->setValue(wideEquals(buffer.data(), noneName_) ? std::string() : text);
    // The hook gets the library's own text and not the stored one, so a derived class still sees
    // the name for "nothing fitted".
    afterImport(root, buffer.data());
    forEachMemberWhile(driver_ != nullptr ? driver_->paperHandlingDevices() : nullptr,
                       [&](MPersistent& member) {
                           auto* device = dynamic_cast<GPaperHandlingDevice*>(&member);
                           // Devices are matched by name against the value just stored, so the
                           // setting has to be written first. The walk ends at the first match,
                           // and the flags of other devices are left as they are.
                           if (device == nullptr || device->name() != setting->value()) {
                               return true;
                           }
                           device->setInstalled(1);
                           return false;
                       });
    return 1;
}

std::int16_t GDMCOPSTranslator::exportValue(MPersistent* root) {
    const auto* installed = findSettingAs<GAttributeComposite>(root, kInstalledOptionsId);
    const auto* setting =
        installed != nullptr ? findSettingAs<GStringAttribute>(installed, settingId_) : nullptr;
    if (setting == nullptr) {
        return 0;
    }
    return exportText(*library(), path_, setting->value(), noneName_);
}

GDMCAccOutBinsTranslator::GDMCAccOutBinsTranslator(GDMCLibrary* library, GDriver* driver)
    : GDMCOPSTranslator(library, driver, 316, u"physical/AccessoryOutputBins", u"NotInstalled") {}

// Compares the raw library text, so "NotInstalled" matches no part unless the list itself contains
// it. Settings 311 and 981 are only ever raised to 1 here and never cleared.
void GDMCAccOutBinsTranslator::afterImport(MPersistent* root, const char16_t* text) {
    // Any of the part numbers is an installed output accessory; the third also sets 981.
    for (std::size_t i = 0; i < kDMCAccessoryParts.size(); ++i) {
        if (!sameText(text, kDMCAccessoryParts[i])) {
            continue;
        }
        if (GValueAttribute* stapler = findValue(root, kInstalledOptionsId, 311)) {
            stapler->setValue(1);
        }
        GValueAttribute* second = findValue(root, kInstalledOptionsId, 981);
        // Index 2 is the third entry of kDMCAccessoryParts, so this depends on the order of that
        // list.
        if (i == 2 && second != nullptr) {
            second->setValue(1);
        }
    }
}

GDMCMemoryTranslator::GDMCMemoryTranslator(GDMCLibrary* library)
    : GDMCNumericTranslator(library, kMemoryRule) {}

// Each added unit of memory adds 50 to the work space, and the result is cut to whole hundreds.
// With a work space of 2050 and memory going from 64 to 128, 20 + 64 * 50 / 100 = 52, which gives
// 5200; the odd 50 is dropped.
std::int16_t dmcWorkSpace(std::int16_t workSpace, std::int16_t oldMemory, std::int16_t memory) {
    const std::int32_t hundreds = workSpace / 100 + ((std::int32_t{memory} - oldMemory) * 50) / 100;
    // The sum is formed in 32 bits and limited before it is narrowed. A work space of 1000 with
    // memory falling from 128 to 64 comes to -2200 and becomes 0; 30000 with 128 added comes to
    // 36400 and becomes 32767.
    return std::int16_t(std::clamp<std::int32_t>(hundreds * 100, 0, 32767));
}

std::int16_t GDMCMemoryTranslator::importValue(MPersistent* root, MPersistent* changed) {
    const GValueAttribute* memory = findValue(root, kInstalledOptionsId, 925);
    if (memory == nullptr) {
        return 0;
    }
    // Has to be taken before the base import, which replaces the value; the work space is computed
    // from the difference. The later memory->value() relies on the base import changing this same
    // member in place.
    const std::int16_t old = memory->value();
    if (GDMCNumericTranslator::importValue(root, changed) == 0) {
        return 0;
    }
    // A missing work space setting does not fail the import, as the memory itself has been taken
    // over by then.
    if (GValueAttribute* workSpace = findValue(root, kInstalledOptionsId, 307)) {
        workSpace->setValue(dmcWorkSpace(workSpace->value(), old, memory->value()));
        if (changed != nullptr) {
            changed->insert(workSpace->deepCopy());
        }
    }
    return 1;
}

GDMCTray1InstalledTranslator::GDMCTray1InstalledTranslator(GDMCLibrary* library)
    : GDMCRowTranslator(library, kTray1Rule, kTray1Rows) {}

// Setting 274 follows the tray: 8 when 974 is 1, otherwise 7, also when 974 is missing. This
// happens whatever the import's result was, so 274 is brought into line with a tray value that did
// not change.
std::int16_t GDMCTray1InstalledTranslator::afterImport(MPersistent* root, MPersistent*,
                                                       std::int16_t result) {
    const GValueAttribute* installed = findValue(root, kInstalledOptionsId, 974);
    if (GValueAttribute* role = findValue(root, kInstalledOptionsId, 274)) {
        role->setValue(installed != nullptr && installed->value() == 1 ? 8 : 7);
    }
    return result;
}

GDMCScaleFromLargerPaperTranslator::GDMCScaleFromLargerPaperTranslator(GDMCLibrary* library)
    : GDMCTranslator(library) {}

std::int16_t GDMCScaleFromLargerPaperTranslator::importValue(MPersistent* root, MPersistent*) {
    GValueAttribute* setting = findValue(root, kInstalledOptionsId, 915);
    if (setting == nullptr) {
        return 0;
    }
    DMCValueBuffer buffer(kTextBufferUnits);
    if (library()->setContext(u"physical/ScaleFromLargePaper") == 0) {
        return 0;
    }
    library()->get(nullptr, buffer.data(), buffer.capacity());
    // Any text other than "TRUE" counts as off, so an unknown answer stores 0 and does not keep
    // the old value.
    setting->setValue(wideEquals(buffer.data(), u"TRUE") ? 1 : 0);
    return 1;
}

std::int16_t GDMCScaleFromLargerPaperTranslator::exportValue(MPersistent* root) {
    const GValueAttribute* setting = findValue(root, kInstalledOptionsId, 915);
    if (setting == nullptr) {
        return 0;
    }
    library()->setExport(u"physical/ScaleFromLargePaper",
                         setting->value() == 1 ? u"TRUE" : u"FALSE");
    return 1;
}

GDMCAccessoryUnitsTranslator::GDMCAccessoryUnitsTranslator(GDMCLibrary* library,
                                                           const char16_t* featureName,
                                                           GDriver* driver)
    : GDMCTranslator(library), driver_(driver),
      rowCount_(std::uint16_t(std::size(kAccessoryUnitRows))) {
    // A feature name outside the table picks no row, and the import and export both answer 0 while
    // path_ is null.
    for (const AccessoryUnitRow& row : kAccessoryUnitRows) {
        if (wideEquals(row.featureName, featureName)) {
            settingId_ = row.settingId;
            path_ = row.path;
            break;
        }
    }
}

// Serves two forms of the same setting. A number records just whether a unit is present, 0 or 1; a
// string records which one it is, empty for none.
std::int16_t GDMCAccessoryUnitsTranslator::importValue(MPersistent* root, MPersistent* changed) {
    const auto* installed = findSettingAs<GAttributeComposite>(root, kInstalledOptionsId);
    if (installed == nullptr || path_ == nullptr) {
        return 0;
    }
    DMCValueBuffer buffer(255);
    if (library()->setContext(path_) == 0) {
        return 0;
    }
    library()->get(nullptr, buffer.data(), buffer.capacity());
    MPersistent* setting = findSetting(installed, settingId_);
    if (setting == nullptr) {
        return 0;
    }
    const bool none = wideEquals(buffer.data(), u"None") != 0;
    // The class id is checked before each static_cast, which makes no check of its own. A setting
    // of another class is left alone and gives 0.
    if (setting->isA() == GValueAttribute::kClassId) {
        static_cast<GValueAttribute*>(setting)->setValue(none ? 0 : 1);
    } else if (setting->isA() == GStringAttribute::kClassId) {
        static_cast<GStringAttribute*>(setting)->setValue(
            none ? std::string() : narrowText(*library(), buffer.data()));
    } else {
        return 0;
    }
    if (changed != nullptr) {
        changed->insert(setting->deepCopy());
    }
    return 1;
}

// A string setting already names the unit and can go straight out. A nonzero number does not, so
// the name has to be found in the printer configuration.
std::int16_t GDMCAccessoryUnitsTranslator::exportValue(MPersistent* root) {
    const auto* installed = findSettingAs<GAttributeComposite>(root, kInstalledOptionsId);
    const MPersistent* setting =
        installed != nullptr && path_ != nullptr ? findSetting(installed, settingId_) : nullptr;
    if (setting == nullptr) {
        return 0;
    }
    if (setting->isA() == GStringAttribute::kClassId) {
        return exportText(*library(), path_, static_cast<const GStringAttribute*>(setting)->value(),
                          u"none");
    }
    if (setting->isA() != GValueAttribute::kClassId) {
        return 0;
    }
    // "None" needs no name from the configuration, so it is exported before the driver is
    // consulted.
    if (static_cast<const GValueAttribute*>(setting)->value() == 0) {
        library()->setExport(path_, u"none");
        return 1;
    }
    const MPersistent* feeder = findSetting(configurationOf(driver_), kFeederConfigurationId);
    const MPersistent* accessories = findSetting(feeder, kOptionEntriesId);
    std::int16_t sent = 0;
    // Looks for option records whose flag equals this translator's setting id, such as 1203 for
    // the punch unit, and exports their model name. The walk does not stop at a match, so with
    // several matching records each name is handed over in turn under the same path.
    forEachMember(accessories, [&](const MPersistent& record) {
        std::int16_t unit = 0;
        const auto* value = findSettingAs<GStringAttribute>(&record, kOptionModelNameId);
        // exportText comes last in the condition, so nothing is handed over for a record that
        // fails an earlier test. A name too long for the narrow buffer does not count as sent.
        if (attributeValue(findSetting(&record, kOptionFlagMemberId), unit) && unit == settingId_ &&
            value != nullptr && exportText(*library(), path_, value->value(), nullptr) != 0) {
            sent = 1;
        }
    });
    return sent;
}
