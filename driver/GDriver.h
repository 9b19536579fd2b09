// The platform-neutral core of every driver object: which printer it serves (printer, model
// and port names), the printer's settings trees from the model data file, and the lookups into
// them that the rest of the driver starts from. The driver owns everything it points to.
//
// Settings are attribute trees addressed by 32-bit ids; "member n" of a composite is its
// member with id n, found depth-first.
#pragma once

#include "foundation/GAttributeTreeDefaultsSource.h"
#include "foundation/GConfiguration.h"

#include <cstdint>
#include <memory>
#include <string>

class GDriverIdentifier;
class GExtensionHost;
class GPeripheral;
class GPrintDriver;
class GQueryDriver;
class GResourceMappingList;
class MPersistent;

class GDriver : public GAttributeTreeDefaultsSource {
public:
    static constexpr std::int32_t kDeviceTreeId = 353;
    static constexpr std::int32_t kPrinterPeripheralId = 76;
    static constexpr std::int32_t kPrintingLanguageId = 765;
    static constexpr std::int32_t kMediaPoolId = 189;
    static constexpr std::int32_t kPaperHandlingDevicesId = 90;
    static constexpr std::int32_t kResolutionValueId = 958;
    static constexpr std::int32_t kCachedSettingId = 339;
    static constexpr std::int32_t kConfigurationStringId = 401;
    static constexpr std::int32_t kIdMappingsId = 191;
    static constexpr std::int32_t kTrayMapId = 84;
    static constexpr std::int32_t kUserFormMappingsId = 194;
    static constexpr std::int32_t kSupportedSizesId = 192;
    static constexpr std::int32_t kNamedEntriesId = 369;
    static constexpr std::int32_t kEntryNameId = 370;
    static constexpr std::int32_t kEntryContentId = 360;
    static constexpr std::int32_t kOrientationId = 265;
    static constexpr std::int32_t kResolutionId = 249;
    static constexpr std::int32_t kXResolutionId = 323;
    static constexpr std::int32_t kYResolutionId = 324;
    // Paper size ids from here on are defined by the user.
    static constexpr std::int16_t kFirstUserPaperSize = 0x4000;
    // Status: no status channel for the printer.
    static constexpr std::uint16_t kNoStatusChannel = 603;
    static constexpr std::uint32_t kStatusChannelMask = 0x10000;

    GDriver();
    GDriver(const GDriver&) = delete;
    GDriver& operator=(const GDriver&) = delete;
    ~GDriver() override;

    virtual void refreshAppFlags() = 0;
    virtual GPrintDriver* asPrintDriver() = 0;
    virtual GQueryDriver* asQueryDriver() = 0;
    MPersistent* createBaseSettings() override = 0;
    virtual MPersistent* createDocumentSettings() = 0;
    // Reads the printer's own state into the printer configuration through a status channel
    // for the port: the channel's answer, or 603 without channel or configuration.
    virtual std::uint16_t updateConfigurationFromPrinter();
    // Marks the kept values stale and drops the private media list.
    virtual void rebind(const GDriverIdentifier* identifier);
    virtual void releaseJobResources() = 0;
    // Bytes freed; the core frees nothing.
    virtual std::int32_t releaseMemory() { return 0; }
    // The value of attribute 339 of the printer configuration, read when stale and kept until
    // the next rebind.
    virtual std::int16_t cachedSettingValue();
    virtual std::int16_t keepsAbsentStorageFonts() { return 0; }
    // The id mapping with the given system (driver) id; writes the other id. TRUE when found.
    virtual bool mapSystemToDriverId(std::int16_t systemId, std::int16_t& driverId);
    virtual bool mapDriverToSystemId(std::int16_t driverId, std::int16_t& systemId);
    // Removes the form from the list; when it was there it is deleted and TRUE answered.
    virtual bool removeUserForm(MPersistent* form, MPersistent& list);
    // The display names of the paper sizes, each handed to the callback with a running number
    // from 1, the paper's driver id and the caller's data; an answer of 0 stops. Answers the
    // number of names handed out; the core has none.
    using PaperNameCallback = std::int16_t (*)(std::uint32_t number, std::int16_t paperId,
                                               const std::string& name, void* data);
    virtual std::int32_t enumeratePaperNames(PaperNameCallback, void*, std::int16_t,
                                             const MPersistent*) {
        return 0;
    }
    // Paper size 1 for the countries that use US paper (0, 1, 2, 50 to 59, 500 to 599) or
    // without regional settings, else 23; computed once.
    virtual std::int16_t defaultPaperSize();
    virtual std::int16_t reservedOperation22() { return 0; }
    // 2 for a user-defined size; 1 for a size in the configuration's supported-size list (or
    // without list), 2 for one that is not. The core looks at the size id alone.
    virtual std::int16_t paperSizeKind(const MPersistent* settings, std::int16_t sizeId,
                                       std::int16_t orientation, std::int16_t xResolution,
                                       std::int16_t yResolution);
    // paperSizeKind with the orientation and resolution that the settings hold.
    virtual std::int16_t paperSizeKindForSettings(const MPersistent& settings,
                                                  std::int16_t sizeId);
    // The text of attribute 401 of the printer configuration; empty without configuration.
    virtual std::string configurationString();
    virtual GDriverIdentifier* makeIdentifier() = 0;
    // Finds the entry of list 369 of the printer configuration whose string 370 equals the
    // name ignoring case, and inserts its member 360 into the target; TRUE when found.
    virtual bool selectNamedEntry(const std::string& name, MPersistent& target);
    virtual std::int32_t passThroughValue(std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                          std::int32_t fifth) {
        return fifth;
    }
    // The display names of the media list, each handed to the callback with the caller's data;
    // an answer of 0 stops. The core has none.
    using MediaNameCallback = std::int16_t (*)(const std::string& name, void* data);
    virtual std::int16_t enumerateMediaNames(MediaNameCallback, void*, std::int16_t,
                                             const MPersistent*) {
        return 0;
    }
    virtual std::int16_t reservedOperation31() { return 0; }
    virtual std::int16_t reservedOperation32() { return 0; }
    virtual std::uint16_t dataSegment() = 0;
    // The device mode's current settings composite, not owned by the caller.
    virtual MPersistent* platformOperation34() = 0;

