// The platform-neutral core of every driver object: which printer it serves (printer, model
// and port names), the printer's settings trees from the model data file, and the lookups into
// them that the rest of the driver starts from. The driver owns everything it points to.
//
// Settings are attribute trees addressed by 32-bit ids; "member n" of a composite is its
// member with id n, found depth-first.
#pragma once

#include "foundation/GAttributeTreeDefaultsSource.h"
#include "foundation/GConfiguration.h"
#include "foundation/GPoint.h"
#include "foundation/SettingIds.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

class GCapabilities;
class GCustomMediaSize;
class GDeviceFontListComposite;
class GDriverIdentifier;
class GExtensionHost;
class GMedia;
class GMediaPool;
class GPeripheral;
class GPrintDriver;
class GQueryDriver;
class GResourceMapping;
class GResourceMappingList;
class MPersistent;

class GDriver : public GAttributeTreeDefaultsSource {
public:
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
    // for the port: the channel's answer, or 603 without channel or configuration. The flag
    // tells the Windows query driver not to run its extension modules afterwards; the core
    // does not read it.
    virtual std::uint16_t updateConfigurationFromPrinter(std::int16_t flag);
    // Moves the installed options of the settings (default: the document settings) into the
    // printer configuration; 1 when it ran, 0 without settings.
    virtual std::int16_t applyInstalledOptions(MPersistent* settings = nullptr);
    // Marks the kept values stale and drops the private media list.
    virtual void rebind(const GDriverIdentifier* identifier);
    virtual void releaseJobResources() = 0;
    // Bytes freed; the core frees nothing.
    virtual std::int32_t releaseMemory() { return 0; }
    // The value of attribute 339 of the printer configuration, read when stale and kept until
    // the next rebind.
    virtual std::int16_t cachedSettingValue();
    // TRUE when a media of the orientation and resolution has the system paper size, or a
    // custom size of the document settings maps to it and fits the limits (without document
    // settings every size counts as supported).
    virtual bool supportsPaperSize(std::int16_t orientation, std::uint16_t xResolution,
                                   std::uint16_t yResolution, bool checkLimits,
                                   std::int16_t systemPaperSize);
    virtual std::int16_t keepsAbsentStorageFonts() { return 0; }
    // TRUE when a tray of the installed paper-handling devices carries the resolution id.
    virtual bool supportsResolution(std::int16_t resolutionId);
    // TRUE when the resolution list holds the pair (x, y).
    virtual bool findResolutionPair(std::int16_t x, std::int16_t y);
    // The resolution entries: list 1300 of the document settings when their 1302 is 2, else
    // list 206 of the printer configuration; null when missing.
    const MPersistent* resolutionList() const;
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
    // Gives the form the first custom size id from 16385 that no member of the list uses and
    // inserts it, replacing a member of the same name; 0 (the form deleted) when no id is
    // free below 17384, else 1. The list adopts the form.
    virtual std::int16_t addUserForm(GCustomMediaSize* form, MPersistent& list);
    virtual std::int16_t reservedOperation22() { return 0; }
    // 2 for a user-defined size; 1 for a size in the configuration's supported-size list (or
    // without list), 2 for one that is not. The core looks at the size id alone.
    virtual std::int16_t paperSizeKind(const MPersistent* settings, std::int16_t sizeId,
                                       std::int16_t orientation, std::int16_t xResolution,
                                       std::int16_t yResolution);
    // paperSizeKind with the orientation and resolution that the settings hold.
    virtual std::int16_t paperSizeKindForSettings(const MPersistent& settings, std::int16_t sizeId);
    // The text of attribute 401 of the printer configuration; empty without configuration.
    virtual std::string configurationString();
    // The file name of the configuration library's hook module (string 994 of the printer
    // configuration), empty without one.
    std::string hookModuleName();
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
    // Registers (flag 0) or unregisters the extension module of that file name. Value 984 of
    // the printer configuration (0 when missing) switches extensions on: an empty name answers
    // it, 0 answers 5; else the host's status.
    std::uint16_t extensionQuery(const std::string& fileName, std::int16_t flag);

