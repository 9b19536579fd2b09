// The configuration converter: carries settings between the driver's configuration settings
// tree and the configuration library, feature by feature through the factory's translators.
// The library lists its features by group ("physical": installed options, "printing": print
// settings). Every translator that changes a setting puts a deep copy of it into the changed
// list (composite 1101), which is kept as the printer's "DMCQuickset" when a print setting
// changed. GWin16DMC adds the complete import run and the export run.
#pragma once

#include "config/GDMCTranslator.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class GAttributeComposite;
class GDMCLibrary;
class GDriver;
class MPersistent;

class GDMC {
public:
    // Feature names read from one list at most: a 1024-unit list holds no more names.
    static constexpr int kMaxFeatures = 512;
    // The longest printer name the library can be handed, in bytes.
    static constexpr std::size_t kMaxPrinterName = 254;

    // Loads the library and, when it is usable, installs the hook of the printer's hook
    // module. Neither the settings root nor the driver is owned.
    GDMC(MPersistent* settingsRoot, GDriver* driver);
    // Keeps the changed list as "DMCQuickset" when a print setting changed, then unloads the
    // hook module and the library.
    virtual ~GDMC();
    GDMC(const GDMC&) = delete;
    GDMC& operator=(const GDMC&) = delete;

    // 1 when the feature list could be read, whether or not anything changed.
    virtual std::int16_t importConfiguration();
    virtual std::int16_t importPrinting();
    virtual std::int16_t exportFeatures(const char16_t* groupPath);
    // 1 when a run went to its end.
    virtual std::int16_t synchronize(const std::string& printerName, std::uint32_t kind) = 0;
    // Whether the printer's data is marked "Stale" (or the printer is unknown); it also picks
    // the name the run uses.
    virtual std::int16_t isStale();
    virtual void setPrinterName(const std::string& name);
    // 1 when the printer configuration's 228 holds 313 = 2.
    virtual std::int16_t isQuicksetMode();
    // Stores the object as "DMCQuickset": 1 on success or for null.
    virtual std::int16_t writeQuickset(const MPersistent* object);

    const std::string& currentName() const { return currentName_; }
    const std::string& shortName() const { return shortName_; }
    const std::string& fullName() const { return fullName_; }
    const std::string& connectionName() const { return connectionName_; }
    std::uint32_t printerKind() const { return printerKind_; }
    void setPrinterKind(std::uint32_t kind) { printerKind_ = kind; }
    std::int16_t printingChanged() const { return printingChanged_; }
    std::int16_t configurationChanged() const { return configurationChanged_; }
    const GAttributeComposite& changedList() const { return *changed_; }

protected:
    static constexpr const char16_t* kClientName = u"DMC_DRIVER";

    GDMCLibrary& library() { return *library_; }
    GDriver* driver() const { return driver_; }
    std::uint32_t reserved() const { return reserved_; }
    // Writes a printer-data string of the driver's printer (nothing without driver).
    void setPrinterString(const char* name, const std::string& text);
    // After a changing print-settings import: the resolution follows quality and media, or the
    // device settings follow the print settings.
    void adjustPrintingAfterImport();
    void copyPrintingToDevice(MPersistent* target);

private:
    // Runs every listed feature of the list buffer through its translator (at most
    // kMaxFeatures names); the name buffer is refilled after each one.
    void forEachFeature(const std::function<void(GDMCTranslator&)>& run);
    // Puts a deep copy of the setting into the changed list.
    void recordChange(const MPersistent& setting);

    MPersistent* settingsRoot_;
    std::string currentName_;
    std::uint32_t printerKind_ = 0;
    std::uint32_t reserved_ = 0;
    std::unique_ptr<GDMCLibrary> library_;
    std::string connectionName_;
    std::string shortName_;
    std::string fullName_;
    std::string shortNameCopy_;
    GDriver* driver_;
    std::int16_t printingChanged_ = 0;
    std::int16_t configurationChanged_ = 0;
    std::unique_ptr<GAttributeComposite> changed_;
    std::uint16_t hookModule_ = 0;
    DMCValueBuffer listBuffer_{1024};
    DMCValueBuffer nameBuffer_{255};
};
