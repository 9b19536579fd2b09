/*
 * Holds a driver's device tree, id mappings, tray map and document settings, and answers questions
 * about the printer from them. Reads of the configuration share one path: the device tree gives
 * the printer peripheral, the peripheral gives its configuration, and a member is then looked up
 * there by id. The setters for owned objects go through one helper that deletes the old object.
 * Three answers are worked out on demand and kept: the default paper size, the document settings,
 * and one configuration value that rebind marks as out of date.
 */
#include "driver/GDriver.h"

#include "command/GPeripheral.h"
#include "command/GPrinter.h"
#include "command/GState.h"
#include "driver/GCommProviderRegistry.h"
#include "driver/GExtensionHost.h"
#include "driver/GOSServicesFactory.h"
#include "driver/GStatusChannel.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/GCapabilities.h"
#include "foundation/GConfiguration.h"
#include "foundation/GLocaleInfo.h"
#include "foundation/GRangeAttribute.h"
#include "foundation/GResourceMapping.h"
#include "foundation/GResourceMappingList.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/MAssociationList.h"
#include "foundation/MPersistentAssociation.h"
#include "foundation/MPersistentIterator.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "foundation/SystemString.h"
#include "platform/win16/TextCase.h"

namespace {

// The slot owns its object, so pointers obtained from it earlier are dead after a change. Setting
// the object already held must do nothing, or the slot would keep a deleted pointer.
template <class T> void replaceOwned(T*& slot, T* object) {
    if (slot != object) {
        delete slot;
        slot = object;
    }
}

// Codes 0 to 2, 50 to 59 and 500 to 599 count: 52 and 501 do, 49 and 60 do not.
bool usesUSPaper(std::uint32_t country) {
    return country <= 2 || (country >= 50 && country <= 59) || (country >= 500 && country <= 599);
}

constexpr std::int16_t kLetter = 1;
constexpr std::int16_t kA4 = 23;

// One value to copy: the attribute's kind, then the composite and attribute ids on the source side
// and on the target side.
struct CopyRow {
    std::uint16_t kind;
    std::int32_t sourceComposite;
    std::int32_t sourceAttribute;
    std::int32_t targetComposite;
    std::int32_t targetAttribute;
};
// The rows carry the values 266 to 268 from composite 362 to composite 329, each under an
// unchanged attribute id.
constexpr CopyRow kCopyTable[] = {
    {GValueAttribute::kKindId, 362, 266, 329, 266},
    {GValueAttribute::kKindId, 362, 267, 329, 267},
    {GValueAttribute::kKindId, 362, 268, 329, 268},
};

} // namespace

GDriver::GDriver() : extensionHost_(std::make_unique<GExtensionHost>(*this)) {}

GDriver::~GDriver() {
    delete deviceTree_;
    delete idMappings_;
    delete trayMap_;
    delete userFormMappings_;
    delete documentSettings_;
    delete centredMediaPool_;
    extensionHost_.reset();
}

void GDriver::setExtensionHost(std::unique_ptr<GExtensionHost> host) {
    // The old host is destroyed here. extensionQuery calls the host without a null check, so the
    // new one must not be null.
    extensionHost_ = std::move(host);
}

std::uint16_t GDriver::updateConfigurationFromPrinter(std::int16_t) {
    // The channel lives only for this call. No channel and no configuration both answer
    // kNoStatusChannel, so the caller cannot tell them apart.
    std::unique_ptr<GStatusChannel> channel(
        GCommProviderRegistry::instance().createStatusChannel(this, portName_, kStatusChannelMask));
    if (channel == nullptr) {
        return kNoStatusChannel;
    }
    GConfiguration* configuration = printerConfiguration();
    return configuration != nullptr ? channel->updateConfiguration(*configuration, 1)
                                    : kNoStatusChannel;
}

void GDriver::rebind(const GDriverIdentifier*) {
    // The value kept by cachedSettingValue is only marked here and read again at its next call,
    // while the centred media pool is deleted at once.
    stale_ = 1;
    // The cast is needed because the template cannot deduce its type from a bare nullptr.
    replaceOwned(centredMediaPool_, static_cast<MPersistent*>(nullptr));
}

