/*
 * Translates paper source and media type between library names and what the driver stores: a tray
 * id for the one, a name string for the other. The source kind picks a setting id and a library
 * path from a small table, and the rest of the work runs on those two. Trays take two steps, from
 * library name to driver tray name through the rows, then to an id through the installed input
 * devices, so the result depends on the printer's configuration. Importing the job's kind can also
 * overwrite the companion settings. Export takes the same steps in reverse.
 */
#include "config/GDMCPaperSourceTranslators.h"

#include "config/GDMCLibrary.h"
#include "driver/GDriver.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/MPersistentIterator.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "media/GPaperHandlingDevice.h"
#include "media/GPaperPathAttribute.h"

#include <cstring>
#include <iterator>

namespace {

// The tray id of automatic selection, and its library name.
constexpr std::int16_t kAutoSelect = 19;
// Import tests for this name before any tray lookup and export starts from it, so automatic
// selection needs no matching device.
constexpr const char16_t* kPrinterSelect = u"PrinterSelect";
constexpr std::uint32_t kBufferUnits = 255;

// Import searches the library names and export the driver names, and the first hit ends the
// search. On export the driver name must equal the device's tray name character for character:
// "Tray 4" has a space, "Tray4_500" has none.
constexpr DMCNameRow kTrayRows[] = {
    {"Auto Select", u"PrinterSelect"},
    {"Envelope Feeder", u"EnvFeed"},
    {"Manual Feed", u"ManualFeed"},
    {"Tray 1", u"Tray1"},
    {"Tray 2", u"Tray2"},
    {"Tray2_500", u"Tray2_500"},
    {"Tray 3", u"Tray3"},
    {"Tray3_500", u"Tray3_500"},
    {"Tray3_250", u"Tray3_250"},
    {"Tray3_1500", u"Tray3_1500"},
    {"Tray4_500", u"Tray4_500"},
    {"Tray4_1500", u"Tray4_1500"},
    {"Tray4_2000", u"Tray4_2000"},
    {"Tray 4", u"Tray4"},
    {"Tray 5", u"Tray5"},
    {"Tray 6", u"Tray6"},
    {"Tray 7", u"Tray7"},
    {"Tray 8", u"Tray8"},
    {"Tray 9", u"Tray9"},
    {"Tray 10", u"Tray10"},
    {"Tray 11", u"Tray11"},
    {"Tray 12", u"Tray12"},
};
// A row added or dropped without a change to this count stops the build.
static_assert(std::size(kTrayRows) == 22);

// Several driver names appear more than once, so the order of the rows matters on export: "Heavy"
// is offered to the library as HEAVY_GP first, and as HEAVY if that is not accepted. On import
// both names give "Heavy", so the difference between them is not kept in the setting.
constexpr DMCNameRow kMediaTypeRows[] = {
    {"", u"AUTO"},
    {"Plain", u"PLAIN"},
    {"PremIJBright", u"QX_PREM_INKJET_BRIGHT"},
    {"PremIJPaper", u"QX_PREM_INKJET_PAPER"},
    {"PremIJHeavy", u"QX_PREM_INKJET_HEAVY_WEIGHT_PAPER"},
    {"PremIJTrans", u"QX_PREM_TRANSPARENCY"},
    {"PremIJPhoto", u"QX_PREM_PHOTO_PAPER"},
    {"IJPhoto", u"QX_PHOTO_PAPER"},
    {"BrochGloss", u"QX_PROFESSIONAL_BROCHURE_GLOSSY"},
    {"BrochMatte", u"QX_PROFESSIONAL_BROCHURE_MATTE"},
    {"PremPLTrans", u"QX_PREM_PLUS_TRANSPARENCY"},
    {"Preprinted", u"PREPRINTED"},
    {"Letterhead", u"LETTERHEAD"},
    {"Transparency", u"TRANSPARENCY"},
    {"Prepunched", u"PREPUNCHED"},
    {"Labels", u"LABELS"},
    {"Bond", u"BOND"},
    {"Recycled", u"RECYCLED"},
    {"Color", u"COLOR"},
    {"Card Stock", u"CARDSTOCK_GP"},
    {"Card Stock", u"CARDSTOCK"},
    {"Rough", u"ROUGH"},
    {"Heavy", u"HEAVY_GP"},
    {"Light", u"LIGHT_GP"},
    {"Gloss", u"GLOSS"},
    {"Heavy", u"HEAVY"},
    {"Light", u"LIGHT"},
    {"Heavy Gloss", u"HEAVY_GLOSSY"},
    {"NQX Heavy Gloss", u"NON_QX_HEAVY_GLOSSY"},
    {"Heavy Gloss", u"HEAVY_GLOSSY_GP"},
    {"Gloss Film", u"GLOSSY_FILM"},
    {"Type28lb1", u"28_LB_TYPE1"},
    {"Type28lb2", u"28_LB_TYPE2"},
    {"Envelope", u"ENVELOPE"},
    {"Gloss", u"GLOSSY(75_105GM2)"},
    {"Light", u"LIGHT"},
    {"Heavy Gloss", u"HEAVY_GLOSSY"},
    {"Extra Heavy", u"QX_PREMIUM_COVER"},
    {"Extra Heavy Gloss", u"QX_PREMIUM_PLUS"},
    {"Light Gloss", u"GLOSSY_75_TO_105"},
    {"Heavy Envelope", u"HEAVY_ENVELOPE"},
    {"PPLPhotGlos", u"QX_PREMIUM_PLUS_PHOTO_PAPER_GLOSSY"},
    {"PPLPhotMatte", u"QX_PREMIUM_PLUS_PHOTO_PAPER_MATTE"},
    {"ClrFastPhotoGloss", u"QX_COLORFAST_PHOTO_PAPER_GLOSSY"},
    {"PhotoSemiGloss", u"QX_PHOTO_QUALITY_PAPER_SEMI_GLOSS"},
    {"PhotoMatte", u"QX_PHOTO_QUALITY_PAPER_MATTE"},
    {"PhotoGloss", u"QX_PHOTO_PAPER_GLOSSY"},
    {"PremPhotoGloss", u"QX_PREMIUM_PHOTO_PAPER_GLOSSY"},
    {"EDPhotoSemiGloss", u"QX_EVERYDAY_PHOTO_PAPER_SEMI_GLOSS"},
    {"EDPhotoMatte", u"QX_EVERYDAY_PHOTO_PAPER_MATTE"},
    {"PremIJPaper", u"QX_PREMIUM_PAPER"},
    {"Extra Heavy", u"EXTRA_HEAVY"},
    {"Intermediate", u"INTERMEDIATE"},
    {"High Gloss Images", u"HIGH_GLOSS"},
    {"Vellum", u"VELLUM"},
    {"Tab", u"TAB"},
    {"Extra Heavy Gloss", u"EXTRA_HEAVY_GLOSSY"},
    {"Custom", u"CUSTOM"},
};
static_assert(std::size(kMediaTypeRows) == 58);

// The setting and library path of each kind, tray and media type.
struct DMCKindRow {
    std::int32_t settingId;
    const char16_t* path;
};
// Both tables are indexed by DMCSourceKind, so their rows must stay in the order job, other pages,
// back cover. Row 0 also serves as the test for the job's kind and as the setting a lock is
// recorded under.
constexpr DMCKindRow kTrayKinds[] = {
    {258, u"printing/InputBin"},
    {263, u"printing/UseDiffFirstPageChoice/InputBinRest"},
    {921, u"printing/UseDiffFirstPageChoice/BackCoverChoice/BackCoverTrayChoice"},
};
constexpr DMCKindRow kMediaTypeKinds[] = {
    {261, u"printing/MediaType"},
    {262, u"printing/UseDiffFirstPageChoice/MediaTypeRest"},
    {973, u"printing/UseDiffFirstPageChoice/BackCoverChoice/BackCoverMediaTypeSetting"},
};
// The settings that follow the job's tray and the job's media type.
constexpr std::int32_t kTrayCompanions[] = {263, 921, 1212, 1214, 1216, 1217};
// The first id of either list is also the one companionsFollow looks for; the others are looked up
// one by one and skipped when absent.
constexpr std::int32_t kMediaTypeCompanions[] = {262, 973, 1213, 1215};

// A kind outside the table falls back to the job's row. The cast to an unsigned type covers
// negative values too: -1 becomes a huge index and fails the same test as 3.
const DMCKindRow& kindRow(const DMCKindRow (&rows)[3], DMCSourceKind kind) {
    const auto index = std::size_t(kind);
    return index < std::size(rows) ? rows[index] : rows[0];
}

// The companions follow while the first page is not different (264 = 0) and the first
// companion exists.
bool companionsFollow(const MPersistent* root, std::int32_t firstCompanion) {
    // A missing 264 counts as not following, so the companions are left alone unless the setting
    // is there and holds 0.
    const auto* different = findSettingAs<GValueAttribute>(root, kDifferentFirstPageId);
    return different != nullptr && different->value() == 0 &&
           findSetting(root, firstCompanion) != nullptr;
}

// Hands each tray of the installed input devices (device id 0) of the printer configuration
// to the visitor, devices and trays in order, while it answers true.
template <class Visit> void forEachInputTray(const GDriver* driver, Visit visit) {
    const MPersistent* devices = driver != nullptr ? driver->paperHandlingDevices() : nullptr;
    // Carries the visitor's answer out of the inner loop. Without it a false would end the trays
    // of one device, and the outer loop would go on to the next device.
    bool going = true;
    forEachMemberWhile(devices, [&](const MPersistent& member) {
        const auto* device = dynamic_cast<const GPaperHandlingDevice*>(&member);
        // Answering true passes over this member and keeps the walk going; false would hide the
        // devices after it.
        if (device == nullptr || device->isInstalled() == 0 ||
            device->id() != GPaperHandlingDevice::kInputDevice) {
            return true;
        }
        forEachMemberWhile(device, [&](const MPersistent& inner) {
            const auto* tray = dynamic_cast<const GPaperPathAttribute*>(&inner);
            // Members that are not trays count as true, so they neither reach the visitor nor stop
            // the walk.
            going = tray == nullptr || visit(*tray);
            return going;
        });
        return going;
    });
}

} // namespace

