// The query driver that the services factory of Windows 95 makes: the Windows query driver
// with the private block it appends to an output DEVMODE and the property sheet that
// EXTDEVICEMODEPROPSHEET builds. While that sheet is open the object holds its launcher and
// request; the sheet's release callback ends both.
//
// Private block (150 bytes): the tag "XQXQ", its size 150 (16 bits), 144 zero bytes.
//
// Hints block (1538 bytes, capability 22609): the word 22610, then three 512-byte text fields
// at 2, 514 and 1026: "QXGDI6", "syshnts.hlp", "hints_system", each with its zero; the rest of
// each field is left as it was.
#pragma once

#include "driver/SheetRequest.h"
#include "win16/GWin16QueryDriver.h"

#include <memory>

class PropertySheetLauncher;

class GWin95QueryDriver : public GWin16QueryDriver {
public:
    static constexpr std::uint16_t kPrivateBlockSize = 150;
    static constexpr std::uint16_t kHintsIndex = 22609;
    static constexpr std::uint16_t kHintsBlockSize = 1538;

    GWin95QueryDriver(const std::string& printerName, const std::string& modelName,
                      const std::string& portName);
    ~GWin95QueryDriver() override;

    // The block right after the public part (at dmSize) and dmDriverExtra := 1100 - dmSize:
    // 1; -1 with nothing written unless dmSize + 150 fits both the 1100 bytes and the buffer.
    std::int16_t writePrivateBlock(BYTE* out, DWORD outSize, const BYTE* in, DWORD inSize,
                                   std::int16_t mode) override;
    // Builds the sheet's pages through the caller's add-page callback: 1 when they were
    // added (the sheet now holds this object), else -1.
    std::int16_t extDeviceModePropSheet(HANDLE16 window, HANDLE16 instance,
                                        const std::string& device, const std::string& port,
                                        DWORD reserved, SheetRequest::AddPageCallback addPage,
                                        DWORD data);
    // The sheet went away: stores what the user confirmed and ends launcher and request. The
    // default device mode's store answer after a confirmed sheet, else 0.
    std::int16_t releasePropertySheet(SheetRequest& request);
    // The request of the open sheet, null without one.
    SheetRequest* openRequest() const { return request_.get(); }
    // QXDRV_REGISTEREXTENSION: registers (flag 0) or unregisters the extension module through
    // the driver's extension host and, after a change, stores the settings and the default
    // device mode and tells every window. An empty name answers whether extensions are on.
    std::uint16_t registerExtension(const std::string& fileName, std::int16_t flag);

protected:
    // Capabilities 23 and 24 (the values of 0x15C and 0x15D when 0x12A is 1, else -1) and the
    // hints block; every other index as the Windows query driver answers it.
    std::int32_t capability(std::uint16_t index, BYTE* out, DWORD outSize) override;

private:
    void closeSheet();

    std::unique_ptr<PropertySheetLauncher> launcher_;
    std::unique_ptr<SheetRequest> request_;
};

// The release callback that the sheet holds (defined with the configuration entry points):
// releases the sheet, then notifies the companion program and releases the query driver the
// sheet kept filed. Answers 0.
INT16 releasePropertySheetQueryDriver(FARREF request);