    // Each setter adopts the composite and deletes the one it replaces.
    void setDeviceTree(MPersistent* tree);
    void setIdMappings(GResourceMappingList* mappings);
    void setTrayMap(MPersistent* trayMap);
    void setUserFormMappings(GResourceMappingList* mappings);
    // Adopts the host and deletes the one it replaces (null: none).
    void setExtensionHost(std::unique_ptr<GExtensionHost> host);
    void setStoredJobWord(std::uint16_t word) { storedJobWord_ = word; }
    std::uint16_t storedJobWord() const { return storedJobWord_; }

    // The document settings, made on first need (null when they cannot be made).
    MPersistent* documentSettings();

    // Adds a mapping for each user form of the document settings not mapped yet: system ids
    // 16690, 16691, ... and driver ids 50, 51, ... in list order. Answers the list of user
    // forms (media types) it was made from, null when there is none.
    const MPersistent* mapUserForms(GResourceMappingList& list);
    // The mapping that the lookup finds in the user-form mappings, or else in a fresh mapping
    // of the user forms: writes its ids; FALSE when neither holds one.
    using UserFormLookup = std::function<const GResourceMapping*(const GResourceMappingList&)>;
    bool findUserForm(const UserFormLookup& lookup, std::int16_t& systemId, std::int16_t& driverId);
    // TRUE when the user-form mappings, or a fresh mapping of the user forms, hold the id.
    bool hasUserForm(std::int16_t driverId);
    // TRUE when the user-form mappings, or a fresh mapping, hold the system source number: a
    // source that stands for a media type.
    bool isMediaTypeSource(std::int16_t systemId);
    // TRUE when a tray of enumerateBins maps to the system source number through the tray map.
    bool supportsSource(std::int16_t systemId);
    // The size id under which the media of a paper are looked up; the core answers the paper.
    virtual std::int16_t paperSizeForSettings(const MPersistent* settings, std::int16_t paperId);

    // The media of the driver: list 195 of the printer configuration when the document
    // settings ask for it (0x2C7), else the media pool, or a copy of it with centred
    // imageable areas (0x2C9), made once. Null without media.
    MPersistent* mediaList();
    // Each media of the orientation and resolution (between media 17385 and 17384 when
    // limits are used), with its size id mapped to a system id when asked (media without
    // mapping skipped), goes to the visitor; a visitor answering TRUE (a hit) stops the walk.
    // Counts the media visited; 1 after a hit, else -1.
    using MediaVisitor = std::function<bool(const GMedia& media, std::int16_t sizeId)>;
    std::int16_t enumerateMedia(const MediaVisitor& visitor, std::int16_t orientation,
                                std::uint16_t xResolution, std::uint16_t yResolution, bool mapIds,
                                bool useLimits, std::int32_t& count);
    // The trays of the installed paper-handling devices (only those of bin list 0x45A when the
    // configuration has one), the same way.
    using BinVisitor = std::function<bool(const MPersistent& tray)>;
    std::int16_t enumerateBins(const BinVisitor& visitor, std::int32_t& count);
    // The user forms of the document settings, each with its mapping: the user-form mappings'
    // one for its driver id, else that of a fresh mapping of the forms; the same way.
    using FormVisitor =
        std::function<bool(const MPersistent& form, const GResourceMapping& mapping)>;
    std::int16_t enumerateForms(const FormVisitor& visitor, std::int32_t& count);
    // The paper sizes of the smallest (17385) and largest (17384) media of the media list for
    // the orientation and resolution, each written when present; true when both are.
    bool paperSizeLimits(std::int16_t orientation, std::uint16_t xResolution,
                         std::uint16_t yResolution, GPoint& smallest, GPoint& largest);
    // TRUE when the custom size with this id, as a media of the settings' orientation and
    // resolution, lies between media 17389 and 17388 of the media pool.
    bool paperSizeWithinLimits(std::int16_t sizeId, MPersistent* settings = nullptr);
    // The same for a custom size that need not be listed (the sheet's working size).
    bool customSizeWithinLimits(const GCustomMediaSize& size, const MPersistent* settings);
    // FALSE when list 0x46C of the printer configuration names the media type.
    bool isMediaTypeAllowed(const std::string& name);