// Setting id and path come from the same row, so they belong together for any kind. The driver is
// kept as a plain pointer and read at each tray lookup, so it must stay alive as long as the
// translator is used.
GDMCSrcTrayChoiceTranslator::GDMCSrcTrayChoiceTranslator(GDMCLibrary* library, GDriver* driver,
                                                         DMCSourceKind kind)
    : GDMCTranslator(library), driver_(driver), settingId_(kindRow(kTrayKinds, kind).settingId),
      path_(kindRow(kTrayKinds, kind).path), rowCount_(std::uint16_t(std::size(kTrayRows))) {}

std::int16_t GDMCSrcTrayChoiceTranslator::trayIdNamed(const char* name) const {
    std::int16_t exact = 0;
    std::int16_t containing = 0;
    bool foundExact = false;
    bool foundContaining = false;
    forEachInputTray(driver_, [&](const GPaperPathAttribute& tray) {
        // The name is compared as a C string with a std::string, so it must not be null.
        if (tray.name() == name) {
            exact = tray.id();
            foundExact = true;
            return false;
        }
        // A partial match is remembered but does not end the walk, since an exact one may follow.
        // Looking for "Tray 1" among "Tray 10" and "Tray 1", in that order, the first is noted and
        // the second then matches exactly and wins.
        if (!foundContaining && tray.name().find(name) != std::string::npos) {
            containing = tray.id();
            foundContaining = true;
        }
        return true;
    });
    return foundExact ? exact : foundContaining ? containing : kAutoSelect;
}