bool GDriver::mapSystemToDriverId(std::int16_t systemId, std::int16_t& driverId) {
    const GResourceMapping* mapping =
        idMappings_ != nullptr ? idMappings_->findBySystemId(systemId) : nullptr;
    // On false the output argument keeps its old value, so callers must test the answer before
    // using it.
    if (mapping == nullptr) {
        return false;
    }
    driverId = mapping->driverId();
    return true;
}

bool GDriver::mapDriverToSystemId(std::int16_t driverId, std::int16_t& systemId) {
    const GResourceMapping* mapping =
        idMappings_ != nullptr ? idMappings_->findByDriverId(driverId) : nullptr;
    if (mapping == nullptr) {
        return false;
    }
    systemId = mapping->systemId();
    return true;
}

bool GDriver::removeUserForm(MPersistent* form, MPersistent& list) {
    // Only what the list hands back is deleted; when that is null, as for a null form, the answer
    // is false. After true the caller must not use the form again.
    MPersistent* removed = form != nullptr ? list.remove(form) : nullptr;
    delete removed;
    return removed != nullptr;
}

void GDriver::setDeviceTree(MPersistent* tree) {
    replaceOwned(deviceTree_, tree);
}

void GDriver::setIdMappings(GResourceMappingList* mappings) {
    replaceOwned(idMappings_, mappings);
}

void GDriver::setTrayMap(MPersistent* trayMap) {
    replaceOwned(trayMap_, trayMap);
}

void GDriver::setUserFormMappings(GResourceMappingList* mappings) {
    replaceOwned(userFormMappings_, mappings);
}

void GDriver::takeSettingsComposites(MPersistent& root) {
    const auto mappingList = [&root](std::int32_t id) {
        // The member is out of the root from here on. If it is no mapping list, the unique_ptr
        // deletes it and null is set; release follows only a successful cast, so the setter then
        // receives the sole ownership.
        std::unique_ptr<MPersistent> member(root.removeById(id));
        auto* list = dynamic_cast<GResourceMappingList*>(member.get());
        if (list != nullptr) {
            member.release();
        }
        return list;
    };
    setDeviceTree(root.removeById(kDeviceTreeId));
    setIdMappings(mappingList(kIdMappingsId));
    setTrayMap(root.removeById(kTrayMapId));
    setUserFormMappings(mappingList(kUserFormMappingsId));
}

GPeripheral* GDriver::printerPeripheral() const {
    return dynamic_cast<GPeripheral*>(findSetting(deviceTree_, kPrinterPeripheralId));
}

GConfiguration* GDriver::printerConfigurationOf(const MPersistent* deviceTree) {
    // An object of another type under the peripheral's id counts as no peripheral. Being given the
    // tree, this also serves trees the driver does not hold.
    const auto* peripheral =
        dynamic_cast<const GPeripheral*>(findSetting(deviceTree, kPrinterPeripheralId));
    return peripheral != nullptr ? peripheral->configuration() : nullptr;
}

MPersistent* GDriver::printingLanguage() const {
    const GPeripheral* printer = printerPeripheral();
    return printer != nullptr ? printer->findByKind(GPrinter::kPrintingLanguageKind) : nullptr;
}

GConfiguration* GDriver::printerConfiguration() const {
    return printerConfigurationOf(deviceTree_);
}

MPersistent* GDriver::mediaPool() const {
    return findSetting(printerConfiguration(), kMediaPoolId);
}

MPersistent* GDriver::paperHandlingDevices() const {
    return findSetting(printerConfiguration(), kPaperHandlingDevicesId);
}

MPersistent* GDriver::capabilityComposite() const {
    return findSetting(printerConfiguration(), kCapabilitiesId);
}

const GCapabilities* GDriver::printerCapabilities(std::int32_t setId) const {
    return findSettingAs<const GCapabilities>(capabilityComposite(), setId);
}

std::int16_t GDriver::resolutionValue() const {
    return settingValue(printerConfiguration(), kResolutionValueId).value_or(0);
}

