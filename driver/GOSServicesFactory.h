// The operating-system services factory: every platform service that the platform-neutral
// code needs goes through the one current factory. This class holds the services that need
// no platform; the Windows factories add the rest.
//
// A holder owns the current factory: each new factory becomes current and the holder deletes
// the one it held before. Objects that the factory makes belong to the caller.
#pragma once

#include "fonts/MFontServices.h"
#include "foundation/MPrinterValueStore.h"
#include "foundation/OSVersion.h"

#include <cstdint>
#include <memory>
#include <string>

class GAttributeTreeCodec;
class GDriver;
class GDriverIdentifier;
class GLocaleInfo;
class GPrintChannel;
class GPrintDriver;
class GQueryDriver;
class GResourceMgr;
class GSettingsManager;
class GSimpleSemaphore;
class GWin16Eac;
class KitVIStream;
class KitVOStream;
class MPersistent;
template <class Stream> class GStreamManager;

// Eight 16-bit words: year (four digits), month (1 to 12), day, hour, minute, second, a word
// always 0, day of the week (0 = Sunday).
struct DateTimeRecord {
    std::uint16_t year = 0;
    std::uint16_t month = 0;
    std::uint16_t day = 0;
    std::uint16_t hour = 0;
    std::uint16_t minute = 0;
    std::uint16_t second = 0;
    std::uint16_t reserved = 0;
    std::uint16_t weekday = 0;

    bool operator==(const DateTimeRecord&) const = default;
};

// Its printer values serve the settings store GFactorySettingsManager; it is the font
// library's current services from its construction on.
class GOSServicesFactory : public MPrinterValueStore, public MFontServices {
public:
    // Name under which the bin pool is stored; it is always kept in plain form.
    static constexpr const char* kBinPoolName = "ZORBinPool";
    // Largest stored named object that is read back.
    static constexpr std::uint32_t kMaxNamedObjectSize = 16u * 1024 * 1024;

    // The new factory becomes the current one.
    GOSServicesFactory();
    GOSServicesFactory(const GOSServicesFactory&) = delete;
    GOSServicesFactory& operator=(const GOSServicesFactory&) = delete;
    ~GOSServicesFactory() override;

    // The current factory, or null before start-up.
    static GOSServicesFactory* instance();
    // Whether the writers may ask the spooler for page breaks inside a job: not when the
    // current factory reports a Thai locale (regional country code 66).
    static bool spoolerTakesPageBreaks();

    virtual GQueryDriver* createQueryDriver(const GDriverIdentifier& identifier) = 0;
    virtual GPrintDriver* createPrintDriver(const GDriverIdentifier& identifier) = 0;
    virtual std::uint32_t passThrough(std::uint32_t value) { return value; }
    virtual GResourceMgr* createResourceManager(GPrintDriver* owner) = 0;
    // Local and universal time and the bias between them in minutes; FALSE without a clock.
    virtual bool currentTimes(DateTimeRecord& local, DateTimeRecord& universal,
                              std::int16_t& bias) = 0;
    virtual std::uint16_t dataSegment() { return static_cast<std::uint16_t>(instance_ >> 16); }
    virtual GPrintChannel* openSpoolChannel(GPrintDriver* driver, const std::string& port) = 0;
    OSVersion& osVersion(OSVersion& record) override;
    // Stream managers of kind 0 (portable), 1 (binary) or 2 (endian-tagged) over a file or a
    // caller's buffer.
    virtual GStreamManager<KitVIStream>* openInputStream(const std::string& fileName,
                                                         short kind) = 0;
    virtual GStreamManager<KitVIStream>* openInputBuffer(const char* buffer, std::uint32_t length,
                                                         short kind) = 0;
    virtual GStreamManager<KitVOStream>* openOutputStream(const std::string& fileName,
                                                          short kind) = 0;
    virtual GStreamManager<KitVOStream>* openOutputBuffer(char* buffer, std::uint32_t length,
                                                          short kind) = 0;
    // Stores a new semaphore in the place when the place holds none.
    void ensureSemaphore(GSimpleSemaphore** place) override;
    // The font library's view of the driver registry and of a print driver.
    GPrintDriver* findPrintDriver(std::uint32_t key) override;
    std::uint32_t contextNumber(const GPrintDriver* driver) override;
    GJobFontStore* jobFontStore(GPrintDriver* driver) override;
    // The library's instance handle in the low word and its data segment in the high word.
    virtual std::uint32_t setInstance(std::uint32_t value) { return instance_ = value; }
    virtual std::uint32_t instanceHandle() { return instance_; }
    virtual std::string dataFileName(GDriver& driver) = 0;
    virtual GLocaleInfo* localeInfo() = 0;
    virtual std::string tempDirectory(GDriver& driver) = 0;
    virtual std::string moduleDirectory() = 0;
    // The automatic-configuration object for the printer, owned by the caller; the base makes
    // none.
    virtual GWin16Eac* createEac(const std::string& printerName, GDriver& driver);
    // A name that does not exist yet in the directory: each "&" of the pattern becomes a
    // random base-36 digit. With the create flag the file is created. Empty when no free name
    // could be had.
    virtual std::string tempName(const std::string& directory, const std::string& pattern,
                                 bool create);
    virtual void seedRandom() = 0;
    virtual int random() = 0;
    virtual bool fileExists(const std::string& name) = 0;
    virtual bool createFile(const std::string& name) = 0;
    virtual char pathSeparator() { return '\\'; }
    virtual std::string tempNamePattern() { return "&&&&&&&&.&&&"; }
    // A zero-filled block, or null.
    virtual void* allocateHuge(std::uint32_t bytes);
    virtual void freeHuge(void* block);
    virtual std::uint16_t defaultDataSegment() { return dataSegment(); }
    virtual GSettingsManager* createSettingsManager(GDriver& driver) = 0;

