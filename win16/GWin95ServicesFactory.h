// The services factory of Windows 95: printer values through the graphics interface's
// printer-data functions, the registry, the driver key, regional settings and the clock.
//
// Printer values live below the printer's key in "PrinterDriverData". A value longer than one
// piece is kept as a count under its name and pieces of 12000 bytes named "name:0", "name:1"...
#pragma once

#include "platform/win16/PrinterData.h"
#include "win16/GWin16ServicesFactory.h"

class GWin95ServicesFactory : public GWin16ServicesFactory {
public:
    static constexpr std::uint32_t kPieceSize = 12000;
    // Most pieces of one value that are read or deleted.
    static constexpr std::uint32_t kMaxPieces = kMaxNamedObjectSize / kPieceSize + 1;

    GWin95ServicesFactory();

    // A new Windows 95 query driver for a Windows device, else null.
    GQueryDriver* createQueryDriver(const GDriverIdentifier& identifier) override;
    // A new Windows 95 print driver for a Windows device, else null.
    GPrintDriver* createPrintDriver(const GDriverIdentifier& identifier) override;

    bool currentTimes(DateTimeRecord& local, DateTimeRecord& universal,
                      std::int16_t& bias) override;
    // Windows 95 answers type 5, version 3.95, and the DOS version of the system.
    OSVersion& osVersion(OSVersion& record) override;
    GBitmapFontManager* createBitmapFontManager() override;
    GFontMetrics* createFontMetrics() override;
    GUnicodeMapper* createUnicodeMapper() override;
    // The driver key's "Data File" (a plain file name containing ".pmd"), else the model data
    // table's file, found in the system directory; empty when it is not there.
    std::string dataFileName(GDriver& driver) override;
    GSettingsManager* createSettingsManager(GDriver& driver) override;
    // A GWin16Eac, which runs its update check as it is made.
    GWin16Eac* createEac(const std::string& printerName, GDriver& driver) override;

    bool setPrinterNumber(GDriver& driver, const std::string& name, std::uint32_t value) override;
    bool setPrinterString(GDriver& driver, const std::string& name,
                          const std::string& text) override;
    bool setPrinterBytes(GDriver& driver, const std::string& name, const void* bytes,
                         std::uint32_t length) override;
    std::uint32_t getPrinterNumber(GDriver& driver, const std::string& name,
                                   std::uint32_t defaultValue) override;
    std::string getPrinterString(GDriver& driver, const std::string& name,
                                 const std::string& defaultValue) override;
    bool getPrinterBytes(GDriver& driver, const std::string& name, void* buffer,
                         std::uint32_t capacity, std::uint32_t& size) override;
    bool setPrinterKeyString(GDriver& driver, const std::string& subkey, const std::string& name,
                             const std::string& text) override;
    std::string getPrinterKeyString(GDriver& driver, const std::string& subkey,
                                    const std::string& name,
                                    const std::string& defaultValue) override;
    bool deletePrinterValue(GDriver& driver, const std::string& name) override;

    std::string readMachineString(const std::string& key, const std::string& name,
                                  const std::string& defaultValue) override;
    std::uint32_t readMachineNumber(const std::string& key, const std::string& name,
                                    std::uint32_t defaultValue) override;
    std::int32_t initMachineNumber(const std::string& key, const std::string& name,
                                   std::uint32_t value) override;
    bool machineKeyExists(const std::string& key) override;
    std::string readUserString(const std::string& key, const std::string& name,
                               const std::string& defaultValue) override;
    std::uint32_t readUserNumber(const std::string& key, const std::string& name,
                                 std::uint32_t defaultValue) override;
    bool userKeyExists(const std::string& key) override;
    // TRUE when the regional settings give the country code 66.
    bool isThaiLocale() override;
    bool writeUserNumber(const std::string& key, const std::string& name,
                         std::uint32_t value) override;

    std::string driverFileName(GDriver& driver) override;
    // A value of the model's key below the Windows 4.0 drivers; empty when it cannot be read.
    virtual std::string readDriverKeyValue(GDriver& driver, const std::string& name);
    virtual bool writeDriverKeyValue(GDriver& driver, const std::string& name,
                                     const std::string& text);

private:
    bool readPrinterValue(GDriver& driver, const std::string& name, DWORD& type, void* data,
                          std::uint32_t capacity, std::uint32_t& size, DWORD& status);

    platform::PrinterDataFunctions printerData_;
};