    // Reads a stored settings object (by key from the settings manager, or by name from the
    // printer values), brings it into line with the defaults and stores it again; 0 when
    // nothing was read.
    std::int16_t restoreSettingsObject(std::uint32_t key);
    std::int16_t restoreNamedSettingsObject(const std::string& name);
    // 0 when the installed options differ from the stored "PhySetting" copy, or an update by
    // the administrator or automatic configuration left another configuration kind.
    std::int16_t matchesInstalledData(const MPersistent* settings);
    // The stored device font lists "AddedFonts" brought up to date with the printer's mass
    // storage (and stored again after a change); owned by the caller, null when there is none.
    GDeviceFontListComposite* refreshAddedFonts();
    // Replaces the storage devices' lists in the configuration's device font list by those of
    // the given composite (none for null).
    void pruneAddedFonts(const GDeviceFontListComposite* list);

    // Takes the stored composites out of the model data file's root: the device tree (353),
    // the id mappings (191), the tray map (84) and the user-form mappings (194). A member of
    // the wrong kind is dropped.
    void takeSettingsComposites(MPersistent& root);

    // Member 76 of the device tree, when it is a peripheral.
    GPeripheral* printerPeripheral() const;
    // The page-language writer: the member of the printer peripheral of kind 765.
    MPersistent* printingLanguage() const;
    // The configuration of the printer peripheral; null without device tree or peripheral.
    GConfiguration* printerConfiguration() const override;
    // The same for any device tree (null: none).
    static GConfiguration* printerConfigurationOf(const MPersistent* deviceTree);
    // Members 189 (media pool) and 90 (paper-handling devices) of the printer configuration.
    MPersistent* mediaPool() const;
    MPersistent* paperHandlingDevices() const;
    // The capability composite 0x70 of the printer configuration, and its capability set of
    // the id; null when missing. The print driver and the property sheet read them alike.
    MPersistent* capabilityComposite() const;
    const GCapabilities* printerCapabilities(std::int32_t setId) const;
    // The value of member 958 of the printer configuration, 0 when missing.
    std::int16_t resolutionValue() const;
    // A new settings tree from the printer's templates, owned by the caller: the base
    // template 359 as settings 360, with the printer's default document set as the job
    // options 362 (no default media; paper size the default paper size) and its page set as
    // the page options 363.
    MPersistent* templateSettings();
    // Setting 940 in the stored settings 366 of the base template 359 of the printer
    // configuration, 0 when missing: 1 keeps settings in the attribute-tree form.
    std::int16_t treeFormSwitch() const;

    // Copies values between settings trees by the fixed table of (source composite, source
    // attribute, target composite, target attribute) rows.
    static void copyValuesByTable(const MPersistent& from, MPersistent& to);

    // TRUE when the custom size in dots at the resolution lies within the sizes on both axes.
    static bool customSizeFits(const GCustomMediaSize& size, std::uint16_t xResolution,
                               std::uint16_t yResolution, const GPoint& smallest,
                               const GPoint& largest);

protected:
    void setNames(const std::string& printer, const std::string& model, const std::string& port);
    void setAppFlags(std::uint32_t flags) { appFlags_ = flags; }
    bool isStale() const { return stale_ != 0; }
    MPersistent* documentSettingsKept() const { return documentSettings_; }
    void setDocumentSettings(MPersistent* settings);
    // Brings a stored settings object read from the store into line with the defaults and
    // stores it again, under the name or, without one, under its root id.
    std::int16_t restoreStoredObject(MPersistent* read, const std::string& name);
    // Two drivers exchange their document settings (a device reset).
    void exchangeDocumentSettings(GDriver& other) {
        std::swap(documentSettings_, other.documentSettings_);
    }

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
    // Media pool with centred imageable areas, made on first need.
    MPersistent* centredMediaPool_ = nullptr;
    std::int16_t defaultPaperSize_ = 0;
    std::unique_ptr<GExtensionHost> extensionHost_;
    std::uint16_t storedJobWord_ = 0;
};