std::int16_t GDMCSrcTrayChoiceTranslator::importValue(MPersistent* root, MPersistent* changed) {
    auto* setting = findSettingAs<GValueAttribute>(root, settingId_);
    if (setting == nullptr) {
        return 0;
    }
    DMCValueBuffer buffer(kBufferUnits);
    // The context has to be set before the read below, which names no path of its own. Up to this
    // point nothing has been changed, so both early returns leave the root as it was.
    if (library()->setContext(path_) == 0) {
        return 0;
    }
    library()->get(nullptr, buffer.data(), buffer.capacity());
    // PrinterSelect goes straight to 19. Another name is first turned into a driver name, "Tray2"
    // into "Tray 2", and the id is then whatever the installed device gives that tray.
    std::int16_t trayId = kAutoSelect;
    if (!wideEquals(buffer.data(), kPrinterSelect)) {
        const char* driverName = "";
        for (const DMCNameRow& row : kTrayRows) {
            if (wideEquals(row.libraryName, buffer.data())) {
                driverName = row.driverName;
                break;
            }
        }
        trayId = trayIdNamed(driverName);
    }
    setting->setValue(trayId);
    // The list gets a copy taken after the new value is set, so it carries that value while the
    // root keeps its own object.
    if (changed != nullptr) {
        changed->insert(setting->deepCopy());
    }
    // The job's kind alone spreads its value. With 264 = 0, 263 present and a tray id of 4, those
    // of the companions that exist are set to 4 and listed as changes of their own.
    if (settingId_ == kTrayKinds[0].settingId && companionsFollow(root, kTrayCompanions[0])) {
        for (const std::int32_t id : kTrayCompanions) {
            if (auto* companion = findSettingAs<GValueAttribute>(root, id)) {
                companion->setValue(trayId);
                if (changed != nullptr) {
                    changed->insert(companion->deepCopy());
                }
            }
        }
    }
    recordLock(root, path_, std::int16_t(kTrayKinds[0].settingId), buffer);
    return 1;
}

