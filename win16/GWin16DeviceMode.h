// The device mode of a Windows driver object: the DEVMODE image that the graphics interface
// and the applications see (a 148-byte public part and 952 bytes of driver data) and the
// settings tree behind it, kept in memory. The public part mirrors the settings: paper size
// (0x104, as a system paper number), orientation (0x109), paper source (0x102) and the x and y
// resolution (0x143 and 0x144 of the resolution composite 0xF9).
//
// A DEVMODE from outside is checked against the byte size the caller gives before anything is
// read: its size fields must fit the buffer, a paper code must map to a driver paper id, an
// orientation must be portrait (1) or landscape (2) and a resolution must be positive.
#pragma once

#include "platform/win16/gdi/DevMode.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class GWin16Driver;
class MPersistent;

class GWin16DeviceMode {
public:
    static constexpr std::uint16_t kDriverExtra = 952;
    static constexpr std::uint32_t kImageSize = gdi::devmode::kPublicSize + kDriverExtra;
    static constexpr std::uint16_t kDriverVersion = 0x100;
    // dmFields bits of the public fields the device mode keeps.
    static constexpr std::uint32_t kFields =
        gdi::devmode::kOrientationField | gdi::devmode::kPaperSizeField |
        gdi::devmode::kDefaultSourceField | gdi::devmode::kPrintQualityField |
        gdi::devmode::kYResolutionField;
    // Answer of loadFromDevMode for a DEVMODE that is inconsistent or asks for what the
    // printer cannot do.
    static constexpr std::int16_t kRejected = -1;
    // Paper source of the public part when the settings name none: automatic selection.
    static constexpr std::int16_t kAutomaticSource = 7;

    // The public fields of a DEVMODE that the driver reads, at their fixed offsets.
    struct PublicRecord {
        std::string dmDeviceName;          // 0, 32 bytes
        std::uint16_t dmSpecVersion = 0;   // 32
        std::uint16_t dmDriverVersion = 0; // 34
        std::uint16_t dmSize = 0;          // 36
        std::uint16_t dmDriverExtra = 0;   // 38
        std::uint32_t dmFields = 0;        // 40
        std::int16_t dmOrientation = 0;    // 44
        std::int16_t dmPaperSize = 0;      // 46
        std::int16_t dmDefaultSource = 0;  // 56
        std::int16_t dmPrintQuality = 0;   // 58
        std::int16_t dmYResolution = 0;    // 64
    };

    // Starts from the printer's stored default device mode when there is one, else from the
    // driver's base settings. An empty profile means none.
    GWin16DeviceMode(GWin16Driver& driver, const std::string& profile, const std::string& port);
    GWin16DeviceMode(const GWin16DeviceMode&) = delete;
    GWin16DeviceMode& operator=(const GWin16DeviceMode&) = delete;
    ~GWin16DeviceMode();

    // Applies the public fields of a DEVMODE of `size` bytes to the settings: 0 for a null
    // DEVMODE, 1 when loaded, kRejected for a bad one (the settings then stay unchanged).
    std::int16_t loadFromDevMode(const std::uint8_t* devMode, std::uint32_t size);
    // Keeps a copy of the settings (serial numbers 0, as stored) and rewrites the image from
    // them; 1 on success.
    std::int16_t takeSettings(const MPersistent& settings);
    // Copies the image into a buffer of `size` bytes; 0 when it does not fit.
    std::int16_t writeImage(std::uint8_t* buffer, std::uint32_t size) const;
    // Same size fields and the same bytes as the image, read within `size` bytes.
    bool isIdenticalTo(const std::uint8_t* devMode, std::uint32_t size) const;
    // Stores the settings as the printer's default device mode; 1 when stored.
    std::int16_t writePrinterDefault(const std::string& printer, const std::string& profile,
                                     const std::string& port);
    // Serves another driver (device modes exchanged at a device reset); non-zero on success.
    std::int16_t applyTo(GWin16Driver& driver);

    const PublicRecord& publicRecord() const { return public_; }
    const std::vector<std::uint8_t>& image() const { return image_; }
    // The settings composite, borrowed; null before any settings.
    MPersistent* settings() const { return settings_.get(); }
    bool startedFromDefault() const { return startedFromDefault_; }
    // Settings 0x143 and 0x144; 0 when missing.
    std::int16_t xResolution() const;
    std::int16_t yResolution() const;

    // The platform's graphics-interface version: 0x400 on Windows 95 (or not determined),
    // else 0x30A.
    static std::uint16_t gdiVersion();
    // Reads the public fields of a DEVMODE of `size` bytes; false when the size fields do
    // not fit the buffer.
    static bool readPublicRecord(const std::uint8_t* devMode, std::uint32_t size,
                                 PublicRecord& record);

private:
    void rebuildImage();

    GWin16Driver* driver_;
    std::unique_ptr<MPersistent> settings_;
    std::vector<std::uint8_t> image_;
    PublicRecord public_;
    bool startedFromDefault_ = false;
};