MPersistent* GDriver::templateSettings() {
    // The result is a new tree built from deep copies, so the ids and values changed below never
    // reach the configuration or the printer's default state.
    const MPersistent* baseTemplate = findSetting(printerConfiguration(), kBaseTemplateId);
    MPersistent* settings = baseTemplate != nullptr ? baseTemplate->deepCopy() : nullptr;
    if (settings == nullptr) {
        settings = new GAttributeComposite(kBaseSettingsId);
    }
    // The copy still carries the template's id, and a lookup of the base settings would miss it
    // without this.
    settings->setObjectId(kBaseSettingsId);
    const GPeripheral* printer = printerPeripheral();
    const MPersistent* defaults = printer != nullptr ? printer->defaultState() : nullptr;
    if (const MPersistent* job = findSetting(defaults, kDocumentSetId)) {
        if (MPersistent* options = job->deepCopy()) {
            // The default medium is dropped from the copied job options and a paper size goes in,
            // 1 or 23 when defaultPaperSize chose it by country.
            delete options->removeById(kDefaultMediaId);
            options->insert(new GValueAttribute(defaultPaperSize(), kPaperSizeId));
            // The fit target follows the default paper, unless the defaults fit the pages to
            // a paper of their own: that choice would otherwise be lost.
            if (settingValue(options, kFitToSizeId).value_or(0) != 1) {
                setAttributeValue(options->findById(kSecondPaperSizeId), defaultPaperSize());
            }
            // The copy gets the id of the job options before it goes in, since its old id is that
            // of the document set in the defaults.
            options->setObjectId(kJobOptionsId);
            settings->insert(options);
        }
    }
    if (const MPersistent* page = findSetting(defaults, kPageSetId)) {
        if (MPersistent* options = page->deepCopy()) {
            options->setObjectId(kPageOptionsId);
            settings->insert(options);
        }
    }
    return settings;
}

std::int16_t GDriver::treeFormSwitch() const {
    const MPersistent* level = printerConfiguration();
    // Goes down one level for each id, so after the loop the pointer stands for the switch
    // attribute itself, not for its holder.
    for (std::int32_t id : {kBaseTemplateId, kDriverSettingsId, kTreeFormSwitchId}) {
        level = findSetting(level, id);
    }
    std::int16_t value = 0;
    attributeValue(level, value);
    return value;
}

std::int16_t GDriver::cachedSettingValue() {
    if (stale_ != 0) {
        // The first call after rebind reads the configuration and clears the mark; later calls
        // return the kept value. A missing setting is kept as 0.
        cachedValue_ = settingValue(printerConfiguration(), kCachedSettingId).value_or(0);
        stale_ = 0;
    }
    return cachedValue_;
}

std::int16_t GDriver::defaultPaperSize() {
    // 0 means not chosen yet, so the locale is asked once and the choice kept. Country 1 gives 1
    // and country 49 gives 23; with no factory or no locale the size is Letter.
    if (defaultPaperSize_ == 0) {
        GOSServicesFactory* factory = GOSServicesFactory::instance();
        std::unique_ptr<GLocaleInfo> locale(factory != nullptr ? factory->localeInfo() : nullptr);
        defaultPaperSize_ = !locale || usesUSPaper(locale->countryCode()) ? kLetter : kA4;
    }
    return defaultPaperSize_;
}

std::int16_t GDriver::paperSizeKind(const MPersistent*, std::int16_t sizeId, std::int16_t,
                                    std::int16_t, std::int16_t) {
    // Ids from the user range up are 2 without a look at the list. The settings, orientation and
    // resolution arguments have no effect on this answer.
    if (sizeId >= kFirstUserPaperSize) {
        return 2;
    }
    const auto* sizes = dynamic_cast<const MAssociationList*>(
        findSetting(printerConfiguration(), kSupportedSizesId));
    // Without a list of supported sizes nothing can be ruled out, so a size below the user range
    // counts as 1. An empty list is different: the loop finds nothing and the answer is 2.
    if (sizes == nullptr) {
        return 1;
    }
    // The iterator starts before the first entry, so advance has to come before each use of
    // current.
    for (auto it = sizes->createIterator(); it->advance();) {
        const auto* association = dynamic_cast<const MPersistentAssociation*>(it->current());
        const auto* key = association != nullptr
                              ? dynamic_cast<const GValueAttribute*>(association->key())
                              : nullptr;
        if (key != nullptr && key->value() == sizeId) {
            return 1;
        }
    }
    return 2;
}