    const std::string& printerName() const { return printerName_; }
    const std::string& modelName() const { return modelName_; }
    const std::string& portName() const { return portName_; }
    std::uint32_t appFlags() const { return appFlags_; }
    MPersistent* deviceTree() const { return deviceTree_; }
    GResourceMappingList* idMappings() const { return idMappings_; }
    MPersistent* osTrayMap() const { return trayMap_; }
    GResourceMappingList* userFormMappings() const { return userFormMappings_; }
    GExtensionHost* extensionHost() const { return extensionHost_.get(); }

    // Each setter adopts the composite and deletes the one it replaces.
    void setDeviceTree(MPersistent* tree);
    void setIdMappings(GResourceMappingList* mappings);
    void setTrayMap(MPersistent* trayMap);
    void setUserFormMappings(GResourceMappingList* mappings);
    void setStoredJobWord(std::uint16_t word) { storedJobWord_ = word; }
    std::uint16_t storedJobWord() const { return storedJobWord_; }

    // Takes the stored composites out of the model data file's root: the device tree (353),
    // the id mappings (191), the tray map (84) and the user-form mappings (194). A member of
    // the wrong kind is dropped.
    void takeSettingsComposites(MPersistent& root);

    // Member 76 of the device tree, when it is a peripheral.
    GPeripheral* printerPeripheral() const;
    // Member 765 of the printer peripheral: the page-language writer.
    MPersistent* printingLanguage() const;
    // The configuration of the printer peripheral; null without device tree or peripheral.
    GConfiguration* printerConfiguration() const override;
    // Members 189 (media pool) and 90 (paper-handling devices) of the printer configuration.
    MPersistent* mediaPool() const;
    MPersistent* paperHandlingDevices() const;
    // The value of member 958 of the printer configuration, 0 when missing.
    std::int16_t resolutionValue() const;

    // Copies values between settings trees by the fixed table of (source composite, source
    // attribute, target composite, target attribute) rows.
    static void copyValuesByTable(const MPersistent& from, MPersistent& to);

    // The 16-bit value of a value or range attribute; false for null or another object.
    static bool attributeValue(const MPersistent* attribute, std::int16_t& value);

protected:
    void setNames(const std::string& printer, const std::string& model, const std::string& port);
    void setAppFlags(std::uint32_t flags) { appFlags_ = flags; }
    bool isStale() const { return stale_ != 0; }
    MPersistent* documentSettingsKept() const { return documentSettings_; }
    void setDocumentSettings(MPersistent* settings);
    MPersistent* mediaList() const { return mediaList_; }
    void setMediaList(MPersistent* list);

private:
    std::string printerName_;
    std::string modelName_;
    std::string portName_;
    std::uint32_t appFlags_ = 0;
    MPersistent* deviceTree_ = nullptr;
    std::uint16_t stale_ = 1;
    std::int16_t cachedValue_ = 0;
    GResourceMappingList* idMappings_ = nullptr;
    MPersistent* trayMap_ = nullptr;
    GResourceMappingList* userFormMappings_ = nullptr;
    MPersistent* documentSettings_ = nullptr;
    MPersistent* mediaList_ = nullptr;
    std::int16_t defaultPaperSize_ = 0;
    std::unique_ptr<GExtensionHost> extensionHost_;
    std::uint16_t storedJobWord_ = 0;
};
