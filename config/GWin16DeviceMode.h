// The device mode the driver core makes for a printer: the Windows device mode with what
// depends on the running system. It keeps the printer's default device mode (the whole
// 1100-byte image) where the system keeps it: on Windows 9x as printer data (value name the
// profile, else the integer name 1, REG_BINARY); elsewhere as the port's environment, backed
// by the printer value "Default DevMode". It announces a changed default to the top-level
// windows, stamps the system's DEVMODE version (0x400 on Windows 9x, else 0x30A) and hands
// applications that ask for it (flags 0x40100) a 68-byte device mode.
//
// The OS class and the two printer-data entry points are worked out once per process and
// shared by every object; the platform's reset forgets them.
#pragma once

#include "config/GWinDeviceMode.h"

#include <cstdint>
#include <string>

class GWin16DeviceMode : public GWinDeviceMode {
public:
    static constexpr std::int16_t kWindows9xClass = 3;
    static constexpr std::uint16_t kWindows9xVersion = 0x400;
    static constexpr std::uint16_t kWindows3Version = 0x30A;
    // Application flags that ask for the 68-byte device mode, and its size.
    static constexpr std::uint32_t kShortDevmodeFlags = 0x40100;
    static constexpr std::uint16_t kShortSize = kMinimumPublicSize;
    static constexpr const char* kDefaultDevModeName = "Default DevMode";

    // Every public field of a DEVMODE, at the offsets of the image's public part. Fields
    // behind dmSize read as 0.
    struct PublicRecord {
        std::string dmDeviceName;             // 0, 32 bytes, up to a zero
        std::uint16_t dmSpecVersion = 0;      // 32
        std::uint16_t dmDriverVersion = 0;    // 34
        std::uint16_t dmSize = 0;             // 36
        std::uint16_t dmDriverExtra = 0;      // 38
        std::uint32_t dmFields = 0;           // 40
        std::int16_t dmOrientation = 0;       // 44
        std::int16_t dmPaperSize = 0;         // 46
        std::int16_t dmPaperLength = 0;       // 48
        std::int16_t dmPaperWidth = 0;        // 50
        std::int16_t dmScale = 0;             // 52
        std::int16_t dmCopies = 0;            // 54
        std::int16_t dmDefaultSource = 0;     // 56
        std::int16_t dmPrintQuality = 0;      // 58
        std::int16_t dmColor = 0;             // 60
        std::int16_t dmDuplex = 0;            // 62
        std::int16_t dmYResolution = 0;       // 64
        std::int16_t dmTTOption = 0;          // 66
        std::int16_t dmCollate = 0;           // 68
        std::string dmFormName;               // 70, 32 bytes, up to a zero
        std::uint16_t dmLogPixels = 0;        // 102
        std::uint32_t dmBitsPerPel = 0;       // 104
        std::uint32_t dmPelsWidth = 0;        // 108
        std::uint32_t dmPelsHeight = 0;       // 112
        std::uint32_t dmDisplayFlags = 0;     // 116
        std::uint32_t dmDisplayFrequency = 0; // 120
        std::uint32_t dmICMMethod = 0;        // 124
        std::uint32_t dmICMIntent = 0;        // 128
        std::uint32_t dmMediaType = 0;        // 132
        std::uint32_t dmDitherType = 0;       // 136
        std::uint32_t dmReserved1 = 0;        // 140
        std::uint32_t dmReserved2 = 0;        // 144
    };

    // Reset to defaults, holding the driver's base settings.
    explicit GWin16DeviceMode(GDriver& driver);
    // From the printer's stored default device mode (profile and port may be empty: none);
    // reset to defaults when there is none. The loaded flag tells which.
    GWin16DeviceMode(GDriver& driver, const std::string& profile, const std::string& port);
    GWin16DeviceMode(const GWin16DeviceMode& other);
    GWin16DeviceMode& operator=(const GWin16DeviceMode& other);

    // Reads the stored default into the image: 1 when one was taken.
    virtual std::int16_t loadDefault(const std::string& printer, const std::string& profile,
                                     const std::string& port);
    // Stores the image as the printer's default: 1 on success.
    virtual std::int16_t storeDefault(const std::string& printer, const std::string& profile,
                                      const std::string& port);
    // Works out the shared OS class and, on Windows 9x, the printer-data entry points.
    virtual void bindPrinterData();
    // Windows 9x. An empty value name is the integer name 1; an empty printer name when
    // storing is the image's dmDeviceName.
    virtual std::int16_t loadFromPrinterData(const std::string& printer,
                                             const std::string& valueName);
    virtual std::int16_t storeToPrinterData(const std::string& printer,
                                            const std::string& valueName);
    // Other systems: the port's environment and the printer value.
    virtual std::int16_t loadFromEnvironment(const std::string& printer, const std::string& profile,
                                             const std::string& port);
    virtual std::int16_t storeToEnvironment(const std::string& printer, const std::string& profile,
                                            const std::string& port);

    // With application flags 0x40100 the first 68 bytes, dmDriverExtra 0 and dmSize 68; else
    // the whole image. 0 with nothing written when the buffer is null or too small.
    std::int16_t copyTo(std::uint8_t* devmode, std::uint32_t size) override;
    // WM_DEVMODECHANGE with the image's dmDeviceName to every top-level window, sent or
    // posted; 1.
    virtual std::int16_t broadcastChange();
    virtual std::int16_t postChange();
    std::uint16_t specVersion() const override;
    // 1 when the image is one this system's driver stored: dmSpecVersion specVersion,
    // dmDriverVersion 24, dmSize 148, format number 4, data length and capacity within the
    // area.
    std::int16_t checkHeader() const;

    // The image's public fields.
    PublicRecord publicRecord() const;
    // The public fields of an application's DEVMODE of `size` bytes; false for one refused
    // whole (isWellFormed).
    static bool readPublicRecord(const std::uint8_t* devmode, std::uint32_t size,
                                 PublicRecord& record);

    // The shared OS class (0 before the first device mode).
    static std::int16_t osClass();

private:
    std::int16_t checkHeader(const std::uint8_t* stored) const;
    // The held tree from the loaded image, as the constructor reads it.
    void readLoadedSettings();
};