    // Printer values, addressed by the driver's printer name.
    bool setPrinterNumber(GDriver& driver, const std::string& name,
                          std::uint32_t value) override = 0;
    bool setPrinterString(GDriver& driver, const std::string& name,
                          const std::string& text) override = 0;
    bool setPrinterBytes(GDriver& driver, const std::string& name, const void* bytes,
                         std::uint32_t length) override = 0;
    // Stores the object under the name, in tree or plain form.
    bool saveObject(GDriver& driver, const std::string& name, const MPersistent& object) override;
    std::uint32_t getPrinterNumber(GDriver& driver, const std::string& name,
                                   std::uint32_t defaultValue) override = 0;
    std::string getPrinterString(GDriver& driver, const std::string& name,
                                 const std::string& defaultValue) override = 0;
    bool getPrinterBytes(GDriver& driver, const std::string& name, void* buffer,
                         std::uint32_t capacity, std::uint32_t& size) override = 0;
    virtual bool setPrinterKeyString(GDriver& driver, const std::string& subkey,
                                     const std::string& name, const std::string& text) = 0;
    virtual std::string getPrinterKeyString(GDriver& driver, const std::string& subkey,
                                            const std::string& name,
                                            const std::string& defaultValue) = 0;
    virtual bool deletePrinterValue(GDriver& driver, const std::string& name) = 0;
    // A new object read from the value stored under the name, or null.
    MPersistent* loadNamedObject(GDriver& driver, const std::string& name,
                                 std::uint32_t plain) override;

    // Registry: machine keys below the local machine, user keys below the current user.
    virtual std::string readMachineString(const std::string& key, const std::string& name,
                                          const std::string& defaultValue) = 0;
    virtual std::uint32_t readMachineNumber(const std::string& key, const std::string& name,
                                            std::uint32_t defaultValue) = 0;
    virtual std::int32_t initMachineNumber(const std::string& key, const std::string& name,
                                           std::uint32_t value) = 0;
    virtual bool machineKeyExists(const std::string& key) = 0;
    virtual std::string readUserString(const std::string& key, const std::string& name,
                                       const std::string& defaultValue) = 0;
    virtual std::uint32_t readUserNumber(const std::string& key, const std::string& name,
                                         std::uint32_t defaultValue) = 0;
    virtual bool userKeyExists(const std::string& key) = 0;
    virtual bool isThaiLocale() { return false; }
    virtual bool writeUserNumber(const std::string& key, const std::string& name,
                                 std::uint32_t value) = 0;
    // 0 for version 4.00, 1 for 4.10, 2 for 4.90, -1 otherwise.
    virtual std::int16_t windowsVersionClass() { return -1; }
    virtual GSimpleSemaphore* createSemaphore() = 0;

private:
    // 1 when named objects of this factory go through the tree form, else 0; decided once.
    std::int16_t storedObjectFormat(GDriver& driver);
    bool usesTreeForm(GDriver& driver, const std::string& name);

    std::string moduleDirectory_;
    std::uint32_t instance_ = 0;
    std::int16_t storedObjectFormat_ = -1;
    // Writes and reads the tree form of named objects (full mode).
    std::unique_ptr<GAttributeTreeCodec> codec_;

protected:
    std::string& keptModuleDirectory() { return moduleDirectory_; }
};

// The holder of the current factory.
void servicesFactoryHolderInit();
// Makes the factory current, deleting the one held before (null: none is current).
void servicesFactoryHolderReset(GOSServicesFactory* factory);
// Deletes the current factory (at library exit).
void servicesFactoryHolderDestroy();

// The data file that the model data table pairs with the model, or an empty string.
std::string dataFileNameFromResource(const std::string& modelName);