std::int16_t GDriver::paperSizeKindForSettings(const MPersistent& settings, std::int16_t sizeId) {
    const MPersistent* resolution = settings.findById(kResolutionId);
    return paperSizeKind(&settings, sizeId, settingValue(&settings, kOrientationId).value_or(0),
                         settingValue(resolution, kXResolutionId).value_or(0),
                         settingValue(resolution, kYResolutionId).value_or(0));
}

std::string GDriver::configurationString() {
    const auto* text = dynamic_cast<const GStringAttribute*>(
        findSetting(printerConfiguration(), kConfigurationStringId));
    std::string result;
    if (text != nullptr) {
        // This text is converted to the system string, whereas hookModuleName returns the stored
        // text as it stands.
        toSystemString(text->value(), result);
    }
    return result;
}

std::string GDriver::hookModuleName() {
    const auto* text = dynamic_cast<const GStringAttribute*>(
        findSetting(printerConfiguration(), kHookModuleNameId));
    return text != nullptr ? text->value() : std::string();
}

bool GDriver::selectNamedEntry(const std::string& name, MPersistent& target) {
    const MPersistent* entries = findSetting(printerConfiguration(), kNamedEntriesId);
    if (entries == nullptr) {
        return false;
    }
    // Both sides are lowered before comparing, so "draft" finds an entry named "DRAFT"; the first
    // match in list order wins.
    const std::string wanted = platform::lowerAscii(name);
    for (auto it = entries->createIterator(); it->advance();) {
        const MPersistent* entry = it->current();
        const auto* entryName =
            dynamic_cast<const GStringAttribute*>(findSetting(entry, kEntryNameId));
        if (entryName != nullptr && platform::lowerAscii(entryName->value()) == wanted) {
            // The target gets its own copy: the configuration keeps its entry.
            const MPersistent* settings = findSetting(entry, kBaseSettingsId);
            target.insert(settings != nullptr ? settings->deepCopy() : nullptr);
            return true;
        }
    }
    return false;
}

void GDriver::copyValuesByTable(const MPersistent& from, MPersistent& to) {
    for (const CopyRow& row : kCopyTable) {
        const MPersistent* source = from.findById(row.sourceComposite);
        const MPersistent* target = to.findById(row.targetComposite);
        // A row without both composites is passed over, and the remaining rows are still tried.
        if (source == nullptr || target == nullptr || row.kind != GValueAttribute::kKindId) {
            continue;
        }
        const auto* value =
            dynamic_cast<const GValueAttribute*>(source->findById(row.sourceAttribute));
        auto* into = dynamic_cast<GValueAttribute*>(target->findById(row.targetAttribute));
        // Values are overwritten but never created: if 362 holds 267 with the value 3, then 267 in
        // 329 becomes 3, and a target lacking 267 stays without it.
        if (value != nullptr && into != nullptr) {
            into->setValue(value->value());
        }
    }
}

void GDriver::setNames(const std::string& printer, const std::string& model,
                       const std::string& port) {
    printerName_ = printer;
    modelName_ = model;
    // updateConfigurationFromPrinter hands this port to the status providers, so the names must be
    // set before it is called.
    portName_ = port;
}

void GDriver::setDocumentSettings(MPersistent* settings) {
    replaceOwned(documentSettings_, settings);
}

MPersistent* GDriver::documentSettings() {
    // Made at the first request and kept until setDocumentSettings replaces it. The driver owns
    // the result, so the caller must not delete it.
    if (documentSettings_ == nullptr) {
        setDocumentSettings(createDocumentSettings());
    }
    return documentSettings_;
}

std::uint16_t GDriver::extensionQuery(const std::string& fileName, std::int16_t flag) {
    constexpr std::uint16_t kSwitchedOff = 5;
    const auto enabled = static_cast<std::uint16_t>(
        settingValue(printerConfiguration(), kExtensionsSwitchId).value_or(0));
    // An empty name only asks for the switch, so 0 means off here, while with a name the answer is
    // a status from the host or kSwitchedOff.
    if (fileName.empty()) {
        return enabled;
    }
    // The switch blocks removal as well as registration, since it is tested before the flag.
    if (enabled == 0) {
        return kSwitchedOff;
    }
    // A flag other than 0 unregisters the extension, 0 registers it.
    return flag != 0 ? extensionHost_->unregisterExtension(fileName)
                     : extensionHost_->registerExtension(fileName);
}
