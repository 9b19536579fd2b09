// The driver object behind the configuration calls on Windows: it answers DEVICEMODE,
// EXTDEVICEMODE, ADVANCEDSETUPDIALOG and DEVINSTALL with the printer-value bookkeeping, the
// automatic configuration and configuration-library runs and the property-sheet request.
//
// Printer values it keeps: "LastUpdated" (mm/ dd/ yyyy) with "LastUpdateType" ("Default",
// "Auto", "User"), "EACLastUpdate" (the date, "FAILED" or "ERROR"), "ConfigAttempt",
// "DontShowJobName", "Thai9xTTasBM" and "Stale" (read under the printer's machine key
// "PrinterDriverData", written as a printer string).
//
// Application buffers come with their byte sizes; a size of 0 goes with a null buffer.
#pragma once

#include "driver/GQueryDriver.h"
#include "platform/win16/Win16Types.h"
#include "win16/GWin16Driver.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class SheetRequest;

class GWin16QueryDriver : public GQueryDriver, public GWin16Driver {
public:
    // EXTDEVICEMODE's mode bits.
    static constexpr std::int16_t kUpdate = 1;
    static constexpr std::int16_t kCopy = 2;
    static constexpr std::int16_t kPrompt = 4;
    static constexpr std::int16_t kModify = 8;
    // The mode that also appends the private block.
    static constexpr std::int16_t kPrivateBlockMode = 0x100A;
    // The size of the whole DEVMODE that mode 0 announces.
    static constexpr std::int16_t kDevmodeSize = 1100;

    GWin16QueryDriver(const std::string& printerName, const std::string& modelName,
                      const std::string& portName);
    ~GWin16QueryDriver() override;

    void rebind(const GDriverIdentifier* identifier) override;
    // EXTDEVICEMODE with no buffers and mode DM_PROMPT | DM_UPDATE.
    void deviceMode(HANDLE16 window, HANDLE16 instance);
    using GWin16Driver::deviceMode;
    // The size for mode 0; else 1 or 2 (the sheet was cancelled) on success, -1 on failure.
    std::int16_t extDeviceMode(HANDLE16 window, HANDLE16 instance, BYTE* out, DWORD outSize,
                               const BYTE* in, DWORD inSize, const std::string& profile,
                               std::int16_t mode);
    // -1 for a missing DEVMODE or one older than 0x300; else the sheet's answer.
    std::int16_t advancedSetupDialog(HANDLE16 window, HANDLE16 instance, const BYTE* in,
                                     DWORD inSize, BYTE* out, DWORD outSize);
    // Brings the printer's stored settings in line after an install or a port change; 1.
    std::int16_t devInstall(HANDLE16 window, const std::string& model, const std::string& oldPort,
                            const std::string& newPort);
    // Re-reads the installed options from the settings store and, when asked, from the
    // printer; 1 on Windows 95 with a document part, else 0.
    std::int16_t refreshConfiguration();
    // The core's update; when that answers 0 and the flag is 0, the UI extension modules'
    // UI_CONFIGTOSETTINGS run: 1 when one answered non-zero, else 0.
    std::uint16_t updateConfigurationFromPrinter(std::int16_t flag) override;
    // "ConfigAttempt" := value: 1 when stored, else 0.
    virtual std::int16_t recordConfigAttempt(std::uint32_t value);
    // Shows the sheet's extension pages alone over the focus window, with the given device
    // mode in place of the driver's own meanwhile (it comes back to the caller): 1.
    virtual std::int16_t runExtensionPages(std::unique_ptr<GWin16DeviceMode>& mode);
    // A new request for the settings sheet over the parent window, or null.
    std::unique_ptr<SheetRequest> makeSheetRequest(HANDLE16 parent);
    // Appends the private block to an output DEVMODE: 0 here.
    virtual std::int16_t writePrivateBlock(BYTE* out, DWORD outSize, const BYTE* in, DWORD inSize,
                                           std::int16_t mode);
    // 0 when the installed options list the forms apart from the bins, else 1.
    std::int16_t formsAsBins();
    // Files the first font DIMM's font file as the storage value "DIMMFonts1".
    void registerDimmFontFile();
    // DEVICECAPABILITIES: the answer for the capability index after loading the DEVMODE (null:
    // the stored default); -1 for an unknown index or a DEVMODE that does not load. A null
    // output asks for the answer alone; an output too small for what the index writes answers
    // -1 with nothing written.
    std::int32_t deviceCapabilities(std::uint16_t index, BYTE* out, DWORD outSize,
                                    const BYTE* devmode, DWORD devmodeSize);

protected:
    // The capability of a loaded device mode, as deviceCapabilities answers it.
    virtual std::int32_t capability(std::uint16_t index, BYTE* out, DWORD outSize);
    // Shows the sheet for the request and stores what the user confirmed: the sheet's answer
    // (1 confirmed, 2 cancelled), -1 on failure.
    std::int16_t runSheet(HANDLE16 window, std::uint32_t kindBits, std::uint32_t callerWord);
    // Stores the edited settings after a confirmed sheet: "DontShowJobName" from 0x409.
    void storeShowJobName(const MPersistent& settings);
    // "LastUpdated" := today's date; false without a clock.
    bool stampLastUpdated();
    // The printer's default device mode written, and the change sent (or posted) to every
    // window: 1, else -1.
    std::int16_t storeDefaultDevmode(const std::string& profile, bool post);
    // The document settings, made again when missing or stale.
    MPersistent* freshDocumentSettings();

private:
    // The steps of EXTDEVICEMODE before its mode bits.
    void updateLastUpdated();
    void runAutomaticConfiguration(MPersistent& document);
    std::int16_t synchronizeConfiguration(const std::string& profile, std::int16_t& answer);
    std::int16_t switchThaiTrueType(const std::string& profile, std::int16_t& answer);
    void recordPendingAttempt();
    std::int16_t applyModeBits(HANDLE16 window, BYTE* out, DWORD outSize, const BYTE* in,
                               DWORD inSize, const std::string& profile, std::int16_t mode,
                               std::int16_t ok, std::int16_t& answer);
    // A loaded device mode: the stored default is loaded when there is none yet.
    std::int16_t ensureDeviceMode(const std::string& profile);

    // The paper lists, rebuilt when their device-mode state bit is set.
    enum class PaperList { kIds, kNames, kSizes };
    std::int32_t paperList(PaperList list, BYTE* out, DWORD outSize);
    void rebuildPaperList(PaperList list);
    std::int32_t bins(bool names, BYTE* out, DWORD outSize);
    std::int32_t resolutions(BYTE* out, DWORD outSize);
    // The size of media 17385 (smallest) or 17384 (largest) packed as DC_MINEXTENT gives it.
    std::int32_t extent(std::int16_t sizeId);

    // The count of the last paper list built, and the three lists (64-byte names, system ids,
    // width and length pairs in tenths of a millimetre).
    std::int32_t paperCount_ = 0;
    std::vector<BYTE> paperNames_;
    std::vector<std::int16_t> paperIds_;
    std::vector<std::uint16_t> paperSizes_;
};