std::int16_t GDMCSrcTrayChoiceTranslator::exportValue(MPersistent* root) {
    const auto* setting = findSettingAs<GValueAttribute>(root, settingId_);
    if (setting == nullptr) {
        return 0;
    }
    // The name stays PrinterSelect if the id is 19, if no installed input tray has the id, or if
    // that tray's name is not in the rows. The result is 1 in these cases too.
    const char16_t* name = kPrinterSelect;
    if (setting->value() != kAutoSelect) {
        forEachInputTray(driver_, [&](const GPaperPathAttribute& tray) {
            if (tray.id() != setting->value()) {
                return true;
            }
            for (const DMCNameRow& row : kTrayRows) {
                if (tray.name() == row.driverName) {
                    name = row.libraryName;
                    break;
                }
            }
            // The first tray with the id ends the walk, whether or not a row was found for its
            // name.
            return false;
        });
    }
    library()->setExport(path_, name);
    return 1;
}

GDMCMediaTypeSettingTranslator::GDMCMediaTypeSettingTranslator(GDMCLibrary* library,
                                                               DMCSourceKind kind)
    : GDMCTranslator(library), settingId_(kindRow(kMediaTypeKinds, kind).settingId),
      path_(kindRow(kMediaTypeKinds, kind).path),
      rowCount_(std::uint16_t(std::size(kMediaTypeRows))) {}

std::int16_t GDMCMediaTypeSettingTranslator::importValue(MPersistent* root, MPersistent* changed) {
    DMCValueBuffer buffer(kBufferUnits);
    std::int16_t result = 0;
    // The library's hook is asked first, with 0 as third argument for import and 1 for export. A
    // nonzero answer counts as done: the row lookup and the copy to companions are passed over,
    // and the lock is recorded with a buffer this method has not read into.
    if (library()->callHook(std::uint32_t(settingId_), this, 0, 0) != 0) {
        result = 1;
    } else {
        auto* setting = findSettingAs<GStringAttribute>(root, settingId_);
        // Leaving here skips the lock as well. An unknown media type, by contrast, keeps the old
        // setting and gives 0 but still reaches recordLock.
        if (setting == nullptr || library()->setContext(path_) == 0) {
            return 0;
        }
        library()->get(nullptr, buffer.data(), buffer.capacity());
        const DMCNameRow* found = nullptr;
        for (const DMCNameRow& row : kMediaTypeRows) {
            if (wideEquals(row.libraryName, buffer.data())) {
                found = &row;
                break;
            }
        }
        if (found != nullptr) {
            setting->setValue(found->driverName);
            if (changed != nullptr) {
                // A change of this setting already listed is updated in place.
                if (auto* listed = findSettingAs<GStringAttribute>(changed, settingId_)) {
                    listed->setValue(found->driverName);
                } else {
                    changed->insert(setting->deepCopy());
                }
            }
            // The same terms hold as for trays: the job's kind, 264 = 0 and the first companion
            // (262) present. The companions take the driver name and not the library name.
            if (settingId_ == kMediaTypeKinds[0].settingId &&
                companionsFollow(root, kMediaTypeCompanions[0])) {
                for (const std::int32_t id : kMediaTypeCompanions) {
                    if (auto* companion = findSettingAs<GStringAttribute>(root, id)) {
                        companion->setValue(found->driverName);
                        if (changed != nullptr) {
                            changed->insert(companion->deepCopy());
                        }
                    }
                }
            }
            result = 1;
        }
    }
    recordLock(root, path_, std::int16_t(kMediaTypeKinds[0].settingId), buffer);
    return result;
}

std::int16_t GDMCMediaTypeSettingTranslator::exportValue(MPersistent* root) {
    // When the hook takes over the export, the setting is not looked up at all, so even a missing
    // one gives 1.
    if (library()->callHook(std::uint32_t(settingId_), this, 1, 0) != 0) {
        return 1;
    }
    const auto* setting = findSettingAs<GStringAttribute>(root, settingId_);
    if (setting == nullptr) {
        return 0;
    }
    // A matching row ends the search when the library accepts its name; otherwise the loop goes on
    // to a later row with the same driver name. For "Gloss" that means GLOSS first, then
    // GLOSSY(75_105GM2). If none is accepted the result is 0.
    for (const DMCNameRow& row : kMediaTypeRows) {
        if (setting->value() == row.driverName &&
            library()->setExport(path_, row.libraryName) != 0) {
            return 1;
        }
    }
    return 0;
}
